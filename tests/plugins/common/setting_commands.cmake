lumivo_add_gtest(plugin_setting_commands_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingCommandsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CalibrationCommandsTest.cpp
  LIBS PluginCommon)
