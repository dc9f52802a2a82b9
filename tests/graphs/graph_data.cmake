lumivo_add_gtest(graph_data_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/GraphDataTest.cpp LIBS LumivoCore)
