# The tab-controller utilities, the pre-measurement dialog and the progress window.
lumivo_add_gtest(view_tab_controller_util_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/TabControllerUtilTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_progress_window_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgressBarWindowTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_premeas_dialog_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/PreMeasDialogTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_premeas_progress_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PreMeasProgressScreenshotTest.cpp LIBS lumivo_test_support)
lumivo_add_x11_screenshots(premeas_progress_screenshots_x11 view_premeas_progress_screenshot_tests
  "PreMeasProgressScreenshots.*" premeas-progress-x11)
# The queue the store's signals reach a window through, at most once a frame.
lumivo_add_gtest(view_frame_coalescer_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameCoalescerTest.cpp
  LIBS lumivo_test_support)
