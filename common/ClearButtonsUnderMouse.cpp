/*
 * Resets the hover attribute on push buttons at any depth below a widget, since findChildren
 * searches recursively.
 */
#include "common/ClearButtonsUnderMouse.h"

#include <QPushButton>
#include <QWidget>

void ClearButtonsUnderMouse(QWidget* widget)
{
    if (!widget)
        return;
    for (QPushButton* button : widget->findChildren<QPushButton*>())
        button->setAttribute(Qt::WA_UnderMouse, false);
}
