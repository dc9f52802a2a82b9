lumivo_add_gtest(records_tests QT SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RecordDefaultsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationDataTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeasResultFillTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogModelsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MetaTypesTest.cpp)

lumivo_add_gtest(records_queued_tests QT LABELS threaded SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/QueuedRelay.h
  ${CMAKE_CURRENT_LIST_DIR}/QueuedSignalsTest.cpp)
