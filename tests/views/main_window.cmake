# The main window view: widget tree, sizes, texts, keys and USB signals offscreen; its screenshots
# at start-up offscreen and on a real X server (Xvfb).
lumivo_add_gtest(view_main_window_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowViewTest.cpp
  LIBS lumivo_test_support)
# The window on a screen too small for it, again at QT_SCALE_FACTOR=2.
if(NOT LUMIVO_TSAN)
  set(main_window_home ${CMAKE_BINARY_DIR}/testhome/view_main_window_tests)
  lumivo_test_command(view_main_window_tests main_window_command)
  list(GET main_window_command 0 main_window_binary)
  add_test(NAME view_main_window_tests.scale_2
           COMMAND ${main_window_binary} --gtest_filter=MainWindowViewTest.OpensWithinTheAvailableArea*)
  set_tests_properties(view_main_window_tests.scale_2 PROPERTIES
    LABELS unit TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;XDG_DATA_HOME=${main_window_home}/data;XDG_CONFIG_HOME=${main_window_home}/config;XDG_RUNTIME_DIR=${main_window_home}/run;VQX_LOCKDIR=${main_window_home}/lock")
endif()
lumivo_add_gtest(view_main_window_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowScreenshotTest.cpp LIBS lumivo_test_support)
lumivo_add_x11_screenshots(main_window_screenshots_x11 view_main_window_screenshot_tests
  "MainWindowScreenshots.*" main-window-x11)
