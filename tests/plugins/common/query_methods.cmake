lumivo_add_gtest(plugin_query_methods_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceQuerySettingsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DeviceQueryTablesTest.cpp
  LIBS PluginCommon)

# Calibration tables against the simulated instrument over a pseudo-terminal.
lumivo_add_gtest(plugin_query_tables_simulator_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceQueryTablesSimulatorTest.cpp
  LIBS VqSim PluginCommon lumivo_test_pty LABELS unit threaded)
