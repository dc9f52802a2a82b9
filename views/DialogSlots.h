#pragma once

class QDialog;
class QWidget;

// What the store's hide and cursor signals do to any dialog; every dialog controller's slots of
// those signals call these. A null view is ignored.
namespace DialogSlots {

void HideDialog(QWidget* view);
// Busy cursor on the view, only while it is visible.
void SetBusyCursor(QWidget* view);
// The view's own cursor again, only while it is visible.
void UnsetCursor(QWidget* view);

} // namespace DialogSlots

// The modal run of one dialog, started by its controller's show slot. A show signal that arrives
// during a run starts no second one.
class ModalRun {
public:
    // Runs dialog->exec() and returns when the dialog is hidden; the result code is not kept. During
    // a run it returns at once, showing the dialog again (modal) if it has just been hidden.
    void Exec(QDialog* dialog);
    bool IsRunning() const { return depth > 0; }

private:
    int depth = 0;
};
