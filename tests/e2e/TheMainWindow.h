#pragma once

// The program's main window among the top-level widgets, as the end-to-end tests find it.
#include "views/MainWindowView.h"

#include <QApplication>
#include <QWidget>

// Null before the program has made its main window.
inline MainWindowView* TheMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindowView*>(widget))
            return window;
    }
    return nullptr;
}
