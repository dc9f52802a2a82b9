# Every window in the states that disable its controls, photographed offscreen into
# build/screenshots/disabled-states/, each disabled control checked to look disabled.
lumivo_add_gtest(view_disabled_states_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DisabledStatesScreenshotTest.cpp LIBS lumivo_test_support)
# The same on a real X server (Xvfb), into build/screenshots/disabled-states/x11/.
lumivo_add_x11_screenshots(disabled_states_screenshots_x11 view_disabled_states_screenshot_tests "DisabledStates.*"
  disabled-states/x11)
