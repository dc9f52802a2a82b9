# The model-B command variants and query layer over a fake connection.
lumivo_add_gtest(vq5500_query_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VQ5500QueryTest.cpp
  LIBS VQ5500Core)

# The model-B query layer against the simulator playing a VQ-5500 over a pseudo-terminal.
lumivo_add_gtest(vq5500_query_simulator_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VQ5500QuerySimulatorTest.cpp
  LIBS VQ5500Core VqSim lumivo_test_pty LABELS unit threaded)
