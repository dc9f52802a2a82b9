/*
 * Replaces a colour window whose parent differs by a new one, carrying its state across in
 * `saved`.
 */
#include "views/ColorWindowReparenting.h"

#include "views/ColorWindowView.h"

namespace ColorWindowReparenting {

bool RecreateColorWindow(GuardedView<ColorWindowView>& view, QWidget* parent, SavedColorWindow& saved,
                         QObject* receiver)
{
    if (view && view->parentWidget() != parent) {
        // Everything is read before the native window is destroyed and the view released.
        saved.windowState = static_cast<int>(view->windowState());
        saved.geometry = view->saveGeometry();
        saved.framelessGeometry = view->GetSavedGeometry();
        saved.color = view->GetColor();
        saved.fullScreenMode = view->IsFullScreenMode();
        saved.closeEnabled = view->IsCloseEnabled();
        // Cut first, so that nothing the old view emits while going reaches the receiver.
        Disconnect(view.get(), receiver);
        view->DestroyNativeWindow();
        view.reset();
    }
    if (view)
        return false;
    view = GuardedView<ColorWindowView>::Make(parent);
    // Without an old view, `saved` applies as the caller passed it.
    view->SetColor(saved.color);
    view->SetFullScreenMode(saved.fullScreenMode, false);
    view->SetCloseEnabled(saved.closeEnabled);
    view->restoreGeometry(saved.geometry);
    return true;
}

} // namespace ColorWindowReparenting
