// The list-item selection (use case 13): the dialog's model, Apply with the file and the list
// layout it pushes (run here against the fake main window), and Close with unapplied edits.
#include "operations/OP_ListItemSelect.h"

#include "app/records/ListItemCatalog.h"
#include "config/MeasConditionsConfig.h"
#include "operations/support/FakeListWindow.h"
#include "operations/support/OperationHarness.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>

namespace {

// These names are compared with the ones the recorder stores for the operation's broadcasts, so
// each must match a signal's name exactly. A misspelt one would make a count of zero pass without
// testing anything.
const QString Open = QStringLiteral("broadcast_OpenListItemSelect");
const QString Close = QStringLiteral("broadcast_CloseListItemSelect");
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString EnableUi = QStringLiteral("broadcast_EnableListItemSelectUI");
const QString ApplyDone = QStringLiteral("broadcast_ListItemSelectApplyDone");
const QString MeasFile = QStringLiteral("VQ-7700_FW1.00.0000.json");
const QString QuitWithoutApplying =
    QStringLiteral("Do you want to quit the dialog without applying the setting changes?");

// One operation runs against a harness that only notes its requests to the use-case stack, as
// texts like "pop" or "push 12", while the recorder notes its broadcasts. Nothing a request asks
// for happens by itself: a test plays the other use case and the return to this one.
class ListItemSelectTest : public ::testing::Test {
protected:
    ListItemSelectTest()
    {
        // Members are initialized before this body runs, so the operation already exists when the
        // settings and the device arrive here. The default layout puts column n at position n,
        // which the expected positions below rely on.
        h.data->appMeasConditions.listSettings = MeasConditionsConfig::MakeDefaultListSettings();
        h.measConditionsConfig->SetDeviceInfo(h.ConnectDevice("S1", {}, 7));
    }

    // Starts the operation and hands out the model it broadcast. Both records are cleared
    // afterwards, so a test's expectations see only what follows the opening; the log is left as
    // it is.
    App::ListItemSelectModel Opened()
    {
        h.Start(op);
        const auto model = recorder.Last(Open).Arg<App::ListItemSelectModel>(0);
        recorder.Clear();
        h.ClearActions();
        return model;
    }
    void Send(ActionType type, const App::ListItemSelectModel& model)
    {
        h.Send(op, type, QVariant::fromValue(model));
    }
    void Apply(const App::ListItemSelectModel& model)
    {
        Send(ActionType::USER_LIST_ITEM_DIALOG_PRESSED_APPLY_BUTTON, model);
    }
    // The model comes by value, so the caller's copy stays unchanged. From the defaults, column 0
    // goes to position 1 and column 1 to position 0: the order differs, but each position is still
    // taken once and the layout stays valid.
    static App::ListItemSelectModel Swapped(App::ListItemSelectModel model)
    {
        std::swap(model.columns[0].pos, model.columns[1].pos);
        return model;
    }
    // The positions of the saved file, by id.
    std::map<int, int> SavedPositions() const
    {
        // Keyed by id, so entries with the same id fall together and a size of 443 means 443
        // different ids. A file without the array gives an empty map.
        std::map<int, int> positions;
        const QJsonArray list =
            QJsonDocument::fromJson(h.ReadUserFile(MeasFile)).object().value("listSettings").toArray();
        for (const QJsonValue& v : list)
            positions[v.toObject().value("id").toInt()] = v.toObject().value("pos").toInt();
        return positions;
    }

