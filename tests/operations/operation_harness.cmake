# The shared harness of the user-operation tests: a fake device list, fake instrument-setting parts
# for the fake sensor, a signal recorder. A QT test links it with LIBS lumivo_operation_harness.
add_library(lumivo_operation_harness STATIC
  ${CMAKE_CURRENT_LIST_DIR}/support/OperationHarness.h
  ${CMAKE_CURRENT_LIST_DIR}/support/OperationHarness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/SignalRecorder.h
  ${CMAKE_CURRENT_LIST_DIR}/support/SignalRecorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/FakeSettingParts.h
  ${CMAKE_CURRENT_LIST_DIR}/support/FakeMeasurementService.h
  ${CMAKE_CURRENT_LIST_DIR}/support/FakeSettingParts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/FakeSensor.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/FakeSensor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/RecordingActionCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/LogCapture.h)
target_link_libraries(lumivo_operation_harness PUBLIC lumivo_test_support LumivoCore Qt6::Core)
