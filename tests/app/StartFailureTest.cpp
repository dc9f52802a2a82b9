// The built program started where it cannot go on as it should: it says why on standard error, and
// a start that cannot reach a display ends with a code of its own instead of an abort.
#include "UnservedDisplay.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <unistd.h>

#include <csignal>

namespace {

const QString ProgramFolder = QStringLiteral(LUMIVO_BIN_DIR);

// The environment of a start with its own per-user, runtime and lock folders under `home`.
QProcessEnvironment StartEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"data", "config", "run", "lock", "sysroot"})
        QDir().mkpath(home + u'/' + QLatin1StringView(folder));
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("VQX_LOCKDIR"), home + QStringLiteral("/lock"));
    env.insert(QStringLiteral("VQX_SYSROOT"), home + QStringLiteral("/sysroot")); // no instrument
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

struct ProgramRun {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QString standardError;
};

// Starts `program` and reads its standard error until it ends or holds `expected`; a program still
// running then (it waits on a box) is ended. Bounded, as a loaded machine may be slow to start it.
ProgramRun StartAndRead(const QString& program, const QProcessEnvironment& env, const QString& expected)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.start();
    ProgramRun run;
    if (!process.waitForStarted(60000)) {
        run.standardError = QStringLiteral("could not start %1").arg(program);
        return run;
    }
    QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
        if (process.waitForFinished(100)) {
            run.finished = true;
            break;
        }
        run.standardError += QString::fromLocal8Bit(process.readAllStandardError());
        if (!expected.isEmpty() && run.standardError.contains(expected))
            break;
    }
    if (!run.finished) {
        process.kill();
        process.waitForFinished(30000);
    }
    run.standardError += QString::fromLocal8Bit(process.readAllStandardError());
    run.status = process.exitStatus();
    run.code = process.exitCode();
    return run;
}

TEST(StartFailure, NoDisplaySaysWhyAndExitsWithItsOwnCode)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = StartEnvironment(home.path());
    const int number = UseUnservedDisplay(env);

    const ProgramRun run = StartAndRead(ProgramFolder + QStringLiteral("/Lumivo"), env, QString());

    ASSERT_TRUE(run.finished) << run.standardError.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit) << "ended by a signal: " << run.code;
    EXPECT_EQ(run.code, 2);
    // The program's own line first, with the platform plug-in's reason; Qt's advice to reinstall,
    // if it gives one, after it.
    const QString first = QStringLiteral("Lumivo could not start: could not connect to display :%1 (qt.qpa.xcb).\n").arg(number);
    EXPECT_TRUE(run.standardError.startsWith(first)) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("qt.qpa.xcb: could not connect to display :%1").arg(number)))
        << run.standardError.toStdString();
    const qsizetype reinstall = run.standardError.indexOf(QStringLiteral("Reinstalling"));
    EXPECT_TRUE(reinstall < 0 || reinstall > first.size()) << run.standardError.toStdString();
}

// With no display named at all, the first line says so, before Qt's platform plug-in is loaded
// (whose last word would be to reinstall the program).
TEST(StartFailure, NoDisplayNamedIsTheFirstLine)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = StartEnvironment(home.path());
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));

    const ProgramRun run = StartAndRead(ProgramFolder + QStringLiteral("/Lumivo"), env, QString());

    ASSERT_TRUE(run.finished) << run.standardError.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit) << "ended by a signal: " << run.code;
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.standardError.startsWith(QStringLiteral("Lumivo: cannot start without a display: neither DISPLAY (X11) "
                                                            "nor WAYLAND_DISPLAY (Wayland) is set.")))
        << run.standardError.toStdString();
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("Reinstalling"))) << run.standardError.toStdString();
}

TEST(StartFailure, PerUserFolderThatCannotBeMadeIsNamed)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = StartEnvironment(home.path());
    // Below a plain file no folder can be made, whoever runs the test.
    const QString file = home.path() + QStringLiteral("/file");
    QFile blocker(file);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    env.insert(QStringLiteral("XDG_DATA_HOME"), file + QStringLiteral("/data"));

    const QString expected = QStringLiteral("Lumivo: cannot create the per-user folder \"%1/data/VARENTO/Lumivo/\"").arg(file);
    const ProgramRun run = StartAndRead(ProgramFolder + QStringLiteral("/Lumivo"), env, expected);

    EXPECT_TRUE(run.standardError.contains(expected)) << run.standardError.toStdString();
}

TEST(StartFailure, ProgramFolderWithoutPlugInsIsNamed)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment env = StartEnvironment(home.path());
    // The program and its libraries, without the instrument plug-ins.
    const QString folder = home.path() + QStringLiteral("/program");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir built(ProgramFolder);
    QStringList copied{QStringLiteral("Lumivo")};
    for (const QString& library : built.entryList({QStringLiteral("lib*.so*")}, QDir::Files))
        if (!library.contains(QStringLiteral("Plugin")))
            copied << library;
    for (const QString& name : copied)
        ASSERT_TRUE(QFile::copy(built.filePath(name), folder + u'/' + name)) << name.toStdString();

    const QString expected =
        QStringLiteral("Lumivo: no instrument plug-in could be loaded from \"%1\": it holds no usable instrument plug-in.").arg(folder);
    const ProgramRun run = StartAndRead(folder + QStringLiteral("/Lumivo"), env, expected);

    EXPECT_TRUE(run.standardError.contains(expected)) << run.standardError.toStdString();
}

// Without $XDG_RUNTIME_DIR, a name another user put first where the runtime folder goes (here a
// file): the start says so and which folder of the user's own it uses instead.
TEST(StartFailure, PlantedRuntimeFolderIsNamedWithTheFolderUsedInstead)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = StartEnvironment(home.path());
    const QString tmp = home.path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    const QString planted = tmp + QStringLiteral("/lumivo-") + QString::number(::geteuid());
    QFile file(planted);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("VQX_LOCKDIR"));
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));

    const QString expected = QStringLiteral("the folder \"%1\" is not this user's private folder (not a folder): "
                                            "using \"%2/cache/lumivo-runtime\" instead.")
                                 .arg(planted, home.path());
    const ProgramRun run = StartAndRead(ProgramFolder + QStringLiteral("/Lumivo"), env, expected);

    EXPECT_TRUE(run.standardError.contains(expected)) << run.standardError.toStdString();
}

} // namespace
