lumivo_add_gtest(config_jsonutil_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/JsonUtilTest.cpp)
lumivo_add_gtest(config_safefilewriter_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/SafeFileWriterTest.cpp)
