# The list's exports made while formatted and streamed, against the whole texts, in three languages.
lumivo_add_gtest(view_list_export_stream_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListExportStreamTest.cpp
  LIBS lumivo_test_support
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US")
