# The Application Setting dialog and the shared file dialog, driven offscreen through a bare store
# and a recording action creator.
lumivo_add_gtest(view_application_setting_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ApplicationSettingTest.cpp LIBS lumivo_test_support
  ENV "LANGUAGE=en_US" "LANG=en_US.UTF-8" "LC_ALL=en_US.UTF-8" EXCLUDE "ApplicationSettingLocale.*")
# The same tests in a locale with a decimal comma.
lumivo_add_gtest(view_application_setting_comma_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ApplicationSettingTest.cpp LIBS lumivo_test_support
  ENV "LANGUAGE=de_DE" "LANG=de_DE.UTF-8" "LC_ALL=de_DE.UTF-8")
lumivo_add_gtest(view_file_select_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/FileSelectTest.cpp
  LIBS lumivo_test_support)
# The file dialog's look again on a real X server (Xvfb), where the platform adds its own touches.
lumivo_add_x11_screenshots(file_dialog_look_x11 view_file_select_tests "FileSelect.NamesButtons*"
  file-dialog/x11)
# Real clicks and keys (through the X server's grabs of the completion list), bare and under openbox.
lumivo_add_x11_cases(file_dialog_clicks_x11 view_file_select_tests
  "FileSelect.OneClick*:FileSelect.ReturnOnATypedName*:FileSelect.OpenFindsATypedName*")
lumivo_add_gtest(view_settings_screenshot_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsScreenshotTest.cpp
  LIBS lumivo_test_support)
# The same dialogs photographed on a real X server (Xvfb), into build/screenshots/settings/x11/.
lumivo_add_x11_screenshots(settings_screenshots_x11 view_settings_screenshot_tests "SettingsScreenshots.*" settings/x11)
lumivo_add_gtest(view_application_setting_e2e_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ApplicationSettingEndToEndTest.cpp LIBS lumivo_operation_harness
  LABELS unit threaded)
