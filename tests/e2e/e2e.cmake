# Whole-program binaries: the program's own start-up makes the QApplication (plain GTest main), the
# simulated instrument is found through its device tree, and both plug-ins are in the program's
# folder. The cases of a binary share its per-user folder, so they take turns under `lock`.
function(lumivo_add_e2e_test name source lock)
  lumivo_add_gtest(${name}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${source}
    LIBS LumivoCore VqSim
    LABELS e2e threaded
    DEPENDS VQ7700Plugin VQ5500Plugin
    TIMEOUT 240)
  set(lock_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_lock.cmake)
  file(WRITE ${lock_file}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES RESOURCE_LOCK ${lock})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${lock_file})
endfunction()

# Against a simulated VQ-7700: the roads of the main use cases.
lumivo_add_e2e_test(e2e_tests EndToEndTest.cpp e2e_per_user_folder)
# Against a simulated VQ-5500.
lumivo_add_e2e_test(e2e_model_b_tests ModelBEndToEndTest.cpp e2e_model_b_per_user_folder)
# The instrument's stored data copied through the real plug-in from a simulated VQ-7700.
lumivo_add_e2e_test(e2e_stored_data_tests StoredDataEndToEndTest.cpp e2e_per_user_folder)
# The instrument utility's Apply and Close against the simulated VQ-7700.
lumivo_add_e2e_test(e2e_utility_tests InstrumentUtilityEndToEndTest.cpp e2e_per_user_folder)
# User calibration on the tab and in the channel-management dialog against the simulated VQ-7700.
lumivo_add_e2e_test(e2e_user_calib_tests UserCalibrationEndToEndTest.cpp e2e_per_user_folder)
# The list laid out at the connection from the saved column settings, twice against one simulated
# VQ-7700 on one per-user folder.
lumivo_add_e2e_test(e2e_list_layout_tests ListLayoutEndToEndTest.cpp e2e_per_user_folder)
