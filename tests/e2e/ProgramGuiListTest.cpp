// The whole program against a simulated VQ-7700 on a real X display, driven by clicks and keys:
// the list with every list item hidden is saved and copied, the two erase questions of the list
// open with the keyboard focus on no button, and the frequency found by a synchronisation scan is in
// the Measure Setting dialog's field when its success box asks.
#include "ProgramGuiRoad.h"

#include "views/ListItemSelectView.h"
#include "views/MeasureSettingView.h"
#include "ui_MeasureSettingView.h"

#include <QAction>
#include <QEvent>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A context menu is a window of its own and not found inside the main window, hence the search
// through the top-level widgets. Menus that exist but are hidden are passed over, and null means
// none is open, so a step can use the result as its condition.
QMenu* ShownMenu()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

// A box with buttons, shown.
MessageBoxView* Question()
{
    // A box without a visible first button gives null too. Null therefore does not mean that no
    // box is open, and steps that need every box gone ask Shown<MessageBoxView>() instead.
    MessageBoxView* box = Shown<MessageBoxView>();
    return box && box->Button1()->isVisible() ? box : nullptr;
}

// Each row takes two steps, a press and a wait, so two rows make four steps. The wait compares
// with the total in the list, so the count is meant to start from an empty list. It also wants
// Measure enabled again, or the next press could come too early.
void AddMeasurements(Road& r, std::vector<Step>& road, int rows)
{
    for (int n = 1; n <= rows; ++n) {
        road.push_back({QStringLiteral("measure %1").arg(n), [&r] { return r.MeasureEnabled(); }, [&r] { r.ClickMeasure(); }});
        road.push_back({QStringLiteral("row %1 listed").arg(n), [&r, n] { return Rows() >= n && r.MeasureEnabled(); }, {}});
    }
}

// ---- Every list item hidden ------------------------------------------------------------------

struct Exported {
    // Both stay empty when their box never came, which the test takes as a failure.
    QString saveBox, copyBox; // the boxes' texts
    bool fileDialog = false;  // the Save offered a file dialog
};

// An entry in the map is created only when a step records an answer, so the number of entries
// tells how many languages were reached.
struct HiddenItemsSeen {
    std::map<App::Language, Exported> exports;
    // Starts at a count no list can have, so a step that was never reached cannot pass for an
    // empty list.
    int shownAfterApply = -1; // items of the dialog's List Item list after All Clear and Apply
};
// Written by the steps and read by the test; the suite's setup clears it before the program
// starts.
HiddenItemsSeen hidden;

// Save to CSV and Copy to Clipboard pressed, each answered with OK.
void AddSaveAndCopy(Road& r, std::vector<Step>& road, App::Language language)
{
    const QString tag = QString::fromLatin1(kLanguageNames[language]);
    road.push_back({tag + QStringLiteral(": save pressed"), [&r] { return r.MeasureEnabled(); },
                    [] { QTest::mouseClick(MainForm()->m_btnSaveToCsv, Qt::LeftButton); }});
    // Either a box or a file dialog ends the wait. Should the Save offer a file after all, that is
    // recorded for the test to report, instead of the road waiting for a box that does not come.
    road.push_back({tag + QStringLiteral(": save answered"), [] { return Question() || OpenFileDialog(); },
                    [&r, tag, language] {
                        if (QFileDialog* dialog = OpenFileDialog()) {
                            hidden.exports[language].fileDialog = true;
                            // Closed without a file, so that the copy step, which wants no file
                            // dialog open, can go on.
                            dialog->reject();
                            return;
                        }
                        hidden.exports[language].saveBox = BoxText(Question());
                        r.Shot(Question(), tag + QStringLiteral("_save_no_item_shown"));
                        QTest::mouseClick(Question()->Button1(), Qt::LeftButton);
                    }});
    // The save's box must be gone first, otherwise its text could be taken for the copy's answer.
    road.push_back({tag + QStringLiteral(": copy pressed"),
                    [&r] { return !Shown<MessageBoxView>() && !OpenFileDialog() && r.MeasureEnabled(); },
                    [] { QTest::mouseClick(MainForm()->m_btnCopyToCb, Qt::LeftButton); }});
    road.push_back({tag + QStringLiteral(": copy answered"), [] { return Question() != nullptr; }, [&r, tag, language] {
                        hidden.exports[language].copyBox = BoxText(Question());
                        r.Shot(Question(), tag + QStringLiteral("_copy_no_item_shown"));
                        QTest::mouseClick(Question()->Button1(), Qt::LeftButton);
                    }});
    // A wait with no action: the next language is chosen only when no box is open and the window
    // takes input.
    road.push_back({tag + QStringLiteral(": answered"), [&r] { return Shown<MessageBoxView>() == nullptr && r.MeasureEnabled(); },
                    {}});
}

