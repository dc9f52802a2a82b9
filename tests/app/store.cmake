lumivo_add_gtest(app_store_tests QT LABELS unit threaded SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainApplicationTest.cpp)
lumivo_add_gtest(app_store_wiring_tests QT LABELS unit threaded SOURCES ${CMAKE_CURRENT_LIST_DIR}/StoreWiringTest.cpp)
# The program's own start-up makes the QApplication: plain GTest main, one process per case.
lumivo_add_gtest(app_startup_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp LIBS LumivoCore
                 LABELS unit threaded)
lumivo_add_gtest(app_startup_usunit_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupUsUnitTest.cpp LIBS LumivoCore
                 ALONE "Arguments/StartupUsUnit.*")
# The main window's close while the main flow finishes a use case, against the real operations.
lumivo_add_gtest(app_store_close_tests QT LABELS unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowCloseTest.cpp)
