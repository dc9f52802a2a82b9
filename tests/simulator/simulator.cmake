# The simulated instrument through the real serial stack; timing-sensitive.
lumivo_add_gtest(simulator_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimulatorTest.cpp
  LIBS VqSim PluginCommon Chromalyx lumivo_test_pty LABELS unit threaded)

# vqsim started as a process, as ./run.sh starts it.
lumivo_add_gtest(vqsim_tool_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/VqsimToolTest.cpp
  LIBS VQ7700Core vrlink440 lumivo_test_pty LABELS unit threaded DEPENDS vqsim)
lumivo_test_definitions(vqsim_tool_tests VQSIM_PATH="$<TARGET_FILE:vqsim>")

# Colour blocks computed from the measured and stored spectra, read with the product's classes.
lumivo_add_gtest(simulator_colour_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ColourBlocksTest.cpp
  LIBS VqSim PluginCommon Chromalyx lumivo_test_pty LABELS unit threaded)
