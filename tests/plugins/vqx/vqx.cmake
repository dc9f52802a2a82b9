lumivo_add_gtest(vqx_records_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VqxRecordsTest.cpp
  LIBS vqx)
