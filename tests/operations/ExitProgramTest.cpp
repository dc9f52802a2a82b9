// The whole program in this process, without instruments: start-up reports that none is
// connected, the OK on that box leads to the exit operation, which writes the settings and ends
// the program by itself.
#include "app/AppMain.h"
#include "app/DebugLogger.h"
#include "common/CommonUtil.h"
#include "common/messagebox/MessageBoxView.h"

#include "support/LogFileTexts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

// Presses the first button of every message box that shows; gives up after 20 seconds.
void AnswerEveryBox()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<MessageBoxView*>(widget);
            if (box && box->isVisible() && box->Button1() && box->Button1()->isVisible()) {
                box->Button1()->click();
                return;
            }
        }
        if (clock->elapsed() > 20000) {
            timer->stop();
            QCoreApplication::exit(99);
        }
    });
    timer->start(50);
}

void CallHook()
{
    AnswerEveryBox();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(CallHook)

TEST(ExitProgram, EndsByItselfWithTheSettingsWrittenAndCodeZero)
{
    ASSERT_TRUE(CommonUtil::GetAppDataPath().startsWith(QStringLiteral(LUMIVO_BINARY_DIR "/")));
    const QString folder = CommonUtil::GetAppDataPath();
    QDir(folder + "debug").removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder + "debug"));
    QFile::remove(folder + "AppSetupInfo.json");

    std::vector<std::string> args{LUMIVO_BIN_DIR "/op_exit_program_tests"};
    std::vector<char*> argv{args[0].data(), nullptr};
    int argc = 1;
    EXPECT_EQ(RunLumivo(argc, argv.data()), 0);

    const QStringList texts = CurrentLogTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), QStringLiteral("AppStatusLog: App exited with code: 0")) << texts.join(u'\n').toStdString();
    EXPECT_EQ(texts.count(QStringLiteral("AppStatusLog: App exited with code: 0")), 1);
    EXPECT_FALSE(texts.filter("No device connected").isEmpty()) << texts.join(u'\n').toStdString();
    // The exit operation saved the settings through the temporary file.
    EXPECT_TRUE(QFile::exists(folder + "AppSetupInfo.json"));
    EXPECT_FALSE(QFile::exists(folder + "AppSetupInfo.json.tmp"));
}

