# The instrument selection and About dialogs, driven offscreen through a bare store and a recording
# action creator.
lumivo_add_gtest(view_select_device_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/SelectDeviceDialogTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_software_information_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoftwareInformationTest.cpp LIBS lumivo_test_support)
lumivo_add_gtest(view_dialog_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DialogScreenshotTest.cpp LIBS lumivo_test_support)

# The same dialogs photographed on a real X server (Xvfb), into build/screenshots/dialogs-x11/.
lumivo_add_x11_screenshots(dialog_screenshots_x11 view_dialog_screenshot_tests "DialogScreenshots.*" dialogs-x11)

# The list-column selection dialog.
lumivo_add_gtest(view_list_item_select_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListItemSelectTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_list_item_select_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListItemSelectScreenshotTest.cpp LIBS lumivo_test_support)
lumivo_add_x11_screenshots(list_item_select_screenshots_x11 view_list_item_select_screenshot_tests
  "ListItemSelectScreenshots.*" list-item-select/x11)
