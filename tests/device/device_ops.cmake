# Instrument operations against a fake plug-in object, and the measurement service with its worker
# thread, the fake's measurement threads and the store's thread.
set(fake_sensor_sources ${CMAKE_CURRENT_LIST_DIR}/../support/FakeSensor.h
                        ${CMAKE_CURRENT_LIST_DIR}/../support/FakeSensor.cpp)
lumivo_add_gtest(device_comm_tests QT SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DeviceCommUtilTest.cpp ${fake_sensor_sources})
# A deadlock shows as a time-out.
lumivo_add_gtest(device_measurement_service_tests QT LABELS unit threaded TIMEOUT 60 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementServiceTest.cpp ${fake_sensor_sources}
  ${CMAKE_CURRENT_LIST_DIR}/../support/RecordingActionCreator.h)
