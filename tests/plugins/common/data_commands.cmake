lumivo_add_gtest(plugin_data_commands_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommandFamiliesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/UserCalibrationCommandsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TargetCommandsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/StoredDataCommandsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DateTimeCommandsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SettingValueCommandsTest.cpp
  LIBS PluginCommon)
