/*
 * Drives one reused progress window from the store's broadcasts. The constructor puts them all
 * through a single queue, so opening, phase texts, row updates and closing share one path to the
 * window. Opening fixes the current type, which some later slots test before they change the rows.
 * The progress slot remembers the last record it showed and rewrites just the rows whose numbers
 * differ. Stop goes the other way, as an action, and the window stays open until the close
 * broadcast arrives.
 */
#include "views/ProgressBarWindowViewController.h"
#include "views/FrameCoalescer.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "common/UiTexts.h"
#include "common/widgets/TableWidgets.h"
#include "views/DialogSlots.h"
#include "views/ProgressBarWindowView.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Each type from 0 to 17 maps to itself. Another number, such as 18, is not found, and the display
// slot then uses type 1, so a new type above 17 needs a higher loop bound here.
std::map<int, int> IdentityTypeTable()
{
    std::map<int, int> table;
    for (int type = 0; type <= 17; ++type)
        table.emplace(type, type);
    return table;
}

// Both numbers have to match: 3 of 10 followed by 3 of 12 is a change, because the total sets the
// bar's maximum.
bool SamePair(const App::ProgressPair& a, const App::ProgressPair& b)
{
    return a.current == b.current && a.total == b.total;
}

} // namespace

ProgressBarWindowViewController::ProgressBarWindowViewController(std::shared_ptr<ProgressBarWindowView> view,
                                                                 std::shared_ptr<StoreSignals> store,
                                                                 std::shared_ptr<IActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
    , typeTable(IdentityTypeTable())
{
    // The parameters of the same names were moved from in the initialiser list, so the members are
    // reached through this->; the bare names would be null here. Neither view nor store is
    // checked, so both must be given.
    connect(this->view->StopButton(), &QPushButton::clicked, this, &ProgressBarWindowViewController::OnStop);
    StoreSignals* s = this->store.get();
    using C = ProgressBarWindowViewController;
    // In one queue of the window's own, in order; what a measurement series updates many times a
    // second (the counts, the phase) is shown at most once a frame.
    auto* calls = new FrameCoalescer(this);
    storeCalls = calls;
    calls->Keep(s, &StoreSignals::broadcast_SetBusyCursor, this, &C::receive_SetBusyCursor);
    calls->Keep(s, &StoreSignals::broadcast_UnsetCursor, this, &C::receive_UnsetCursor);
    calls->Keep(s, &StoreSignals::broadcast_CloseProgressDialog, this, &C::receive_CloseProgressDialog);
    calls->Keep(s, &StoreSignals::broadcast_DisplayProgressDialog, this, &C::receive_DisplayProgressDialog);
    // Each record carries all five pairs, so showing just the newest one loses nothing on the
    // screen.
    calls->Latest(s, &StoreSignals::broadcast_UpdateProgressBar, this, &C::receive_UpdateProgressBar);
    calls->Latest(s, &StoreSignals::broadcast_WaitingForNextMeasurement, this, &C::receive_WaitingForNextMeasurement);
    calls->Latest(s, &StoreSignals::broadcast_MeasurementOngoing, this, &C::receive_MeasurementOngoing);
    // A sync scan shows the same texts as a pre-measurement, so its broadcast is bound to that
    // slot directly.
    calls->Keep(s, &StoreSignals::broadcast_SyncScanOngoing, this, &C::receive_PreMeasurementOngoing);
    calls->Keep(s, &StoreSignals::broadcast_PreMeasurementOngoing, this, &C::receive_PreMeasurementOngoing);
    calls->Keep(s, &StoreSignals::broadcast_DarkMeasurementOngoing, this, &C::receive_DarkMeasurementOngoing);
    calls->Keep(s, &StoreSignals::broadcast_UserCalibMeasurementOngoing, this, &C::receive_UserCalibMeasurementOngoing);
    calls->Latest(s, &StoreSignals::broadcast_WaitingForMeasurementCompletion, this, &C::receive_WaitingForMeasurementCompletion);
    calls->Keep(s, &StoreSignals::broadcast_MeasurementCancelling, this, &C::receive_MeasurementCancelling);
    calls->Keep(s, &StoreSignals::broadcast_DarkMeasurementCancelling, this, &C::receive_DarkMeasurementCancelling);
    calls->Keep(s, &StoreSignals::broadcast_CopyToClipboardOngoing, this, &C::receive_CopyToClipboardOngoing);
    calls->Keep(s, &StoreSignals::broadcast_SaveToCsvOngoing, this, &C::receive_SaveToCsvOngoing);
    calls->Keep(s, &StoreSignals::broadcast_ClearDataOngoing, this, &C::receive_ClearListOngoing);
    calls->Keep(s, &StoreSignals::broadcast_ShowCopyProgressBarInDialog, this, &C::receive_ShowCopyProgressBarInDialog);
    calls->Keep(s, &StoreSignals::broadcast_ShowSaveProgressBarInDialog, this, &C::receive_ShowSaveProgressBarInDialog);
    calls->Keep(s, &StoreSignals::broadcast_ShowClearDataProgressBarInDialog, this, &C::receive_ShowClearDataProgressBarInDialog);
    calls->Keep(s, &StoreSignals::broadcast_CommunicationToInstrumentOngoing, this, &C::receive_CommunicationToInstrumentOngoing);
}

ProgressBarWindowViewController::~ProgressBarWindowViewController() = default;

void ProgressBarWindowViewController::receive_SetBusyCursor()
{
    DialogSlots::SetBusyCursor(view.get());
}

void ProgressBarWindowViewController::receive_UnsetCursor()
{
    DialogSlots::UnsetCursor(view.get());
}

// A request that comes while the window is visible is dropped, and the type and rows of the first
// opening stay.
void ProgressBarWindowViewController::receive_DisplayProgressDialog(App::ProgressBarType type)
{
    if (!view || view->isVisible())
        return;
    const auto found = typeTable.find(static_cast<int>(type));
    currentType = found != typeTable.end() ? found->second : 1;
    // Rows and labels are set before the window is shown, so it does not appear with the layout of
    // the previous type.
    view->ApplyProgressBarType(currentType);
    view->UpdateRowTexts();
    view->FocusDialog();
    if (ProgressBarWindowView::IsWindowModal(currentType)) {
        // open() returns at once, unlike exec(), so the two assignments at the end run while the
        // window is up.
        view->open();
    } else {
        // These types must not block the other windows, so the window is shown modeless and then
        // brought to the front.
        view->setModal(false);
        view->show();
        view->activateWindow();
        view->raise();
    }
    // The first progress record after opening writes all five rows, even a pair equal to the last
    // one of the previous operation.
    shownValid = false;
    // Close events are ignored from here until receive_CloseProgressDialog makes the window
    // closable again.
    view->SetClosable(false);
}

void ProgressBarWindowViewController::receive_CloseProgressDialog()
{
    if (!view->isVisible())
        return;
    // The window is used again, so Stop and the description are put back to a neutral state; the
    // next SetPhase call sets both.
    view->StopButton()->setEnabled(false);
    view->Description()->setText(QString());
    // This has to come before close(), as the view ignores a close event while it is not closable.
    view->SetClosable(true);
    view->close();
}

// A negative value is passed on unscaled, so that UpdateBar still sees it as negative and resets
// the bar. The product is formed in long long because int would overflow: 5 gives 5000, while
// 3000000 gives 3000000000, which is clamped to 2147483647.
double ProgressBarWindowViewController::IntervalScaled(int seconds)
{
    if (seconds < 0)
        return seconds;
    const long long ms = static_cast<long long>(seconds) * intervalScale;
    return static_cast<double>(std::min<long long>(ms, INT_MAX));
}

void ProgressBarWindowViewController::UpdateBar(QProgressBar* bar, double current, double total)
{
    // One negative number is enough: -1 of 10 and 3 of -1 both reset the bar.
    if (current < 0 || total < 0) {
        bar->reset();
    } else if (current == 0 && total == 0) {
        // With minimum and maximum both 0 a QProgressBar turns into a busy indicator, so 0 of 0 is
        // drawn as 1 of 1.
        bar->setMaximum(1);
        bar->setValue(1);
    } else {
        // The maximum first: QProgressBar drops a value outside its current range.
        bar->setMaximum(static_cast<int>(total));
        // A current value above the total is capped, so 12 of 10 is drawn as 10 of 10 and not
        // dropped as out of range.
        bar->setValue(static_cast<int>(std::min(current, total)));
        // repaint() draws at once, without waiting for the event loop, so the bar moves even if
        // the thread stays busy afterwards.
        bar->repaint();
    }
}

void ProgressBarWindowViewController::receive_UpdateProgressBar(App::ProgressBarData pData)
{
    using V = ProgressBarWindowView;
    // Ties a row of the window to its pair in the record by a pointer to member, so the same entry
    // reads both the new record and the one last shown. The interval flag marks the row with its
    // own number format and a scaled bar.
    struct Entry
    {
        V::RowIndex row;
        App::ProgressPair App::ProgressBarData::*pair;
        bool interval;
    };
    static constexpr Entry entries[] = {
        {V::CountRow, &App::ProgressBarData::measCount, false},
        {V::IntervalRow, &App::ProgressBarData::intervalTime, true},
        {V::AverageRow, &App::ProgressBarData::averagingCount, false},
        {V::TimeRow, &App::ProgressBarData::measTime, false},
        {V::MiscRow, &App::ProgressBarData::jobProgress, false},
    };
    // A negative number is written as "---". The interval format keeps four significant digits, so
    // 9999 stays as it is and 12000 becomes 1.2e+04; the other rows print the plain integer.
    const auto text = [this](int value, bool interval) {
        if (value < 0)
            return notApplicable;
        return interval ? QString::number(static_cast<double>(value), 'g', 4) : QString::number(value);
    };
    for (const Entry& e : entries) {
        const App::ProgressPair& p = pData.*(e.pair);
        // Skipping an unchanged pair also spares the immediate repaint in UpdateBar. When the
        // count goes from 3 of 10 to 4 of 10 and the other pairs stay, only the count row is
        // touched.
        if (shownValid && SamePair(p, shown.*(e.pair)))
            continue;
        const V::Row& row = view->RowAt(e.row);
        row.current->setText(text(p.current, e.interval));
        row.total->setText(text(p.total, e.interval));
        // The text shows the record's number and only the bar is scaled: 5 of 20 is written as
        // such and drawn as 5000 of 20000, which allows finer steps.
        if (e.interval)
            UpdateBar(row.bar, IntervalScaled(p.current), IntervalScaled(p.total));
        else
            UpdateBar(row.bar, p.current, p.total);
    }
    // Stored after the loop, because the comparison above needs the previous record.
    shown = pData;
    shownValid = true;
}

void ProgressBarWindowViewController::SetPhase(const QString& title, const QString& description, bool stopEnabled,
                                               const QString& stopText)
{
    view->setWindowTitle(title);
    view->Description()->setText(description);
    view->StopButton()->setEnabled(stopEnabled);
    // The test is for null, not for empty: a null string keeps Stop's present text, while an empty
    // non-null one would blank it.
    if (!stopText.isNull())
        view->StopButton()->setText(stopText);
}

void ProgressBarWindowViewController::SetMisc(const QString& label, const QString& units)
{
    const auto& row = view->RowAt(ProgressBarWindowView::MiscRow);
    row.label->setText(label);
    row.units->setText(units);
}

void ProgressBarWindowViewController::receive_WaitingForNextMeasurement()
{
    // The null text keeps the caption Stop was given by an earlier phase.
    SetPhase(MEAS_PROGRESS_LBL_0, MEAS_PROGRESS_LBL_DESCRIPTION_WAIT_NEXT_MEASUREMENT, true, QString());
}

void ProgressBarWindowViewController::receive_MeasurementOngoing()
{
    SetPhase(MEAS_PROGRESS_LBL_0, MESSAGE_MSG_MEASURING, true, MEAS_PROGRESS_LBL_10);
}

void ProgressBarWindowViewController::receive_SyncScanOngoing() { receive_PreMeasurementOngoing(); }

// SetPhase is not used here, so Stop keeps the state and text it had.
void ProgressBarWindowViewController::receive_PreMeasurementOngoing()
{
    view->setWindowTitle(QStringLiteral(" "));
    view->Description()->setText(MESSAGE_MSG_MEASURING);
}

void ProgressBarWindowViewController::receive_DarkMeasurementOngoing()
{
    SetPhase(MEAS_PROGRESS_LBL_0, DARK_MEAS_PROGRESS_LBL_0, true, DARK_MEAS_PROGRESS_LBL_3);
}

void ProgressBarWindowViewController::receive_UserCalibMeasurementOngoing()
{
    view->setWindowTitle(MEAS_PROGRESS_LBL_0);
    view->Description()->setText(MESSAGE_MSG_MEASURING);
}

void ProgressBarWindowViewController::receive_CopyToClipboardOngoing()
{
    SetPhase(COPY_PROGRESS_TITLE, COPY_PROGRESS_LBL_DESCRIPTION, true, COPY_PROGRESS_LBL_STOP_COPY);
    SetMisc(COPY_PROGRESS_LBL_1, COPY_PROGRESS_LBL_UNIT);
}

void ProgressBarWindowViewController::receive_SaveToCsvOngoing()
{
    SetPhase(SAVE_PROGRESS_TITLE, SAVE_PROGRESS_LBL_DESCRIPTION, true, SAVE_PROGRESS_LBL_STOP_SAVE);
    SetMisc(SAVE_PROGRESS_LBL_1, SAVE_PROGRESS_LBL_UNIT);
}

void ProgressBarWindowViewController::receive_ClearListOngoing()
{
    // Stop is disabled while the list is cleared and keeps its old caption, since the text passed
    // is null.
    SetPhase(CLEAR_PROGRESS_TITLE, CLEAR_PROGRESS_LBL_DESCRIPTION, false, QString());
    SetMisc(CLEAR_PROGRESS_LBL_1, CLEAR_PROGRESS_LBL_UNIT);
}

void ProgressBarWindowViewController::receive_CommunicationToInstrumentOngoing(bool showBar)
{
    SetPhase(COMM_TO_INSTRUMENT_PROGRESS_TITLE, COMM_TO_INSTRUMENT_PROGRESS_LBL_DESCRIPTION, false, QString());
    // Without a bar the misc row keeps its former label and units.
    if (showBar)
        SetMisc(COMM_TO_INSTRUMENT_PROGRESS_LBL_1, COMM_TO_INSTRUMENT_PROGRESS_LBL_UNIT);
}

// The phase texts already on the screen stay as they are.
void ProgressBarWindowViewController::receive_WaitingForMeasurementCompletion() {}

void ProgressBarWindowViewController::receive_MeasurementCancelling()
{
    // Only the description changes; after a user's stop, OnStop has already disabled the button at
    // the click.
    view->Description()->setText(MEAS_PROGRESS_LBL_DESCRIPTION_STOP_MEASUREMENT);
}

void ProgressBarWindowViewController::receive_DarkMeasurementCancelling()
{
    view->Description()->setText(MESSAGE_MSG_INFO_DARKMEAS_STOPPING);
}

// Leaves the misc row alone in the window. Only types 7 and 9 react, so the broadcast cannot
// rearrange the rows of another open type; Stop is shown for 9 and hidden for 7.
void ProgressBarWindowViewController::receive_ShowCopyProgressBarInDialog()
{
    if (currentType == 7 || currentType == 9)
        view->SetRowsVisible(false, false, false, false, true, currentType == 9);
}

// Works as for copying, with types 11 and 13, of which 13 shows Stop.
void ProgressBarWindowViewController::receive_ShowSaveProgressBarInDialog()
{
    if (currentType == 11 || currentType == 13)
        view->SetRowsVisible(false, false, false, false, true, currentType == 13);
}

// Unlike copying and saving, this does not test the type: whichever is current, the misc row alone
// remains and Stop is hidden.
void ProgressBarWindowViewController::receive_ShowClearDataProgressBarInDialog()
{
    view->SetRowsVisible(false, false, false, false, true, false);
}

void ProgressBarWindowViewController::OnStop()
{
    Log("ProgressBar user pressed Stop button", LogCategory::UserActionLog);
    // Disabled before the action goes out, so a second click sends nothing until a phase enables
    // Stop again.
    view->StopButton()->setEnabled(false);
    actionCreator->UserProgressDialogPressedStop();
}
