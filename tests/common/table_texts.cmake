# Condition and number texts, list cell texts and export helpers; the local time zone is fixed
# nine hours east of UTC.
lumivo_add_gtest(common_value_text_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ValueTextUtilTest.cpp ${CMAKE_CURRENT_LIST_DIR}/TableTextUtilTest.cpp
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US" "TZ=JST-9")
# The same texts with a decimal comma.
lumivo_add_gtest(common_value_text_de_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ValueTextLocaleTest.cpp
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=de_DE")
# The export jobs on the thread pool and the threshold timers. Their lists of up to 40,000 rows take
# about two minutes under the thread checker on a loaded machine: the time limit is a bound only.
lumivo_add_gtest(common_table_format_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TableFormatJobTest.cpp
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US"
  LABELS threaded TIMEOUT 900)
