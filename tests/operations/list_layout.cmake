# The list layout against a fake main window that answers it, and the reflection of the
# instrument's conditions that hands over to it.
lumivo_add_gtest(op_list_layout_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_ListTest.cpp
  LIBS lumivo_operation_harness)
# The list-item selection, with the list layout it pushes run against the fake main window.
lumivo_add_gtest(op_list_item_select_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_ListItemSelectTest.cpp
  LIBS lumivo_operation_harness
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US")
