lumivo_add_gtest(config_settingsutil_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsUtilTest.cpp
  ENV "LANGUAGE=en_US" "LANG=en_US.UTF-8" "LC_ALL=en_US.UTF-8" "LUMIVO_EXPECT_DECIMAL=.")
# The same tests in a locale with a decimal comma.
lumivo_add_gtest(config_settingsutil_comma_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsUtilTest.cpp
  ENV "LANGUAGE=de_DE" "LANG=de_DE.UTF-8" "LC_ALL=de_DE.UTF-8" "LUMIVO_EXPECT_DECIMAL=,")
