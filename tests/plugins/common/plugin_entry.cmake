# The entry point shared by the plug-in modules.
lumivo_add_gtest(plugin_entry_point_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PluginEntryPointTest.cpp
  LIBS vqx Threads::Threads LABELS unit threaded)
