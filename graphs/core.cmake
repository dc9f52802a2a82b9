include(${CMAKE_CURRENT_LIST_DIR}/ChromaTables.cmake)
