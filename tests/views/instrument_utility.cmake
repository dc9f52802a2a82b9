# The instrument-utility view: widget tree, input rules, accessory-row helpers, keyboard order; its
# texts with a decimal point and with a decimal comma; screenshots of the six tabs.
lumivo_add_gtest(view_instrument_utility_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstrumentUtilityViewTest.cpp LIBS lumivo_test_support)
lumivo_add_gtest(view_instrument_utility_texts_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstrumentUtilityViewTextsTest.cpp
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US" "LUMIVO_EXPECT_DECIMAL=.")
lumivo_add_gtest(view_instrument_utility_texts_de_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstrumentUtilityViewTextsTest.cpp
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=de_DE" "LUMIVO_EXPECT_DECIMAL=,")
lumivo_add_gtest(view_instrument_utility_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstrumentUtilityScreenshotTest.cpp LIBS lumivo_test_support)
lumivo_add_x11_screenshots(instrument_utility_screenshots_x11 view_instrument_utility_screenshot_tests
  "InstrumentUtilityScreenshots.*" instrument-utility-x11)
