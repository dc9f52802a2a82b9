# The instrument reply-code table, and both message tables under concurrent lookups.
lumivo_add_gtest(device_replycode_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReplyCodeTableTest.cpp
                 ALONE ReplyCodeTableState.FirstLookupBuildsTheTable)
lumivo_add_gtest(device_message_tables_threads_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MessageTablesThreadsTest.cpp
  LABELS unit threaded)
