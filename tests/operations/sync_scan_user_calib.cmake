# The synchronisation scan and the user-calibration measurement against a fake instrument (the
# scan's delayed progress job runs on the pool) and the scripted measurement service.
lumivo_add_gtest(op_sync_scan_user_calib_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_SyncScanTest.cpp ${CMAKE_CURRENT_LIST_DIR}/OP_UserCalibMeasTest.cpp
  LIBS lumivo_operation_harness
  LABELS unit threaded)
