lumivo_add_gtest(op_exit_app_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_ExitAppTest.cpp
  LIBS lumivo_operation_harness)
# The program's own start-up makes the QApplication: plain GTest main. An empty device tree: no
# instrument, whatever the machine has attached.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testhome/op_exit_program_tests/sysroot)
lumivo_add_gtest(op_exit_program_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExitProgramTest.cpp LIBS LumivoCore
                 LABELS threaded ENV VQX_SYSROOT=${CMAKE_BINARY_DIR}/testhome/op_exit_program_tests/sysroot)
