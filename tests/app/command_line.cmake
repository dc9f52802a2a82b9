# The built program asked for its usage or version: it answers and ends without a window, a
# per-user folder or an instrument.
lumivo_add_gtest(app_command_line_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommandLineTest.cpp
                 LABELS e2e DEPENDS Lumivo TIMEOUT 120)
# The display the program looks for before it starts.
lumivo_add_gtest(app_display_check_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/DisplayCheckTest.cpp)
