# The instrument selection and About dialogs, driven offscreen through a bare store and a recording
# action creator.
lumivo_add_gtest(view_select_device_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/SelectDeviceDialogTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_software_information_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoftwareInformationTest.cpp LIBS lumivo_test_support)
lumivo_add_gtest(view_dialog_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DialogScreenshotTest.cpp LIBS lumivo_test_support)

# The same dialogs photographed on a real X server (Xvfb), into build/screenshots/dialogs-x11/.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  set(shots_home ${CMAKE_BINARY_DIR}/testhome/dialog_screenshots)
  file(MAKE_DIRECTORY ${shots_home}/data ${shots_home}/config ${shots_home}/run)
  file(CHMOD ${shots_home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  add_test(NAME dialog_screenshots_x11
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24 -dpi 96"
            $<TARGET_FILE:view_dialog_screenshot_tests> --gtest_filter=DialogScreenshots.*)
  set_tests_properties(dialog_screenshots_x11 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;LUMIVO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/dialogs-x11;XDG_DATA_HOME=${shots_home}/data;XDG_CONFIG_HOME=${shots_home}/config;XDG_RUNTIME_DIR=${shots_home}/run"
    LABELS "unit;screenshots" TIMEOUT 120)
endif()
