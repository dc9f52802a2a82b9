# SIGTERM and SIGHUP as the main window's close without the question: a binary of its own, as a
# signal that came stays noted for the rest of the process.
lumivo_add_gtest(app_termination_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/TerminationSignalsTest.cpp
  LIBS lumivo_operation_harness)
