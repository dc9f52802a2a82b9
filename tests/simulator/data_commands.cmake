# Calibration, target, stored-data, clock and structured-setting commands against the simulator.
lumivo_add_gtest(simulator_data_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DataCommandsTest.cpp
  LIBS VqSim PluginCommon lumivo_test_pty LABELS unit threaded)
