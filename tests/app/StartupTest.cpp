// The whole program in this process, from start-up to shutdown, with the debug log on. The exit
// operation is stood in for by a timer that ends the event loop once the first action is logged.
#include "app/AppMain.h"
#include "app/DebugLogger.h"
#include "common/CommonUtil.h"

#include "support/LogFileTexts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

std::function<void()> onApplicationCreated;

void CallHook()
{
    if (onApplicationCreated)
        onApplicationCreated();
}

// Ends the event loop with `code` once the log holds `line`, or with 99 after ten seconds.
void ExitWhenLogged(const QString& line, int code)
{
    onApplicationCreated = [line, code] {
        auto* timer = new QTimer(QCoreApplication::instance());
        auto* clock = new QElapsedTimer;
        clock->start();
        QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, line, code] {
            const bool seen = CurrentLogTexts().join(u'\n').contains(line);
            if (seen || clock->elapsed() > 10000) {
                timer->stop();
                delete clock;
                QCoreApplication::exit(seen ? code : 99);
            }
        });
        timer->start(20);
    };
}

int RunProgram(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = int(args.size());
    return RunLumivo(argc, argv.data());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(CallHook)

TEST(Startup, StartsRunsTheFirstUseCaseAndLogsItsExitCodeLast)
{
    // Only ever touch a per-user folder inside the build tree.
    ASSERT_TRUE(CommonUtil::GetAppDataPath().startsWith(QStringLiteral(LUMIVO_BINARY_DIR "/")));
    const QString debug = CommonUtil::GetAppDataPath() + QStringLiteral("debug");
    QDir(debug).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(debug));

    ExitWhenLogged(QStringLiteral("ActionType::SYSTEM_PUSH_USE_CASE"), 0);
    EXPECT_EQ(RunProgram({LUMIVO_BIN_DIR "/app_startup_tests"}), 0);
    EXPECT_FALSE(CommonUtil::GetUsUnitSwitch());

    const QStringList texts = CurrentLogTexts();
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts.first(), QStringLiteral("AppStatusLog: App Start Up"));
    EXPECT_EQ(texts.last(), QStringLiteral("AppStatusLog: App exited with code: 0"));
    // No plug-in is a loadable module beside the tests: one clear line, and start-up goes on.
    const int noPlugin = texts.indexOf(QStringLiteral("ErrorLog: No valid plugins were found."));
    const int firstAction = texts.indexOf(QStringLiteral("ActionLog: ActionLogger::process ActionType::SYSTEM_PUSH_USE_CASE"));
    EXPECT_GE(firstAction, 1) << texts.join(u'\n').toStdString();
    if (noPlugin >= 0) {
        EXPECT_LT(noPlugin, firstAction);
    }
    EXPECT_EQ(texts.count(QStringLiteral("AppStatusLog: App exited with code: 0")), 1);
}
