# The main window's current-data panel and its list rows on the real view: colour spaces, CMF,
# values from the cells, the selection, cell texts, colours and layouts; the rows' screenshots.
lumivo_add_gtest(view_main_window_rows_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowCurrentDataTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindowRowsTest.cpp
  LIBS lumivo_test_support)
if(TARGET view_main_window_rows_tests)
  # The form header comes from the program library; the tests do not run uic themselves.
  set_target_properties(view_main_window_rows_tests PROPERTIES AUTOUIC OFF)
  target_include_directories(view_main_window_rows_tests PRIVATE ${CMAKE_BINARY_DIR}/LumivoCore_autogen/include)
endif()
