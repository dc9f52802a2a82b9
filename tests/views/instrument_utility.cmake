# The instrument-utility view: widget tree, input rules, accessory-row helpers, keyboard order; its
# texts with a decimal point and with a decimal comma; screenshots of the six tabs.
set(instrument_utility_ui_dir ${CMAKE_BINARY_DIR}/LumivoCore_autogen/include)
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
foreach(target view_instrument_utility_tests view_instrument_utility_texts_tests
               view_instrument_utility_texts_de_tests view_instrument_utility_screenshot_tests)
  if(TARGET ${target})
    # The form header comes from the program library; the tests do not run uic themselves.
    set_target_properties(${target} PROPERTIES AUTOUIC OFF)
    target_include_directories(${target} PRIVATE ${instrument_utility_ui_dir})
  endif()
endforeach()
lumivo_add_x11_screenshots(instrument_utility_screenshots_x11 view_instrument_utility_screenshot_tests
  "InstrumentUtilityScreenshots.*" instrument-utility-x11)
