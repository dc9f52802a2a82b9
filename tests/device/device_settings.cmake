# Colour calculation, data-profile reader, device list, setting and calibration operations.
lumivo_add_gtest(device_color_calc_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ColorCalcUtilTest.cpp)
lumivo_add_gtest(device_data_profile_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/DataProfileUtilTest.cpp)
# The plug-ins' golden profile documents.
lumivo_test_definitions(device_data_profile_tests
  PROFILE_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/../plugins/vq7700/data"
  MODEL_B_PROFILE_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/../plugins/vq5500/data")
lumivo_add_gtest(device_discovery_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/DiscoveryUtilTest.cpp)
lumivo_add_gtest(device_setting_ops_tests QT LIBS lumivo_test_fakes SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DeviceSettingOpsTest.cpp)
