/*
 * Show events caught by the event filter arm the cursor, and Set and Unset then work as a pair
 * behind one flag, so repeated calls of either keep Qt's override-cursor stack balanced.
 */
#include "views/BusyCursor.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void BusyCursor::Watch(QWidget* watched)
{
    if (window || !watched)
        return;
    window = watched;
    shown = watched->isVisible();
    watched->installEventFilter(this);
}

BusyCursor::~BusyCursor()
{
    Unset();
}

bool BusyCursor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window && event->type() == QEvent::Show)
        shown = true;
    return false;
}

void BusyCursor::Set()
{
    if (!window || !shown || pushed)
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    window->setCursor(Qt::BusyCursor);
    pushed = true;
}

void BusyCursor::Unset()
{
    if (!pushed)
        return;
    QApplication::restoreOverrideCursor();
    // The window may be destroyed before the cursor is restored, which leaves the QPointer null.
    if (window)
        window->unsetCursor();
    pushed = false;
}
