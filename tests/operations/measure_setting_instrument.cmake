# The measure-setting dialog's instrument actions (scan, pre-measurement, dark measurement, reading
# the instrument's settings) against a fake instrument.
lumivo_add_gtest(op_measure_setting_instrument_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasureSettingFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/OP_MeasureSettingInstrumentTest.cpp
  LIBS lumivo_operation_harness
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US")
# Scan and Acquire Dark through libVQ7700Plugin.so against the simulator.
lumivo_add_gtest(op_measure_setting_simulator_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimulatedVq7700Fixture.h ${CMAKE_CURRENT_LIST_DIR}/MeasureSettingSimulatorTest.cpp
  LIBS lumivo_operation_harness VqSim ${CMAKE_DL_LIBS}
  LABELS unit threaded
  DEPENDS VQ7700Plugin vrlink440
  TIMEOUT 120
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US")
lumivo_test_definitions(op_measure_setting_simulator_tests
  VQ7700_PLUGIN_PATH="$<TARGET_FILE:VQ7700Plugin>")
