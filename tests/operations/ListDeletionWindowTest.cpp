// Clearing the list and removing selected rows against the real main window, offscreen: the
// operation's reports reach the window's controller through the store's signals, and the window's
// answer to each batch and the operation's own tick come back to the operation as the dispatcher
// would hand them on.
#include "operations/OP_ClearList.h"
#include "operations/OP_RemoveDataItem.h"

#include "graphs/GraphPainter.h"
#include "operations/ListDeletionBatches.h"
#include "operations/support/ActionRelay.h"
#include "views/support/MainWindowFixture.h"
#include "views/support/MainWindowRowsSupport.h"

#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using MainWindowTest::AllColumns;
using MainWindowTest::MeasuredResult;

constexpr int ResultCount = 10;

class ListDeletionWindow : public MainWindowTest::MainWindowFixture {
protected:
    ListDeletionWindow()
    {
        controller->SetUiState(MainWindowViewController::StateReady);
        MainWindowTestAccess::SetColumns(*controller, AllColumns());
        App::MainWindowUIData added;
        for (int i = 0; i < ResultCount; ++i) {
            auto result = MeasuredResult(i);
            data->measurementList.push_back(result);
            added.results.push_back(result);
        }
        added.spectrumGraphData = GraphPainter::MakeSpectrumGraphData(*added.results.back());
        Emit(&StoreSignals::broadcast_MeasurementDataUpdated, added);
        Forget();
    }

    CustomQTableWidget* Table() const { return ui->m_tblMeasList; }

    // Runs the operation from its start until it pops; `answer` gives the user's answer to a
    // question. The relay delivers the tick and the window's answers.
    template <typename Operation>
    void RunToPop(Operation& op, ActionType answer = ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)
    {
        ForwardListDeletionReports(&op, &Store());
        ActionRelay relay(*actions, op,
                          {ActionType::SYSTEM_TIMER_FIRED, ActionType::SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA});
        op.process(flux_qt::Action::Create(ActionType::SYSTEM_START_CURRENT_USE_CASE));
        if (answer != ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)
            op.process(flux_qt::Action::Create(answer));
        ASSERT_TRUE(relay.RunUntil([&] {
            const std::vector<ActionType> types = actions->Types();
            return std::count(types.begin(), types.end(), ActionType::SYSTEM_POP_USE_CASE) == 1;
        }));
        Deliver();
    }

    // Every cell of each row shows the text of the list's result at the same index.
    void ExpectRowsShowTheList()
    {
        ASSERT_EQ(Table()->rowCount(), static_cast<int>(data->measurementList.size()));
        int row = 0;
        for (const auto& result : data->measurementList) {
            for (int id = 0; id < 443; ++id)
                ASSERT_EQ(Table()->item(row, controller->GetListColumn(id)).text(), controller->MakeCellText(id, result))
                    << "row " << row << " id " << id;
            ++row;
        }
    }

    void SaveScreenshot(const QString& name)
    {
        view->resize(1400, 860);
        view->show();
        Deliver();
        const QString folder = DialogTest::ScreenshotFolder("list-deletion");
        EXPECT_TRUE(view->grab().save(folder + QStringLiteral("/%1.png").arg(name)));
    }

    std::shared_ptr<App::ApplicationData> data = std::make_shared<App::ApplicationData>();
};

TEST_F(ListDeletionWindow, AfterClearingTheTableIsEmptyAndTheCurrentDataAndTimeAreReset)
{
    ASSERT_EQ(Table()->rowCount(), ResultCount);
    OP_ClearList op(data, actions);
    RunToPop(op);
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_TRUE(data->measurementList.empty());
    EXPECT_EQ(ui->m_lblCurrentDataValue1->text(), "----");
    EXPECT_EQ(ui->m_lblCurrentDataValue2->text(), "----");
    EXPECT_EQ(ui->m_lblCurrentDataValue3->text(), "----");
    EXPECT_TRUE(ui->m_lblStatusRow3->text().contains("Ready")) << ui->m_lblStatusRow3->text().toStdString();
    EXPECT_EQ(controller->SelectedRow(), -1);
    EXPECT_EQ(controller->UiState(), MainWindowViewController::StateReady);
}

TEST_F(ListDeletionWindow, AfterRemovingTwoRowsEveryRemainingRowShowsItsOwnResultInOrder)
{
    QItemSelectionModel* selection = Table()->selectionModel();
    selection->select(Table()->model()->index(5, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->select(Table()->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Deliver();
    data->selectedRows = selection->selectedIndexes(); // every cell of both rows, as the table reports them
    ASSERT_GT(data->selectedRows.size(), 2);

    OP_RemoveDataItem op(data, actions);
    RunToPop(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);

    std::vector<double> seeds;
    for (const auto& result : data->measurementList)
        seeds.push_back(result->colorValues[static_cast<std::size_t>(App::ColorValueIndex::Y)].value - 100.0);
    EXPECT_EQ(seeds, (std::vector<double>{0, 1, 3, 4, 6, 7, 8, 9}));
    ExpectRowsShowTheList();
    EXPECT_EQ(controller->SelectedRow(), -1);
    EXPECT_EQ(ui->m_lblCurrentDataValue1->text(), "----");
    EXPECT_EQ(controller->UiState(), MainWindowViewController::StateReady);
    SaveScreenshot(QStringLiteral("list-after-removing-rows-2-and-5"));
}

} // namespace