    // The order matters: the operation is built from the harness's members and the recorder from
    // the operation. Destruction runs the other way, so the recorder goes first and the harness
    // last.
    OperationHarness h;
    OP_ListItemSelect op{h.data, h.creator, h.measConditionsConfig};
    SignalRecorder recorder{&op};
};

TEST_F(ListItemSelectTest, TheModelGroupsAndNamesEveryColumn)
{
    // A width set in the application's settings, to see that the model takes its columns from
    // there.
    h.data->appMeasConditions.listSettings[5].widthPt = 40.0;
    h.Start(op);
    EXPECT_EQ(recorder.Names(), QStringList{Open});
    const auto model = recorder.Last(Open).Arg<App::ListItemSelectModel>(0);
    EXPECT_EQ(model.columns.size(), 443u);
    EXPECT_EQ(model.columns.at(5).widthPt, 40.0);
    // The four groups together account for every column: 16 + 402 + 21 + 4 = 443.
    EXPECT_EQ(model.colorValueIds.size(), 16u);
    EXPECT_EQ(model.spectralIds.size(), 402u);
    EXPECT_EQ(model.conditionIds.size(), 21u);
    EXPECT_EQ(model.statusIds, (std::vector<int>{436, 437, 438, 439}));
    EXPECT_EQ(model.columnNames.size(), 444u);
    EXPECT_EQ(model.columnNames.at(17), ListItemCatalog::Name(17));
    EXPECT_EQ(model.idsByName.at(ListItemCatalog::Name(17)), 17);
    EXPECT_TRUE(h.RequestTexts().isEmpty());
}

TEST_F(ListItemSelectTest, InvalidSavedColumnsOpenWithTheDefaultsWhichTheApplicationThenHolds)
{
    const auto defaults = MeasConditionsConfig::MakeDefaultListSettings();
    h.data->appMeasConditions.listSettings[1].pos = 0; // two columns at position 0
    h.Start(op);
    const auto model = recorder.Last(Open).Arg<App::ListItemSelectModel>(0);
    ASSERT_EQ(model.columns.size(), 443u);
    // One bad position discards the whole saved set: each column must be back at its default
    // position and width, not just column 1.
    for (const auto& [id, setting] : model.columns) {
        EXPECT_EQ(setting.pos, id);
        EXPECT_EQ(setting.widthPt, defaults.at(id).widthPt);
    }
    EXPECT_TRUE(OP_ListItemSelect::IsSameOrder(h.data->appMeasConditions.listSettings, defaults));
    EXPECT_EQ(h.data->appMeasConditions.listSettings.at(1).pos, 1);
    EXPECT_FALSE(h.UserFileExists(MeasFile)); // written only with an applied change
}

TEST_F(ListItemSelectTest, ApplyWithoutAChangeOfOrderDoesNothing)
{
    App::ListItemSelectModel model = Opened();
    model.columns[3].widthPt = 99.0; // a width alone is no change
    Apply(model);
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    EXPECT_FALSE(h.UserFileExists(MeasFile));
    // Close then asks nothing.
    h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(recorder.Names(), QStringList{Close});
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(ListItemSelectTest, ApplyStoresWritesLaysTheListOutAndThenReports)
{
    OP_List list{h.data, h.creator};
    FakeListWindow window{list};
    h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>());
    const App::ListItemSelectModel edited = Swapped(Opened());

    QStringList timeline;
    // The lambda runs while the signal is being emitted, so it sees the state at that very moment.
    // That is how the test proves that the settings were stored and the file written before the
    // dialog was locked.
    QObject::connect(&op, &OP_ListItemSelect::broadcast_EnableListItemSelectUI, &op, [&](bool enable) {
        if (enable) {
            timeline << QStringLiteral("enable");
            return;
        }
        const bool stored = h.data->appMeasConditions.listSettings.at(0).pos == 1;
        const auto saved = SavedPositions();
        // The size is tested first, so an empty map never reaches at(), which would throw.
        const bool written = saved.size() == 443u && saved.at(0) == 1 && saved.at(1) == 0;
        timeline << QStringLiteral("disable stored=%1 written=%2").arg(stored).arg(written);
    });
    QObject::connect(&op, &OP_ListItemSelect::broadcast_ListItemSelectApplyDone, &op,
                     [&](const App::ListItemSelectModel& m) {
                         timeline << QStringLiteral("done pos0=%1").arg(m.columns.at(0).pos);
                     });

    Apply(edited);
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 12"});
    // Apply stops here until the list layout has ended: neither the unlocking nor the report may
    // come yet.
    EXPECT_EQ(timeline, QStringList{"disable stored=1 written=1"});
    EXPECT_FALSE(h.UserFileExists(MeasFile + ".tmp"));

    // The layout runs above; its pop hands back a CONTINUE.
    h.ClearActions();
    // Plays the list layout that "push 12" asked for, on the same data, so it lays out the order
    // just applied.
    h.Start(list);
    window.AnswerAll();
    ASSERT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_EQ(window.headers.items.size(), 443u);
    EXPECT_EQ(window.received, (QStringList{"headers", "data", "list spectrum"}));
    h.Resume(op);
    // The dialog is unlocked before the report, and the report carries the new position of column
    // 0.
    EXPECT_EQ(timeline, (QStringList{"disable stored=1 written=1", "enable", "done pos0=1"}));

    // Applied: Close asks nothing.
    h.ClearActions();
    recorder.Clear();
    h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(recorder.Names(), QStringList{Close});
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(ListItemSelectTest, AFileThatCannotBeWrittenAsksAndNoKeepsTheSettingsInMemory)
{
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir(MeasFile + ".tmp")); // a folder where the file goes
    const App::ListItemSelectModel edited = Swapped(Opened());
    Apply(edited);
    const auto box = OperationHarness::LastBox(recorder);
    EXPECT_EQ(box.message, QStringLiteral("Failed to save system file. Retry?\nIf you select \"No\", you may not be "
                                          "able to restore the measurement conditions the next time you use the "
                                          "application."));
    EXPECT_EQ(box.title, QStringLiteral("Application Error"));
    EXPECT_EQ(box.error, QString());
    EXPECT_EQ(box.details, QString());
    EXPECT_EQ(box.type, 2);
    EXPECT_EQ(box.buttons, 3);
    EXPECT_EQ(h.LogLinesWith("OP_ListItemSelect::do_Substate_02_02_Showing_File_Write_Failed: Failed to write to "
                             "setting file")
                  .size(),
              1);
    // While the question is open, the list layout is not requested; either a successful write or a
    // No has to come first.
    EXPECT_TRUE(h.RequestTexts().isEmpty());

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES); // still failing: asks again
    EXPECT_EQ(recorder.Count(AskUser), 2);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    // No gives up only the file. The new order stays in memory, the list is laid out with it and,
    // after the return, the report comes as it does after a successful write.
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 12"});
    EXPECT_EQ(h.data->appMeasConditions.listSettings.at(0).pos, 1);
    EXPECT_FALSE(h.UserFileExists(MeasFile));
    h.Resume(op);
    EXPECT_EQ(recorder.Count(ApplyDone), 1);
}

