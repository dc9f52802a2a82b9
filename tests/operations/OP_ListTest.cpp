// The list layout (use case 12) against a fake main window that answers its headers and its data
// as the real one does, and the reflection of the instrument's conditions (use case 5) that hands
// over to it.
#include "operations/OP_List.h"
#include "operations/OP_ReflectMeasConditions.h"

#include "operations/support/FakeListWindow.h"
#include "operations/support/OperationHarness.h"
#include "support/QtPrinters.h"

#include <QObject>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// The layout goes step by step: headers, data, then the chosen area, and it waits for the window's
// answer after each of the first two. The fake window keeps its answers until a test releases them
// with AnswerNext or AnswerAll, so a test can look at the operation, or disturb it, while it
// waits.
class ListLayoutTest : public ::testing::Test {
protected:
    ListLayoutTest()
    {
        for (int i = 0; i < 3; ++i)
            h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>());
    }

    // Searches by id, so a test need not know where the item stands in the list. The pointer leads
    // into the headers the window received last and must not be kept past the next layout; it is
    // null when the id is missing.
    const TableHeaderItem* Item(int id) const
    {
        for (const TableHeaderItem& item : window.headers.items)
            if (item.id == id)
                return &item;
        return nullptr;
    }

    OperationHarness h;
    OP_List op{h.data, h.creator};
    FakeListWindow window{op};
};

TEST_F(ListLayoutTest, FullLayoutWaitsForEachAnswerThenShowsTheChosenArea)
{
    struct Case {
        int tab;
        const char* area;
    };
    // Tab 7 is not one of the tabs 0 to 2 and ends up in the same area as tab 2, so an unexpected
    // number still completes the layout.
    const Case cases[] = {{0, "list only"}, {1, "list spectrum"}, {2, "list trend"}, {7, "list trend"}};
    h.data->appSetupInfo.numberFormat = App::DisplayNumberFormat::Exponent;
    h.data->appSetupInfo.dateFormat = App::DateFormat::DayMonthYear;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        h.data->selectedListTab = c.tab;
        // One operation and one window serve all rounds, so the records must be emptied or the
        // steps of the earlier tabs would count again. It also shows that a finished layout can be
        // started anew.
        window.received.clear();
        h.ClearActions();

        h.Start(op);
        // Start sends the headers and nothing more; the data must wait until the window has taken
        // them.
        EXPECT_EQ(window.received, QStringList{"headers"});
        EXPECT_TRUE(h.RequestTexts().isEmpty());

        ASSERT_TRUE(window.AnswerNext());
        EXPECT_EQ(window.received, (QStringList{"headers", "data"}));
        EXPECT_TRUE(h.RequestTexts().isEmpty());
        // Shared pointers compare by address, so the window must hold the very same results in the
        // same order, not equal copies.
        EXPECT_EQ(window.results, h.data->measurementList);
        EXPECT_EQ(window.numberFormat, App::DisplayNumberFormat::Exponent);
        EXPECT_EQ(window.dateFormat, App::DateFormat::DayMonthYear);

        ASSERT_TRUE(window.AnswerNext());
        EXPECT_EQ(window.received, (QStringList{"headers", "data", c.area}));
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
        // No answer is left: the layout ends with the area and does not wait for the window a
        // third time.
        EXPECT_FALSE(window.AnswerNext());
    }
    EXPECT_TRUE(h.LogLinesWith("OP_List").isEmpty());
}

