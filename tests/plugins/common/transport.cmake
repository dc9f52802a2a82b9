lumivo_add_gtest(comm_port_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommPortTest.cpp LIBS PluginCommon)

# Over pseudo-terminals, against deadlines.
lumivo_add_gtest(comm_port_pty_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommPortPtyTest.cpp
  LIBS PluginCommon lumivo_test_pty LABELS unit threaded)

# Scripted USB driver libraries: one complete, one without read64_usb.
foreach(stub usb_driver_stub usb_driver_stub_incomplete)
  add_library(${stub} MODULE ${CMAKE_CURRENT_LIST_DIR}/support/UsbDriverStub.cpp)
  target_link_libraries(${stub} PRIVATE lumivo_test_support)
endforeach()
target_compile_definitions(usb_driver_stub_incomplete PRIVATE USB_STUB_WITHOUT_READ)

lumivo_add_gtest(usb_port_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/UsbPortTest.cpp
  LIBS PluginCommon lumivo_test_pty LABELS unit threaded
  DEPENDS usb_driver_stub usb_driver_stub_incomplete vrlink440)
lumivo_test_definitions(usb_port_tests
  USB_DRIVER_STUB="$<TARGET_FILE:usb_driver_stub>"
  USB_DRIVER_STUB_INCOMPLETE="$<TARGET_FILE:usb_driver_stub_incomplete>")
