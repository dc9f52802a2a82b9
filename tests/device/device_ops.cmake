# Instrument operations against a fake plug-in object, and the measurement service with its worker
# thread, the fake's measurement threads and the store's thread.
lumivo_add_gtest(device_comm_tests QT LIBS lumivo_test_fakes SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DeviceCommUtilTest.cpp)
# A deadlock shows as a time-out.
lumivo_add_gtest(device_measurement_service_tests QT LABELS unit threaded TIMEOUT 60 LIBS lumivo_test_fakes SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/MeasurementServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/RecordingActionCreator.h)
