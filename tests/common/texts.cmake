# UI texts, translations, language detection and the locale number helpers.
lumivo_add_gtest(common_texts_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UiTextsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CjkRenderingTest.cpp)
lumivo_add_gtest(common_locale_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocaleTest.cpp)
# The installed manual folder as the program sees it from its own folder.
lumivo_test_definitions(common_locale_tests LUMIVO_MANUAL_DIR="${LUMIVO_MANUALDIR_FROM_BIN}")

# The system language comes from the environment before main runs, so each language is a CTest
# entry of its own: {name, LANGUAGE, expected App::Language, expected decimal point}.
if(NOT LUMIVO_TSAN)
  lumivo_add_gtest(common_locale_env_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocaleEnvironmentTest.cpp NO_DISCOVER)
  lumivo_test_command(common_locale_env_tests locale_env_command)
  lumivo_test_home(common_locale_env_tests locale_env_home)
  list(JOIN locale_env_home ";" locale_env_home)
  foreach(entry "ja_JP|ja_JP|1|." "zh_CN|zh_CN|2|." "zh_TW|zh_TW|0|." "en_US|en_US|0|." "de_DE|de_DE|0|,"
                "fr_FR|fr_FR:en_US|0|," "ja_en|ja:en|1|." "de_ja|de_DE:ja_JP|1|," "C||0|.")
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 language)
    list(GET fields 2 expected_language)
    list(GET fields 3 expected_point)
    add_test(NAME common_locale_env.${name} COMMAND ${locale_env_command})
    set_tests_properties(common_locale_env.${name} PROPERTIES
      LABELS unit TIMEOUT 60
      ENVIRONMENT "${locale_env_home};LC_ALL=C.UTF-8;LANG=C.UTF-8;LANGUAGE=${language};LUMIVO_EXPECT_LANGUAGE=${expected_language};LUMIVO_EXPECT_DECIMAL=${expected_point}")
  endforeach()
endif()
