# The main window's current-data panel and its list rows on the real view: colour spaces, CMF,
# values from the cells, the selection, cell texts, colours and layouts; the window with measured
# rows offscreen and on a real X server (Xvfb).
lumivo_add_gtest(view_main_window_rows_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowCurrentDataTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindowRowsTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_main_window_rows_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowRowsScreenshotTest.cpp LIBS lumivo_test_support)
foreach(target view_main_window_rows_tests view_main_window_rows_screenshot_tests)
  if(TARGET ${target})
    # The form header comes from the program library; the tests do not run uic themselves.
    set_target_properties(${target} PROPERTIES AUTOUIC OFF)
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/LumivoCore_autogen/include)
  endif()
endforeach()
lumivo_add_x11_screenshots(main_window_rows_screenshots_x11 view_main_window_rows_screenshot_tests
  "MainWindowRowsScreenshots.*" main-window-rows-x11)
