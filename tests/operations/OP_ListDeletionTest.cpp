// Clearing the list and removing the selected results, driven as the store drives them: the
// operation's own 100 ms tick comes back to it, and a fake main window answers every batch with
// SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA. The two time thresholds are sent by hand where a case needs
// them, so no case waits for 2.8 s.
#include "operations/OP_ClearList.h"
#include "operations/OP_RemoveDataItem.h"

#include "graphs/GraphPainter.h"
#include "operations/support/ActionRelay.h"
#include "operations/support/OperationHarness.h"

#include <QRegularExpression>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<int>;

// Builds result n so that it can be recognised later by serial, flat spectrum level and peak.
// Result(5) gives R5 with every value 0.006 and peak 505. The same n yields equal content in a new
// object, which ExpectSpectrumOf relies on.
std::shared_ptr<App::MeasurementResult> Result(int n)
{
    auto r = std::make_shared<App::MeasurementResult>();
    r->serialNumber = QStringLiteral("R%1").arg(n);
    // 380 to 780 in steps of 1, both ends included, makes 401 values. The n + 1 keeps R0's
    // spectrum different from zero.
    r->spectrum.assign(401, 0.001 * (n + 1));
    r->startWavelength = 380;
    r->endWavelength = 780;
    r->wavelengthStep = 1;
    r->peakWavelength = 500 + n;
    return r;
}

// from, from - step, ... down to downTo.
Rows Down(int from, int downTo, int step = 1)
{
    Rows rows;
    // The end is included when the step lands on it: Down(1198, 1000, 2) holds 100 rows. A start
    // below downTo gives an empty list.
    for (int r = from; r >= downTo; r -= step)
        rows.push_back(r);
    return rows;
}

// from, from + step, ... up to upTo.
Rows Up(int from, int upTo, int step = 1)
{
    Rows rows;
    for (int r = from; r <= upTo; r += step)
        rows.push_back(r);
    return rows;
}

// The expected counterpart of Remaining(). It takes the row numbers from before the deletion,
// because Fill gives row i the serial Ri and the serial stays with the result when rows shift.
QStringList Serials(const Rows& rows)
{
    QStringList serials;
    for (const int r : rows)
        serials << QStringLiteral("R%1").arg(r);
    return serials;
}

// One operation with its harness, the relay and a fake main window that keeps every batch and
// answers it, as the real one does after removing the rows.
template <typename Operation>
struct Rig {
    // The lambda keeps this, so a Rig has to stay where it was built. The connection is made in
    // the body, when all members exist.
    Rig()
    {
        QObject::connect(&op, &Operation::broadcast_DeleteDataItemInUi, &op,
                         [this](const App::DeleteItemInUIData& batch) {
                             // The batch is stored before it is answered, so a test finds it in
                             // batches whether or not an answer follows.
                             batches.push_back(batch);
                             // With answer set to false the operation stays in its waiting step,
                             // and a test can send it something else there.
                             if (answer)
                                 h.creator->SystemMainWindowDeletedMeasData();
                         });
    }

