# cmake --install and cpack -G DEB. The layout is set in layout.cmake.
set(LUMIVO_APP_ID io.lumivo.Lumivo)
target_compile_definitions(LumivoCore PRIVATE LUMIVO_APP_ID="${LUMIVO_APP_ID}")
option(LUMIVO_INSTALL_SIMULATOR "Install the instrument simulator vqsim with the program" OFF)
# The folders an install makes on the way to its files (usr/lib/lumivo, usr/share/doc/lumivo, ...)
# are 0755, in a plain install and in the package (include(CPack) takes this for cpack's staged
# install), whatever the umask of the account that installs or packs: under a group-writable one
# (002) a member of the group could otherwise plant a plug-in. The files have their modes from
# their install rules already (0644, the programs 0755).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

# Run paths: the program finds LumivoCore in the private folder, which holds everything else it
# loads; each library there finds the others beside itself ($ORIGIN, set with the targets), as it
# does in the build tree already. The programs look only beside themselves in the build tree (a
# copy of bin/ must not load what lies in ../lib/lumivo of wherever it was put) and only in the
# private folder once installed, under the root-owned prefix. CMake's own rewriting at the install
# leaves a trailing empty entry in the build tree, and an empty entry is the working folder: the
# build run path is the installed one instead ("$ORIGIN" and "/." steps, as long as the installed
# one), and the install changes it in place.
# The libraries and programs that link none of the build's libraries (the colour library, the USB
# driver, the plug-ins, the simulator) carry no run path at all.
set_target_properties(Chromalyx vrlink440 VQ7700Plugin VQ5500Plugin vqsim PROPERTIES INSTALL_RPATH "")
set(lumivo_program_install_rpath "$ORIGIN/${LUMIVO_PRIVATE_LIBDIR_FROM_BIN}")
set(lumivo_program_build_rpath "$ORIGIN:$ORIGIN")
string(LENGTH "${lumivo_program_install_rpath}" lumivo_install_rpath_length)
string(LENGTH "${lumivo_program_build_rpath}" lumivo_build_rpath_length)
while(lumivo_build_rpath_length LESS lumivo_install_rpath_length)
  string(APPEND lumivo_program_build_rpath "/.")
  string(LENGTH "${lumivo_program_build_rpath}" lumivo_build_rpath_length)