// The rows are measured before the items are hidden, so the exports meet a list that has rows but
// shows no item, not an empty one. The items are hidden once and stay so through all three
// languages.
std::vector<Step> HiddenItemsRoad(Road& r)
{
    std::vector<Step> road;
    AddConnection(r, road);
    AddMeasurements(r, road, 2);
    road.push_back({QStringLiteral("application settings pressed"), [&r] { return r.MeasureEnabled(); },
                    [] { QTest::mouseClick(MainForm()->m_btnAppSetting, Qt::LeftButton); }});
    road.push_back({QStringLiteral("application settings shown"), [] { return Shown<ApplicationSettingView>() != nullptr; },
                    [] { QTest::mouseClick(Shown<ApplicationSettingView>()->Form()->listItemSelect_button, Qt::LeftButton); }});
    // Waits until the list holds items, so that the zero read later is the work of All Clear and
    // not of a dialog still filling.
    road.push_back({QStringLiteral("list item select shown"),
                    [] { return Shown<ListItemSelectView>() && Shown<ListItemSelectView>()->SelectedList()->count() > 0; },
                    [] { QTest::mouseClick(Shown<ListItemSelectView>()->AllClearButton(), Qt::LeftButton); }});
    // All Clear has taken effect when Apply becomes enabled.
    road.push_back({QStringLiteral("all cleared"), [] { return Shown<ListItemSelectView>()->ApplyButton()->isEnabled(); },
                    [&r] {
                        r.Shot(Shown<ListItemSelectView>(), QStringLiteral("en_list_item_select_all_cleared"));
                        QTest::mouseClick(Shown<ListItemSelectView>()->ApplyButton(), Qt::LeftButton);
                    }});
    // Apply disabled again and the dialog enabled mark the end of applying. The items are counted
    // only then, so the number is what the program accepted and not just what All Clear displayed.
    road.push_back({QStringLiteral("applied"),
                    [] {
                        ListItemSelectView* dialog = Shown<ListItemSelectView>();
                        return dialog && dialog->isEnabled() && !dialog->ApplyButton()->isEnabled();
                    },
                    [] {
                        hidden.shownAfterApply = Shown<ListItemSelectView>()->SelectedList()->count();
                        QTest::mouseClick(Shown<ListItemSelectView>()->CloseButton(), Qt::LeftButton);
                    }});
    // The application settings take clicks again once the list item dialog's close has been answered.
    road.push_back({QStringLiteral("list item select closed"),
                    [] {
                        return Shown<ListItemSelectView>() == nullptr && Shown<ApplicationSettingView>() &&
                               Shown<ApplicationSettingView>()->Form()->m_btnClose->isEnabled();
                    },
                    [] { QTest::mouseClick(Shown<ApplicationSettingView>()->Form()->m_btnClose, Qt::LeftButton); }});
    road.push_back(AnsweringBoxesUntil(r, QStringLiteral("application settings closed"),
                                       [] { return Shown<ApplicationSettingView>() == nullptr; }));
    road.push_back({QStringLiteral("numbers only"), [] { return true; },
                    [&r] { r.Shot(TheMainWindow(), QStringLiteral("en_main_window_no_item_shown")); }});
    // English needs no language step before it, because the program is still in its starting
    // language here.
    AddSaveAndCopy(r, road, App::English);
    r.AddLanguage(road, App::Japanese);
    AddSaveAndCopy(r, road, App::Japanese);
    r.AddLanguage(road, App::Chinese);
    AddSaveAndCopy(r, road, App::Chinese);
    AddQuit(r, road, QStringLiteral("zh_quit_question"));
    return road;
}

// The program runs once for the suite, and the test only reads what the road left in `hidden` and
// `seen`.
class HiddenListItemsGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        hidden = {};
        RunRoad(QStringLiteral("gui-hidden-list-items"), seen, HiddenItemsRoad);
    }
    static Seen seen;
};
Seen HiddenListItemsGui::seen;

