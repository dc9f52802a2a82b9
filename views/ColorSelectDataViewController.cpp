/*
 * Links the store's signals to the dialog and the dialog's close requests to the action creator.
 * Store signals are queued, so their slots run later from the event loop with copied arguments,
 * while the dialog's own signals call OnClose directly. Closing is a round trip: OnClose only
 * reports, and the window is hidden when the store emits broadcast_CloseColorSelectData.
 */
#include "views/ColorSelectDataViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "common/widgets/TableWidgets.h"
#include "views/ColorSelectDataView.h"
#include "views/DialogSlots.h"

#include <utility>

ColorSelectDataViewController::ColorSelectDataViewController(std::shared_ptr<ColorSelectDataView> view,
                                                             std::shared_ptr<StoreSignals> store,
                                                             std::shared_ptr<IActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
    // The parameters hide the members of the same name and are null after the moves above, so the
    // members are reached through this->.
    ColorSelectDataView* v = this->view.get();
    StoreSignals* s = this->store.get();
    using C = ColorSelectDataViewController;
    const auto queued = Qt::QueuedConnection;
    connect(v, &CustomQDialog::broadcast_DialogRejected, this, &C::OnClose, Qt::DirectConnection);
    connect(v->ui->m_btnColorSelectDataClose, &QPushButton::released, this, &C::OnClose, Qt::DirectConnection);
    connect(s, &StoreSignals::broadcast_OpenColorSelectData, this, &C::receive_ShowDialog, queued);
    connect(s, &StoreSignals::broadcast_CloseColorSelectData, this, &C::receive_HideDialog, queued);
    connect(s, &StoreSignals::broadcast_CurrentDataUpdated, this, &C::receive_UpdateFields, queued);
    connect(s, &StoreSignals::broadcast_DisplayLanguageChanged, this, &C::receive_DisplayLanguageChanged, queued);
}

ColorSelectDataViewController::~ColorSelectDataViewController() = default;

void ColorSelectDataViewController::receive_ShowDialog()
{
    view->FocusDialog();
    // show() returns at once; no modal loop runs here.
    view->show();
}

void ColorSelectDataViewController::receive_HideDialog() { DialogSlots::HideDialog(view.get()); }

void ColorSelectDataViewController::receive_UpdateFields(App::CurrentDataPayload displayValues)
{
    // Entry 0 of each list fills row 1 and entry 2 fills row 3, so each list must hold at least
    // three entries.
    const auto& n = displayValues.names;
    const auto& v = displayValues.values;
    const auto& u = displayValues.units;
    view->SetFields(n[0], v[0], u[0], n[1], v[1], u[1], n[2], v[2], u[2]);
}

// The language value itself is not used. The rows keep their texts until the next
// broadcast_CurrentDataUpdated.
void ColorSelectDataViewController::receive_DisplayLanguageChanged(App::Language)
{
    view->Retranslate();
    view->FocusDialog();
}

// Serves both the button and the dialog's rejection, so the log names the Close button in either
// case.
void ColorSelectDataViewController::OnClose()
{
    Log("ColorSelectData user pressed Close button", LogCategory::UserActionLog);
    actionCreator->UserColorSelectDataDialogPressedCloseButton();
}
