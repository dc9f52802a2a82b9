# The accessory and user-calibration tabs of the instrument-utility dialog, fed in the operation's
# order and pressed offscreen; their screenshots offscreen and on a real X server (Xvfb).
lumivo_add_gtest(view_acc_setting_tab_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ACCSettingTabTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_user_calib_tab_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/UserCalibTabTest.cpp
  LIBS lumivo_test_support)
lumivo_add_gtest(view_acc_user_calib_screenshot_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ACCUserCalibScreenshotTest.cpp LIBS lumivo_test_support)
foreach(target view_acc_setting_tab_tests view_user_calib_tab_tests view_acc_user_calib_screenshot_tests)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES AUTOUIC OFF)
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/LumivoCore_autogen/include)
  endif()
endforeach()
lumivo_add_x11_screenshots(acc_user_calib_screenshots_x11 view_acc_user_calib_screenshot_tests
  "ACCUserCalibScreenshots.*" acc-user-calib-x11)
