# The measure-setting operation: its rules as tables, and the operation against a fake instrument.
# English user-interface language, so typed numbers read with "." as the decimal point.
lumivo_add_gtest(op_measure_setting_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasureSettingSamples.h ${CMAKE_CURRENT_LIST_DIR}/MeasureSettingFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/OP_MeasureSettingRulesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/OP_MeasureSettingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/OP_MeasureSettingCalcTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/OP_MeasureSettingFilesTest.cpp
  LIBS lumivo_operation_harness
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US")
