# The model-A plug-in object in this process over the simulated instrument. Measurements and
# polls run on several threads.
lumivo_add_gtest(vq7700_plugin_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PluginTest.cpp
  LIBS VQ7700Core VqSim Chromalyx lumivo_test_pty LABELS unit threaded)

# The instrument lost and found again; one instrument connected from several threads.
lumivo_add_gtest(vq7700_plugin_loss_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PluginLossTest.cpp
  LIBS VQ7700Core VqSim lumivo_test_pty LABELS unit threaded)
