# The model-B command variants and query layer over a fake connection.
lumivo_add_gtest(vq5500_query_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VQ5500QueryTest.cpp
  LIBS VQ5500Core)
target_include_directories(vq5500_query_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../common)
