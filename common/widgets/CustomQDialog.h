#pragma once

#include <QDialog>
#include <QGraphicsEffect>
#include <QPointer>

class QWidget;

// Dims a dialog while another modal window blocks it.
class OverlayEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit OverlayEffect(QObject* parent = nullptr);

    // Gives the widget a disabled overlay, owned by it, unless it has a graphics effect already.
    static void InstallDisabled(QWidget* widget);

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

    // Makes the parent remembered by DetachFromParent the dialog's parent again, keeping the window
    // flags, so later openings are modal to it. Nothing when none is remembered or it is the parent.
    void RestoreParent();

    void reject() override;

signals:
    void broadcast_DialogRejected();

protected:
    // Remembers the parent and makes the dialog a top-level window (flags kept) until RestoreParent.
    void DetachFromParent();

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The window a detached dialog belongs to: the active one, else the remembered parent's.
    QWidget* Owner() const;

    QPointer<QWidget> storedParent;
};
