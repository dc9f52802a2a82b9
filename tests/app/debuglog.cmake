lumivo_add_gtest(app_debuglog_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/DebugLoggerTest.cpp
                 LABELS unit threaded)
# One test against the real per-user folder: a binary of its own, so no other test shares it.
lumivo_add_gtest(app_debuglog_run_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/DebugLogRunTest.cpp)
lumivo_add_gtest(app_debuglog_off_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/DebugLogOffTest.cpp)
