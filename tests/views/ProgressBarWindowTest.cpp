// The progress window: the layout and modality of each type, progress updates, phase texts, row
// switches, Stop and closing.
#include "app/StoreSignals.h"
#include "common/widgets/TableWidgets.h"
#include "support/RecordingActionCreator.h"
#include "views/DialogTestSupport.h"
#include "views/ProgressBarWindowView.h"
#include "views/ProgressBarWindowViewController.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>

namespace {

using V = ProgressBarWindowView;

// The helpers drive the window through store signals instead of calling the controller. Each emits
// one signal and then calls Deliver, so a caller can check the widgets as soon as the helper
// returns.
class ProgressWindow : public DialogTest::Fixture<ProgressBarWindowView, ProgressBarWindowViewController> {
protected:
    // Takes a plain int so that a test can send values outside the enum: 42 and -1 go through the
    // same cast as 0 to 17.
    void Display(int type)
    {
        emit store->broadcast_DisplayProgressDialog(static_cast<App::ProgressBarType>(type));
        DialogTest::Deliver();
    }
    void Close()
    {
        emit store->broadcast_CloseProgressDialog();
        DialogTest::Deliver();
    }
    void Update(const App::ProgressBarData& data)
    {
        emit store->broadcast_UpdateProgressBar(data);
        DialogTest::Deliver();
    }
    // isVisibleTo(view) leaves out whether the window itself is on screen, but a hidden parent
    // between the bar and the window still counts, so a row in a hidden grid reads as not shown.
    bool RowShown(V::RowIndex row) const { return view->RowAt(row).bar->isVisibleTo(view.get()); }
    bool StopShown() const { return view->StopButton()->isVisibleTo(view.get()); }
};

// Opens and closes the same window once per type, so each pass also proves that nothing of the
// previous type's rows, height or modality is left behind.
TEST_F(ProgressWindow, EachTypeShowsItsRowsStopAndModality)
{
    struct Case
    {
        int type;
        bool count, interval, averaging, time, misc, stop, modal;
        // Follows from the number of rows: 80 with none, 163 with one, 307 with four. Type 4 shows
        // the time row alone, so 163; type 9 has Stop but no row, so 80.
        int height;
    };
    // The columns follow the order of the fields in Case. The last two entries are out of range
    // and repeat the values of type 1.
    const Case cases[] = {
        {0, 1, 1, 1, 1, 0, 1, 0, 307},  {1, 1, 1, 1, 1, 0, 1, 0, 307},  {2, 0, 0, 0, 0, 0, 0, 1, 80},
        {3, 0, 0, 0, 0, 0, 0, 1, 80},   {4, 0, 0, 0, 1, 0, 1, 1, 163},  {5, 0, 0, 0, 1, 0, 0, 1, 163},
        {6, 0, 0, 0, 0, 1, 1, 1, 163},  {7, 0, 0, 0, 0, 0, 0, 1, 80},   {8, 0, 0, 0, 0, 1, 1, 0, 163},
        {9, 0, 0, 0, 0, 0, 1, 0, 80},   {10, 0, 0, 0, 0, 1, 1, 1, 163}, {11, 0, 0, 0, 0, 0, 0, 1, 80},
        {12, 0, 0, 0, 0, 1, 1, 0, 163}, {13, 0, 0, 0, 0, 0, 1, 0, 80},  {14, 0, 0, 0, 0, 1, 0, 0, 163},
        {15, 0, 0, 0, 0, 0, 0, 0, 80},  {16, 0, 0, 0, 0, 1, 0, 1, 163}, {17, 0, 0, 0, 0, 0, 0, 1, 80},
        {42, 1, 1, 1, 1, 0, 1, 0, 307}, {-1, 1, 1, 1, 1, 0, 1, 0, 307},
    };
    for (const Case& c : cases) {
        // Names the type in any failure below, since all passes share the same lines.
        SCOPED_TRACE(c.type);
        Display(c.type);
        ASSERT_TRUE(view->isVisible());
        // An unknown type falls back to 1: 17 stays 17, while 42 and -1 both give 1.
        EXPECT_EQ(controller->CurrentType(), c.type >= 0 && c.type <= 17 ? c.type : 1);
        EXPECT_EQ(RowShown(V::CountRow), c.count);
        EXPECT_EQ(RowShown(V::IntervalRow), c.interval);
        EXPECT_EQ(RowShown(V::AverageRow), c.averaging);
        EXPECT_EQ(RowShown(V::TimeRow), c.time);
        EXPECT_EQ(RowShown(V::MiscRow), c.misc);
        EXPECT_EQ(StopShown(), c.stop);
        // The footer goes with the Stop button, so a type without Stop leaves no empty strip below
        // the body.
        EXPECT_EQ(view->Footer()->isVisibleTo(view.get()), c.stop);
        // A height of 80 means that no row is shown, and then the whole grid has to be hidden, not
        // just its rows.
        EXPECT_EQ(view->Grid()->isVisibleTo(view.get()), c.height != 80);
        EXPECT_EQ(view->windowModality(), c.modal ? Qt::WindowModal : Qt::NonModal);
        // Minimum and maximum are both checked, because only equal limits keep the body at a fixed
        // height.
        EXPECT_EQ(view->MainBody()->minimumHeight(), c.height);
        EXPECT_EQ(view->MainBody()->maximumHeight(), c.height);
        // The bottom margin is 15 for the one-row layout and 16 for the other two heights,
        // including the one where the grid is hidden.
        EXPECT_EQ(view->GridLayout()->contentsMargins().bottom(), c.height == 163 ? 15 : 16);
        // The window refuses to be closed while it is shown; the close signal hides it and sets
        // the flag back.
        EXPECT_FALSE(view->IsClosable());
        // Needed before the next pass: a display request that reaches a visible window is ignored,
        // so the next type would be checked against this one's layout.
        Close();
        ASSERT_FALSE(view->isVisible());
        EXPECT_TRUE(view->IsClosable());
    }
}

// Type 4 is modal with the time row alone, and type 1 is modeless with four rows, so a second
// request that got through would show in the type, the rows and the modality.
TEST_F(ProgressWindow, ADisplayRequestWhileShownChangesNothing)
{
    Display(4);
    App::ProgressBarData data;
    data.measTime = {3, 10};
    Update(data);
    Display(1);
    EXPECT_EQ(controller->CurrentType(), 4);
    EXPECT_FALSE(RowShown(V::CountRow));
    EXPECT_EQ(view->windowModality(), Qt::WindowModal);
    // The text is written past the controller. An update that touched the label would replace
    // "marker" with "3", so the marker surviving proves that the row was skipped.
    view->RowAt(V::TimeRow).current->setText("marker");
    Update(data);  // the stored copy is still valid: nothing relabelled
    EXPECT_EQ(view->RowAt(V::TimeRow).current->text(), "marker");
}

// Each pair is {current, total}, and each one takes a different path: unknown total, zero total,
// current above total, and a large interval that is scaled.
TEST_F(ProgressWindow, UpdatesLabelAndFillTheBars)
{
    Display(1);
    App::ProgressBarData data;
    // A total of -1 stands for unknown: the label shows dashes and the bar is reset, which in
    // QProgressBar puts the value one below the minimum of 0.
    data.measCount = {5, -1};
    // Zero of zero is drawn as a full bar, 1 of 1. A range of 0 to 0 would make QProgressBar show
    // its busy animation instead. The labels still read 0.
    data.averagingCount = {0, 0};
    // The label keeps the real 12 while the bar stops at its maximum of 10.
    data.measTime = {12, 10};
    data.intervalTime = {7, 123456};
    data.jobProgress = {1, 2};
    Update(data);
    const auto& count = view->RowAt(V::CountRow);
    EXPECT_EQ(count.current->text(), "5");
    EXPECT_EQ(count.total->text(), "---");
    EXPECT_EQ(count.bar->value(), -1);  // reset
    const auto& average = view->RowAt(V::AverageRow);
    EXPECT_EQ(average.current->text(), "0");
    EXPECT_EQ(average.total->text(), "0");
    EXPECT_EQ(average.bar->value(), 1);
    EXPECT_EQ(average.bar->maximum(), 1);
    const auto& time = view->RowAt(V::TimeRow);
    EXPECT_EQ(time.current->text(), "12");
    EXPECT_EQ(time.total->text(), "10");
    EXPECT_EQ(time.bar->value(), 10);
    EXPECT_EQ(time.bar->maximum(), 10);
    const auto& interval = view->RowAt(V::IntervalRow);
    // Interval labels have four significant digits, so 123456 becomes 1.235e+05. The bar works in
    // thousandths instead: 123456 gives a maximum of 123456000, and 7 gives a value of 7000.
    EXPECT_EQ(interval.total->text(), "1.235e+05");
    EXPECT_EQ(interval.current->text(), "7");
    EXPECT_EQ(interval.bar->maximum(), 123456000);
    EXPECT_EQ(interval.bar->value(), 7000);

    // An identical update relabels nothing; after close and reopen the first one relabels every row.
    for (auto* row : {&count, &interval, &average, &time, &view->RowAt(V::MiscRow)})
        row->current->setText("marker");
    Update(data);
    EXPECT_EQ(count.current->text(), "marker");
    // The misc row is hidden for type 1 but takes part in updates all the same, so it is compared
    // here and must be relabelled after the reopening below.
    EXPECT_EQ(view->RowAt(V::MiscRow).current->text(), "marker");
    Close();
    // Reopening has to drop the stored copy. The data sent next is the same as before, so a kept
    // copy would leave the markers in place.
    Display(1);
    Update(data);
    for (auto* row : {&count, &interval, &average, &time, &view->RowAt(V::MiscRow)})
        EXPECT_NE(row->current->text(), "marker");
}

// The bar takes int values, and the interval is multiplied by 1000 for it, so large intervals are
// held at INT_MAX, which is 2147483647.
TEST_F(ProgressWindow, TheIntervalBarClampsInsteadOfOverflowing)
{
    // The last whole value that fits: 2147483 times 1000 is 2147483000. One more gives 2147484000,
    // which is above INT_MAX and is clamped.
    EXPECT_EQ(ProgressBarWindowViewController::IntervalScaled(2147483), 2147483000.0);
    EXPECT_EQ(ProgressBarWindowViewController::IntervalScaled(2147484), static_cast<double>(INT_MAX));
    EXPECT_EQ(ProgressBarWindowViewController::IntervalScaled(INT_MAX), static_cast<double>(INT_MAX));
    // The unknown value -1 passes through unscaled; as -1000 it would no longer be recognisable as
    // unknown.
    EXPECT_EQ(ProgressBarWindowViewController::IntervalScaled(-1), -1.0);
    Display(1);
    App::ProgressBarData data;
    // Scaled, these are 3000000000 and 4000000000. Both are clamped, so value and maximum meet at
    // INT_MAX, while the label is made from the unscaled 4000000.
    data.intervalTime = {3000000, 4000000};
    Update(data);
    const auto& interval = view->RowAt(V::IntervalRow);
    EXPECT_EQ(interval.bar->maximum(), INT_MAX);
    EXPECT_EQ(interval.bar->value(), INT_MAX);
    EXPECT_EQ(interval.total->text(), "4e+06");
}

// Each signal may change some texts and must leave the others alone, so both the new text and the
// absence of a change are checked for every field.
TEST_F(ProgressWindow, PhaseSignalsSetTheirTexts)
{
    Display(1);
    struct Case
    {
        // A pointer to a signal without arguments lets one loop send them all. The communication
        // signal takes a bool and so has its own loop below.
        void (StoreSignals::*signal)();
        // In this and the other text fields nullptr means that the signal must leave the text as
        // it was.
        const char* title;
        const char* description;
        int stopEnabled;  // -1: unchanged
        const char* stopText;
        const char* misc;
        const char* units;
    };
    // The last entry expects no change at all. Clearing is the one case here that disables Stop;
    // waiting for the next measurement enables it but keeps its text.
    const Case cases[] = {
        {&StoreSignals::broadcast_MeasurementOngoing, "Measurement", "Measurement is in progress. ", 1, "Stop",
         nullptr, nullptr},
        {&StoreSignals::broadcast_DarkMeasurementOngoing, "Measurement", "Dark measurement is in progress.", 1, "Stop",
         nullptr, nullptr},
        {&StoreSignals::broadcast_PreMeasurementOngoing, " ", "Measurement is in progress. ", -1, nullptr, nullptr,
         nullptr},
        {&StoreSignals::broadcast_SyncScanOngoing, " ", "Measurement is in progress. ", -1, nullptr, nullptr, nullptr},
        {&StoreSignals::broadcast_UserCalibMeasurementOngoing, "Measurement", "Measurement is in progress. ", -1,
         nullptr, nullptr, nullptr},
        {&StoreSignals::broadcast_WaitingForNextMeasurement, "Measurement", "Waiting for the next measurement.", 1,
         nullptr, nullptr, nullptr},
        {&StoreSignals::broadcast_MeasurementCancelling, nullptr, "Stop measurement.", -1, nullptr, nullptr, nullptr},
        {&StoreSignals::broadcast_DarkMeasurementCancelling, nullptr, "Stopping dark measurement.", -1, nullptr,
         nullptr, nullptr},
        {&StoreSignals::broadcast_CopyToClipboardOngoing, "Copy", "Copying...", 1, "Cancel", "Number of Cells",
         "[Cells]"},
        {&StoreSignals::broadcast_SaveToCsvOngoing, "Save", "Saving...", 1, "Cancel", "Number of Cells", "[Cells]"},
        {&StoreSignals::broadcast_ClearDataOngoing, "Clear", "Clearing...", 0, nullptr, "Number of Rows", "[Rows]"},
        {&StoreSignals::broadcast_WaitingForMeasurementCompletion, nullptr, nullptr, -1, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Short dummy texts are set before each signal, so that a text left over from the previous
        // case can't pass for one set by this signal.
        view->setWindowTitle("t");
        view->Description()->setText("d");
        view->StopButton()->setText("s");
        // Starts from the opposite of the expected state: disabled where the signal must enable
        // Stop, enabled where it must disable it. Where it must change nothing, the button starts
        // enabled.
        view->StopButton()->setEnabled(c.stopEnabled != 1);
        const bool enabledBefore = view->StopButton()->isEnabled();
        view->RowAt(V::MiscRow).label->setText("m");
        view->RowAt(V::MiscRow).units->setText("u");
        // Calls the signal through the member pointer. The parentheses around
        // store.get()->*c.signal are required, since the call operator binds more tightly than
        // ->*.
        emit(store.get()->*c.signal)();
        DialogTest::Deliver();
        SCOPED_TRACE(c.description ? c.description : "none");
        EXPECT_EQ(view->windowTitle(), c.title ? c.title : "t");
        EXPECT_EQ(view->Description()->text(), c.description ? c.description : "d");
        EXPECT_EQ(view->StopButton()->text(), c.stopText ? c.stopText : "s");
        EXPECT_EQ(view->StopButton()->isEnabled(), c.stopEnabled < 0 ? enabledBefore : c.stopEnabled == 1);
        EXPECT_EQ(view->RowAt(V::MiscRow).label->text(), c.misc ? c.misc : "m");
        EXPECT_EQ(view->RowAt(V::MiscRow).units->text(), c.units ? c.units : "u");
    }
    // The flag decides about the misc label alone: true sets "Progress", false leaves "m". Title,
    // description and the disabled Stop are the same for both.
    for (bool showBar : {false, true}) {
        view->RowAt(V::MiscRow).label->setText("m");
        // The first pass leaves the button disabled, so it must be enabled again for the second
        // pass to prove anything.
        view->StopButton()->setEnabled(true);
        emit store->broadcast_CommunicationToInstrumentOngoing(showBar);
        DialogTest::Deliver();
        EXPECT_EQ(view->windowTitle(), "Communicating to instrument");
        EXPECT_EQ(view->Description()->text(), "Communicating...");
        EXPECT_FALSE(view->StopButton()->isEnabled());
        EXPECT_EQ(view->RowAt(V::MiscRow).label->text(), showBar ? "Progress" : "m");
    }
}

// The same kind of request has a different effect by type, so each part starts from a freshly
// opened window.
TEST_F(ProgressWindow, RowSwitchesDependOnTheType)
{
    // Type 13 opens with Stop and no row. It ignores the copy request, then adds the misc row on
    // the save request and keeps Stop.
    Display(13);
    emit store->broadcast_ShowCopyProgressBarInDialog();
    DialogTest::Deliver();
    EXPECT_FALSE(RowShown(V::MiscRow));
    emit store->broadcast_ShowSaveProgressBarInDialog();
    DialogTest::Deliver();
    EXPECT_TRUE(RowShown(V::MiscRow));
    EXPECT_TRUE(StopShown());
    Close();
    // Type 7 opens with neither rows nor Stop. Here the copy request does bring in the misc row,
    // and Stop stays hidden.
    Display(7);
    emit store->broadcast_ShowCopyProgressBarInDialog();
    DialogTest::Deliver();
    EXPECT_TRUE(RowShown(V::MiscRow));
    EXPECT_FALSE(StopShown());
    Close();
    // Type 1 opens with four rows and Stop. Clearing data puts the misc row in place of the count
    // row and takes Stop away.
    Display(1);
    emit store->broadcast_ShowClearDataProgressBarInDialog();
    DialogTest::Deliver();
    EXPECT_TRUE(RowShown(V::MiscRow));
    EXPECT_FALSE(RowShown(V::CountRow));
    EXPECT_FALSE(StopShown());
}

TEST_F(ProgressWindow, StopSendsOnceAndOnlyCloseRequestsClose)
{
    Display(1);
    // This phase enables Stop, so the first click below is sure to meet an enabled button.
    emit store->broadcast_MeasurementOngoing();
    DialogTest::Deliver();
    QTest::mouseClick(view->StopButton(), Qt::LeftButton);
    // The first click disabled the button, so this one has no effect and a single action is
    // recorded.
    QTest::mouseClick(view->StopButton(), Qt::LeftButton);
    EXPECT_FALSE(view->StopButton()->isEnabled());
    EXPECT_EQ(creator->Types(), std::vector<ActionType>{ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP});
    EXPECT_TRUE(log.Texts().contains("UserActionLog: ProgressBar user pressed Stop button"));

    QTest::keyClick(view.get(), Qt::Key_Escape);
    QCloseEvent close;
    // Sends the close event straight to the window, as its title bar would. Neither this nor
    // Escape may hide the window or send an action, so the count stays at 1.
    QCoreApplication::sendEvent(view.get(), &close);
    DialogTest::Deliver();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(creator->Count(), 1u);

    emit store->broadcast_SetBusyCursor();
    DialogTest::Deliver();
    EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
    Close();
    EXPECT_FALSE(view->isVisible());
    // Closing also empties the description, so the next opening doesn't begin with the text of the
    // last phase.
    EXPECT_TRUE(view->Description()->text().isEmpty());

    view->SetClosable(false);
    Close();  // hidden: nothing changes, closable included
    EXPECT_FALSE(view->IsClosable());
    // Removes the busy cursor set while the window was visible; otherwise the last check couldn't
    // tell an ignored signal from an old cursor.
    view->unsetCursor();
    emit store->broadcast_SetBusyCursor();
    DialogTest::Deliver();
    EXPECT_NE(view->cursor().shape(), Qt::BusyCursor);
}

// Every count up to the list's limit shows whole beside its total, and so does the count of cells
// of a whole full list being saved, in each language's font and with the style sheet, as the
// window lays them out.
TEST_F(ProgressWindow, EveryCountUpToTheListsLimitShowsWhole)
{
    const struct {
        V::RowIndex row;
        // Points at the pair to fill, so the same loop can test the measurement count and the job
        // progress.
        App::ProgressPair App::ProgressBarData::*pair;
        int current, total;
    } counts[] = {
        {V::CountRow, &App::ProgressBarData::measCount, 1, 1},
        {V::CountRow, &App::ProgressBarData::measCount, 9999, 10000},
        {V::CountRow, &App::ProgressBarData::measCount, 10000, 10000},
        {V::CountRow, &App::ProgressBarData::measCount, 10543, 40000},
        {V::CountRow, &App::ProgressBarData::measCount, 23401, 30000},
        {V::CountRow, &App::ProgressBarData::measCount, 38888, 40000},
        {V::CountRow, &App::ProgressBarData::measCount, 40000, 40000},
        {V::MiscRow, &App::ProgressBarData::jobProgress, 50000, 17760444},
        {V::MiscRow, &App::ProgressBarData::jobProgress, 17555888, 17760444}, // 40,000 rows, 443 columns
    };
    for (const auto& l : DialogTest::shotLanguages) {
        // The fonts differ by language, so the widths are measured anew for each. Going on after a
        // failed switch would test the wrong font.
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        for (const auto& c : counts) {
            SCOPED_TRACE(QStringLiteral("%1 %2 / %3").arg(QLatin1String(l.name)).arg(c.current).arg(c.total).toStdString());
            if (c.row == V::CountRow) {
                Display(1);
            } else {
                Display(13);
                emit store->broadcast_SaveToCsvOngoing();
                // Type 13 opens without the misc row, so this request is needed to show it. The
                // signal before it sets the row's label and its "[Cells]" units, which take up
                // width too.
                emit store->broadcast_ShowSaveProgressBarInDialog();
            }
            App::ProgressBarData data;
            data.*c.pair = {c.current, c.total};
            Update(data);
            // Lays the window out at once. Without it the sizes and positions read below could
            // date from before the new texts.
            view->layout()->activate();
            const auto& row = view->RowAt(c.row);
            ASSERT_TRUE(RowShown(c.row));
            EXPECT_EQ(row.current->text(), QString::number(c.current));
            EXPECT_EQ(row.total->text(), QString::number(c.total));
            for (const QLabel* label : {row.current, row.total, row.units}) {
                EXPECT_TRUE(DialogTest::LabelFits(label)) << label->objectName().toStdString() << " is "
                                                          << label->width() << " px";
                // Converted to window coordinates, because a label can be wide enough for its text
                // and still reach past the window's edge.
                const QRect shown(label->mapTo(view.get(), QPoint(0, 0)), label->size());
                EXPECT_TRUE(view->rect().contains(shown)) << label->objectName().toStdString();
            }
            // QRect::right() is left plus width minus 1, so labels that touch each other still
            // pass. The three checks go from left to right: current, slash, total, units.
            EXPECT_LE(row.current->geometry().right(), row.slash->geometry().left());
            EXPECT_LE(row.slash->geometry().right(), row.total->geometry().left());
            EXPECT_LE(row.total->geometry().right(), row.units->geometry().left());
            Close();
        }
    }
    // Puts English back, because other tests compare English texts.
    ASSERT_TRUE(DialogTest::UseShotLanguage(App::English));
}

// The window is made once, at the start: a language chosen since shows in its rows from the next
// opening on, as in every other window.
TEST_F(ProgressWindow, TheRowsFollowALanguageChangedSinceTheWindowWasMade)
{
    ASSERT_TRUE(DialogTest::UseShotLanguage(App::English));
    Display(1);
    EXPECT_EQ(view->RowAt(V::CountRow).label->text(), "Number of measurements");
    Close();
    // The language changes while the window is closed, and the same window object is then opened
    // again, so its rows must be given their texts on opening.
    ASSERT_TRUE(DialogTest::UseShotLanguage(App::Chinese));
    Display(1);
    EXPECT_EQ(view->RowAt(V::CountRow).label->text(), QStringLiteral("测量次数"));
    EXPECT_EQ(view->RowAt(V::AverageRow).label->text(), QStringLiteral("平均次数"));
    // The units are translated as well as the labels, so both have to be refreshed.
    EXPECT_EQ(view->RowAt(V::CountRow).units->text(), QStringLiteral(" [次]"));
    Close();
    ASSERT_TRUE(DialogTest::UseShotLanguage(App::English));
}

} // namespace
