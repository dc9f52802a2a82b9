# The shared harness of the user-operation tests: a fake device list and a signal recorder, with
# the fake instrument of support/fakes.cmake. A QT test links it with LIBS lumivo_operation_harness.
add_library(lumivo_operation_harness STATIC
  ${CMAKE_CURRENT_LIST_DIR}/support/OperationHarness.h
  ${CMAKE_CURRENT_LIST_DIR}/support/OperationHarness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/SignalRecorder.h
  ${CMAKE_CURRENT_LIST_DIR}/support/SignalRecorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/FakeMeasurementService.h
  ${CMAKE_CURRENT_LIST_DIR}/support/ActionRelay.h
  ${CMAKE_CURRENT_LIST_DIR}/support/FakeListWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/RecordingActionCreator.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/LogCapture.h)
target_link_libraries(lumivo_operation_harness PUBLIC lumivo_test_fakes LumivoCore Qt6::Core)