TEST_F(HiddenListItemsGui, ASaveOrCopyOfRowsWithEveryItemHiddenSaysSoInsteadOfWritingRowNumbers)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(hidden.shownAfterApply, 0); // All Clear and Apply are allowed as they are
    // Fatal, because the loop below would pass without a single check if no language had been
    // recorded.
    ASSERT_EQ(hidden.exports.size(), 3u);
    const QString english = QStringLiteral(
        "No list item is shown, so the list holds no measured value. Choose the items in List Item Select of the "
        "Application Setting.");
    for (const auto& [language, exported] : hidden.exports) {
        SCOPED_TRACE(kLanguageNames[language]);
        EXPECT_FALSE(exported.fileDialog);
        EXPECT_FALSE(exported.saveBox.isEmpty());
        EXPECT_EQ(exported.copyBox, exported.saveBox);
        // Works in both directions. For English the text must equal the literal; for Japanese and
        // Chinese it must differ from it. A Japanese box still in English would give true on the
        // left and false on the right, and fail.
        EXPECT_EQ(exported.saveBox == english, language == App::English) << exported.saveBox.toStdString();
    }
    // Both measured rows are still there: neither of the refused exports touched the list.
    EXPECT_EQ(seen.rowsAtExit, 2);
}

// ---- The erase questions' focus ---------------------------------------------------------------

struct EraseQuestion {
    QString text;
    // Empty when nothing had the focus or the focused widget has no name.
    QString focused;    // object name of the widget with the keyboard focus, when the box had it
    // Needed beside `focused`, whose empty value would look the same for a box that never opened.
    bool shown = false;
    // Two rows are measured, so 2 means nothing was erased, and -1 that the step was not reached.
    int rowsAfter = -1; // after Space, then No where the box was still open
};

struct EraseSeen {
    EraseQuestion lineClear, clear;
};
// AddSpaceThenNo keeps references to its two members, so they must last as long as the road runs.
// The reset in the setup assigns new values in place and leaves those references valid.
EraseSeen erase;

// The point is in the coordinates of the row header's viewport, where the clicks are sent. With a
// header 40 wide and a row starting at 60 with a height of 30, it is (20, 75). Scrolling is taken
// into account, since the position is asked relative to the viewport.
QPoint RowCentre(int row)
{
    QHeaderView* numbers = MainForm()->m_tblMeasList->verticalHeader();
    return {numbers->width() / 2, numbers->sectionViewportPosition(row) + numbers->sectionSize(row) / 2};
}

// The question open with its focus settled: the box is the active window.
bool QuestionActive()
{
    // Being visible is not enough: the application's focus widget belongs to the active window, so
    // reading it earlier could give null or a widget of the main window.
    MessageBoxView* box = Question();
    return box && QApplication::activeWindow() == box;
}

// Space typed where the focus is, then No where the box is still open.
void AddSpaceThenNo(Road& r, std::vector<Step>& road, EraseQuestion& seen, const QString& tag)
{
    // `seen` is a reference that the steps use after this function has returned, so it must
    // outlive the road.
    road.push_back({tag + QStringLiteral(" question"), [] { return QuestionActive(); }, [&r, &seen, tag] {
                        MessageBoxView* box = Question();
                        seen.shown = true;
                        seen.text = BoxText(box);
                        QWidget* focus = QApplication::focusWidget();
                        seen.focused = focus ? focus->objectName() : QString();
                        r.Shot(box, tag + QStringLiteral("_question"));
                        // In Qt, Space presses the button that has the focus, so with Yes focused
                        // this key would erase. With no focus widget the key goes to the box
                        // itself.
                        QTest::keyClick(focus ? focus : box, Qt::Key_Space);
                    }});
    // The condition is always true because Space may already have closed the box. In that case
    // Question() gives null and nothing is pressed.
    road.push_back({tag + QStringLiteral(" no"), [] { return true; }, [] {
                        if (MessageBoxView* box = Question())
                            QTest::mouseClick(box->Button2(), Qt::LeftButton);
                    }});
    // The rows are counted only after the box is gone and the window is ready, so an erasure
    // started by Space would show in the number.
    road.push_back({tag + QStringLiteral(" answered"),
                    [&r] { return Shown<MessageBoxView>() == nullptr && r.MeasureEnabled(); },
                    [&seen] { seen.rowsAfter = Rows(); }});
}

