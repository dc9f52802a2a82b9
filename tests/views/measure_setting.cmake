# The Measure Setting dialog and its controller, driven offscreen through a bare store and a
# recording action creator, and photographed offscreen and on a real X server (Xvfb).
lumivo_add_gtest(view_measure_setting_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasureSettingTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_measure_setting_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasureSettingScreenshotTest.cpp LIBS lumivo_test_support)
lumivo_add_x11_screenshots(measure_setting_screenshots_x11 view_measure_setting_screenshot_tests
  "MeasureSettingScreenshots.*" measure-setting/x11)
# The two tab controllers on the dialog, with a decimal point and with a decimal comma.
foreach(variant IN ITEMS en de)
  if(variant STREQUAL "en")
    set(measure_tabs_env "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US" "LUMIVO_EXPECT_DECIMAL=.")
  else()
    set(measure_tabs_env "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=de_DE" "LUMIVO_EXPECT_DECIMAL=,")
  endif()
  lumivo_add_gtest(view_measure_setting_tabs_${variant}_tests QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasureSettingTabsTest.cpp ENV ${measure_tabs_env})
endforeach()
