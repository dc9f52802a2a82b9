# The built program started without a display, a per-user folder or plug-ins: what it says. It
# starts the program, whose single-instance guard the end-to-end tests share: it takes their turn.
lumivo_add_gtest(app_start_failure_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartFailureTest.cpp
                 LABELS e2e DEPENDS Lumivo TIMEOUT 300)
if(TARGET app_start_failure_tests AND NOT LUMIVO_TSAN)
  set(start_failure_lock ${CMAKE_CURRENT_BINARY_DIR}/app_start_failure_tests_lock.cmake)
  file(WRITE ${start_failure_lock}
    "if(app_start_failure_tests_TESTS)\n"
    "  set_tests_properties(\${app_start_failure_tests_TESTS} PROPERTIES RESOURCE_LOCK e2e_per_user_folder)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${start_failure_lock})
endif()
