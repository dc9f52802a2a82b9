# Saving the list as CSV and copying it to the clipboard with the real main window and the real
# operations, offscreen; once more in a locale with a decimal comma.
lumivo_add_gtest(view_main_window_list_export_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowListExportTest.cpp
  LIBS lumivo_test_support
  LABELS unit threaded
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US")
lumivo_add_gtest(view_main_window_list_export_comma_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowListExportTest.cpp
  LIBS lumivo_test_support
  LABELS unit threaded
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=de_DE")
foreach(target view_main_window_list_export_tests view_main_window_list_export_comma_tests)
  if(TARGET ${target})
    # The form header comes from the program library; the tests do not run uic themselves.
    set_target_properties(${target} PROPERTIES AUTOUIC OFF)
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/LumivoCore_autogen/include)
  endif()
endforeach()
if(TARGET view_main_window_list_export_comma_tests)
  target_compile_definitions(view_main_window_list_export_comma_tests PRIVATE LUMIVO_COMMA_DECIMAL_LOCALE)
endif()
