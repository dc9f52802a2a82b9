# libVQ5500Plugin.so as the program loads it, beside libVQ7700Plugin.so: the loader, its
# interface table, vqsim end to end, searching processes, one device tree with both models, and
# what the module exports.
lumivo_add_gtest(vq5500_module_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VQ5500ModuleTest.cpp
  LIBS VqSim PluginCommon lumivo_test_pty ${CMAKE_DL_LIBS}
  LABELS unit threaded
  DEPENDS VQ5500Plugin VQ7700Plugin vqsim vq7700_search_probe vrlink440)
lumivo_test_definitions(vq5500_module_tests
  VQ5500_PLUGIN_PATH="$<TARGET_FILE:VQ5500Plugin>" VQ7700_PLUGIN_PATH="$<TARGET_FILE:VQ7700Plugin>"
  VQSIM_PATH="$<TARGET_FILE:vqsim>" SEARCH_PROBE_PATH="$<TARGET_FILE:vq7700_search_probe>")

add_test(NAME vq5500_module_exports
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/plugins/vq7700/check_exports.sh ${CMAKE_NM} $<TARGET_FILE:VQ5500Plugin>)
set_tests_properties(vq5500_module_exports PROPERTIES LABELS unit PASS_REGULAR_EXPRESSION "EXPORTS OK")
