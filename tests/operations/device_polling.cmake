lumivo_add_gtest(op_device_polling_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_DevicePollingTest.cpp
  LIBS lumivo_operation_harness LABELS threaded)