TEST_F(ListItemSelectTest, CloseWithUnappliedEditsAsks)
{
    const App::ListItemSelectModel edited = Swapped(Opened());
    // Edits are taken in silently; they show only when Close finds an order that differs from the
    // applied one.
    Send(ActionType::USER_LIST_ITEM_DIALOG_UPDATED_SELECT_ITEMS, edited);
    EXPECT_TRUE(recorder.Names().isEmpty());

    h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
    auto box = OperationHarness::LastBox(recorder);
    EXPECT_EQ(box.message, QuitWithoutApplying);
    EXPECT_EQ(box.title, QStringLiteral("Confirmation"));
    EXPECT_EQ(box.type, 1);
    EXPECT_EQ(box.buttons, 3);

    // No keeps the dialog open with the edits: Apply still finds them.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    EXPECT_EQ(recorder.Count(Close), 0);
    h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
    // Yes closes with one broadcast and one pop, and the edits are dropped: column 0 is still at
    // position 0 in the application's settings.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(recorder.Count(Close), 1);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_EQ(h.data->appMeasConditions.listSettings.at(0).pos, 0); // not stored
    EXPECT_FALSE(h.UserFileExists(MeasFile));
}

TEST_F(ListItemSelectTest, ALostInstrumentWhileTheQuestionShowsClosesAndPopsWithIt)
{
    Send(ActionType::USER_LIST_ITEM_DIALOG_UPDATED_SELECT_ITEMS, Swapped(Opened()));
    h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
    // Makes sure that the question is really open, as the loss is to be tested in that substate.
    ASSERT_EQ(recorder.Count(AskUser), 1);
    h.Send(op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    EXPECT_EQ(recorder.Names(), (QStringList{AskUser, Close}));
    // The pop carries the action's number, so the use case below learns of the loss as well.
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop 185"});
}

TEST_F(ListItemSelectTest, UnexpectedActionsAreLoggedAndDropped)
{
    Opened();
    // A Yes without an open question has no meaning in the idle substate: it is logged with the
    // substate's name and has no other effect.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_EQ(h.LogLinesWith("OP_ListItemSelect::do_Substate_01_Idle_State: unhandled action: "
                             "ActionType::USER_MESSAGE_DIALOG_PRESSED_YES")
                  .size(),
              1);
}

} // namespace
