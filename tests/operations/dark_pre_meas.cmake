# The dark measurement and the pre-measurement against the scripted measurement service and a fake
# instrument; the delayed progress job with its pool thread.
lumivo_add_gtest(op_dark_pre_meas_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_DarkMeasTest.cpp ${CMAKE_CURRENT_LIST_DIR}/OP_PreMeasTest.cpp
  LIBS lumivo_operation_harness
  LABELS unit threaded)
lumivo_add_gtest(delayed_progress_job_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DelayedProgressJobTest.cpp
  LABELS unit threaded)
