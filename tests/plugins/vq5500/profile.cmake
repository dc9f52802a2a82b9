# The model-B data profile and its document.
lumivo_add_gtest(vq5500_profile_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VQ5500DataProfileTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/VQ5500DataProfileWriterTest.cpp
  LIBS VQ5500Core)
