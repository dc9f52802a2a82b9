# The chromaticity graph: markers, highlight, a*b* range and chart images, zoom with its render task,
# export twin; again at device pixel ratio 2 (QT_SCALE_FACTOR). Screenshots for a look by eye.
# Room for the cases that grab the view at every zoom step under the thread checker (some 3 minutes
# on a busy machine there, a few seconds in the normal build).
lumivo_add_gtest(chroma_graph_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromaGraphTest.cpp
                 LABELS unit threaded TIMEOUT 900)
if(NOT LUMIVO_TSAN)
  # The two cases that grab the view at every zoom step or compare thousands of markers run as
  # entries of their own beside the rest, each with its own folders.
  lumivo_test_command(chroma_graph_tests chroma_graph_command)
  list(GET chroma_graph_command 0 chroma_graph_binary)
  list(GET chroma_graph_command 1 chroma_graph_filter)
  set(chroma_graph_entries
      "scale_2|${chroma_graph_filter}-ChromaGraph.EveryZoomStepKeepsWavelengthLabelsWholeInsideThePlot:ChromaGraph.ManyMarkersLookAsOneDiscItemEach"
      "scale_2.wavelength_labels|--gtest_filter=ChromaGraph.EveryZoomStepKeepsWavelengthLabelsWholeInsideThePlot"
      "scale_2.many_markers|--gtest_filter=ChromaGraph.ManyMarkersLookAsOneDiscItemEach")
  foreach(entry ${chroma_graph_entries})
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 suffix)
    list(GET entry 1 filter)
    set(home ${CMAKE_BINARY_DIR}/testhome/chroma_graph_tests_${suffix})
    file(MAKE_DIRECTORY ${home}/data ${home}/config ${home}/lock ${home}/run)
    file(CHMOD ${home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    add_test(NAME chroma_graph_tests.${suffix} COMMAND ${chroma_graph_binary} ${filter})
    set_tests_properties(chroma_graph_tests.${suffix} PROPERTIES
      LABELS unit TIMEOUT 600 COST ${LUMIVO_LONG_TEST_COST}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_RUNTIME_DIR=${home}/run;VQX_LOCKDIR=${home}/lock")
  endforeach()
endif()
lumivo_add_gtest(chroma_graph_screenshots QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromaGraphScreenshotsTest.cpp
                 ENV "LUMIVO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/chroma-graph" TIMEOUT 600)
# The same pictures at device pixel ratio 2, in a folder of their own: each case an entry with its
# own folders.
if(NOT LUMIVO_TSAN)
  lumivo_test_command(chroma_graph_screenshots chroma_graph_shots_command)
  list(GET chroma_graph_shots_command 0 chroma_graph_shots_binary)
  foreach(case DiagramsMagnificationsAndExports FortyThousandPoints)
    set(name chroma_graph_screenshots.scale_2)
    if(case STREQUAL "FortyThousandPoints")
      set(name chroma_graph_screenshots.scale_2.forty_thousand_points)
    endif()
    set(home ${CMAKE_BINARY_DIR}/testhome/chroma_graph_screenshots_scale_2_${case})
    file(MAKE_DIRECTORY ${home}/data ${home}/config ${home}/run)
    file(CHMOD ${home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    add_test(NAME ${name} COMMAND ${chroma_graph_shots_binary} --gtest_filter=ChromaGraphScreenshots.${case})
    set_tests_properties(${name} PROPERTIES
      LABELS "unit;screenshots" TIMEOUT 900 COST ${LUMIVO_LONG_TEST_COST}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;LUMIVO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/chroma-graph/scale_2;XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_RUNTIME_DIR=${home}/run")
  endforeach()
endif()
