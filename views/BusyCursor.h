#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// A window's busy cursor: the application override cursor pushed once at most and restored only
// by its own push, whatever the window's visibility in between. Nothing happens before the window
// has first been shown, nor without a window. A cursor still pushed is restored when the object goes.
class BusyCursor : public QObject {
public:
    BusyCursor() = default;
    ~BusyCursor() override;
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // The window whose showing enables the cursor and which shows it; set once, before the cursor
    // is first set.
    void Watch(QWidget* window);

    void Set();
    void Unset();
    bool IsPushed() const { return pushed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window;
    bool shown = false;
    bool pushed = false;
};
