# The line-graph renderer, the graph widget base and the graph and table context menus. The whole
# binary runs again at device pixel ratios 1.5 and 2 (QT_SCALE_FACTOR), as entries of their own.
set(line_graph_sources ${CMAKE_CURRENT_LIST_DIR}/GraphDrawingTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LineGraphTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ContextMenuTest.cpp)
lumivo_add_gtest(line_graph_tests QT SOURCES ${line_graph_sources})
if(NOT LUMIVO_TSAN)
  set(line_graph_home ${CMAKE_BINARY_DIR}/testhome/line_graph_tests)
  lumivo_test_command(line_graph_tests line_graph_command)
  foreach(ratio 1.5 2)
    add_test(NAME line_graph_tests.scale_${ratio} COMMAND ${line_graph_command})
    set_tests_properties(line_graph_tests.scale_${ratio} PROPERTIES
      LABELS unit TIMEOUT 120
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${ratio};LUMIVO_EXPECT_DPR=${ratio};XDG_DATA_HOME=${line_graph_home}/data;XDG_CONFIG_HOME=${line_graph_home}/config;XDG_RUNTIME_DIR=${line_graph_home}/run;VQX_LOCKDIR=${line_graph_home}/lock")
  endforeach()
endif()
