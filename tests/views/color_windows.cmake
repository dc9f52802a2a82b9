# The colour-select data window, the colour window with its setting dialog and their controllers,
# offscreen; the synchronisation-scan colour window's controller; the colour window's geometry
# arithmetic.
lumivo_add_gtest(view_color_window_geometry_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ColorWindowGeometryTest.cpp LIBS lumivo_test_support)
lumivo_add_gtest(view_color_select_data_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ColorSelectDataTest.cpp LIBS lumivo_test_support)
lumivo_add_gtest(view_color_window_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ColorWindowTest.cpp LIBS lumivo_test_support lumivo_operation_harness)
lumivo_add_gtest(view_sync_scan_color_window_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SyncScanColorWindowTest.cpp LIBS lumivo_test_support)
lumivo_add_gtest(view_color_window_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ColorWindowScreenshotTest.cpp LIBS lumivo_test_support)
# The same windows photographed on a real X server (Xvfb), into build/screenshots/color-windows-x11/.
lumivo_add_x11_screenshots(color_window_screenshots_x11 view_color_window_screenshot_tests
  "ColorWindowScreenshots.*" color-windows-x11)
# The colour window's first place beside its setting dialog, and the Pre Meas dialog in front of the
# colour windows it opens, bare and under openbox.
lumivo_add_x11_cases(color_window_place_x11 view_color_window_tests
  "ColorWindowControl.TheColourWindowLeaves*:ColorWindowControl.ThePreMeasDialogStaysInFront*")
