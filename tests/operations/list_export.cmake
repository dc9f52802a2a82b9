# The list's CSV save and clipboard copy against a fake main window, with the real formatting job on
# the pool.
lumivo_add_gtest(op_list_export_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/OP_TableBufferExportTest.cpp
  LIBS lumivo_operation_harness
  LABELS unit threaded
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US")
# A save given up while the real main window collates, with the store's routing, offscreen.
lumivo_add_gtest(op_list_export_window_tests QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListExportWindowTest.cpp
  LABELS unit threaded
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US")
