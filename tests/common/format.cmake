# Value texts, number reading, colour-value labels.
lumivo_add_gtest(common_format_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormatUtilTest.cpp)

# The value texts in the program locale, which comes from the environment before main runs: one
# binary per locale, {suffix, LANGUAGE, decimal point}.
foreach(entry "en|en_US|." "de|de_DE|,")
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 suffix)
  list(GET fields 1 language)
  list(GET fields 2 point)
  lumivo_add_gtest(common_format_${suffix}_tests QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormatLocaleTest.cpp
    ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=${language}" "LUMIVO_EXPECT_DECIMAL=${point}")
  # The exported texts written without QLocale, against QLocale's.
  lumivo_add_gtest(common_export_text_${suffix}_tests QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExportTextTest.cpp
    ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=${language}" "LUMIVO_EXPECT_DECIMAL=${point}" "TZ=JST-9")
endforeach()
