lumivo_add_gtest(op_idle_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_IdleTest.cpp
  LIBS lumivo_operation_harness)
