# UI texts, translations, language detection and the locale number helpers.
lumivo_add_gtest(common_texts_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UiTextsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CjkRenderingTest.cpp)
lumivo_add_gtest(common_locale_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocaleTest.cpp)
# The installed manual folder as the program sees it from its own folder.
target_compile_definitions(common_locale_tests PRIVATE LUMIVO_MANUAL_DIR="${LUMIVO_MANUALDIR_FROM_BIN}")

# The system language comes from the environment before main runs, so each language is a CTest
# entry of its own: {name, LANGUAGE, expected App::Language, expected decimal point}.
add_executable(common_locale_env_tests ${CMAKE_CURRENT_LIST_DIR}/LocaleEnvironmentTest.cpp)
target_link_libraries(common_locale_env_tests PRIVATE lumivo_test_support LumivoCore lumivo_test_main Qt6::Test)
set_target_properties(common_locale_env_tests PROPERTIES BUILD_RPATH "$ORIGIN")
set(locale_env_home ${CMAKE_BINARY_DIR}/testhome/common_locale_env_tests)
file(MAKE_DIRECTORY ${locale_env_home}/data ${locale_env_home}/config ${locale_env_home}/lock ${locale_env_home}/run)
file(CHMOD ${locale_env_home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
foreach(entry "ja_JP|ja_JP|1|." "zh_CN|zh_CN|2|." "zh_TW|zh_TW|0|." "en_US|en_US|0|." "de_DE|de_DE|0|,"
              "fr_FR|fr_FR:en_US|0|," "ja_en|ja:en|1|." "de_ja|de_DE:ja_JP|1|," "C||0|.")
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 language)
  list(GET fields 2 expected_language)
  list(GET fields 3 expected_point)
  add_test(NAME common_locale_env.${name} COMMAND common_locale_env_tests)
  set_tests_properties(common_locale_env.${name} PROPERTIES
    LABELS unit TIMEOUT 60
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_DATA_HOME=${locale_env_home}/data;XDG_CONFIG_HOME=${locale_env_home}/config;XDG_RUNTIME_DIR=${locale_env_home}/run;VQX_LOCKDIR=${locale_env_home}/lock;LC_ALL=C.UTF-8;LANG=C.UTF-8;LANGUAGE=${language};LUMIVO_EXPECT_LANGUAGE=${expected_language};LUMIVO_EXPECT_DECIMAL=${expected_point}")
endforeach()
