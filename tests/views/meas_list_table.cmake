# The measurement list table offscreen: sizes, corner, exclusive selection, interactive switch,
# context menus and collations.
lumivo_add_gtest(view_meas_list_table_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasListTableTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MeasListTableScreenshotTest.cpp
  LIBS lumivo_test_support
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US")
