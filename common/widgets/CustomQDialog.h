#pragma once

#include <QDialog>
#include <QGraphicsEffect>

class QWidget;

// Dims a dialog while another modal window blocks it.
class OverlayEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit OverlayEffect(QObject* parent = nullptr);

protected:
    void draw(QPainter* painter) override;
};

// Base of every dialog view. Escape and the window's close button only emit
// broadcast_DialogRejected (the controller decides whether to close); Return and Enter never close
// the dialog nor trigger a default button.
class CustomQDialog : public QDialog {
    Q_OBJECT

public:
    explicit CustomQDialog(QWidget* parent = nullptr);

    // Installs the dimming effect once and gives the dialog the focus. Call after building the form.
    void InstallOverlayEffect();
    virtual void FocusDialog();

    void reject() override;

signals:
    void broadcast_DialogRejected();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

namespace CommonUtil {

// Clears the hover state of every push button below widget, so a re-shown dialog shows none hovered.
void ClearButtonHoverState(QWidget* widget);

} // namespace CommonUtil