    // Appends, so row numbers and serials agree only if the list was empty before. Call it once
    // for each Rig.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            h.data->measurementList.push_back(Result(i));
    }
    // Selects the cells given as {row, column}, in that order, as the table reports them.
    void Select(const std::vector<std::pair<int, int>>& cells)
    {
        // Replaces an earlier selection instead of adding to it.
        h.data->selectedRows.clear();
        // The model only supplies valid indexes and is independent of the measurement list, so a
        // cell may name a row that the list doesn't have.
        for (const auto& [row, column] : cells)
            h.data->selectedRows << model.index(row, column);
    }
    // Reads the serials in list order, so a comparison with Serials() checks both which results
    // are left and their order.
    QStringList Remaining() const
    {
        QStringList serials;
        for (const auto& result : h.data->measurementList)
            serials << result->serialNumber;
        return serials;
    }
    // The use-case requests, as "pop" or "pop 185".
    QStringList Requests() const { return h.RequestTexts().filter(QRegularExpression(QStringLiteral("^(push|pop|switch)"))); }
    // Compares whole texts, so a request such as "action 110" would not be counted.
    int Ticks() const { return static_cast<int>(h.RequestTexts().count(QStringLiteral("action 11"))); }

    // Counts the requests since the Rig was built, not since the last Start, so a second run in
    // the same Rig has to wait for 2.
    bool RunUntilPops(int pops)
    {
        return relay.RunUntil([&] { return Requests().size() >= pops; });
    }
    // Runs until the main window has answered the given number of batches.
    bool RunBatches(int answered)
    {
        // Waits for delivered answers, not for sent batches. On return the operation has had the
        // answer and the next batch is still to come, which is the point where the tests slip in a
        // threshold or a disconnection. The count is cumulative, as in RunUntilPops.
        return relay.RunUntil(
            [&] { return relay.Delivered(ActionType::SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA) >= answered; });
    }

    // The signals without their prefix; the progress kind, the bar's {deleted, total} and a
    // batch's row count with " last" on the last batch added.
    QStringList Trace() const
    {
        QStringList trace;
        for (const SignalRecorder::Emission& e : recorder.Emissions()) {
            // Cuts by length without checking the prefix, so it counts on every recorded signal
            // starting with broadcast_.
            QString text = e.name.mid(QStringLiteral("broadcast_").size());
            if (text == QLatin1String("DisplayProgressDialog")) {
                text += QStringLiteral(" %1").arg(static_cast<int>(e.Arg<App::ProgressBarType>(0)));
            } else if (text == QLatin1String("UpdateProgressBar")) {
                // Only the job pair goes into the trace. The other pairs of the bar data need
                // their own check.
                const App::ProgressPair pair = e.Arg<App::ProgressBarData>(0).jobProgress;
                text += QStringLiteral(" %1/%2").arg(pair.current).arg(pair.total);
            } else if (text == QLatin1String("DeleteDataItemInUi")) {
                const auto batch = e.Arg<App::DeleteItemInUIData>(0);
                // " last" comes from isListEmpty, which marks the final batch and not an empty
                // list: removing 2 of 10 results also gives "DeleteDataItemInUi 2 last".
                text += QStringLiteral(" %1%2").arg(batch.deletedIndices.size()).arg(batch.isListEmpty ? " last" : "");
            }
            trace << text;
        }
        return trace;
    }

    // The order of these members matters: op is built from h's data and creator, and recorder and
    // relay are built on op, so h must come first and op second.
    OperationHarness h;
    Operation op{h.data, h.creator};
    SignalRecorder recorder{&op};
    // The relay is given only the tick and the main window's answer. The tests pass the other
    // actions to the operation themselves with h.Send.
    ActionRelay relay{*h.creator, op,
                      {ActionType::SYSTEM_TIMER_FIRED, ActionType::SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA}};
    std::vector<App::DeleteItemInUIData> batches;
    bool answer = true;
    // Large enough for the biggest selection used here. Outside these 1300 rows and 4 columns
    // index() would return an invalid index with row -1.
    QStandardItemModel model{1300, 4};
};

// Checks which result's spectrum a batch carries; a negative number means none. The expected data
// comes from the painter itself, so this tests the choice of the result and not the conversion.
void ExpectSpectrumOf(const App::DeleteItemInUIData& batch, int result)
{
    if (result < 0) {
        EXPECT_TRUE(batch.spectrumGraphData.values.empty());
        EXPECT_EQ(batch.spectrumGraphData.axisSpan, 0.0);
        return;
    }
    const App::SpectrumGraphData expected = GraphPainter::MakeSpectrumGraphData(*Result(result));
    EXPECT_EQ(batch.spectrumGraphData.values, expected.values);
    EXPECT_EQ(batch.spectrumGraphData.peakWavelength, expected.peakWavelength);
    EXPECT_EQ(batch.spectrumGraphData.axisMax, expected.axisMax);
}

// ---- Clearing the list --------------------------------------------------------------------------

