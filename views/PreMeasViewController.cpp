/*
 * Keeps a copy of the pre-measurement model in step with the dialog's two combo boxes. The store's
 * signals bring a model, Load copies it and sets up the boxes, and each later change of a box is
 * written back into the copy. OK sends that copy as an action and Cancel sends only an action; the
 * dialog stays open until the store's close signal arrives.
 */
#include "views/PreMeasViewController.h"

#include "app/IActionCreator.h"
#include "app/StoreSignals.h"
#include "common/widgets/CustomInputWidgets.h"
#include "common/widgets/TableWidgets.h"
#include "views/DialogSlots.h"
#include "views/PreMeasView.h"
#include "views/TabControllerUtil.h"

#include <QListView>
#include <QStandardItemModel>
#include <QTimer>

#include <utility>

namespace {

// The current item's data as the enum, 0 when there is none or it does not convert.
template <typename Enum>
int CurrentValue(const QComboBox* box)
{
    const QVariant data = box->currentData(Qt::UserRole);
    if (!data.isValid() || !data.canConvert<Enum>())
        return 0;
    return static_cast<int>(data.value<Enum>());
}

} // namespace

PreMeasViewController::PreMeasViewController(std::shared_ptr<PreMeasView> view, std::shared_ptr<StoreSignals> store,
                                             std::shared_ptr<IActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
    PreMeasView* v = this->view.get();
    StoreSignals* s = this->store.get();
    using C = PreMeasViewController;
    // Queued slots run from the event loop after the emitter has returned, so a click or store
    // signal never runs a handler in the middle of its sender's code. Their arguments are copied,
    // which requires types known to Qt's meta-type system.
    const auto q = Qt::QueuedConnection;
    // Rejecting the dialog takes the same path as the Cancel button.
    connect(v, &CustomQDialog::broadcast_DialogRejected, this, &C::OnCancel, q);
    connect(v->CancelButton(), &QPushButton::released, this, &C::OnCancel, q);
    connect(v->OkButton(), &QPushButton::released, this, &C::OnOk, q);
    connect(s, &StoreSignals::broadcast_OpenPreMeas, this, &C::receive_ShowDialog, q);
    connect(s, &StoreSignals::broadcast_ClosePreMeas, this, &C::receive_HideDialog, q);
    connect(s, &StoreSignals::broadcast_ReloadPreMeas, this, &C::receive_ReloadDialog, q);
    connect(s, &StoreSignals::broadcast_SetBusyCursor, this, &C::receive_SetBusyCursor, q);
    connect(s, &StoreSignals::broadcast_UnsetCursor, this, &C::receive_UnsetCursor, q);
    // The colour windows it opens go behind the shown dialog, which the user answers first: raised once
    // the colour window's controller has shown them, whichever slot runs first.
    connect(s, &StoreSignals::broadcast_OpenColorWindow, this, [this] {
        QTimer::singleShot(0, this, [this] {
            PreMeasView* const dialog = this->view.get();
            // Tested when the timer fires, because the dialog may have been hidden since the
            // signal came.
            if (!dialog->isVisible())
                return;
            dialog->raise();
            dialog->activateWindow();
        });
    }, q);
    // These two are not queued: the model is updated within the index change itself, so a queued
    // OK finds the latest choice in it.
    connect(v->SpeedModeCombo(), &QComboBox::currentIndexChanged, this, &C::OnSpeedModeChanged);
    connect(v->InNdCombo(), &QComboBox::currentIndexChanged, this, &C::OnInNdChanged);
}

PreMeasViewController::~PreMeasViewController() = default;

// The model is assigned first because an index change while the boxes are being filled runs the
// handlers, which write into it. The selection is therefore read from the settings argument, which
// those writes do not touch, and not from the model.
void PreMeasViewController::Load(const App::PreMeasModel& settings)
{
    model = settings;
    FillComboBoxes(settings);
    SelectCurrentSettings(settings.conditions.measSettings);
}

