# The main window's settings and display slots on the real view: busy cursor, device settings,
# language, application settings, colour space, CMF, spectrum and the status inputs.
lumivo_add_gtest(view_main_window_settings_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowSettingsTest.cpp LIBS lumivo_test_support)
if(TARGET view_main_window_settings_tests)
  # The form header comes from the program library; the tests do not run uic themselves.
  set_target_properties(view_main_window_settings_tests PROPERTIES AUTOUIC OFF)
  target_include_directories(view_main_window_settings_tests PRIVATE ${CMAKE_BINARY_DIR}/LumivoCore_autogen/include)
endif()
lumivo_add_gtest(view_main_window_settings_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowSettingsScreenshotTest.cpp LIBS lumivo_test_support)
if(TARGET view_main_window_settings_screenshot_tests)
  set_target_properties(view_main_window_settings_screenshot_tests PROPERTIES AUTOUIC OFF)
  target_include_directories(view_main_window_settings_screenshot_tests PRIVATE
    ${CMAKE_BINARY_DIR}/LumivoCore_autogen/include)
endif()
lumivo_add_x11_screenshots(main_window_settings_screenshots_x11 view_main_window_settings_screenshot_tests
  "MainWindowSettingsScreenshots.*" main-window-settings-x11)
