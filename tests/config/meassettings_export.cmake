lumivo_add_gtest(config_meassettings_export_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasSettingsExportTest.cpp)
