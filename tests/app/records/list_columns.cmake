# The list-column catalogue and the column set, with a rebuild on another thread.
lumivo_add_gtest(records_list_columns_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListColumnsTest.cpp
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US"
  LABELS threaded)
