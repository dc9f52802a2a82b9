// The main window's list kept in step with the results: appending, deleting, re-formatting, the
// columns, and the requests and results of copying and saving the list.
#include "views/MainWindowViewController.h"

void MainWindowViewController::receive_UpdatedListLvValues(ResultList) {}

void MainWindowViewController::receive_UpdateListDataAndDateFormat(ResultList, App::DisplayNumberFormat,
                                                                   App::DateFormat)
{
}

void MainWindowViewController::receive_copyAllCells() {}

void MainWindowViewController::receive_copySelectedCells() {}

void MainWindowViewController::receive_saveAllCells() {}

void MainWindowViewController::receive_saveSelectedCells() {}

void MainWindowViewController::receive_copyHeaderTitleToClipboard() {}

void MainWindowViewController::receive_saveHeaderTitleToCsv() {}

void MainWindowViewController::receive_RequestTableCell(App::MeasListTableData) {}

void MainWindowViewController::receive_MeasurementDataUpdated(App::MainWindowUIData) {}

void MainWindowViewController::receive_DisplayEndOfList() {}

void MainWindowViewController::receive_SingleMeasurementFinished() {}

void MainWindowViewController::receive_UpdateListHeaders(TableHeaderList) {}

void MainWindowViewController::receive_CopyStringToClipboard(QString) {}

void MainWindowViewController::receive_SaveStringToCsv(QString, QString) {}

void MainWindowViewController::receive_DeleteDataItemInUi(App::DeleteItemInUIData) {}
