# Saving the list as CSV and copying it to the clipboard with the real main window and the real
# operations, offscreen; once more in a locale with a decimal comma.
lumivo_add_gtest(view_main_window_list_export_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowListExportTest.cpp
  LIBS lumivo_test_support
  LABELS unit threaded
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=en_US"
  EXCLUDE ListExportWindow.ANumberWithACommaIsQuotedInTheCsvButNotOnTheClipboard)
lumivo_add_gtest(view_main_window_list_export_comma_tests QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowListExportTest.cpp
  LIBS lumivo_test_support
  LABELS unit threaded
  ENV "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "LANGUAGE=de_DE"
  EXCLUDE ListExportWindow.AllCellsOfTheDefaultListAsCsvAndAsTabText
          ListExportWindow.HiddenColumnsAreLeftOutAndADraggedColumnIsWhereItWasDragged
          ListExportWindow.SelectedCellsAndTitlesGiveTheirScopes
          ListExportWindow.AnEmptyListSaysSoAndNeitherAsksForAFileNorCopies)
