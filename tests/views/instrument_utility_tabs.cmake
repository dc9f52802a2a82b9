# The instrument-utility dialog's Meas Setting and Setup tabs, and its controller on a bare store
# (opening, tabs, Apply and closing, every store connection, the Data Utility and Info tabs), with a
# decimal point and with a decimal comma; screenshots of both tabs filled.
foreach(variant IN ITEMS en de)
  if(variant STREQUAL "en")
    set(tabs_env "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US" "LUMIVO_EXPECT_DECIMAL=.")
  else()
    set(tabs_env "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=de_DE" "LUMIVO_EXPECT_DECIMAL=,")
  endif()
  lumivo_add_gtest(view_inst_meas_setting_tab_${variant}_tests QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstMeasSettingTabTest.cpp ENV ${tabs_env})
  lumivo_add_gtest(view_setup_tab_${variant}_tests QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SetupTabTest.cpp ENV ${tabs_env})
  lumivo_add_gtest(view_instrument_utility_controller_${variant}_tests QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstrumentUtilityViewControllerTest.cpp ENV ${tabs_env})
endforeach()
lumivo_add_gtest(view_instrument_utility_tabs_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstrumentUtilityTabsScreenshotTest.cpp)
lumivo_add_x11_screenshots(instrument_utility_tabs_screenshots_x11 view_instrument_utility_tabs_screenshot_tests
  "InstrumentUtilityTabsScreenshots.*" instrument-utility-tabs-x11)

# The accessory and user-calibration tabs of the instrument-utility dialog, fed in the operation's
# order and pressed offscreen; their screenshots offscreen and on a real X server (Xvfb).
lumivo_add_gtest(view_acc_setting_tab_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ACCSettingTabTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_user_calib_tab_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/UserCalibTabTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_acc_user_calib_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ACCUserCalibScreenshotTest.cpp LIBS lumivo_test_support)
lumivo_add_x11_screenshots(acc_user_calib_screenshots_x11 view_acc_user_calib_screenshot_tests
  "ACCUserCalibScreenshots.*" acc-user-calib-x11)
