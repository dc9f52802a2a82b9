lumivo_add_gtest(view_manual_opening_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ManualOpeningTest.cpp
  LIBS lumivo_test_support)
