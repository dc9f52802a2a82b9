# The main window's list slots (appending, columns, formats, deleting, copy and CSV requests and
# output) and its status rows and device button, on the real view offscreen.
lumivo_add_gtest(view_main_window_list_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowListTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindowStatusTest.cpp
  LIBS lumivo_test_support)
if(TARGET view_main_window_list_tests)
  # The form header comes from the program library; the tests do not run uic themselves.
  set_target_properties(view_main_window_list_tests PROPERTIES AUTOUIC OFF)
  target_include_directories(view_main_window_list_tests PRIVATE ${CMAKE_BINARY_DIR}/LumivoCore_autogen/include)
endif()
lumivo_add_gtest(view_main_window_list_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowListScreenshotTest.cpp LIBS lumivo_test_support)
if(TARGET view_main_window_list_screenshot_tests)
  set_target_properties(view_main_window_list_screenshot_tests PROPERTIES AUTOUIC OFF)
  target_include_directories(view_main_window_list_screenshot_tests PRIVATE
    ${CMAKE_BINARY_DIR}/LumivoCore_autogen/include)
endif()
lumivo_add_x11_screenshots(main_window_list_screenshots_x11 view_main_window_list_screenshot_tests
  "MainWindowListScreenshots.*" main-window-list-x11)
