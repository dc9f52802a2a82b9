lumivo_add_gtest(app_flux_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ActionTypeTest.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/DispatcherTest.cpp LABELS unit threaded)
