lumivo_add_gtest(config_appsetupinfo_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AppSetupInfoConfigTest.cpp
  ENV "LANGUAGE=en_US" "LANG=en_US.UTF-8")

# Each state of the settings folders against its own per-user folder and the program folder of
# its binary (a folder of that binary alone), which they take turns in.
set(appsetupinfo_states "1|SettingsNowhere" "2|SettingsBesideTheProgram" "3|SettingsInBothFolders"
                        "4|SettingsReadAtTheStart")
foreach(entry ${appsetupinfo_states})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 state)
  set(others)
  foreach(other ${appsetupinfo_states})
    string(REGEX REPLACE "^[0-9]\\|" "" other_suite "${other}")
    if(NOT other STREQUAL entry)
      list(APPEND others "${other_suite}.*")
    endif()
  endforeach()
  lumivo_add_gtest(config_appsetupinfo_state${state}_tests QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/AppSetupInfoStateTest.cpp
    ENV "LANGUAGE=en_US" "LANG=en_US.UTF-8"
    GROUP config_appsetupinfo_state EXCLUDE ${others} LOCK config_appsetupinfo_program_folder)
endforeach()
lumivo_test_group_property(tests_config_appsetupinfo_state RUNTIME_OUTPUT_DIRECTORY
  ${CMAKE_BINARY_DIR}/testhome/config_appsetupinfo_state/bin)
lumivo_test_group_property(tests_config_appsetupinfo_state BUILD_RPATH "$ORIGIN;${CMAKE_BINARY_DIR}/bin")