TEST_F(ListLayoutTest, SavedPositionsAndWidthsGiveEveryColumnInThatLayout)
{
    // Every column starts at position -1 with no width, so the two set below are the only ones
    // with a place of their own.
    for (int id = 0; id < 443; ++id)
        h.data->appMeasConditions.listSettings[id] = {-1, 0.0};
    h.data->appMeasConditions.listSettings[434] = {0, 80.9};
    h.data->appMeasConditions.listSettings[3] = {1, 152.99};
    h.data->appMeasConditions.listSettings[999] = {2, 50.0}; // no such column: harmless
    h.data->appSetupInfo.listHeaders.AddItem(5);             // an earlier layout is replaced

    h.Start(op);
    window.AnswerAll();

    // Column 999 or the item of the earlier layout, if taken over, would bring the count above
    // 443. Columns at -1 are not left out of the headers; they are sent with that position.
    ASSERT_EQ(window.headers.items.size(), 443u);
    ASSERT_EQ(window.headers.items2.size(), 443u);
    for (int id = 0; id < 443; ++id) {
        SCOPED_TRACE(id);
        const TableHeaderItem* item = Item(id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->position, id == 434 ? 0 : id == 3 ? 1 : -1);
        // The second list ignores the saved settings: column 3 is at position 1 in the first list
        // but still at 3 here.
        EXPECT_EQ(window.headers.items2[static_cast<std::size_t>(id)].position, id); // the defaults
    }
    // Widths are cut to whole numbers, not rounded: 80.9 gives 80 and 152.99 gives 152.
    EXPECT_EQ(Item(434)->width, 80);
    EXPECT_EQ(Item(3)->width, 152);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(ListLayoutTest, LuminanceColumnsAreNamedAfterTheAttachmentBeforeTheHeadersGo)
{
    struct Case {
        App::ValidPair<int> attachment;
        const char* lv;
        const char* le;
    };
    // Only a valid attachment of type 1 turns Lv and Le into Ev and Ee. The pair {false, 1} has
    // the right type, but its flag says that the value does not count.
    const Case cases[] = {
        {{true, 1}, "Ev", "Ee"},
        {{true, 2}, "Lv", "Le"},
        {{true, 0}, "Lv", "Le"},
        {{false, 1}, "Lv", "Le"},
        {{true, 5}, "Lv", "Le"}, // a pupil aperture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lv) + " valid " + std::to_string(c.attachment.valid) + " type "
                     + std::to_string(c.attachment.value));
        h.data->appMeasConditions.measSettings.optionalAttachment = c.attachment;
        h.Start(op);
        // Checked before the window has answered anything, so the names must already be right in
        // the first headers sent.
        ASSERT_NE(Item(3), nullptr);
        EXPECT_EQ(Item(3)->name, c.lv);
        EXPECT_EQ(Item(15)->name, c.le);
        // The default list is renamed too, not just the list with the saved positions.
        EXPECT_EQ(window.headers.items2[3].name, c.lv);
        EXPECT_EQ(window.headers.items2[15].name, c.le);
        // Runs this layout to its end, so that the next round starts from a finished one.
        window.AnswerAll();
    }
}

