# The model-B device against the simulator playing a VQ-5500 over a pseudo-terminal, through the
# real serial transport. Measurements run on worker threads.
lumivo_add_gtest(vq5500_device_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VQ5500DeviceTest.cpp
  LIBS VQ5500Core VQ7700Core VqSim lumivo_test_pty LABELS unit threaded)

lumivo_add_gtest(vq5500_device_settings_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VQ5500DeviceSettingsTest.cpp
  LIBS VQ5500Core VQ7700Core VqSim lumivo_test_pty)
