# The dark measurement and the pre-measurement against the scripted measurement service and a fake
# instrument; the delayed progress job with its pool thread.
lumivo_add_gtest(op_dark_pre_meas_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_DarkMeasTest.cpp ${CMAKE_CURRENT_LIST_DIR}/OP_PreMeasTest.cpp
  LIBS lumivo_operation_harness
  LABELS unit threaded)
lumivo_add_gtest(delayed_progress_job_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DelayedProgressJobTest.cpp
  LABELS unit threaded)
# Both operations through libVQ7700Plugin.so and the measurement service against the simulator.
lumivo_add_gtest(op_dark_pre_meas_simulator_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimulatedVq7700Fixture.h ${CMAKE_CURRENT_LIST_DIR}/DarkPreMeasSimulatorTest.cpp
  LIBS lumivo_operation_harness VqSim ${CMAKE_DL_LIBS}
  LABELS unit threaded
  DEPENDS VQ7700Plugin vrlink440
  TIMEOUT 120)
lumivo_test_definitions(op_dark_pre_meas_simulator_tests
  VQ7700_PLUGIN_PATH="$<TARGET_FILE:VQ7700Plugin>")
lumivo_add_gtest(op_dark_pre_meas_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DarkPreMeasScreenshotTest.cpp LIBS lumivo_test_support)
# A Stop while the instrument completes: every order of the completion and the cancel's reply that
# the simulator produces, through libVQ7700Plugin.so and the measurement service.
lumivo_add_gtest(op_cancel_completion_simulator_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimulatedVq7700Fixture.h ${CMAKE_CURRENT_LIST_DIR}/CancelCompletionSimulatorTest.cpp
  LIBS lumivo_operation_harness VqSim ${CMAKE_DL_LIBS}
  LABELS unit threaded
  DEPENDS VQ7700Plugin vrlink440
  TIMEOUT 120)
lumivo_test_definitions(op_cancel_completion_simulator_tests
  VQ7700_PLUGIN_PATH="$<TARGET_FILE:VQ7700Plugin>")