TEST(ClearList, AnEmptyListTakesOneTickAndOneLastBatchWithoutIndices)
{
    Rig<OP_ClearList> r;
    r.h.Start(r.op);
    ASSERT_TRUE(r.RunUntilPops(1));
    // Even with nothing to delete the operation waits for its tick and sends a batch, since the
    // main window's answer is what leads it to the end.
    EXPECT_EQ(r.Ticks(), 1);
    ASSERT_EQ(r.batches.size(), 1u);
    EXPECT_TRUE(r.batches[0].deletedIndices.empty());
    EXPECT_TRUE(r.batches[0].isListEmpty);
    EXPECT_EQ(r.Trace(), (QStringList{"DisableUiForClearData", "SetBusyCursor", "DeleteDataItemInUi 0 last",
                                      "UnsetCursor", "EnableUiForClearData"}));
    EXPECT_EQ(r.Requests(), (QStringList{"pop"}));
}

TEST(ClearList, ResultsGoFromTheEndHundredFirstAndAQuickClearingShowsOnlyTheBusyCursor)
{
    Rig<OP_ClearList> r;
    r.Fill(150);
    r.h.Start(r.op);
    ASSERT_TRUE(r.RunUntilPops(1));
    ASSERT_EQ(r.batches.size(), 2u);
    // The first batch takes 100 results, rows 149 to 50, and the second the 50 that are left.
    // Going from the end keeps the lower row numbers valid while rows disappear.
    EXPECT_EQ(r.batches[0].deletedIndices, Down(149, 50));
    EXPECT_FALSE(r.batches[0].isListEmpty);
    EXPECT_EQ(r.batches[1].deletedIndices, Down(49, 0));
    EXPECT_TRUE(r.batches[1].isListEmpty);
    ExpectSpectrumOf(r.batches[1], -1);
    EXPECT_TRUE(r.h.data->measurementList.empty());
    // One tick for each batch.
    EXPECT_EQ(r.Ticks(), 2);
    // No threshold is sent here, so no progress window appears and the busy cursor stays until the
    // end.
    EXPECT_EQ(r.Trace(), (QStringList{"DisableUiForClearData", "SetBusyCursor", "DeleteDataItemInUi 100",
                                      "DeleteDataItemInUi 50 last", "UnsetCursor", "EnableUiForClearData"}));
    EXPECT_EQ(r.Requests(), (QStringList{"pop"}));
}

TEST(ClearList, ALongClearingOpensTheWindowAtTheFirstThresholdAndItsBarAtTheSecond)
{
    Rig<OP_ClearList> r;
    r.Fill(1200); // 100, 500, 500, 100
    r.h.Start(r.op);
    r.h.Send(r.op, ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED); // out of turn: no effect
    ASSERT_TRUE(r.RunBatches(1));
    r.h.Send(r.op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED);
    // The repeated threshold must not open a second window: the trace has a single
    // "DisplayProgressDialog 15".
    r.h.Send(r.op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED);
    ASSERT_TRUE(r.RunBatches(2));
    r.h.Send(r.op, ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED);
    ASSERT_TRUE(r.RunUntilPops(1));
    r.h.Send(r.op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED); // late: no effect
    r.h.Send(r.op, ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED);

    // The cursor is reset when the first window opens, so no second UnsetCursor follows at the
    // end. The bar starts at 0 although 600 results are already gone. Its next value is sent just
    // before the third batch and includes it: 100 + 500 + 500 = 1100.
    EXPECT_EQ(r.Trace(), (QStringList{"DisableUiForClearData", "SetBusyCursor", "DeleteDataItemInUi 100",
                                      "UnsetCursor", "DisplayProgressDialog 15", "ClearDataOngoing",
                                      "DeleteDataItemInUi 500", "CloseProgressDialog", "DisplayProgressDialog 14",
                                      "UpdateProgressBar 0/1200", "ClearDataOngoing", "UpdateProgressBar 1100/1200",
                                      "DeleteDataItemInUi 500", "UpdateProgressBar 1200/1200",
                                      "DeleteDataItemInUi 100 last", "CloseProgressDialog", "EnableUiForClearData"}));
    // Only the job pair is in use; the others keep -1 for both current and total.
    const auto bar = r.recorder.Last("broadcast_UpdateProgressBar").Arg<App::ProgressBarData>(0);
    for (const App::ProgressPair& other : {bar.measTime, bar.measCount, bar.intervalTime, bar.averagingCount, bar.extra})
        EXPECT_TRUE(other.current == -1 && other.total == -1);
    EXPECT_EQ(r.Requests(), (QStringList{"pop"}));
    // The early, repeated and late thresholds are dropped without a log line, unlike the actions
    // in ActionsOutOfStepAreLoggedWithACapitalAAndChangeNothing.
    EXPECT_TRUE(r.h.LogLinesWith("unhandled").isEmpty());
}

