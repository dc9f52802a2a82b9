# Run by CPack on each package it made, before it is copied out: the members of the .deb's outer ar
# archive (debian-binary, control.tar.*, data.tar.*) get the mode 0644, as dpkg-deb gives them.
# CPack takes their modes from the files it wrote for them, which the packer's umask decides, so a
# package packed under umask 002 would differ from one packed under 022 in these bytes alone (the
# files inside have the modes of the install rules and of CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS).
# The mode is the 8-character field at offset 40 of each 60-byte member header.
set(mode_field "100644  ")
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE ${package} size)
  file(READ ${package} magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is not an ar archive")
  endif()
  # Set in a copy, which then takes the package's place.
  set(patched ${package}.tmp)
  file(COPY_FILE ${package} ${patched})
  set(field_file ${package}.mode)
  file(WRITE ${field_file} "${mode_field}")
  set(offset 8)
  while(offset LESS size)
    file(READ ${package} header OFFSET ${offset} LIMIT 60)
    string(LENGTH "${header}" header_length)
    string(SUBSTRING "${header}" 58 2 end_of_header)
    if(NOT header_length EQUAL 60 OR NOT end_of_header STREQUAL "`\n")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    string(SUBSTRING "${header}" 40 8 mode)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT mode STREQUAL mode_field)
      math(EXPR field_offset "${offset} + 40")
      execute_process(COMMAND dd of=${patched} bs=1 seek=${field_offset} conv=notrunc status=none
                      INPUT_FILE ${field_file} RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "${package}: could not set the mode of the ar member at byte ${offset}")
      endif()
    endif()
    # Members start at even offsets.
    math(EXPR offset "${offset} + 60 + ${member_size} + (${member_size} % 2)")
  endwhile()
  file(REMOVE ${field_file})
  file(RENAME ${patched} ${package})
endforeach()
