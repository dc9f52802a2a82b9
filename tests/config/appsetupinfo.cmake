lumivo_add_gtest(config_appsetupinfo_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AppSetupInfoConfigTest.cpp
  ENV "LANGUAGE=en_US" "LANG=en_US.UTF-8")

# Each state of the settings folders in a binary of its own, with its own per-user folder and a
# program folder of its own (the binary's output folder), so no other test sees its files.
foreach(state 1 2 3 4)
  set(name config_appsetupinfo_state${state}_tests)
  lumivo_add_gtest(${name} QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/AppSetupInfoStateTest.cpp
    ENV "LANGUAGE=en_US" "LANG=en_US.UTF-8")
  target_compile_definitions(${name} PRIVATE SETTINGS_STATE=${state})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testhome/${name}/bin
    BUILD_RPATH "$ORIGIN;${CMAKE_BINARY_DIR}/bin")
endforeach()
