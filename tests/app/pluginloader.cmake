# Plug-in libraries for the loader tests, built into a folder of their own; the tests copy them
# into program folders they lay out themselves.
set(plugin_fixture_dir ${CMAKE_BINARY_DIR}/plugin-fixtures)
set(plugin_fixtures)
function(lumivo_plugin_fixture name)
  add_library(${name} MODULE ${CMAKE_CURRENT_LIST_DIR}/plugin_fixture/PluginFixture.cpp)
  target_link_libraries(${name} PRIVATE vqx Threads::Threads)
  target_compile_definitions(${name} PRIVATE FIXTURE_ID="${name}" ${ARGN})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${plugin_fixture_dir} AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  set(plugin_fixtures ${plugin_fixtures} ${name} PARENT_SCOPE)
endfunction()
lumivo_plugin_fixture(fixture_v1_0 FIXTURE_MAJOR=1 FIXTURE_MINOR=0)
lumivo_plugin_fixture(fixture_v1_3 FIXTURE_MAJOR=1 FIXTURE_MINOR=3)
lumivo_plugin_fixture(fixture_v2_0 FIXTURE_MAJOR=2 FIXTURE_MINOR=0)
lumivo_plugin_fixture(fixture_v0_9 FIXTURE_MAJOR=0 FIXTURE_MINOR=9)
lumivo_plugin_fixture(fixture_version_error FIXTURE_MAJOR=1 FIXTURE_MINOR=0 FIXTURE_VERSION_ERROR)
lumivo_plugin_fixture(fixture_no_info FIXTURE_MAJOR=1 FIXTURE_MINOR=0 FIXTURE_NO_INFO)
lumivo_plugin_fixture(fixture_null_object FIXTURE_MAJOR=1 FIXTURE_MINOR=0 FIXTURE_NULL_OBJECT)
lumivo_plugin_fixture(fixture_no_entry FIXTURE_MAJOR=1 FIXTURE_MINOR=0 FIXTURE_NO_ENTRY)

lumivo_add_gtest(app_pluginloader_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PluginLoaderTest.cpp
  LIBS ${CMAKE_DL_LIBS}
  DEPENDS ${plugin_fixtures})
lumivo_test_definitions(app_pluginloader_tests
  PLUGIN_FIXTURE_DIR="${plugin_fixture_dir}")