TEST_F(ListLayoutTest, EmptyListStillRunsToTheEnd)
{
    h.data->measurementList.clear();
    h.Start(op);
    window.AnswerAll();
    // The data step is not skipped for an empty list: the window still receives it and its answer
    // still moves the layout on.
    EXPECT_EQ(window.received, (QStringList{"headers", "data", "list spectrum"}));
    EXPECT_TRUE(window.results.empty());
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(ListLayoutTest, LuminanceEntryOnlyRefreshesTheValues)
{
    // Sent without a Start before it, so this is the operation's first action. It goes straight to
    // the values, sends no headers and waits for no answer.
    h.Send(op, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LUMINANCE_UNIT_SETTING);
    EXPECT_EQ(window.received, QStringList{"lv values"});
    EXPECT_EQ(window.results, h.data->measurementList);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

// The luminance action while a layout waits for either answer abandons the layout; so do the
// instrument's loss and return, which go to the use case below.
TEST_F(ListLayoutTest, ActionsThatEndAWaitingLayout)
{
    struct Case {
        ActionType action;
        int answersFirst; // answers delivered before the action: 0 waits for 79, 1 for 78
        QStringList received;
        QString request;
    };
    // With one answer given first, the headers have been answered and the data has gone out, so
    // "data" appears before the action takes effect. The luminance action then refreshes the
    // values and pops plainly, while loss and return send nothing and pop with their own number,
    // 185 or 186.
    const Case cases[] = {
        {ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LUMINANCE_UNIT_SETTING, 0, {"headers", "lv values"}, "pop"},
        {ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LUMINANCE_UNIT_SETTING, 1, {"headers", "data", "lv values"}, "pop"},
        {ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT, 0, {"headers"}, "pop 185"},
        {ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT, 0, {"headers"}, "pop 186"},
        {ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT, 1, {"headers", "data"}, "pop 185"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ActionTypeName(c.action).toStdString() + " after " + std::to_string(c.answersFirst));
        window.received.clear();
        // An answer left over from the round before would be taken for one of this round's.
        window.answers.clear();
        h.ClearActions();
        h.Start(op);
        for (int i = 0; i < c.answersFirst; ++i)
            ASSERT_TRUE(window.AnswerNext());
        window.answers.clear(); // the pop comes first: the answer reaches the use case below
        h.Send(op, c.action);
        EXPECT_EQ(window.received, c.received);
        EXPECT_EQ(h.RequestTexts(), QStringList{c.request});
    }
}

TEST_F(ListLayoutTest, WaitingLayoutDropsOtherActions)
{
    h.Start(op);
    h.log.Clear();
    // This one is dropped without a log line, unlike the two that follow.
    h.Send(op, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA);
    EXPECT_TRUE(h.log.Texts().isEmpty());
    h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON);
    h.Send(op, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LIST_DATA_AND_DATE_FORMAT); // not yet
    // Compares the whole log, so it proves both the order of the warnings and that there are no
    // others. Both name the title substate: the operation has not moved.
    EXPECT_EQ(h.log.Texts(),
              (QStringList{"WarningLog: OP_List::do_Substate_01_05_DisplayTitle: unhandled action: "
                           "ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON",
                           "WarningLog: OP_List::do_Substate_01_05_DisplayTitle: unhandled action: "
                           "ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LIST_DATA_AND_DATE_FORMAT"}));
    EXPECT_EQ(window.received, QStringList{"headers"});

    // Still in its place: the awaited answer goes on.
    window.AnswerAll();
    EXPECT_EQ(window.received, (QStringList{"headers", "data", "list spectrum"}));
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

// No list window here: this operation only asks for the list layout, and what it shows itself is
// read from the recorder.
class ReflectConditionsTest : public ::testing::Test {
protected:
    OperationHarness h;
    OP_ReflectMeasConditions op{h.data, h.creator};
    SignalRecorder recorder{&op};
};

TEST_F(ReflectConditionsTest, OneStartShowsTheDeviceSettingsOnceAndHandsOverToTheList)
{
    struct Case {
        int unit;
        bool illuminance;
    };
    const Case cases[] = {{1, false}, {0, true}, {0, false}};
    for (const Case& c : cases) {
        // Packs both values into one number for the failure text: unit 1 without illuminance gives
        // 10, unit 0 with it gives 1.
        SCOPED_TRACE(c.unit * 10 + c.illuminance);
        recorder.Clear();
        h.ClearActions();
        auto device = h.ConnectDevice("12345678", nullptr);
        device->luminanceUnit = c.unit;
        device->isIlluminanceMode = c.illuminance;
        // A copy by value, taken before the start. The comparison at the end of the round would
        // find any change the operation made to the device, whose settings it may only read.
        const App::DeviceInfo before = *device;

        h.Start(op);
        ASSERT_EQ(recorder.Names(), QStringList{"broadcast_UpdateGUIBasedOnDeviceSettings"});
        const auto shown = recorder.Last("broadcast_UpdateGUIBasedOnDeviceSettings");
        EXPECT_EQ(shown.Arg<App::LuminanceUnit>(0), static_cast<App::LuminanceUnit>(c.unit));
        EXPECT_EQ(shown.Arg<bool>(1), c.illuminance);
        // Broadcast and request both come out of the single Start, with no action in between. It
        // is a switch, not a push, so this use case does not wait for the list to return.
        EXPECT_EQ(h.RequestTexts(), QStringList{"switch 12"});
        EXPECT_EQ(device->luminanceUnit, before.luminanceUnit);
        EXPECT_EQ(device->isIlluminanceMode, before.isIlluminanceMode);
    }
    EXPECT_TRUE(h.LogLinesWith("OP_ReflectMeasConditions").isEmpty());
}

TEST_F(ReflectConditionsTest, LossPopsWithItAndEscIsNotItsConcern)
{
    h.ConnectDevice("12345678", nullptr);
    // The loss comes before any Start, so the first substate must handle it too, and without
    // showing any settings.
    h.Send(op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop 185"});
    EXPECT_TRUE(recorder.Names().isEmpty());

    // Between the switch request and the switch, an Esc of the instrument still reaches it.
    h.Start(op);
    h.ClearActions();
    recorder.Clear();
    h.log.Clear();
    h.Send(op, ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON);
    // The late Esc must not pop or broadcast anything, as the switch has already been requested; a
    // warning in the log is its only trace.
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    EXPECT_EQ(h.log.Texts(), QStringList{"WarningLog: OP_ReflectMeasConditions::do_SubState_02_UpdateResultList: "
                                         "unhandled action: ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON"});
}

// The hand-over as the store runs it: the list layout takes the place of this use case and ends
// with the pop that resumes the connection.
TEST_F(ReflectConditionsTest, SwitchedListLayoutCompletes)
{
    auto device = h.ConnectDevice("12345678", nullptr);
    device->isIlluminanceMode = true;
    // The valid type 1 attachment is what makes the list layout call column 3 "Ev" below.
    h.data->appMeasConditions.measSettings.optionalAttachment = {true, 1};
    OP_List list(h.data, h.creator);
    FakeListWindow window(list);

    h.Start(op);
    ASSERT_EQ(h.RequestTexts(), QStringList{"switch 12"});
    // Both operations share this harness, so the switch is cleared away to leave only the list's
    // own pop to be checked.
    h.ClearActions();
    h.Start(list);
    window.AnswerAll();
    EXPECT_EQ(window.received, (QStringList{"headers", "data", "list spectrum"}));
    EXPECT_EQ(window.headers.items[3].name, "Ev");
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

} // namespace
