# The tests' X launcher in a crowd: many servers started at once each give their command a display.
if(LUMIVO_X11_RUN)
  add_test(NAME tools_x11_launcher_crowd
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/x11_crowd.sh 16 4 ${LUMIVO_X11_RUN} -s "-screen 0 640x480x24")
  set_tests_properties(tools_x11_launcher_crowd PROPERTIES LABELS "unit;gui" TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()
