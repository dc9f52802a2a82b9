# The whole program in-process against a simulated VQ-7700 found through its device tree. The
# program's own start-up makes the QApplication: plain GTest main. Each case runs the road once in
# a per-user folder of its own.
lumivo_add_gtest(e2e_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EndToEndTest.cpp
  LIBS LumivoCore VqSim
  LABELS e2e threaded
  DEPENDS VQ7700Plugin
  TIMEOUT 240)
