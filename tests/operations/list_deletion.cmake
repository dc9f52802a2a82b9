# Clearing the list and removing the selected results, with the harness and a fake main window.
lumivo_add_gtest(op_list_deletion_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_ListDeletionTest.cpp
  LIBS lumivo_operation_harness)
# The same operations against the real main window, offscreen.
lumivo_add_gtest(op_list_deletion_window_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListDeletionWindowTest.cpp)
