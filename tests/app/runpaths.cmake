# The run paths of the built libraries and programs: relative to their own folder only.
lumivo_add_gtest(app_run_path_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/RunPathTest.cpp
  DEPENDS Lumivo VQ7700Plugin VQ5500Plugin vqsim)
