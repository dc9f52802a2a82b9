lumivo_add_gtest(config_measconditions_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasConditionsConfigTest.cpp)
lumivo_add_gtest(config_measconditions_peruser_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasConditionsPerUserTest.cpp)
# Written for every model-A instrument, through its plug-in's own profile.
lumivo_add_gtest(config_measconditions_roundtrip_tests QT LIBS VQ7700Core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasConditionsRoundTripTest.cpp)
