/*
 * Keeps one colour window in step with the store's broadcasts and copes with that window being
 * destroyed or replaced. The store connections are made once in the constructor, while the view's
 * own signal is connected in ConnectViewSignals, again for each new view that RecreateView makes.
 * The slots check for a view before using it, and receive_ShowDialog makes one when it is gone.
 * The saved state is handed to each re-creation.
 */
#include "views/SyncScanColorWindowViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "views/ColorWindowReparenting.h"
#include "views/ColorWindowView.h"

#include <QApplication>

#include <utility>

SyncScanColorWindowViewController::SyncScanColorWindowViewController(std::shared_ptr<ColorWindowView> view,
                                                                     std::shared_ptr<StoreSignals> store,
                                                                     std::shared_ptr<IActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
    ConnectViewSignals();
    // The parameter of the same name was moved from and is empty by now, so the member has to be
    // reached through this.
    StoreSignals* s = this->store.get();
    using C = SyncScanColorWindowViewController;
    const auto queued = Qt::QueuedConnection;
    connect(s, &StoreSignals::broadcast_SyncScanOpenColorWindow, this, &C::receive_ShowDialog, queued);
    connect(s, &StoreSignals::broadcast_SyncScanCloseColorWindow, this, &C::receive_HideDialog, queued);
    connect(s, &StoreSignals::broadcast_DisplayLanguageChanged, this, &C::receive_DisplayLanguageChanged, queued);
    connect(s, &StoreSignals::broadcast_SyncScanColorWindowUpdateParent, this,
            &C::receive_UpdateParentToTopmostDialog, queued);
    connect(s, &StoreSignals::broadcast_SyncScanColorWindowUpdateCloseButtonEnabled, this,
            &C::receive_UpdateCloseButtonEnabled, queued);
}

SyncScanColorWindowViewController::~SyncScanColorWindowViewController() = default;

void SyncScanColorWindowViewController::ConnectViewSignals()
{
    connect(view.get(), &CustomQDialog::broadcast_DialogRejected, this, &SyncScanColorWindowViewController::OnClose,
            Qt::DirectConnection);
}

void SyncScanColorWindowViewController::OnClose()
{
    Log("SyncScanColorWindow user pressed Close button", LogCategory::UserActionLog);
    actionCreator->UserColorWindowDialogPressedCloseButton();
}

void SyncScanColorWindowViewController::receive_ShowDialog(QColor color)
{
    // A view that its parent took with it comes back top-level, with its last state.
    if (!view)
        RecreateView(nullptr);
    // Each opening starts with closing allowed, so a ban left from an earlier scan does not carry
    // over.
    view->SetCloseEnabled(true);
    view->SetColor(color);
    // Only the first opening places the window; later ones leave it where it was. Without an
    // active window it is not moved, and the first opening still counts as done.
    if (firstShow) {
        if (const QWidget* active = QApplication::activeWindow()) {
            const QRect g = active->geometry();
            // For an active window at x 0 with width 900, right() is 899 and 900 / 4.5 is 200, so
            // the window goes to x 699, near the right edge and level with the top.
            view->move(static_cast<int>(g.right() - g.width() / 4.5), g.top());
        }
    }
    // showNormal would take a maximized window out of that state.
    if (view->isMaximized())
        view->showMaximized();
    else
        view->showNormal();
    firstShow = false;
}

void SyncScanColorWindowViewController::receive_HideDialog()
{
    if (view)
        view->hide();
}

void SyncScanColorWindowViewController::receive_DisplayLanguageChanged(App::Language)
{
    if (!view)
        return;
    view->SetTitle();
    view->FocusDialog();
}

void SyncScanColorWindowViewController::receive_UpdateParentToTopmostDialog()
{
    QWidget* active = QApplication::activeWindow();
    // The colour window may itself be the active one and must not become its own parent.
    if (!view || active == view.get())
        return;
    ColorWindowReparenting::ReparentOne(view, [this, active] { return RecreateView(active); }, saved.windowState);
}

void SyncScanColorWindowViewController::receive_UpdateCloseButtonEnabled(bool isEnabled)
{
    if (view)
        view->SetCloseEnabled(isEnabled);
}

bool SyncScanColorWindowViewController::RecreateView(QWidget* parent)
{
    // False means that the old view stays with its connection; connecting again would make OnClose
    // run twice for one close.
    if (!ColorWindowReparenting::RecreateColorWindow(view, parent, saved, this))
        return false;
    ConnectViewSignals();
    return true;
}
