lumivo_add_gtest(op_launch_app_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_LaunchAppTest.cpp
  LIBS lumivo_operation_harness)
