# The thread checker's own behaviour: a hand-over through Qt's queue or thread pool is ordered, a
# race inside a queued slot or a pool task is still reported. Only meaningful in the ThreadSanitizer build.
if(LUMIVO_TSAN)
  lumivo_add_gtest(thread_checker_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ThreadCheckerTest.cpp
                   LIBS Qt6::Concurrent LABELS unit threaded)
endif()
