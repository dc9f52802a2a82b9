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
