# The user-calibration channel manager and the channel editor, driven offscreen through a bare store
# and a recording action creator, and photographed on Xvfb into build/screenshots/ch-data-management/.
lumivo_add_gtest(view_ch_data_management_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChDataManagementTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_ch_data_management_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChDataManagementScreenshotTest.cpp LIBS lumivo_test_support)
lumivo_add_x11_screenshots(ch_data_management_screenshots_x11 view_ch_data_management_screenshot_tests
  "ChDataManagementScreenshots.*" ch-data-management/x11)