// One program run covers both questions. Line Clear comes first and is answered No, so Clear still
// meets both rows and the test can expect 2 after each.
std::vector<Step> EraseRoad(Road& r)
{
    std::vector<Step> road;
    AddConnection(r, road);
    AddMeasurements(r, road, 2);
    // A click on the row's number selects the whole row, which the next step checks before it
    // opens the menu.
    road.push_back({QStringLiteral("row selected"), [] { return true; }, [] {
                        QHeaderView* numbers = MainForm()->m_tblMeasList->verticalHeader();
                        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, RowCentre(0));
                    }});
    road.push_back({QStringLiteral("row menu"),
                    [] { return MainForm()->m_tblMeasList->selectionModel()->selectedRows().size() == 1; }, [] {
                        // The menu runs its own loop: opened from the event loop, not from this step.
                        QTimer::singleShot(0, [] {
                            QWidget* numbers = MainForm()->m_tblMeasList->verticalHeader()->viewport();
                            const QPoint at = RowCentre(0);
                            // The event carries the same point twice, local to the viewport and on
                            // the screen. It can live on the stack because sendEvent delivers it
                            // before returning and does not take ownership. While the menu is open
                            // that call has not returned, and the road's next step runs inside the
                            // menu's loop.
                            QContextMenuEvent event(QContextMenuEvent::Mouse, at, numbers->mapToGlobal(at));
                            QApplication::sendEvent(numbers, &event);
                        });
                    }});
    road.push_back({QStringLiteral("line clear chosen"), [] { return ShownMenu() != nullptr; }, [&r] {
                        QMenu* menu = ShownMenu();
                        r.Shot(menu, QStringLiteral("en_row_menu"));
                        // Only the start of the text is compared, so anything that follows the
                        // name in the menu does not matter. The click goes to the action's own
                        // rectangle in the menu, as a person's would.
                        for (QAction* action : menu->actions())
                            if (action->isVisible() && action->text().startsWith(QStringLiteral("Line Clear")))
                                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    }});
    AddSpaceThenNo(r, road, erase.lineClear, QStringLiteral("en_line_clear"));
    road.push_back({QStringLiteral("clear pressed"), [&r] { return r.MeasureEnabled(); },
                    [] { QTest::mouseClick(MainForm()->m_btnClearList, Qt::LeftButton); }});
    AddSpaceThenNo(r, road, erase.clear, QStringLiteral("en_clear"));
    AddQuit(r, road, QStringLiteral("en_quit_question"));
    return road;
}

// One run of the program feeds the checks of both questions.
class EraseQuestionsGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        erase = {};
        RunRoad(QStringLiteral("gui-erase-questions"), seen, EraseRoad);
    }
    static Seen seen;
};
Seen EraseQuestionsGui::seen;

TEST_F(EraseQuestionsGui, LineClearAndClearOpenWithNoButtonFocusedSoSpaceErasesNothing)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    // The rows refer to the recorded questions instead of copying them, so both go through the
    // same checks with only the expected text differing.
    const struct {
        const char* name;
        const EraseQuestion& seen;
        const char* text;
    } questions[] = {
        {"Line Clear", erase.lineClear, "Erase the selected data? Once erased, it cannot be restored."},
        {"Clear", erase.clear, "Erase all data? Once erased, it cannot be restored."},
    };
    for (const auto& q : questions) {
        SCOPED_TRACE(q.name);
        // Checked on its own because the focus check below would also pass with the empty name of
        // a question that never opened.
        EXPECT_TRUE(q.seen.shown);
        EXPECT_EQ(q.seen.text.toStdString(), q.text);
        EXPECT_FALSE(q.seen.focused.startsWith(QStringLiteral("m_btn"))) << q.seen.focused.toStdString();
        EXPECT_EQ(q.seen.rowsAfter, 2);
    }
}

// ---- A close while a use case finishes ------------------------------------------------------------

struct CloseSeen {
    // Counted by the watcher and not by the boxes, so a close that was never sent can be told from
    // one that brought no question.
    int closedWhenReady = 0;  // closes sent as the window showed itself ready
    // In the order they came: after the copy, then after the settings.
    QStringList questions;    // the boxes they brought
};
CloseSeen closing;

