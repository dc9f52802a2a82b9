# The device object against the simulated instrument over a pseudo-terminal, through the real
# serial transport. Measurements run on worker threads.
lumivo_add_gtest(plugin_device_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceConnectionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DeviceMeasurementTest.cpp
  LIBS VQ7700Core VqSim lumivo_test_pty LABELS unit threaded)

lumivo_add_gtest(plugin_device_settings_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceSettingsTest.cpp
  LIBS VQ7700Core VqSim lumivo_test_pty)

# The instrument lost while connected; a port held by another device object.
# A binary of its own: its suite has the name of another fixture in this folder.
lumivo_add_gtest(plugin_device_loss_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceLossTest.cpp
  LIBS VQ7700Core VqSim lumivo_test_pty LABELS unit threaded GROUP plugins_common_loss)
