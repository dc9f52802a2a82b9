lumivo_add_gtest(graph_painter_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/GraphPainterTest.cpp LIBS LumivoCore)
