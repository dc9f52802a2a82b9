lumivo_add_gtest(plugin_profile_machinery_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/JNodeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ProfileEntriesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DataProfileWriterFormsTest.cpp
  LIBS PluginCommon)

# A locale with a decimal comma, compiled into the build tree where the system has its source.
set(profile_locale_dir ${CMAKE_BINARY_DIR}/testlocale)
find_program(LOCALEDEF_PROGRAM localedef)
if(LOCALEDEF_PROGRAM AND EXISTS /usr/share/i18n/locales/de_DE
   AND NOT EXISTS ${profile_locale_dir}/de_DE.UTF-8)
  file(MAKE_DIRECTORY ${profile_locale_dir})
  execute_process(COMMAND ${LOCALEDEF_PROGRAM} -i de_DE -f UTF-8 ${profile_locale_dir}/de_DE.UTF-8
                  RESULT_VARIABLE profile_locale_result OUTPUT_QUIET ERROR_QUIET)
endif()
lumivo_add_gtest(plugin_profile_locale_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DataProfileLocaleTest.cpp
  LIBS PluginCommon)
lumivo_test_definitions(plugin_profile_locale_tests
  PROFILE_TEST_LOCPATH="${profile_locale_dir}")
