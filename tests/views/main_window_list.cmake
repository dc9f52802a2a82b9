# The main window's list slots (appending, columns, formats, deleting, copy and CSV requests and
# output) and its status rows and device button, on the real view offscreen.
lumivo_add_gtest(view_main_window_list_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowListTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindowStatusTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_main_window_list_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowListScreenshotTest.cpp LIBS lumivo_test_support)
lumivo_add_x11_screenshots(main_window_list_screenshots_x11 view_main_window_list_screenshot_tests
  "MainWindowListScreenshots.*" main-window-list-x11)
