lumivo_add_gtest(sysroot_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SysrootTest.cpp
  LIBS PlatformSysroot lumivo_test_pty)

# Timing-sensitive: waits on pseudo-terminals against deadlines.
lumivo_add_gtest(communication_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommunicationTest.cpp
  LIBS Communication lumivo_test_pty LABELS unit threaded)
lumivo_add_gtest(vrlink440_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/Vrlink440Test.cpp
  LIBS vrlink440 lumivo_test_pty LABELS unit threaded)

# The driver library exports its five entry points and nothing else.
add_test(NAME vrlink440_exports
  COMMAND sh -c "${CMAKE_NM} -D --defined-only \"$1\" | awk '{print $NF}' | sort | tr '\\n' ' '; echo END"
          sh $<TARGET_FILE:vrlink440>)
set_tests_properties(vrlink440_exports PROPERTIES LABELS unit
  PASS_REGULAR_EXPRESSION "^end_usb get_num int_usb read64_usb write64_usb END")
