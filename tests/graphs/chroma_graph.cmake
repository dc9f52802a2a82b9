# The chromaticity graph: markers, highlight, a*b* range, zoom with its render task, export twin.
lumivo_add_gtest(chroma_graph_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromaGraphTest.cpp
                 LABELS unit threaded)
