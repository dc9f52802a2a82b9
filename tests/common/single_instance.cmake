# The single-instance guard: a lock file of the user's own in the user's runtime folder.
lumivo_add_gtest(common_single_instance_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/SingleInstanceUtilTest.cpp
  LIBS PlatformSysroot)
