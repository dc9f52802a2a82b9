# The fake plug-in object of the program's instrument tests: the sensor core, its measurement,
# connection and data parts, and one part per instrument setting.
add_library(lumivo_test_fakes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FakeSensor.h ${CMAKE_CURRENT_LIST_DIR}/FakeSensor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeSettingParts.h ${CMAKE_CURRENT_LIST_DIR}/FakeSettingParts.cpp)
target_link_libraries(lumivo_test_fakes PUBLIC lumivo_test_support vqx)
