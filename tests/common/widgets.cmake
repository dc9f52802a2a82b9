# Look helpers, the dialog base with the input widgets, and the message box (offscreen).
lumivo_add_gtest(common_look_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/LookTest.cpp)
lumivo_add_gtest(common_widgets_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/WidgetsTest.cpp)
lumivo_add_gtest(common_messagebox_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/MessageBoxTest.cpp)
# The message box photographed on a real X server (Xvfb), English and Japanese, into
# build/screenshots/messagebox-x11/.
lumivo_add_x11_screenshots(messagebox_screenshots_x11 common_messagebox_tests "MessageBoxScreenshots.*" messagebox-x11)
# Where a box opens, on a real X server.
lumivo_add_x11_cases(messagebox_place_x11 common_messagebox_tests "MessageBoxPlace.*")
# Dimming behind a modal window, as the X server shows it.
lumivo_add_x11_cases(dimming_x11 common_widgets_tests "DimmingOnScreen.*")
