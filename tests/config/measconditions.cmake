lumivo_add_gtest(config_measconditions_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasConditionsConfigTest.cpp)
lumivo_add_gtest(config_measconditions_peruser_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasConditionsPerUserTest.cpp)