endwhile()
string(REPLACE ":" ";" lumivo_program_build_rpath_list "${lumivo_program_build_rpath}")
set_target_properties(Lumivo PROPERTIES INSTALL_RPATH "${lumivo_program_build_rpath_list}")
set_target_properties(Lumivo vqsim LumivoCore Chromalyx vrlink440 VQ7700Plugin VQ5500Plugin
                      PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
# install(CODE) for an installed program: its run path becomes the private folder's.
function(lumivo_install_program_rpath program component)
  install(CODE "file(RPATH_CHANGE FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
    OLD_RPATH \"${lumivo_program_build_rpath}\" NEW_RPATH \"${lumivo_program_install_rpath}\")"
    COMPONENT ${component} ${ARGN})
endfunction()
install(TARGETS Lumivo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
lumivo_install_program_rpath(Lumivo Runtime)
# "lumivo", the name in lower case that the package has and users type, starts the program too,
# and "man lumivo" finds its page.
set(lumivo_link_dir ${CMAKE_BINARY_DIR}/packaging/links)
file(MAKE_DIRECTORY ${lumivo_link_dir})
file(CREATE_LINK Lumivo ${lumivo_link_dir}/lumivo SYMBOLIC)
file(CREATE_LINK Lumivo.1.gz ${lumivo_link_dir}/lumivo.1.gz SYMBOLIC)
install(FILES ${lumivo_link_dir}/lumivo DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
install(TARGETS LumivoCore Chromalyx vrlink440 VQ7700Plugin VQ5500Plugin
        LIBRARY DESTINATION ${LUMIVO_INSTALL_PRIVATE_LIBDIR} COMPONENT Runtime)
# vqsim: the program without an instrument. In the default install only with the option;
# otherwise `cmake --install build --component Simulator` adds it.
if(LUMIVO_INSTALL_SIMULATOR)
  install(TARGETS vqsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Simulator)
else()
  install(TARGETS vqsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Simulator EXCLUDE_FROM_ALL)
endif()

# The manuals, made in build/bin/manual/ by the build; the program looks for them here when installed.
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/manual/ DESTINATION ${LUMIVO_INSTALL_MANUALDIR} COMPONENT Runtime
        OPTIONAL FILES_MATCHING PATTERN "lumivo_v10_instruction_*.pdf")

# The icon: the drawing, and PNGs rendered from it at build time for desktops that want pixels.
set(LUMIVO_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/icons/lumivo.svg)
set(LUMIVO_ICON_SIZES 48 256)
set(lumivo_icon_dir ${CMAKE_BINARY_DIR}/packaging/icons)
add_executable(lumivo_iconpng ${CMAKE_SOURCE_DIR}/tools/iconpng/IconPngGen.cpp)
target_link_libraries(lumivo_iconpng PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(lumivo_iconpng PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
lumivo_build_tool(lumivo_iconpng)
set(lumivo_icon_pngs)
foreach(size ${LUMIVO_ICON_SIZES})
  list(APPEND lumivo_icon_pngs ${lumivo_icon_dir}/${size}x${size}/apps/${LUMIVO_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${lumivo_icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:lumivo_iconpng>
          ${LUMIVO_ICON_SVG} ${lumivo_icon_dir} ${LUMIVO_APP_ID} ${LUMIVO_ICON_SIZES}
  DEPENDS lumivo_iconpng ${LUMIVO_ICON_SVG}
  COMMENT "Rendering the application icon"
  VERBATIM)

# Documentation: the manual page and the Debian changelog compressed as Debian wants them. The
# manual page and the metainfo carry the changelog's version and dates (LUMIVO_RELEASE_DATE,
# LUMIVO_METAINFO_RELEASES).
set(lumivo_doc_dir ${CMAKE_BINARY_DIR}/packaging/doc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Lumivo.1 ${lumivo_doc_dir}/Lumivo.1 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${lumivo_doc_dir}/changelog @ONLY)
# The AppStream metainfo: what software centres show of the program, and the instruments it serves.
set(LUMIVO_HOMEPAGE "https://lumivo.io/")
set(lumivo_metainfo ${CMAKE_BINARY_DIR}/packaging/${LUMIVO_APP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${LUMIVO_APP_ID}.metainfo.xml ${lumivo_metainfo} @ONLY)
find_program(LUMIVO_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${lumivo_doc_dir}/Lumivo.1.gz ${lumivo_doc_dir}/changelog.gz
  COMMAND ${LUMIVO_GZIP} -9nkf ${lumivo_doc_dir}/Lumivo.1 ${lumivo_doc_dir}/changelog
  DEPENDS ${lumivo_doc_dir}/Lumivo.1 ${lumivo_doc_dir}/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(lumivo_install_files ALL DEPENDS ${lumivo_icon_pngs}
                  ${lumivo_doc_dir}/Lumivo.1.gz ${lumivo_doc_dir}/changelog.gz)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${LUMIVO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
install(FILES ${LUMIVO_ICON_SVG} RENAME ${LUMIVO_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT Runtime)
foreach(size ${LUMIVO_ICON_SIZES})
  install(FILES ${lumivo_icon_dir}/${size}x${size}/apps/${LUMIVO_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT Runtime)
endforeach()
install(FILES ${lumivo_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT Runtime)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/70-lumivo.rules
        DESTINATION ${LUMIVO_INSTALL_UDEVRULESDIR} COMPONENT Runtime)
# Read by the package checker only: in the package, not in a plain install.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides RENAME lumivo DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        COMPONENT DebianPackage EXCLUDE_FROM_ALL)
install(FILES ${lumivo_doc_dir}/Lumivo.1.gz ${lumivo_link_dir}/lumivo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/copyright ${lumivo_doc_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)

# cpack -G DEB: one package "lumivo" of the default install, dependencies found from the binaries.
# It packs what the build made: installing does not build everything first (test binaries too).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivo)
set(CPACK_PACKAGE_VENDOR "VARENTO")
set(CPACK_PACKAGE_CONTACT "Lumivo developers <packaging@lumivo.io>")
set(CPACK_PACKAGE_VERSION ${LUMIVO_CHANGELOG_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "light and colour measurement with spectroradiometers")
# CPack puts the summary before it as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lumivo connects one VQ-7700 or VQ-5500 spectroradiometer over USB or RS-232,
sets its measurement conditions, measures once, with averaging or at an
interval, and shows the results as colour values with a spectrum graph, a
chromaticity diagram and a trend graph. Its user interface is in English,
Japanese and Chinese.
.
The package holds the program, its two device plug-ins, the Chromalyx colour
library, the USB driver layer, the manuals, and a udev rule that lets the
user logged in at the seat open the instruments.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found from the binaries: a font of the Japanese and Chinese texts, and Qt's SVG image and
# icon plug-ins that draw the program's SVG images. Droid Sans Fallback (7 MB) has every Japanese and
# Chinese character of the interface, Noto Sans CJK (91 MB) as well: the small one first, so apt
# takes it where neither is installed. The manual button hands the PDF to xdg-open, a Wayland
# session wants Qt's Wayland plug-in, and Qt's own texts (standard buttons, the file dialog) in
# Japanese and Chinese come from Qt's catalogues: all recommended. The manuals want a PDF viewer.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-droid-fallback | fonts-noto-cjk, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pdf-viewer")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMIVO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/postinst ${CMAKE_CURRENT_LIST_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Stripped as Debian strips its packages' binaries: without the compilers' .comment notes too.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_binaries.cmake)
# The outer archive's members 0644 whatever the packer's umask.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_archive.cmake)
set(CPACK_LUMIVO_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The default install and the files that only the package carries.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Runtime;/"
                                 "${CMAKE_BINARY_DIR};${PROJECT_NAME};DebianPackage;/")
# The package's archives (ar, tar, gzip) and their files dated SOURCE_DATE_EPOCH: the
# environment's when cpack runs with one, else the build's (the changelog's date).
set(CPACK_LUMIVO_SOURCE_DATE_EPOCH ${LUMIVO_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_date.cmake)
include(CPack)
