lumivo_add_gtest(common_rounding_language_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RoundingAndLanguageTest.cpp)
