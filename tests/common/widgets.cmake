# Look helpers, the dialog base with the input widgets, and the message box (offscreen).
lumivo_add_gtest(common_look_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/LookTest.cpp)
lumivo_add_gtest(common_widgets_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/WidgetsTest.cpp)
lumivo_add_gtest(common_messagebox_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/MessageBoxTest.cpp)
