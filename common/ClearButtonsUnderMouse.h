#pragma once

class QWidget;

// Clears the under-mouse state of every push button below the widget, so a dialog shown again
// draws none of them hovered. A null widget is ignored.
void ClearButtonsUnderMouse(QWidget* widget);
