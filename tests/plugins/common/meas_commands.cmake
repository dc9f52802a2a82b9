lumivo_add_gtest(plugin_meas_commands_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasurementCommandsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DeviceQueryMeasurementTest.cpp
  LIBS PluginCommon)
target_include_directories(plugin_meas_commands_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
