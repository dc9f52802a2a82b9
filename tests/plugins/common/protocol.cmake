lumivo_add_gtest(plugin_protocol_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProtocolTextTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CommandExecutorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ConnectionManagerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/StatusMappingTest.cpp
  LIBS PluginCommon)
target_include_directories(plugin_protocol_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

lumivo_add_gtest(plugin_protocol_threads_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProtocolThreadsTest.cpp
  LIBS PluginCommon
  LABELS unit threaded)
target_include_directories(plugin_protocol_threads_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
