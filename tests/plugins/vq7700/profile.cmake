lumivo_add_gtest(vq7700_profile_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VQ7700DataProfileTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/VQ7700DataProfileWriterTest.cpp
  LIBS VQ7700Core)
