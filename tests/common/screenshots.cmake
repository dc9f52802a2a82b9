# The message box photographed on a real X server (Xvfb), English and Japanese, into
# build/screenshots/messagebox-x11/.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  set(shots_home ${CMAKE_BINARY_DIR}/testhome/messagebox_screenshots)
  file(MAKE_DIRECTORY ${shots_home}/data ${shots_home}/config ${shots_home}/run)
  file(CHMOD ${shots_home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  add_test(NAME messagebox_screenshots_x11
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24 -dpi 96"
            $<TARGET_FILE:common_messagebox_tests> --gtest_filter=MessageBoxScreenshots.*)
  set_tests_properties(messagebox_screenshots_x11 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;LUMIVO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/messagebox-x11;XDG_DATA_HOME=${shots_home}/data;XDG_CONFIG_HOME=${shots_home}/config;XDG_RUNTIME_DIR=${shots_home}/run"
    LABELS "unit;screenshots" TIMEOUT 120)
endif()
