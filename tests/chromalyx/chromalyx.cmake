# Colour library: the exported class, the process-wide user table in a process of its own, and
# the tables and conversions behind the class.
lumivo_add_gtest(chromalyx_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromalyxTest.cpp
  LIBS Chromalyx)
lumivo_add_gtest(chromalyx_process_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromalyxProcessTest.cpp
  LIBS Chromalyx)
lumivo_add_gtest(chromalyx_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CieTablesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ColorimetryTest.cpp
  LIBS ChromalyxCore)
# Calculations on several threads at once.
lumivo_add_gtest(chromalyx_threads_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChromalyxThreadsTest.cpp
  LIBS ChromalyxCore Chromalyx LABELS unit threaded)
