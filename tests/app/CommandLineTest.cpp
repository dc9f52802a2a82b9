// The program as a command on the PATH: --help and --version answer on standard output and end with
// 0; neither opens a window (the display given is served by nobody), makes the per-user folder,
// writes the debug log or looks for an instrument (which would say on standard error that
// VQX_SYSROOT is in effect).
#include "UnservedDisplay.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

struct Case {
    QStringList arguments;
    int code;
    const char* output;       // what standard output begins with ("" for nothing at all)
    const char* errorOutput;  // what standard error begins with ("" for nothing at all)
};

class CommandLine : public testing::TestWithParam<Case> {};

TEST_P(CommandLine, AnswersWithoutStarting)
{
    const Case& c = GetParam();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    UseUnservedDisplay(env);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // The debug log is on: a start writes "App Start Up" to it first.
    const QString debugFolder = home.filePath(QStringLiteral("data/VARENTO/Lumivo/debug"));
    ASSERT_TRUE(QDir().mkpath(debugFolder));
    // A device tree that would be read, and said to be in effect, by a start.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("sysroot/dev"))));
    env.insert(QStringLiteral("VQX_SYSROOT"), home.filePath(QStringLiteral("sysroot")));

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LUMIVO_BIN_DIR "/Lumivo"), c.arguments);
    ASSERT_TRUE(process.waitForFinished(60000)) << "still running: it started";
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const QString errorOutput = QString::fromUtf8(process.readAllStandardError());

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.code) << errorOutput.toStdString();
    const auto expectBegins = [](const QString& text, const char* begin) {
        if (*begin == '\0')
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        else
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(begin))) << text.toStdString();
    };
    expectBegins(output, c.output);
    expectBegins(errorOutput, c.errorOutput);
    EXPECT_TRUE(QDir(debugFolder).isEmpty()) << "the debug log was written";
}

// On a first use, with no per-user folder yet: an answer makes none.
TEST_P(CommandLine, LeavesNoPerUserFolderInAFreshHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    UseUnservedDisplay(env);
    const QString data = home.filePath(QStringLiteral("data"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LUMIVO_BIN_DIR "/Lumivo"), GetParam().arguments);
    ASSERT_TRUE(process.waitForFinished(60000)) << "still running: it started";

    EXPECT_EQ(process.exitCode(), GetParam().code);
    EXPECT_FALSE(QFileInfo::exists(data)) << "a folder was made under XDG_DATA_HOME";
}

const char* const Usage = "Usage: Lumivo [/u] [Qt options]\n";

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    testing::Values(Case{{QStringLiteral("--version")}, 0, "Lumivo " LUMIVO_VERSION_TEXT "\n", ""},
                    Case{{QStringLiteral("--help")}, 0, Usage, ""},
                    Case{{QStringLiteral("-h")}, 0, Usage, ""},
                    // The first information option answers, after the program's and Qt's own.
                    Case{{QStringLiteral("/u"), QStringLiteral("-platform"), QStringLiteral("offscreen"),
                          QStringLiteral("--style=fusion"), QStringLiteral("--version"), QStringLiteral("--help")},
                         0, "Lumivo " LUMIVO_VERSION_TEXT "\n", ""},
                    // Arguments the program does not read are passed over, as at a start.
                    Case{{QStringLiteral("--frobnicate"), QStringLiteral("-v"), QStringLiteral("--help")}, 0, Usage, ""}));

} // namespace
