# The built program started without a display, a per-user folder or plug-ins: what it says. It
# starts the program, whose single-instance guard the end-to-end tests share: it takes their turn.
lumivo_add_gtest(app_start_failure_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartFailureTest.cpp
                 LABELS e2e DEPENDS Lumivo TIMEOUT 300 LOCK e2e_per_user_folder)
