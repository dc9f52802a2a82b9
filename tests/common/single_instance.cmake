# The single-instance segment's leftover handling on System V shared memory.
lumivo_add_gtest(common_single_instance_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/SingleInstanceUtilTest.cpp)
