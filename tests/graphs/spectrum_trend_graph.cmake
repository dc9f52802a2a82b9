# The spectrum and trend graphs; the binary runs again at device pixel ratio 2 (QT_SCALE_FACTOR).
lumivo_add_gtest(spectrum_trend_graph_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpectrumGraphTest.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/TrendGraphTest.cpp)
if(NOT LUMIVO_TSAN)
  set(spectrum_trend_home ${CMAKE_BINARY_DIR}/testhome/spectrum_trend_graph_tests)
  add_test(NAME spectrum_trend_graph_tests.scale_2 COMMAND spectrum_trend_graph_tests)
  set_tests_properties(spectrum_trend_graph_tests.scale_2 PROPERTIES
    LABELS unit TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;LUMIVO_EXPECT_DPR=2;XDG_DATA_HOME=${spectrum_trend_home}/data;XDG_CONFIG_HOME=${spectrum_trend_home}/config;XDG_RUNTIME_DIR=${spectrum_trend_home}/run;VQX_LOCKDIR=${spectrum_trend_home}/lock")
endif()
