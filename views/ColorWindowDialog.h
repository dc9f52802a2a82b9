#pragma once

#include "common/widgets/CustomQDialog.h"

// What the colour window and its setting dialog share: they stay usable while their parent is
// disabled (a blocked main window), and Esc and the title-bar close are reported only while
// closing is enabled; neither closes itself.
class ColorWindowDialog : public CustomQDialog {
    Q_OBJECT

public:
    explicit ColorWindowDialog(QWidget* parent);

    bool IsCloseEnabled() const { return closeEnabled; }
    virtual void SetCloseEnabled(bool enabled) { closeEnabled = enabled; }
    // Hides the window and frees its native window, before the controller lets go of it.
    void DestroyNativeWindow();

    void reject() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    bool closeEnabled = true;
};
