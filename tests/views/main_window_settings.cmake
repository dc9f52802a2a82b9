# The main window's settings and display slots on the real view: busy cursor, device settings,
# language, application settings, colour space, CMF, spectrum and the status inputs.
lumivo_add_gtest(view_main_window_settings_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowSettingsTest.cpp LIBS lumivo_test_support)
lumivo_add_gtest(view_main_window_settings_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowSettingsScreenshotTest.cpp LIBS lumivo_test_support)
lumivo_add_x11_screenshots(main_window_settings_screenshots_x11 view_main_window_settings_screenshot_tests
  "MainWindowSettingsScreenshots.*" main-window-settings-x11)
