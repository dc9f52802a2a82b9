# Test helpers for serial and USB code: pseudo-terminal pairs, VQX_SYSROOT trees, and probes that
# tell when a thread waits in poll().
add_library(lumivo_test_pty STATIC ${CMAKE_CURRENT_LIST_DIR}/PtyPair.cpp ${CMAKE_CURRENT_LIST_DIR}/PtyPair.h
            ${CMAKE_CURRENT_LIST_DIR}/SysrootTree.cpp ${CMAKE_CURRENT_LIST_DIR}/SysrootTree.h
            ${CMAKE_CURRENT_LIST_DIR}/ThreadProbe.cpp ${CMAKE_CURRENT_LIST_DIR}/ThreadProbe.h)
target_link_libraries(lumivo_test_pty PUBLIC lumivo_test_support)
