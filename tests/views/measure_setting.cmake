# The Measure Setting dialog and its controller, driven offscreen through a bare store and a
# recording action creator, and photographed offscreen and on a real X server (Xvfb).
lumivo_add_gtest(view_measure_setting_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasureSettingTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_measure_setting_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasureSettingScreenshotTest.cpp LIBS lumivo_test_support)
lumivo_add_x11_screenshots(measure_setting_screenshots_x11 view_measure_setting_screenshot_tests
  "MeasureSettingScreenshots.*" measure-setting/x11)