TEST(ClearList, ALostInstrumentLetsTheClearingFinishAndOnlyThatPopCarriesIt)
{
    Rig<OP_ClearList> r;
    r.Fill(150);
    r.h.Start(r.op);
    ASSERT_TRUE(r.RunBatches(1));
    // Sent between the two batches. The second one still goes out, and the loss is reported only
    // with the pop at the end.
    r.h.Send(r.op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    ASSERT_TRUE(r.RunUntilPops(1));
    EXPECT_EQ(r.batches.size(), 2u);
    EXPECT_TRUE(r.h.data->measurementList.empty());
    EXPECT_EQ(r.Requests(), (QStringList{"pop 185"}));

    // The list is empty by now, so this run needs one empty batch. Requests() still holds the
    // first pop, hence the wait for 2.
    r.h.Start(r.op); // the next clearing starts without the loss
    ASSERT_TRUE(r.RunUntilPops(2));
    EXPECT_EQ(r.Requests(), (QStringList{"pop 185", "pop"}));
}

TEST(ClearList, ActionsOutOfStepAreLoggedWithACapitalAAndChangeNothing)
{
    Rig<OP_ClearList> r;
    r.answer = false;
    r.Fill(150);
    r.h.Start(r.op);
    r.h.Send(r.op, ActionType::SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA); // before the tick
    // RunBatches can't be used here: without an answer nothing would ever be counted as delivered.
    ASSERT_TRUE(r.relay.RunUntil([&] { return r.batches.size() == 1; }));
    r.h.Send(r.op, ActionType::SYSTEM_TIMER_FIRED); // before the main window's answer
    EXPECT_EQ(r.h.LogLinesWith("unhandled"),
              (QStringList{"WarningLog: OP_ClearList::do_Substate_01_DeleteMeasurements: unhandled Action: "
                           "ActionType::SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA",
                           "WarningLog: OP_ClearList::do_Substate_02_WaitForDeletingMeasurements: unhandled Action: "
                           "ActionType::SYSTEM_TIMER_FIRED"}));
    EXPECT_EQ(r.batches.size(), 1u);
    // The first 100 results leave the list when the batch is sent, before the main window has
    // answered.
    EXPECT_EQ(r.h.data->measurementList.size(), 50u);
    EXPECT_TRUE(r.Requests().isEmpty());
}

// ---- Removing the selected results --------------------------------------------------------------

TEST(RemoveDataItem, NoSendsOnlyTheQuestionAndPops)
{
    Rig<OP_RemoveDataItem> r;
    r.Fill(10);
    r.Select({{5, 0}, {2, 1}});
    r.h.Start(r.op);
    const OperationHarness::Box box = OperationHarness::LastBox(r.recorder);
    EXPECT_EQ(box.message, "Erase the selected data? Once erased, it cannot be restored.");
    EXPECT_EQ(box.title, "Confirmation");
    EXPECT_TRUE(box.error.isEmpty() && box.details.isEmpty());
    EXPECT_EQ(box.type, static_cast<int>(App::UserDialogType::Warning));
    EXPECT_EQ(box.buttons, static_cast<int>(App::UserDialogResponseConfig::YesNo));
    r.h.Send(r.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    // The UI is disabled only after a yes, so declining leaves nothing to restore.
    EXPECT_EQ(r.Trace(), (QStringList{"WaitingForUserResponse"}));
    EXPECT_EQ(r.Requests(), (QStringList{"pop"}));
    EXPECT_EQ(r.Remaining(), Serials(Up(0, 9)));
}

// One selection and its outcome. cells may name a row several times and in any order, while
// deleted lists each row once, highest first.
struct SelectionCase
{
    const char* name;
    int results;
    std::vector<std::pair<int, int>> cells;
    Rows deleted;
    Rows remaining;
    int spectrumOf; // the result whose spectrum the batch carries, -1 for none
};

TEST(RemoveDataItem, TheDistinctSelectedRowsGoFromTheHighestInOneLastBatch)
{
    // The spectrum belongs to the last result left. With rows 5 and 2 gone from ten that is R9;
    // with row 9 gone it is R8; with nothing left there is none. An empty selection still runs
    // through a whole deletion with a batch of 0 rows.
    const std::vector<SelectionCase> cases = {
        {"cells of rows 5 and 2", 10, {{5, 0}, {5, 3}, {2, 1}}, {5, 2}, {0, 1, 3, 4, 6, 7, 8, 9}, 9},
        {"the newest row", 10, {{9, 2}}, {9}, Up(0, 8), 8},
        {"nothing selected, results left", 3, {}, {}, {0, 1, 2}, 2},
        {"nothing selected, empty list", 0, {}, {}, {}, -1},
        {"every row", 3, {{0, 0}, {1, 0}, {2, 0}}, {2, 1, 0}, {}, -1},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Rig for each case, because the batches, trace and requests add up over its
        // lifetime.
        Rig<OP_RemoveDataItem> r;
        r.Fill(c.results);
        r.Select(c.cells);
        r.h.Start(r.op);
        r.h.Send(r.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        ASSERT_TRUE(r.RunUntilPops(1));
        EXPECT_EQ(r.Ticks(), 1);
        ASSERT_EQ(r.batches.size(), 1u);
        EXPECT_EQ(r.batches[0].deletedIndices, c.deleted);
        // Set in every case, including those where results remain, as it marks the final batch.
        EXPECT_TRUE(r.batches[0].isListEmpty);
        ExpectSpectrumOf(r.batches[0], c.spectrumOf);
        EXPECT_EQ(r.Remaining(), Serials(c.remaining));
        EXPECT_EQ(r.Trace(), (QStringList{"WaitingForUserResponse", "DisableUiForClearData", "SetBusyCursor",
                                          QStringLiteral("DeleteDataItemInUi %1 last").arg(c.deleted.size()),
                                          "UnsetCursor", "EnableUiForClearData"}));
        EXPECT_EQ(r.Requests(), (QStringList{"pop"}));
        EXPECT_TRUE(r.h.LogLinesWith("WarningLog").isEmpty());
    }
}

TEST(RemoveDataItem, TheSelectionIsSortedInPlace)
{
    Rig<OP_RemoveDataItem> r;
    r.Fill(10);
    r.Select({{5, 3}, {2, 1}, {5, 0}});
    r.h.Start(r.op);
    r.h.Send(r.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // Read right after the yes and before any tick, so the sorting belongs to the handling of the
    // answer. The order is ascending by row, then by column: (5,3), (2,1), (5,0) becomes (2,1),
    // (5,0), (5,3). Repeated rows stay in the selection and are merged only for the batch.
    const QList<QModelIndex>& selection = r.h.data->selectedRows;
    ASSERT_EQ(selection.size(), 3);
    EXPECT_EQ(std::make_pair(selection[0].row(), selection[0].column()), std::make_pair(2, 1));
    EXPECT_EQ(std::make_pair(selection[1].row(), selection[1].column()), std::make_pair(5, 0));
    EXPECT_EQ(std::make_pair(selection[2].row(), selection[2].column()), std::make_pair(5, 3));
}

TEST(RemoveDataItem, SixHundredRowsGoAsTheHundredHighestThenTheOtherFiveHundred)
{
    Rig<OP_RemoveDataItem> r;
    r.Fill(1200);
    std::vector<std::pair<int, int>> cells;
    // Every even row from 0 to 1198, 600 in all, so that the batches have to follow the selection
    // and not a continuous range.
    for (int row = 0; row < 1200; row += 2)
        cells.push_back({row, 1});
    r.Select(cells);
    r.h.Start(r.op);
    r.h.Send(r.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    ASSERT_TRUE(r.RunUntilPops(1));
    ASSERT_EQ(r.batches.size(), 2u);
    // 1198 down to 1000 in steps of 2 makes 100 rows; 998 down to 0 makes the other 500.
    EXPECT_EQ(r.batches[0].deletedIndices, Down(1198, 1000, 2));
    EXPECT_FALSE(r.batches[0].isListEmpty);
    // Only the final batch carries a spectrum, although results remain after this one too.
    ExpectSpectrumOf(r.batches[0], -1);
    EXPECT_EQ(r.batches[1].deletedIndices, Down(998, 0, 2));
    EXPECT_TRUE(r.batches[1].isListEmpty);
    ExpectSpectrumOf(r.batches[1], 1199);
    EXPECT_EQ(r.Remaining(), Serials(Up(1, 1199, 2)));
}

TEST(RemoveDataItem, ARowBeyondTheListIsLeftOutWithItsLogLine)
{
    Rig<OP_RemoveDataItem> r;
    r.Fill(10);
    // Row 10 is the first one past a list of ten, row 12 lies further out. Both are valid indexes
    // of the model.
    r.Select({{3, 0}, {12, 1}, {10, 0}});
    r.h.Start(r.op);
    r.h.Send(r.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    ASSERT_TRUE(r.RunUntilPops(1));
    ASSERT_EQ(r.batches.size(), 1u);
    EXPECT_EQ(r.batches[0].deletedIndices, (Rows{3}));
    EXPECT_TRUE(r.batches[0].isListEmpty);
    EXPECT_EQ(r.Remaining(), Serials({0, 1, 2, 4, 5, 6, 7, 8, 9}));
    const QString where = "WarningLog: OP_RemoveDataItem::do_Substate_01_ConfirmSelectedMeasurementDeletion: ";
    // The lines come in ascending row order although 12 was selected before 10, because the
    // selection is sorted before it is checked.
    EXPECT_EQ(r.h.LogLinesWith("WarningLog"),
              (QStringList{where + "selected row 10 is not in the list of 10 results; skipped",
                           where + "selected row 12 is not in the list of 10 results; skipped"}));
}

TEST(RemoveDataItem, AnInvalidIndexInTheSelectionIsLeftOutWithItsLogLine)
{
    Rig<OP_RemoveDataItem> r;
    r.Fill(4);
    // A default QModelIndex has row -1, so this covers the lower bound as the previous test covers
    // the upper one.
    r.h.data->selectedRows = {QModelIndex(), r.model.index(1, 0)};
    r.h.Start(r.op);
    r.h.Send(r.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    ASSERT_TRUE(r.RunUntilPops(1));
    EXPECT_EQ(r.batches.at(0).deletedIndices, (Rows{1}));
    EXPECT_EQ(r.h.LogLinesWith("selected row -1 is not in the list of 4 results").size(), 1);
}

TEST(RemoveDataItem, ADisconnectionOrReconnectionWhileTheQuestionShowsPopsAtOnceWithIt)
{
    for (const ActionType type :
         {ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT}) {
        SCOPED_TRACE(static_cast<int>(type));
        Rig<OP_RemoveDataItem> r;
        r.Fill(10);
        r.Select({{5, 0}});
        r.h.Start(r.op);
        r.h.Send(r.op, type);
        // The pop carries the number of the action that caused it. It is there right after Send,
        // with no tick needed.
        EXPECT_EQ(r.Requests(), (QStringList{QStringLiteral("pop %1").arg(static_cast<int>(type))}));
        EXPECT_EQ(r.Trace(), (QStringList{"WaitingForUserResponse"}));
        EXPECT_EQ(r.h.data->measurementList.size(), 10u);
    }
}

TEST(RemoveDataItem, ALostInstrumentLetsTheDeletionFinishAndOnlyThatPopCarriesIt)
{
    Rig<OP_RemoveDataItem> r;
    r.Fill(10);
    r.Select({{1, 0}});
    r.h.Start(r.op);
    r.h.Send(r.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // Both actions arrive after the yes but before the first tick. The loss is kept for the final
    // pop and the reconnection doesn't cancel it.
    r.h.Send(r.op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    r.h.Send(r.op, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT); // ignored during the deletion
    EXPECT_TRUE(r.Requests().isEmpty());
    ASSERT_TRUE(r.RunUntilPops(1));
    EXPECT_EQ(r.Requests(), (QStringList{"pop 185"}));
    EXPECT_EQ(r.h.data->measurementList.size(), 9u);

    // The selection still holds row 1, so the question is asked again. A plain second pop shows
    // that the loss was forgotten between the runs.
    r.h.Start(r.op); // the next run, declined, does not report the old loss
    r.h.Send(r.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(r.Requests(), (QStringList{"pop 185", "pop"}));
    EXPECT_TRUE(r.h.LogLinesWith("unhandled").isEmpty());
}

TEST(RemoveDataItem, TheProgressWindowGetsTheBarDataAsSoonAsItOpens)
{
    Rig<OP_RemoveDataItem> r;
    r.Fill(1300);
    std::vector<std::pair<int, int>> cells;
    // Selects 1200 of the 1300 results, so the bar's total of 1200 must come from the selection
    // and not from the list.
    for (int row = 0; row < 1200; ++row)
        cells.push_back({row, 0});
    r.Select(cells);
    r.h.Start(r.op);
    r.h.Send(r.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    ASSERT_TRUE(r.RunBatches(1));
    r.h.Send(r.op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED);
    ASSERT_TRUE(r.RunBatches(2));
    r.h.Send(r.op, ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED);
    ASSERT_TRUE(r.RunUntilPops(1));
    // Differs from the clearing in one place: the first window already gets "UpdateProgressBar
    // 0/1200" when it opens, not only the second one. The batches are the same 100, 500, 500 and
    // 100.
    EXPECT_EQ(r.Trace(),
              (QStringList{"WaitingForUserResponse", "DisableUiForClearData", "SetBusyCursor", "DeleteDataItemInUi 100",
                           "UnsetCursor", "DisplayProgressDialog 15", "UpdateProgressBar 0/1200", "ClearDataOngoing",
                           "DeleteDataItemInUi 500", "CloseProgressDialog", "DisplayProgressDialog 14",
                           "UpdateProgressBar 0/1200", "ClearDataOngoing", "UpdateProgressBar 1100/1200",
                           "DeleteDataItemInUi 500", "UpdateProgressBar 1200/1200", "DeleteDataItemInUi 100 last",
                           "CloseProgressDialog", "EnableUiForClearData"}));
    EXPECT_EQ(r.Remaining(), Serials(Up(1200, 1299)));
    ExpectSpectrumOf(r.batches.back(), 1299);
}

TEST(RemoveDataItem, ActionsOutOfStepAreLoggedAndChangeNothing)
{
    Rig<OP_RemoveDataItem> r;
    r.Fill(3);
    r.Select({{0, 0}});
    r.h.Start(r.op);
    // Sent by hand while the question is still open, when no deletion has started. The exact text
    // is compared, with a small "action" where the clearing writes "Action".
    r.h.Send(r.op, ActionType::SYSTEM_TIMER_FIRED);
    EXPECT_EQ(r.h.LogLinesWith("unhandled"),
              (QStringList{"WarningLog: OP_RemoveDataItem::do_Substate_01_ConfirmSelectedMeasurementDeletion: "
                           "unhandled action: ActionType::SYSTEM_TIMER_FIRED"}));
    EXPECT_EQ(r.h.data->measurementList.size(), 3u);
    EXPECT_TRUE(r.Requests().isEmpty());
}

} // namespace
