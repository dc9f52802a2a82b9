# The main window's controller on the real view: the enable table of the user-interface states,
# the transitions, every input handler, the round trips and the USB devices.
lumivo_add_gtest(view_main_window_controller_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowControllerTest.cpp LIBS lumivo_test_support)
