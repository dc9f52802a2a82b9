# The main window's current-data panel and its list rows on the real view: colour spaces, CMF,
# values from the cells, the selection, cell texts, colours and layouts; the window with measured
# rows offscreen and on a real X server (Xvfb).
lumivo_add_gtest(view_main_window_rows_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowCurrentDataTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindowRowsTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_main_window_rows_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowRowsScreenshotTest.cpp LIBS lumivo_test_support)
lumivo_add_x11_screenshots(main_window_rows_screenshots_x11 view_main_window_rows_screenshot_tests
  "MainWindowRowsScreenshots.*" main-window-rows-x11)
