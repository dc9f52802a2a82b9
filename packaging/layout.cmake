# Where an install puts the program's files (GNUInstallDirs, prefix /usr/local unless told):
# the program in bin/, everything it loads (its shared libraries, the plug-ins, the USB driver) in a
# private library folder that the run paths name relative to the program, the manuals under share/.
# The package's own name, lower-case, for the documentation folder (share/doc/lumivo).
if(NOT CMAKE_INSTALL_DOCDIR)
  set(CMAKE_INSTALL_DOCDIR share/doc/lumivo CACHE PATH "Documentation (DATAROOTDIR/doc/lumivo)" FORCE)
endif()
include(GNUInstallDirs)

set(LUMIVO_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/lumivo)
set(LUMIVO_INSTALL_MANUALDIR ${CMAKE_INSTALL_DATADIR}/lumivo/manual)
set(LUMIVO_INSTALL_UDEVRULESDIR lib/udev/rules.d CACHE PATH
    "Folder of the udev rule, relative to the prefix (udev reads /usr/lib and /usr/local/lib)")

# The same folders relative to the program's folder: the program looks there when they exist.
function(lumivo_relative_to_bindir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(full "${dir}")
  else()
    set(full "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  file(RELATIVE_PATH relative "${CMAKE_INSTALL_FULL_BINDIR}" "${full}")
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()
lumivo_relative_to_bindir(LUMIVO_PRIVATE_LIBDIR_FROM_BIN ${LUMIVO_INSTALL_PRIVATE_LIBDIR})
lumivo_relative_to_bindir(LUMIVO_MANUALDIR_FROM_BIN ${LUMIVO_INSTALL_MANUALDIR})
