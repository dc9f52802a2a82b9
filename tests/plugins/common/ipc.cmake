# Processes and threads contend for the lock: timing-sensitive.
lumivo_add_gtest(ipc_mutex_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/IPCMutexTest.cpp
  LIBS PluginCommon lumivo_test_pty LABELS unit threaded)
