# A loadable module whose object implements every plug-in interface, loaded by the tests with dlopen.
# It is built outside build/bin, where the program would load it as one of its plug-ins.
add_library(vqx_test_module MODULE ${CMAKE_CURRENT_LIST_DIR}/VqxTestModule.cpp)
target_link_libraries(vqx_test_module PRIVATE vqx Threads::Threads)
set_target_properties(vqx_test_module PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugin-fixtures)

lumivo_add_gtest(vqx_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VqxRecordsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/VqxLayoutTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/VqxModuleTest.cpp
  LIBS vqx ${CMAKE_DL_LIBS}
  LABELS unit threaded
  DEPENDS vqx_test_module)
lumivo_test_definitions(vqx_tests VQX_TEST_MODULE_PATH="$<TARGET_FILE:vqx_test_module>")
