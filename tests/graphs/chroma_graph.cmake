# The chromaticity graph: markers, highlight, a*b* range and chart images, zoom with its render task,
# export twin; again at device pixel ratio 2 (QT_SCALE_FACTOR). Screenshots for a look by eye.
lumivo_add_gtest(chroma_graph_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromaGraphTest.cpp
                 LABELS unit threaded)
if(NOT LUMIVO_TSAN)
  set(chroma_graph_home ${CMAKE_BINARY_DIR}/testhome/chroma_graph_tests)
  lumivo_test_command(chroma_graph_tests chroma_graph_command)
  add_test(NAME chroma_graph_tests.scale_2 COMMAND ${chroma_graph_command})
  set_tests_properties(chroma_graph_tests.scale_2 PROPERTIES
    LABELS unit TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;XDG_DATA_HOME=${chroma_graph_home}/data;XDG_CONFIG_HOME=${chroma_graph_home}/config;XDG_RUNTIME_DIR=${chroma_graph_home}/run;VQX_LOCKDIR=${chroma_graph_home}/lock")
endif()
lumivo_add_gtest(chroma_graph_screenshots QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromaGraphScreenshotsTest.cpp
                 ENV "LUMIVO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/chroma-graph" TIMEOUT 300)
# The same pictures at device pixel ratio 2, in a folder of their own.
if(NOT LUMIVO_TSAN)
  set(chroma_graph_shots_home ${CMAKE_BINARY_DIR}/testhome/chroma_graph_screenshots_scale_2)
  file(MAKE_DIRECTORY ${chroma_graph_shots_home}/data ${chroma_graph_shots_home}/config ${chroma_graph_shots_home}/run)
  file(CHMOD ${chroma_graph_shots_home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  lumivo_test_command(chroma_graph_screenshots chroma_graph_shots_command)
  add_test(NAME chroma_graph_screenshots.scale_2 COMMAND ${chroma_graph_shots_command})
  set_tests_properties(chroma_graph_screenshots.scale_2 PROPERTIES
    LABELS "unit;screenshots" TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;LUMIVO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/chroma-graph/scale_2;XDG_DATA_HOME=${chroma_graph_shots_home}/data;XDG_CONFIG_HOME=${chroma_graph_shots_home}/config;XDG_RUNTIME_DIR=${chroma_graph_shots_home}/run")
endif()
