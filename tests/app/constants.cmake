lumivo_add_gtest(app_constants_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConstantsTest.cpp)
