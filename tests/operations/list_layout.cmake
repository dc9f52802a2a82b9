# The list layout against a fake main window that answers it, and the reflection of the
# instrument's conditions that hands over to it.
lumivo_add_gtest(op_list_layout_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_ListTest.cpp
  LIBS lumivo_operation_harness)
