lumivo_add_gtest(config_datafile_tests QT SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DataFileTestSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/DataFileLayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AccessoryFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CmfFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserCalFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ManualExampleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataFileRobustnessTest.cpp)
