# The measure-setting dialog's instrument actions (scan, pre-measurement, dark measurement, reading
# the instrument's settings) against a fake instrument.
lumivo_add_gtest(op_measure_setting_instrument_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeasureSettingFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/OP_MeasureSettingInstrumentTest.cpp
  LIBS lumivo_operation_harness
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US")
