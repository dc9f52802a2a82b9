# The whole program in-process against a simulated VQ-7700 found through its device tree. The
# program's own start-up makes the QApplication: plain GTest main. Each case runs the road once in
# the per-user folder of this binary, so the cases take turns.
lumivo_add_gtest(e2e_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EndToEndTest.cpp
  LIBS LumivoCore VqSim
  LABELS e2e threaded
  DEPENDS VQ7700Plugin VQ5500Plugin
  TIMEOUT 240)
set(e2e_lock_file ${CMAKE_CURRENT_BINARY_DIR}/e2e_tests_lock.cmake)
file(WRITE ${e2e_lock_file}
  "if(e2e_tests_TESTS)\n"
  "  set_tests_properties(\${e2e_tests_TESTS} PROPERTIES RESOURCE_LOCK e2e_per_user_folder)\n"
  "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${e2e_lock_file})

# The whole program in-process against a simulated VQ-5500, both plug-ins in its folder. Its own
# binary, so its own per-user folder.
lumivo_add_gtest(e2e_model_b_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ModelBEndToEndTest.cpp
  LIBS LumivoCore VqSim
  LABELS e2e threaded
  DEPENDS VQ7700Plugin VQ5500Plugin
  TIMEOUT 240)
set(e2e_model_b_lock_file ${CMAKE_CURRENT_BINARY_DIR}/e2e_model_b_tests_lock.cmake)
file(WRITE ${e2e_model_b_lock_file}
  "if(e2e_model_b_tests_TESTS)\n"
  "  set_tests_properties(\${e2e_model_b_tests_TESTS} PROPERTIES RESOURCE_LOCK e2e_model_b_per_user_folder)\n"
  "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${e2e_model_b_lock_file})

# The instrument's stored data copied through the real plug-in from a simulated VQ-7700.
lumivo_add_gtest(e2e_stored_data_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StoredDataEndToEndTest.cpp
  LIBS LumivoCore VqSim
  LABELS e2e threaded
  DEPENDS VQ7700Plugin VQ5500Plugin
  TIMEOUT 240)
set(e2e_stored_data_lock_file ${CMAKE_CURRENT_BINARY_DIR}/e2e_stored_data_tests_lock.cmake)
file(WRITE ${e2e_stored_data_lock_file}
  "if(e2e_stored_data_tests_TESTS)\n"
  "  set_tests_properties(\${e2e_stored_data_tests_TESTS} PROPERTIES RESOURCE_LOCK e2e_per_user_folder)\n"
  "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${e2e_stored_data_lock_file})

# The instrument utility's Apply and Close against the simulated VQ-7700.
lumivo_add_gtest(e2e_utility_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstrumentUtilityEndToEndTest.cpp
  LIBS LumivoCore VqSim
  LABELS e2e threaded
  DEPENDS VQ7700Plugin VQ5500Plugin
  TIMEOUT 240)
set(e2e_utility_lock_file ${CMAKE_CURRENT_BINARY_DIR}/e2e_utility_tests_lock.cmake)
file(WRITE ${e2e_utility_lock_file}
  "if(e2e_utility_tests_TESTS)\n"
  "  set_tests_properties(\${e2e_utility_tests_TESTS} PROPERTIES RESOURCE_LOCK e2e_per_user_folder)\n"
  "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${e2e_utility_lock_file})
