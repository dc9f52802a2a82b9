#pragma once

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>

// Points `env` at an X display nobody serves (no socket of that number exists), on the xcb
// platform and without Wayland; answers the display's number.
inline int UseUnservedDisplay(QProcessEnvironment& env)
{
    int number = 9876;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(number));
    env.remove(QStringLiteral("XAUTHORITY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return number;
}
