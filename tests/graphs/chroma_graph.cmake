# The chromaticity graph: markers, highlight, a*b* range, zoom with its render task, export twin.
lumivo_add_gtest(chroma_graph_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromaGraphTest.cpp
                 LABELS unit threaded)
lumivo_add_gtest(chroma_graph_screenshots QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromaGraphScreenshotsTest.cpp
                 ENV "LUMIVO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/chroma-graph" TIMEOUT 300)
