# The model-B plug-in object in this process over the simulated VQ-5500.
lumivo_add_gtest(vq5500_plugin_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VQ5500PluginTest.cpp
  LIBS VQ5500Core VqSim Chromalyx lumivo_test_pty LABELS unit threaded)
