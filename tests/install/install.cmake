# The Linux delivery: a staged install (DESTDIR) checked file by file and its program run against
# the staged simulator, and the Debian package checked with dpkg-deb. Both read the built tree and
# write its install manifest, so they take turns. Not in the sanitizer build: it checks the
# installed files, not the code.
set(install_check ${CMAKE_CURRENT_LIST_DIR}/install_check.sh)
add_test(NAME install_staged_tree
  COMMAND bash ${install_check} tree ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/install-check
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
