# libVQ7700Plugin.so as the program loads it: the loader, vqsim end to end, two searching
# processes, and what the module exports.
add_executable(vq7700_search_probe ${CMAKE_CURRENT_LIST_DIR}/SearchProbe.cpp)
target_link_libraries(vq7700_search_probe PRIVATE vqx ${CMAKE_DL_LIBS})

lumivo_add_gtest(vq7700_module_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ModuleTest.cpp
  LIBS VqSim lumivo_test_pty ${CMAKE_DL_LIBS}
  LABELS unit threaded
  DEPENDS VQ7700Plugin vqsim vq7700_search_probe vrlink440)
lumivo_test_definitions(vq7700_module_tests
  VQ7700_PLUGIN_PATH="$<TARGET_FILE:VQ7700Plugin>" VQSIM_PATH="$<TARGET_FILE:vqsim>"
  SEARCH_PROBE_PATH="$<TARGET_FILE:vq7700_search_probe>")

add_test(NAME vq7700_module_exports
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_exports.sh ${CMAKE_NM} $<TARGET_FILE:VQ7700Plugin>)
set_tests_properties(vq7700_module_exports PROPERTIES LABELS unit PASS_REGULAR_EXPRESSION "EXPORTS OK")
