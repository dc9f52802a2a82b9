/*
 * Shows each channel's ID and marks the rows that differ from the device. Two maps carry the
 * state: referenceIds holds what the device has, editedIds what the user has made of it. Input in
 * a row only sends an action; the maps and the display change when the store answers through one
 * of the receive slots. Opening the dialog and a finished Apply set both maps to the same IDs and
 * clear all marks, while an update in between brings two separate maps and decides whether Apply
 * is enabled.
 */
#include "views/ChDataManagementViewController.h"

#include "app/Constants.h"
#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "common/CommonUtilLook.h"
#include "views/ChDataManagementView.h"
#include "views/TabControllerUtil.h"
#include "views/UserCalibTabController.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace {


// A channel the map lacks reads as a null text.
QString IdOf(const std::map<int, QString>& ids, int channel)
{
    // The null text means that the channel has no ID, and SetChannelId locks its row for it. An
    // empty but non-null text is an ID that happens to be blank, so the two must not be merged.
    const auto it = ids.find(channel);
    return it == ids.end() ? QString() : it->second;
}

} // namespace

ChDataManagementViewController::ChDataManagementViewController(std::shared_ptr<ChDataManagementView> v,
                                                               std::shared_ptr<StoreSignals> s,
                                                               std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), store(std::move(s)), actionCreator(std::move(a))
{
    ConnectUi();
    ConnectStore();
}

ChDataManagementViewController::~ChDataManagementViewController() = default;

// Returns null both without a view and for an unknown name, and logs a warning in either case, so
// callers need only test the result.
template <typename Widget>
Widget* ChDataManagementViewController::FindChild(const QString& name)
{
    Widget* widget = view ? view->findChild<Widget*>(name) : nullptr;
    if (!widget)
        Log(QStringLiteral("Ch Data Management cannot find ") + name, LogCategory::WarningLog);
    return widget;
}

void ChDataManagementViewController::ConnectUi()
{
    if (!view)
        return;
    for (int n = 1; n <= ChDataManagementView::channelCount; ++n) {
        if (QPushButton* button = FindChild<QPushButton>(ChannelEditButtonPrefix + QString::number(n)))
            connect(button, &QPushButton::released, this, [this, button] { OnEditPressed(button); });
        if (QLineEdit* edit = FindChild<QLineEdit>(ChannelIdEditPrefix + QString::number(n)))
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { OnChannelIdEdited(edit); });
    }
    connect(view->ApplyButton(), &QPushButton::released, this, [this] {
        if (actionCreator)
            actionCreator->UserChDataManagerDialogPressedApply();
    });
    // Rejecting the dialog and pressing Close both end in OnClose, which only sends an action;
    // hiding is left to receive_HideDialog.
    connect(view.get(), &CustomQDialog::broadcast_DialogRejected, this, &ChDataManagementViewController::OnClose);
    connect(view->CloseButton(), &QPushButton::clicked, this, &ChDataManagementViewController::OnClose);
}

void ChDataManagementViewController::ConnectStore()
{
    if (!store)
        return;
    using C = ChDataManagementViewController;
    const StoreSignals* st = store.get();
    // Queued, so the slots run later from the event loop and not inside the store's emit. This
    // matters most for receive_ShowDialog, which stays in its modal run: called directly, it would
    // hold up the emitter until the dialog is hidden.
    connect(st, &StoreSignals::broadcast_OpenChDataManagement, this, &C::receive_ShowDialog, Qt::QueuedConnection);
    connect(st, &StoreSignals::broadcast_CloseChDataManagement, this, &C::receive_HideDialog, Qt::QueuedConnection);
    connect(st, &StoreSignals::broadcast_SetBusyCursor, this, &C::receive_SetBusyCursor, Qt::QueuedConnection);
    connect(st, &StoreSignals::broadcast_UnsetCursor, this, &C::receive_UnsetCursor, Qt::QueuedConnection);
    connect(st, &StoreSignals::broadcast_UpdateChDataManagementDisplayedSettings, this,
            &C::receive_UpdateDisplayedSettings, Qt::QueuedConnection);
    connect(st, &StoreSignals::broadcast_EnableChDataManagementUi, this, &C::receive_EnableChDataManagementUi,
            Qt::QueuedConnection);
    connect(st, &StoreSignals::broadcast_ChDataManagementApplyFinished, this,
            &C::receive_ChDataManagementApplyFinished, Qt::QueuedConnection);
}

void ChDataManagementViewController::receive_ShowDialog(std::map<int, QString> deviceChannelIDs)
{
    if (!view)
        return;
    // Copied first and moved second, because the move empties the parameter. Both maps must be set
    // before ResetChannelRows, which fills the rows from referenceIds.
    referenceIds = deviceChannelIDs;
    editedIds = std::move(deviceChannelIDs);
    loadedChannels.clear();
    ResetChannelRows();
    // Done at each opening, so the dialog follows a change of the UI texts since it was last
    // shown.
    view->Retranslate();
    view->FocusDialog();
    // An earlier receive_EnableChDataManagementUi(false) may have left the dialog disabled.
    view->setEnabled(true);
    // Beside the window the user works in; with none active the dialog stays where it is.
    if (const QWidget* active = QApplication::activeWindow(); active && active != view.get()) {
        // An active window whose geometry starts at (100, 80) puts the dialog at (120, 80).
        const QRect frame = active->geometry();
        view->move(frame.left() + 20, frame.top());
    }
    // Comes last, since everything above has to be in place before the dialog appears and the call
    // lasts as long as it is shown.
    modalRun.Exec(view.get());
}

void ChDataManagementViewController::receive_HideDialog()
{
    DialogSlots::HideDialog(view.get());
}

