lumivo_add_gtest(op_measure_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_SingleMeasureTest.cpp ${CMAKE_CURRENT_LIST_DIR}/OP_SubSingleMeasureTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/OP_SubAveragingMeasureTest.cpp
  LIBS lumivo_operation_harness)
