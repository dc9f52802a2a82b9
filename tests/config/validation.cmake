lumivo_add_gtest(config_validation_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConfigValidationTest.cpp)
