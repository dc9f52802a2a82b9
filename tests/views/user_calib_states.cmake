# The channel manager and the User Calib tab in the states the user-calibration operation leaves
# them in, photographed offscreen into build/screenshots/user-calib-states/.
lumivo_add_gtest(view_user_calib_states_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UserCalibStatesScreenshotTest.cpp LIBS lumivo_test_support)
