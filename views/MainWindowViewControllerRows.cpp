// One measurement result as one row of the main window's list, and the list-item id to column map.
#include "views/MainWindowViewController.h"

int MainWindowViewController::AddMeasRow(std::shared_ptr<App::MeasurementResult>)
{
    return -1;
}

void MainWindowViewController::AddMeasErrorRow(std::shared_ptr<App::MeasurementResult>, int) {}

QString MainWindowViewController::MakeCellText(int, std::shared_ptr<App::MeasurementResult>)
{
    return m_dashText;
}

QString MainWindowViewController::MakeWarningText(const WarningFlags&, QString)
{
    return m_dashText;
}

Qt::Alignment MainWindowViewController::GetCellAlignment(int, QString)
{
    return Qt::AlignLeft | Qt::AlignVCenter;
}

int MainWindowViewController::GetListColumn(int id)
{
    const auto found = m_itemColumns.find(id);
    return found == m_itemColumns.end() ? -1 : found->second;
}
