#include "app/DisplayCheck.h"

#include <QFileInfo>
#include <QStringList>

#include <cstring>

namespace DisplayCheck {

QString ProcessEnvironment(const char* name)
{
    return qEnvironmentVariable(name);
}

namespace {

// The platform named on the command line ("-platform name" or "--platform name"), else empty.
QString PlatformArgument(int argc, const char* const* argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return QString();
}

bool NeedsDisplay(const QString& platform)
{
    // "wayland;xcb": tried in turn. A plug-in's options follow a colon.
    const QStringList names = platform.split(u';', Qt::SkipEmptyParts);
    for (const QString& entry : names) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        if (name != QLatin1String("xcb") && !name.startsWith(QLatin1String("wayland")))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> MissingDisplay(int argc, const char* const* argv, const Environment& environment)
{
    QString platform = PlatformArgument(argc, argv);
    if (platform.isEmpty())
        platform = environment("QT_QPA_PLATFORM");
    if (!NeedsDisplay(platform))
        return std::nullopt;
    if (!environment("DISPLAY").isEmpty() || !environment("WAYLAND_DISPLAY").isEmpty())
        return std::nullopt;
    // A Wayland client without WAYLAND_DISPLAY connects to "wayland-0" in the runtime folder.
    const QString runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/wayland-0")))
        return std::nullopt;
    return QStringLiteral("cannot start without a display: neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set. "
                          "Start Lumivo in a graphical session.");
}

} // namespace DisplayCheck
