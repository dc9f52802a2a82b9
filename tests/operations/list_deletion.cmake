# Clearing the list and removing the selected results, with the harness and a fake main window.
lumivo_add_gtest(op_list_deletion_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_ListDeletionTest.cpp
  LIBS lumivo_operation_harness)
# The same operations against the real main window, offscreen.
lumivo_add_gtest(op_list_deletion_window_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListDeletionWindowTest.cpp)
if(TARGET op_list_deletion_window_tests)
  # The form header comes from the program library; the test does not run uic itself.
  set_target_properties(op_list_deletion_window_tests PROPERTIES AUTOUIC OFF)
  target_include_directories(op_list_deletion_window_tests PRIVATE ${CMAKE_BINARY_DIR}/LumivoCore_autogen/include)
endif()
