# The chromaticity diagram: observer tables, pixel mapping, fill colours and renderer (offscreen),
# the renderer on pool threads, and screenshots of the diagrams (offscreen and on Xvfb).
lumivo_add_gtest(chroma_diagram_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromaDiagramTest.cpp)
lumivo_add_gtest(chroma_diagram_threads_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromaDiagramThreadsTest.cpp
                 LABELS unit threaded)
lumivo_add_gtest(chroma_diagram_screenshots QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromaScreenshotsTest.cpp
                 ENV "LUMIVO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/chroma")
if(LUMIVO_X11_RUN AND NOT LUMIVO_TSAN)
  lumivo_test_command(chroma_diagram_screenshots chroma_shots_command)
  set(chroma_shots_home ${CMAKE_BINARY_DIR}/testhome/chroma_screenshots_x11)
  file(MAKE_DIRECTORY ${chroma_shots_home}/data ${chroma_shots_home}/config ${chroma_shots_home}/run)
  file(CHMOD ${chroma_shots_home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  add_test(NAME chroma_diagram_screenshots_x11
    COMMAND ${LUMIVO_X11_RUN} -s "-screen 0 1280x1024x24 -dpi 96" ${chroma_shots_command})
  set_tests_properties(chroma_diagram_screenshots_x11 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;LUMIVO_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots/chroma/x11;XDG_DATA_HOME=${chroma_shots_home}/data;XDG_CONFIG_HOME=${chroma_shots_home}/config;XDG_RUNTIME_DIR=${chroma_shots_home}/run"
    LABELS "unit;screenshots" TIMEOUT 300)
endif()