void PreMeasViewController::receive_ShowDialog(App::PreMeasModel settings)
{
    Load(settings);
    // Undoes a disabled state that an earlier reload may have left behind.
    view->setEnabled(true);
    view->UpdateTexts();
    view->FocusDialog();
    view->open();
}

void PreMeasViewController::receive_HideDialog() { DialogSlots::HideDialog(view.get()); }

// Replaces the values and the enabled state only; it neither opens nor raises the dialog.
void PreMeasViewController::receive_ReloadDialog(App::PreMeasModel settings, bool enableUI)
{
    Load(settings);
    view->setEnabled(enableUI);
}

void PreMeasViewController::receive_SetBusyCursor() { DialogSlots::SetBusyCursor(view.get()); }

void PreMeasViewController::receive_UnsetCursor() { DialogSlots::UnsetCursor(view.get()); }

void PreMeasViewController::FillComboBoxes(const App::PreMeasModel& settings)
{
    TabControllerUtil::PopulateComboBox(view->SpeedModeCombo(), settings.supportedSettings.speedModes);
    TabControllerUtil::PopulateComboBox(view->InNdCombo(), settings.supportedSettings.inNdFilters);
}

// The integers are wrapped as the enum types that CurrentValue converts back, so item data,
// selection and reading must agree on the type.
void PreMeasViewController::SelectCurrentSettings(const App::MeasConditions& conditions)
{
    TabControllerUtil::SelectComboBoxItemByData(
        view->SpeedModeCombo(), QVariant::fromValue(static_cast<App::SpeedMode>(conditions.speedMode.value)));
    TabControllerUtil::SelectComboBoxItemByData(
        view->InNdCombo(), QVariant::fromValue(static_cast<App::BuiltInNDMode>(conditions.inNdFilter.value)));
}

// The model must take the new speed mode first, since UpdateInNdRows reads it from there and not
// from the combo box.
void PreMeasViewController::OnSpeedModeChanged()
{
    model.conditions.measSettings.speedMode.value = CurrentValue<App::SpeedMode>(view->SpeedModeCombo());
    UpdateInNdRows();
}

void PreMeasViewController::OnInNdChanged()
{
    model.conditions.measSettings.inNdFilter.value = CurrentValue<App::BuiltInNDMode>(view->InNdCombo());
}

void PreMeasViewController::UpdateInNdRows()
{
    QComboBox* box = view->InNdCombo();
    // Either cast gives null if the box uses another kind of view or model; the loop then skips
    // that half of the work.
    auto* list = qobject_cast<QListView*>(box->view());
    auto* items = qobject_cast<QStandardItemModel*>(box->model());
    const bool manual = model.conditions.measSettings.speedMode.value == static_cast<int>(App::SpeedMode::Manual);
    for (int row = 0; row < box->count(); ++row) {
        const int value = box->itemData(row, Qt::UserRole).toInt();
        // Under Manual the rows Off, One and Two remain; under another speed mode Auto joins them.
        // A row with a value outside these four is hidden in either case.
        const bool allowed = value == static_cast<int>(App::BuiltInNDMode::Off) ||
                             value == static_cast<int>(App::BuiltInNDMode::One) ||
                             value == static_cast<int>(App::BuiltInNDMode::Two) ||
                             (!manual && value == static_cast<int>(App::BuiltInNDMode::Auto));
        if (list != nullptr)
            list->setRowHidden(row, !allowed);
        // Hiding a row only takes it out of the popup list. QComboBox also skips disabled items
        // when keys or the wheel change the selection, so both are needed.
        if (items != nullptr && items->item(row) != nullptr)
            items->item(row)->setEnabled(allowed);
    }
}

// Sends the model as loaded, with only the speed mode and IN-ND replaced by what the boxes held at
// their last change.
void PreMeasViewController::OnOk()
{
    const App::PreMeasModel copy = model;
    actionCreator->UserPremeasDialogPressedOkButton(copy);
}

void PreMeasViewController::OnCancel() { actionCreator->UserPremeasDialogPressedCancelButton(); }
