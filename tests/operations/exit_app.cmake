lumivo_add_gtest(op_exit_app_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_ExitAppTest.cpp
  LIBS lumivo_operation_harness)
# The program's own start-up makes the QApplication: plain GTest main.
lumivo_add_gtest(op_exit_program_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExitProgramTest.cpp LIBS LumivoCore
                 LABELS threaded)
