// The current-data panel of the main window: colour space, CMF, the three value rows, the peak label
// and the selection in the list and the chromaticity diagram.
#include "views/MainWindowViewController.h"

#include "common/UiTexts.h"
#include "ui_MainWindowView.h"
#include "views/MainWindowView.h"

bool MainWindowViewController::SelectColorSpaceTab(App::ColorSpace)
{
    return false;
}

bool MainWindowViewController::SetCmf(App::CmfStandard cmf)
{
    if (cmf == m_cmf)
        return false;
    m_cmf = cmf;
    UpdateCurrentDataTabsEnabled();
    return true;
}

void MainWindowViewController::UpdateCurrentDataTabsEnabled()
{
    Ui::MainWindowView* ui = m_view->ui;
    const auto group = m_uiStateTable.find(0);
    const bool on = group != m_uiStateTable.end() && m_uiState >= 0
                    && m_uiState < static_cast<int>(group->second.size())
                    && group->second[static_cast<std::size_t>(m_uiState)];
    const bool standardObserver = static_cast<int>(m_cmf) < 2;
    for (QWidget* tab : {ui->m_btnXyzDataTab, ui->m_btnLvxyDataTab, ui->m_btnUvDataTab})
        tab->setEnabled(on);
    for (QWidget* tab : {ui->m_btnTcpDuvDataTab, ui->m_btnLdPeDataTab, ui->m_btnLabDataTab})
        tab->setEnabled(on && standardObserver);
}

void MainWindowViewController::UpdateCurrentData(int, App::ColorSpace, App::CmfStandard, bool, bool) {}

void MainWindowViewController::UpdateCurrentDataLabels(App::ColorSpace, App::CmfStandard, bool) {}

void MainWindowViewController::UpdateCurrentDataValues(int, App::ColorSpace, App::CmfStandard) {}

void MainWindowViewController::UpdateCurrentDataUnits(App::ColorSpace, App::CmfStandard, bool, bool) {}

void MainWindowViewController::ResetCurrentDataValues() {}

void MainWindowViewController::PublishCurrentData() {}

void MainWindowViewController::SetPeakLabel(QString text)
{
    m_view->ui->m_lblPeakValue->setText(MAIN_LBL_WITH_UNIT_FORMAT.arg(text, MAIN_LBL_COMMON_UNIT_NM));
}

void MainWindowViewController::SetPeakWavelength(double) {}

void MainWindowViewController::ChromaPointSelected(int) {}

void MainWindowViewController::ClearCurrentDataAndGraphs() {}

void MainWindowViewController::ListSelectionChanged() {}

void MainWindowViewController::RowHeaderSelected(int) {}
