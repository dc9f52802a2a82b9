lumivo_add_gtest(plugin_protocol_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProtocolTextTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CommandExecutorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ConnectionManagerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/StatusMappingTest.cpp
  LIBS PluginCommon)

lumivo_add_gtest(plugin_protocol_threads_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProtocolThreadsTest.cpp
  LIBS PluginCommon
  LABELS unit threaded)
