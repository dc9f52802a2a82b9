lumivo_add_gtest(frame_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/support/FrameTest.cpp)
