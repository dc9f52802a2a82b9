# The instrument selection and About dialogs, driven offscreen through a bare store and a recording
# action creator.
lumivo_add_gtest(view_select_device_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/SelectDeviceDialogTest.cpp
  LIBS lumivo_test_support)
