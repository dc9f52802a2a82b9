// The display looked for before the application object is made: which platforms need one, and
// which variables name one.
#include "app/DisplayCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <vector>

namespace {

// One row of the table. Empty `arguments` stand for a bare program name, a variable absent from
// `environment` reads as unset, and `missing` is the expected verdict, not the text of the answer.
struct DisplayCase {
    const char* what;
    std::vector<const char*> arguments;
    QMap<QString, QString> environment;
    bool missing;
};

TEST(DisplayCheck, ADisplayIsMissingOnlyWhereThePlatformNeedsOneAndNoneIsNamed)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QTemporaryDir waylandRuntime;
    ASSERT_TRUE(waylandRuntime.isValid());
    // Wayland clients fall back to the name wayland-0 when WAYLAND_DISPLAY is unset. A plain empty
    // file takes the socket's place, so the row for the default display passes only if the file's
    // presence is enough.
    QFile socket(waylandRuntime.filePath(QStringLiteral("wayland-0")));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();
    const QString noWayland = runtime.path();
    const QString wayland = waylandRuntime.path();

    // The rows also fix precedence and lists: "xcb;offscreen" needs no display because one entry
    // can do without, while "wayland;xcb" has no such entry. A trailing -platform without a value
    // leaves the variable's "offscreen" in force.
    const DisplayCase cases[] = {
        {"nothing set: X11 by default", {}, {}, true},
        {"an empty runtime folder", {}, {{"XDG_RUNTIME_DIR", noWayland}}, true},
        {"X11 display", {}, {{"DISPLAY", ":0"}}, false},
        {"Wayland display", {}, {{"WAYLAND_DISPLAY", "wayland-1"}}, false},
        {"Wayland's default display", {}, {{"XDG_RUNTIME_DIR", wayland}}, false},
        {"xcb asked for, no display", {}, {{"QT_QPA_PLATFORM", "xcb"}}, true},
        {"wayland then xcb, no display", {}, {{"QT_QPA_PLATFORM", "wayland;xcb"}}, true},
        {"wayland-egl", {}, {{"QT_QPA_PLATFORM", "wayland-egl"}}, true},
        {"xcb with options", {}, {{"QT_QPA_PLATFORM", "xcb:nograb"}}, true},
        {"offscreen needs none", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, false},
        {"a list with offscreen", {}, {{"QT_QPA_PLATFORM", "xcb;offscreen"}}, false},
        {"vnc needs none", {}, {{"QT_QPA_PLATFORM", "vnc"}}, false},
        {"-platform before the variable", {"Lumivo", "-platform", "offscreen"}, {{"QT_QPA_PLATFORM", "xcb"}}, false},
        {"--platform xcb", {"Lumivo", "--platform", "xcb"}, {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {"-platform without its value", {"Lumivo", "-platform"}, {{"QT_QPA_PLATFORM", "offscreen"}}, false},
        {"other arguments", {"Lumivo", "/u"}, {}, true},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, as the row is const and the program name may have to be added. The array has no
        // closing null pointer, so the count passed along is its only bound.
        std::vector<const char*> argv = c.arguments;
        if (argv.empty())
            argv.push_back("Lumivo");
        // QMap::value gives a null string for a name that is not in the row, so the real
        // environment of the test run cannot change a verdict.
        const auto environment = [&](const char* name) { return c.environment.value(QString::fromLatin1(name)); };
        const std::optional<QString> missing = DisplayCheck::MissingDisplay(int(argv.size()), argv.data(), environment);
        EXPECT_EQ(missing.has_value(), c.missing);
        if (missing) {
            EXPECT_TRUE(missing->contains(QLatin1String("DISPLAY"))) << missing->toStdString();
            EXPECT_TRUE(missing->contains(QLatin1String("WAYLAND_DISPLAY"))) << missing->toStdString();
        }
    }
}

} // namespace
