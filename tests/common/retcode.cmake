# Result-code messages and the command-log text.
lumivo_add_gtest(common_retcode_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/RetCodeMessageTest.cpp
                 ALONE RetCodeMessageTable.FirstLookupFillsTheTable)
