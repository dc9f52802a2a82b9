// The status rows and the instrument button of the main window.
#include "views/MainWindowViewController.h"

void MainWindowViewController::UpdateDeviceButtonConnected() {}

void MainWindowViewController::UpdateDeviceButtonDisconnected() {}

void MainWindowViewController::UpdateStatusRow1() {}

void MainWindowViewController::UpdateStatusRow2() {}

void MainWindowViewController::UpdateStatusRow3() {}

void MainWindowViewController::SetStatusTimeText(QString) {}

QString MainWindowViewController::FormatStatusField(QString, int, QString, QString)
{
    return {};
}
