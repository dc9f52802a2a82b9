# The built program started without a display, a per-user folder or plug-ins: what it says. Its
# cases start the program on the name's folders, so they take turns.
lumivo_add_gtest(app_start_failure_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartFailureTest.cpp
                 LABELS e2e DEPENDS Lumivo TIMEOUT 300 LOCK app_start_failure_folders)
