lumivo_add_gtest(op_select_device_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_SelectMeasDeviceTest.cpp
  LIBS lumivo_operation_harness)