void ChDataManagementViewController::receive_SetBusyCursor()
{
    DialogSlots::SetBusyCursor(view.get());
}

void ChDataManagementViewController::receive_UnsetCursor()
{
    DialogSlots::UnsetCursor(view.get());
}

// Takes over the device's and the edited IDs, then rebuilds every row from them, so marks from an
// earlier update do not remain.
void ChDataManagementViewController::receive_UpdateDisplayedSettings(App::InstrumentUtilityUserCalib info)
{
    if (!view)
        return;
    referenceIds = std::move(info.channelIds);
    editedIds = std::move(info.editedChannelIds);
    loadedChannels.clear();
    bool anyChanged = false;
    for (int n = 1; n <= ChDataManagementView::channelCount; ++n) {
        // Data for a channel counts as a change even if its ID stays the same: reference "A",
        // edited "A" and an entry in channelData still highlight the row and enable Apply.
        if (info.channelData.count(n) != 0)
            loadedChannels[n] = true;
        const QString reference = IdOf(referenceIds, n);
        const QString edited = IdOf(editedIds, n);
        // Null and empty texts compare equal: a deletion of a channel whose ID is empty is a change too.
        const bool changed = loadedChannels[n] || reference != edited || (!reference.isNull() && edited.isNull());
        // Collected over all rows, so one changed channel is enough to enable Apply and ten
        // unchanged ones disable it.
        anyChanged = anyChanged || changed;
        SetChannelId(n, edited);
        SetChannelHighlighted(n, changed);
    }
    view->ApplyButton()->setEnabled(anyChanged);
}

void ChDataManagementViewController::receive_EnableChDataManagementUi(bool isEnabled)
{
    if (!view)
        return;
    view->setEnabled(isEnabled);
    // Qt takes the keyboard focus from widgets that are disabled, so the dialog is given the focus
    // again after the switch.
    view->FocusDialog();
}

// The IDs now on the device become the reference and the edited state alike, which leaves no
// difference: the marks go and Apply is disabled until the next update.
void ChDataManagementViewController::receive_ChDataManagementApplyFinished(std::map<int, QString> deviceChannelIDs)
{
    referenceIds = deviceChannelIDs;
    editedIds = std::move(deviceChannelIDs);
    loadedChannels.clear();
    ResetChannelRows();
}

void ChDataManagementViewController::OnEditPressed(const QPushButton* button)
{
    bool ok = false;
    const int channel = button->property("ChannelNo").toInt(&ok);
    // The conversion fails if the button has no ChannelNo property; without this test the channel
    // would read as 0, which is no row.
    if (!ok) {
        Log("Ch Data Management user pressed Edit button Without ChannelID", LogCategory::UserActionLog);
        return;
    }
    if (actionCreator)
        actionCreator->UserChDataManagerDialogPressedEditCh(channel);
}

// Runs whenever editing ends, also when the user merely leaves the field. A valid text equal to
// the stored one therefore sends nothing.
void ChDataManagementViewController::OnChannelIdEdited(QLineEdit* edit)
{
    bool ok = false;
    const int channel = edit->property("ChannelNo").toInt(&ok);
    if (!ok) {
        Log(QStringLiteral("Ch Data Management ") + edit->objectName() + QStringLiteral(" incorrect channel information"),
            LogCategory::WarningLog);
        return;
    }
    const QString text = edit->text();
    const QString edited = IdOf(editedIds, channel);
    if (UserCalibTabController::IsValidUserCalibId(text)) {
        // The operation answers with the new edited state; the maps change only then.
        if (text != edited && actionCreator)
            actionCreator->UserInstUtilityDialogEditedUserCalibId(App::UserCalChInfo{channel, text});
        return;
    }
    if (actionCreator)
        actionCreator->UserInstUtilityDialogInputInvalidUserCalibId();
    // Puts back the last accepted ID, or a blank if the channel has none. Setting the text by code
    // does not emit editingFinished, so this does not call the handler again.
    edit->setText(edited);
}

void ChDataManagementViewController::OnClose()
{
    Log("Ch Data Management user pressed Close button", LogCategory::UserActionLog);
    if (actionCreator)
        actionCreator->UserChDataManagerDialogPressedClose();
}

void ChDataManagementViewController::SetChannelId(int channel, const QString& id)
{
    QLineEdit* edit = FindChild<QLineEdit>(ChannelIdEditPrefix + QString::number(channel));
    if (!edit)
        return;
    // The row is first locked and blanked, and a null ID leaves it that way. An empty ID goes on
    // to unlock it, so the user can type into a blank field.
    edit->setEnabled(false);
    edit->clear();
    if (id.isNull())
        return;
    edit->setEnabled(true);
    edit->setText(TabControllerUtil::SanitizeId(id));
}

void ChDataManagementViewController::SetChannelHighlighted(int channel, bool on)
{
    if (QLabel* label = FindChild<QLabel>(ChannelLabelPrefix + QString::number(channel)))
        label->setStyleSheet(on ? StyleUtil::HighlightLabelStyle() : StyleUtil::NormalLabelStyle());
}

// Shows the reference IDs without marks. It does not look at editedIds, so callers make the two
// maps equal first; otherwise a pending edit would vanish from the display but stay in the map.
void ChDataManagementViewController::ResetChannelRows()
{
    if (!view)
        return;
    for (int n = 1; n <= ChDataManagementView::channelCount; ++n) {
        SetChannelHighlighted(n, false);
        SetChannelId(n, IdOf(referenceIds, n));
        if (auto* button = view->findChild<QPushButton*>(ChannelEditButtonPrefix + QString::number(n)))
            button->setEnabled(true);
    }
    view->ApplyButton()->setEnabled(false);
}
