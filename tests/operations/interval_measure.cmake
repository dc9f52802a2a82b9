# The interval measurement and the batched delivery of its results, with a fake clock.
lumivo_add_gtest(op_interval_measure_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_IntervalMeasureTest.cpp ${CMAKE_CURRENT_LIST_DIR}/IntervalResultDeliveryTest.cpp
  LIBS lumivo_operation_harness
  LABELS unit threaded)
