# The spectrum and trend graphs; the binary runs again at device pixel ratio 2 (QT_SCALE_FACTOR).
lumivo_add_gtest(spectrum_trend_graph_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpectrumGraphTest.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/TrendGraphTest.cpp)
if(NOT LUMIVO_TSAN)
  set(spectrum_trend_home ${CMAKE_BINARY_DIR}/testhome/spectrum_trend_graph_tests)
  lumivo_test_command(spectrum_trend_graph_tests spectrum_trend_command)
  add_test(NAME spectrum_trend_graph_tests.scale_2 COMMAND ${spectrum_trend_command})
  set_tests_properties(spectrum_trend_graph_tests.scale_2 PROPERTIES
    LABELS unit TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;LUMIVO_EXPECT_DPR=2;XDG_DATA_HOME=${spectrum_trend_home}/data;XDG_CONFIG_HOME=${spectrum_trend_home}/config;XDG_RUNTIME_DIR=${spectrum_trend_home}/run;VQX_LOCKDIR=${spectrum_trend_home}/lock")
endif()

# Screenshots for a look by eye: offscreen at ratios 1 and 2 into build/screenshots/graphs/, and on
# Xvfb into build/screenshots/graphs/x11/.
set(spectrum_trend_shots ${CMAKE_BINARY_DIR}/screenshots/graphs)
lumivo_add_gtest(spectrum_trend_screenshots QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpectrumTrendScreenshotsTest.cpp
                 LIBS VqSim ENV "LUMIVO_SCREENSHOT_DIR=${spectrum_trend_shots}" TIMEOUT 300)
if(NOT LUMIVO_TSAN)
  set(shots_home ${CMAKE_BINARY_DIR}/testhome/spectrum_trend_screenshots_extra)
  file(MAKE_DIRECTORY ${shots_home}/data ${shots_home}/config ${shots_home}/run)
  file(CHMOD ${shots_home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(shots_env "XDG_DATA_HOME=${shots_home}/data;XDG_CONFIG_HOME=${shots_home}/config;XDG_RUNTIME_DIR=${shots_home}/run")
  lumivo_test_command(spectrum_trend_screenshots spectrum_trend_shots_command)
  add_test(NAME spectrum_trend_screenshots.scale_2 COMMAND ${spectrum_trend_shots_command})
  set_tests_properties(spectrum_trend_screenshots.scale_2 PROPERTIES LABELS "unit;screenshots" TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;LUMIVO_SCREENSHOT_DIR=${spectrum_trend_shots};${shots_env}")
  if(LUMIVO_X11_RUN)
    foreach(ratio 1 2)
      add_test(NAME spectrum_trend_screenshots_x11.scale_${ratio}
        COMMAND ${LUMIVO_X11_RUN} -s "-screen 0 1280x1024x24 -dpi 96" ${spectrum_trend_shots_command})
      set_tests_properties(spectrum_trend_screenshots_x11.scale_${ratio} PROPERTIES LABELS "unit;screenshots"
        TIMEOUT 300 RUN_SERIAL TRUE
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=${ratio};LUMIVO_SCREENSHOT_DIR=${spectrum_trend_shots}/x11;${shots_env}")
    endforeach()
  endif()
endif()
