lumivo_add_gtest(op_instrument_utility_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_InstrumentUtilityTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/ConnectFakes.h ${CMAKE_CURRENT_LIST_DIR}/support/ConnectFakes.cpp
  LIBS lumivo_operation_harness LABELS threaded)
# The stored-data, apply and user-calibration cases each reach the operation's insides through a
# probe of their own (one friend of the operation, defined apart in each source): a binary each.
lumivo_add_gtest(op_instrument_utility_stored_data_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_InstrumentUtilityStoredDataTest.cpp
  LIBS lumivo_operation_harness LABELS threaded GROUP operations_utility_stored_data)
lumivo_add_gtest(op_instrument_utility_apply_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_InstrumentUtilityApplyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/ConnectFakes.h ${CMAKE_CURRENT_LIST_DIR}/support/ConnectFakes.cpp
  LIBS lumivo_operation_harness LABELS threaded GROUP operations_utility_apply)
lumivo_add_gtest(op_instrument_utility_user_calib_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_InstrumentUtilityUserCalibTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/support/ConnectFakes.h ${CMAKE_CURRENT_LIST_DIR}/support/ConnectFakes.cpp
  LIBS lumivo_operation_harness LABELS threaded GROUP operations_utility_user_calib)
# The Setup tab's options built from an instrument's profile.
lumivo_add_gtest(op_instrument_utility_setup_options_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstrumentUtilitySetupOptionsTest.cpp LIBS lumivo_operation_harness)
