#pragma once

#include <QDialog>
#include <QPointer>

class QWidget;

// Dims a window while another modal window blocks it: a translucent child laid over the whole
// window, above every other child, so that whatever repaints under it while dimmed is dimmed too.
class OverlayEffect : public QWidget {
    Q_OBJECT

public:
    explicit OverlayEffect(QWidget* window);

    // Gives the widget an undimmed overlay, owned by it, unless it has one already.
    static void InstallDisabled(QWidget* widget);
    // The widget's overlay, or nullptr.
    static OverlayEffect* Of(const QWidget* widget);
    // Dims or undims the widget the overlay belongs to; nothing for a widget without one.
    static void SetDimmed(QWidget* widget, bool dimmed);

    void SetDimmed(bool dimmed);
    bool IsDimmed() const { return !isHidden(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// Base of every dialog view. Escape and the window's close button only emit
// broadcast_DialogRejected (the controller decides whether to close); Return and Enter never close
// the dialog nor trigger a default button.
class CustomQDialog : public QDialog {
    Q_OBJECT

public:
    explicit CustomQDialog(QWidget* parent = nullptr);

    // Installs the dimming overlay once and gives the dialog the focus. Call after building the form.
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