// Closes the main window the moment the watched button, disabled meanwhile, is enabled again: a
// person's click as soon as the window shows itself ready.
class CloseWhenEnabled : public QObject {
public:
    // The button becomes the parent and so owns the watcher, which would go with it if the moment
    // never came. A button already disabled at this point counts as having been disabled, so its
    // very next enabling triggers the close.
    explicit CloseWhenEnabled(QWidget* button) : QObject(button), disabled(!button->isEnabled())
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends this event after the state has changed, so isEnabled() below gives the new
        // state.
        if (event->type() != QEvent::EnabledChange)
            return false;
        // An enabled button that is disabled and then enabled passes here twice: the first event
        // sets the flag, the second sends the close. An enabling with no disabling before it does
        // nothing.
        if (!static_cast<QWidget*>(watched)->isEnabled()) {
            disabled = true;
        } else if (disabled) {
            // After the window has finished showing itself ready, as a click comes.
            ++closing.closedWhenReady;
            // The lambda captures nothing, so it still runs when the watcher has been deleted by
            // then.
            QTimer::singleShot(0, [] { TheMainWindow()->close(); });
            // One close for each watcher. It is deleted later and not at once because it is still
            // inside its own event filter.
            deleteLater();
        }
        // The event goes on to the button: the watcher only observes.
        return false;
    }

private:
    bool disabled;
};

// Copy pressed, and the window's close as soon as the window is ready again: the copy's use case
// is still finishing when the close comes. The one close asks the quit question once the copy has
// ended.
std::vector<Step> CloseRoad(Road& r)
{
    std::vector<Step> road;
    AddConnection(r, road);
    AddMeasurements(r, road, 1);
    // The watcher must be in place before Copy is pressed, since the click itself may disable the
    // button and a later watcher would miss that change. This road ends without AddQuit, so it
    // notes the row count itself.
    road.push_back({QStringLiteral("copy pressed"), [&r] { return r.MeasureEnabled(); }, [&r] {
                        r.seen.rowsAtExit = Rows();
                        new CloseWhenEnabled(MainForm()->m_btnSelectDevice);
                        QTest::mouseClick(MainForm()->m_btnCopyToCb, Qt::LeftButton);
                    }});
    // Answered with the second button, so the program stays open for the second half of the road.
    road.push_back({QStringLiteral("quitting question after the copy"), [] { return Question() != nullptr; }, [&r] {
                        closing.questions << BoxText(Question());
                        QTest::mouseClick(Question()->Button2(), Qt::LeftButton);
                    }});
    road.push_back({QStringLiteral("application settings pressed"),
                    [&r] { return !Shown<MessageBoxView>() && r.MeasureEnabled(); },
                    [] { QTest::mouseClick(MainForm()->m_btnAppSetting, Qt::LeftButton); }});
    road.push_back({QStringLiteral("application settings closed"),
                    [] { return Shown<ApplicationSettingView>() && Shown<ApplicationSettingView>()->Form()->m_btnClose->isEnabled(); },
                    [] {
                        // A new watcher, because the first deleted itself after its one close. It
                        // starts from the button's present state, so it also works if the button
                        // is disabled while the settings are open.
                        new CloseWhenEnabled(MainForm()->m_btnSelectDevice);
                        QTest::mouseClick(Shown<ApplicationSettingView>()->Form()->m_btnClose, Qt::LeftButton);
                    }});
    // The first button agrees to quit. Nothing can follow this step, as the program ends with it.
    road.push_back({QStringLiteral("quitting question after the settings"), [] { return Question() != nullptr; }, [&r] {
                        closing.questions << BoxText(Question());
                        r.Shot(Question(), QStringLiteral("en_quit_after_settings"));
                        QTest::mouseClick(Question()->Button1(), Qt::LeftButton);
                    }});
    return road;
}

// Both closes, after the copy and after the settings, happen in one run of the program.
class CloseWhileBusyGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        closing = {};
        RunRoad(QStringLiteral("gui-close-while-busy"), seen, CloseRoad);
    }
    static Seen seen;
};
Seen CloseWhileBusyGui::seen;

TEST_F(CloseWhileBusyGui, OneCloseAsTheWindowShowsItselfReadyAsksTheQuitQuestion)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    // One from each of the two watchers.
    EXPECT_EQ(closing.closedWhenReady, 2);
    const QString quit = QStringLiteral("If you quit the application, all measurement data will be erased. Continue?");
    // Comparing the whole list also catches a question asked twice for one close, or another box
    // in its place.
    EXPECT_EQ(closing.questions, (QStringList{quit, quit}));
}

// ---- The synchronisation scan's frequency ------------------------------------------------------

