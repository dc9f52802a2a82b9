# Test helpers for serial and USB code: pseudo-terminal pairs and VQX_SYSROOT trees.
add_library(lumivo_test_pty STATIC ${CMAKE_CURRENT_LIST_DIR}/PtyPair.cpp ${CMAKE_CURRENT_LIST_DIR}/PtyPair.h
            ${CMAKE_CURRENT_LIST_DIR}/SysrootTree.cpp ${CMAKE_CURRENT_LIST_DIR}/SysrootTree.h)
target_link_libraries(lumivo_test_pty PUBLIC lumivo_test_support)
