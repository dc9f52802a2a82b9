# USB device arrival and removal: the rule, the libudev monitor, the folder watcher, and the main
# window over the simulator's tree.
lumivo_add_gtest(usb_notify_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/UsbDeviceEventsTest.cpp
  LIBS VqSim)