struct ScanSeen {
    // The field is kept twice, before and after OK, because the point is when the frequency
    // arrives and not only that it does.
    QString success;       // the success box's text
    QString fieldAtBox;    // the Hz field while it asked
    QString fieldAfter;    // the Hz field after OK
};
ScanSeen scan;

// Null while the dialog is not shown, so a condition can ask for the form before it looks at a
// widget. The dialog keeps ownership of the form: fetch it anew in each step and do not store it.
Ui::MeasureSettingView* MeasureForm()
{
    MeasureSettingView* dialog = Shown<MeasureSettingView>();
    return dialog ? dialog->ui.get() : nullptr;
}

std::vector<Step> ScanRoad(Road& r)
{
    std::vector<Step> road;
    AddConnection(r, road);
    road.push_back({QStringLiteral("measure setting pressed"), [&r] { return r.MeasureEnabled(); },
                    [] { QTest::mouseClick(MainForm()->m_btnMeasSetting, Qt::LeftButton); }});
    // The scan belongs to the internal synchronisation, so that is chosen before the next step
    // waits for the scan button to be visible and enabled.
    road.push_back({QStringLiteral("internal sync"), [] { return MeasureForm() && MeasureForm()->intSync_radioButton->isEnabled(); },
                    [] { QTest::mouseClick(MeasureForm()->intSync_radioButton, Qt::LeftButton); }});
    road.push_back({QStringLiteral("scan pressed"),
                    [] { return MeasureForm()->scan_button->isEnabled() && MeasureForm()->scan_button->isVisible(); }, [] {
                        // Emptied first, so any text found when the success box opens was put
                        // there by the scan.
                        MeasureForm()->scan_lineEdit->clear();
                        QTest::mouseClick(MeasureForm()->scan_button, Qt::LeftButton);
                    }});
    // This box and the success box both begin with "Frequency detection". The word after it,
    // "will" here and "is" there, keeps one from being taken for the other.
    road.push_back({QStringLiteral("scan confirmation"),
                    [] { return Question() && BoxText(Question()).startsWith(QStringLiteral("Frequency detection will")); },
                    [] { QTest::mouseClick(Question()->Button1(), Qt::LeftButton); }});
    // The field must be read before OK is pressed. Read afterwards, it could not show whether the
    // frequency was already there while the box asked.
    road.push_back({QStringLiteral("scan success"),
                    [] { return Question() && BoxText(Question()).startsWith(QStringLiteral("Frequency detection is")); },
                    [&r] {
                        scan.success = BoxText(Question());
                        scan.fieldAtBox = MeasureForm()->scan_lineEdit->text();
                        r.Shot(Shown<MeasureSettingView>(), QStringLiteral("en_measure_setting_scan_success"));
                        r.Shot(Question(), QStringLiteral("en_scan_success"));
                        QTest::mouseClick(Question()->Button1(), Qt::LeftButton);
                    }});
    // The second reading waits for the box to be gone and the scan button to be enabled again, so
    // it gives the field's final text.
    road.push_back({QStringLiteral("scan ended"),
                    [] { return Shown<MessageBoxView>() == nullptr && MeasureForm() && MeasureForm()->scan_button->isEnabled(); },
                    [] {
                        scan.fieldAfter = MeasureForm()->scan_lineEdit->text();
                        QTest::mouseClick(Shown<MeasureSettingView>()->findChild<QAbstractButton*>(QStringLiteral("m_btnClose")),
                                          Qt::LeftButton);
                    }});
    road.push_back(AnsweringBoxesUntil(r, QStringLiteral("measure setting closed"),
                                       [&r] { return Shown<MeasureSettingView>() == nullptr && r.MeasureEnabled(); }));
    AddQuit(r, road, QStringLiteral("en_quit_question"));
    return road;
}

// The scan is made once, and the test compares the two readings it left.
class SyncScanGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scan = {};
        RunRoad(QStringLiteral("gui-sync-scan"), seen, ScanRoad);
    }
    static Seen seen;
};
Seen SyncScanGui::seen;

// No particular frequency is expected, only that the emptied field was filled by the time the box
// opened and that pressing OK changed nothing in it.
TEST_F(SyncScanGui, TheFoundFrequencyIsInTheFieldWhenTheSuccessBoxAsks)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(scan.success.toStdString(), "Frequency detection is successful.");
    EXPECT_FALSE(scan.fieldAtBox.isEmpty());
    EXPECT_EQ(scan.fieldAtBox, scan.fieldAfter);
}

} // namespace
