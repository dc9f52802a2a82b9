lumivo_add_gtest(plugin_meas_commands_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasurementCommandsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DeviceQueryMeasurementTest.cpp
  LIBS PluginCommon)

# The query layer against the simulated instrument over a pseudo-terminal; timing-sensitive.
lumivo_add_gtest(plugin_query_simulator_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceQuerySimulatorTest.cpp
  LIBS VqSim PluginCommon lumivo_test_pty LABELS unit threaded)
