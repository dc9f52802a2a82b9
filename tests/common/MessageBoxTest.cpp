// The message box: contents per request, buttons and Escape to actions, the close/reopen cycle.
#include "app/IActionCreator.h"
#include "app/StoreSignals.h"
#include "common/CommonUtilLook.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "common/messagebox/MessageBoxView.h"
#include "common/messagebox/MessageBoxViewController.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <vector>

namespace {

class RecordingCreator : public IActionCreator {
public:
#define LUMIVO_RECORD_NONE(method, type) \
    void method() override { sent.push_back(ActionType::type); }
#define LUMIVO_RECORD_WITH(method, payload, type) \
    void method(payload) override { sent.push_back(ActionType::type); }
    LUMIVO_ACTION_CREATOR_METHODS(LUMIVO_RECORD_NONE, LUMIVO_RECORD_WITH)
#undef LUMIVO_RECORD_NONE
#undef LUMIVO_RECORD_WITH

    std::vector<ActionType> sent;
};

using Type = App::UserDialogType;
using Config = App::UserDialogResponseConfig;

// The view copies its button labels from the UI texts when it is made.
struct EnglishTexts {
    EnglishTexts()
    {
        EXPECT_TRUE(LocalizationUtil::LoadTranslationFile(qApp, LocalizationUtil::TranslationFilePath(App::English)));
    }
};

class MessageBox : public ::testing::Test {
protected:
    MessageBox()
        : view(std::make_shared<MessageBoxView>(nullptr, QString(), QStringLiteral("Lumivo"), 2, 0)),
          store(std::make_shared<StoreSignals>()),
          creator(std::make_shared<RecordingCreator>()),
          controller(view, store, creator)
    {
    }
    ~MessageBox() override { view->hide(); }

    void Request(int config, int type = 2, const QString& message = QStringLiteral("The instrument did not answer."),
                 const QString& commError = {}, const QString& details = {})
    {
        emit store->broadcast_WaitingForUserResponse(message, commError, details, QStringLiteral("Lumivo"),
                                                     Type(type), Config(config));
        Settle();
    }
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    std::vector<ActionType> Sent()
    {
        std::vector<ActionType> out;
        out.swap(creator->sent);
        return out;
    }
    QPushButton* Btn(int i) const { return i == 1 ? view->Button1() : i == 2 ? view->Button2() : view->Button3(); }
    QLabel* Message() const { return view->findChild<QLabel*>("m_lblMessage"); }
    QLabel* Image() const { return view->findChild<QLabel*>("m_lblImage"); }
    QFrame* Frame(const char* name) const { return view->findChild<QFrame*>(name); }

    EnglishTexts texts;
    std::shared_ptr<MessageBoxView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<RecordingCreator> creator;
    MessageBoxViewController controller;
};

// The start's warnings about refused folders, in the three languages, with the long paths they
// name: for a look at wrapping and glyphs.
TEST(MessageBoxScreenshots, RefusedFolderWarningsInThreeLanguages)
{
    const QString folder = qEnvironmentVariableIsSet("LUMIVO_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("LUMIVO_SCREENSHOT_DIR")
                               : QStringLiteral(LUMIVO_BINARY_DIR "/screenshots/messagebox");
    QDir().mkpath(folder);
    const struct {
        App::Language language;
        const char* name;
    } languages[] = {{App::English, "en"}, {App::Japanese, "ja"}, {App::Chinese, "zh"}};
    for (const auto& l : languages) {
        ASSERT_TRUE(LocalizationUtil::LoadTranslationFile(qApp, LocalizationUtil::TranslationFilePath(l.language)));
        CommonUtil::ApplyAppFont(std::shared_ptr<QApplication>(qApp, [](QApplication*) {}), l.language);
        qApp->setStyleSheet(CommonUtil::LoadStyleSheet());
        const struct {
            const char* file;
            int type;
            QString message, details;
        } shots[] = {
            {"runtime_folder_refused", 1,
             MESSAGE_MSG_WARN_RUNTIME_FOLDER_REFUSED.arg(QStringLiteral("/tmp/lumivo-1000"),
                                                         QStringLiteral("/home/someone/.cache/lumivo-runtime")),
             {}},
            {"runtime_folder_refused_no_guard", 1,
             MESSAGE_MSG_WARN_RUNTIME_FOLDER_REFUSED_NO_GUARD.arg(QStringLiteral("/tmp/lumivo-1000")), {}},
            {"plugins_refused", 2, MESSAGE_MSG_ERR_PLUGINS_REFUSED,
             QStringLiteral("plug-in folder /opt/lumivo/bin is not loaded: writable by others")},
        };
        for (const auto& s : shots) {
            SCOPED_TRACE(s.file);
            EXPECT_FALSE(s.message.isEmpty());
            MessageBoxView view(nullptr, QString(), QStringLiteral("Lumivo"), 2, 0);
            view.SetContents(s.message, {}, s.details, QStringLiteral("Lumivo"), s.type, 0);
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            QCoreApplication::processEvents();
            const QString path = folder + QStringLiteral("/%1_%2.png").arg(QLatin1String(l.name), QLatin1String(s.file));
            EXPECT_TRUE(view.grab().save(path)) << path.toStdString();
            view.hide();
        }
    }
    qApp->setStyleSheet(QString());
    LocalizationUtil::LoadTranslationFile(qApp, LocalizationUtil::TranslationFilePath(App::English));
}

} // namespace
