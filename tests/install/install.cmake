# The Linux delivery: a staged install (DESTDIR) checked file by file and its program run against
# the staged simulator, and the Debian package checked with dpkg-deb. Both read the built tree and
# write its install manifest, so they take turns. Not in the sanitizer build: it checks the
# installed files, not the code.
set(install_check ${CMAKE_CURRENT_LIST_DIR}/install_check.sh)
# The staged program runs on an X server of its own where Xvfb is there: its window's class is read.
set(install_x11_run)
if(LUMIVO_X11_RUN)
  set(install_x11_run ${LUMIVO_X11_RUN} -s "-screen 0 1280x800x24 -dpi 96")
endif()
add_test(NAME install_staged_tree
  COMMAND ${install_x11_run} bash ${install_check} tree ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/install-check
          ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_BINDIR} ${LUMIVO_INSTALL_PRIVATE_LIBDIR}
          ${LUMIVO_INSTALL_MANUALDIR} ${CMAKE_INSTALL_DATADIR} ${LUMIVO_INSTALL_UDEVRULESDIR}
          ${CMAKE_INSTALL_DOCDIR} ${CMAKE_INSTALL_MANDIR} ${LUMIVO_VERSION_TEXT} ${LUMIVO_HARDENING})
add_test(NAME install_debian_package
  COMMAND bash ${install_check} deb ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/install-check-deb
          ${LUMIVO_VERSION_TEXT} ${LUMIVO_INSTALL_PRIVATE_LIBDIR} ${LUMIVO_HARDENING})
set_tests_properties(install_staged_tree PROPERTIES LABELS "e2e;install;nosan" TIMEOUT 300
                     SKIP_RETURN_CODE 77 RESOURCE_LOCK lumivo_install_manifest)
set_tests_properties(install_debian_package PROPERTIES LABELS "install;nosan" TIMEOUT 300
                     SKIP_RETURN_CODE 77 RESOURCE_LOCK lumivo_install_manifest)
# The changelog's newest entry is of the project's version, and every entry is well formed: the
# package, the manual page and the metainfo take their version and dates from it.
add_test(NAME packaging_changelog_is_of_the_project_version
  COMMAND ${CMAKE_COMMAND} -DVERSION=${LUMIVO_VERSION_TEXT} -P ${CMAKE_SOURCE_DIR}/packaging/changelog.cmake)
set_tests_properties(packaging_changelog_is_of_the_project_version PROPERTIES LABELS "install;unit")
# The files a package is made from are those recorded for the changelog's version: changed files
# need a new version (packaging/package_sources.cmake says how to record them).
add_test(NAME packaging_sources_are_those_of_the_version
  COMMAND ${CMAKE_COMMAND} -P ${CMAKE_SOURCE_DIR}/packaging/package_sources.cmake)
set_tests_properties(packaging_sources_are_those_of_the_version PROPERTIES LABELS "install;unit"
                     SKIP_REGULAR_EXPRESSION "SKIPPED:")
# The record and the changelog's order at work in a checkout of their own: what needs a new
# version and what does not.
add_test(NAME packaging_sources_record_refuses_a_changed_package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_sources_faults.sh ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/testhome/packaging_sources_record)
set_tests_properties(packaging_sources_record_refuses_a_changed_package PROPERTIES LABELS "install;unit"
                     SKIP_REGULAR_EXPRESSION "SKIPPED:")
# The resources and the manuals made again in a second folder are the build's bytes (the package
# as a whole is compared by hand: two builds of the program are too dear for the suite).
string(JOIN " " reproducible_rcc_options ${LUMIVO_RCC_OPTIONS})
set(reproducible_manuals)
if(LUMIVO_MANUAL)
  set(reproducible_manuals $<TARGET_FILE:lumivo_manualpdf> ${LUMIVO_CJK_FONT_DIR} ${CMAKE_SOURCE_DIR}
                           ${LUMIVO_MANUAL_FALLBACK_FONT})
endif()
add_test(NAME packaging_resources_and_manuals_reproducible
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/reproducible.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/reproducible-check
          $<TARGET_FILE:Qt6::rcc> "${reproducible_rcc_options}" "lumivo_look lumivo_translations lumivo_colorbar"
          ${LUMIVO_SOURCE_DATE_EPOCH} ${reproducible_manuals})
set_tests_properties(packaging_resources_and_manuals_reproducible PROPERTIES LABELS "install;nosan" TIMEOUT 300)
