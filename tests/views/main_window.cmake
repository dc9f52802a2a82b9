# The main window view: widget tree, sizes, texts, keys and USB signals offscreen; its screenshots
# at start-up offscreen and on a real X server (Xvfb).
lumivo_add_gtest(view_main_window_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowViewTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_main_window_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowScreenshotTest.cpp LIBS lumivo_test_support)
lumivo_add_x11_screenshots(main_window_screenshots_x11 view_main_window_screenshot_tests
  "MainWindowScreenshots.*" main-window-x11)
