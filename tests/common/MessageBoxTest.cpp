// The message box: contents per request, buttons and Escape to actions, the close/reopen cycle.
#include "app/IActionCreator.h"
#include "app/StoreSignals.h"
#include "common/CommonUtilLook.h"
#include "common/LocalizationUtil.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "operations/FileRefusalText.h"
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
#include <QWindow>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Stands in for the real action creator and notes the type of every action in the order it was
// sent. Payloads are dropped, so the tests can compare plain lists of types.
class RecordingCreator final : public IActionCreator {
public:
// The two macros turn each entry of the interface's method list into an override that records the
// type. They are undefined right after use so that the names do not leak into the rest of the
// file.
#define LUMIVO_RECORD_NONE(method, type) \
    void method() override { sent.push_back(ActionType::type); }
#define LUMIVO_RECORD_WITH(method, payload, type) \
    void method(payload) override { sent.push_back(ActionType::type); }
    // Because the overrides come from this list, a method added to it is recorded here without
    // further changes.
    LUMIVO_ACTION_CREATOR_METHODS(LUMIVO_RECORD_NONE, LUMIVO_RECORD_WITH)
#undef LUMIVO_RECORD_NONE
#undef LUMIVO_RECORD_WITH

    std::vector<ActionType> sent;
};

using Type = App::UserDialogType;
using Config = App::UserDialogResponseConfig;

// The cases read the English texts unless they load another language.
struct EnglishTexts {
    // A failed load is reported but does not stop the construction, since the ASSERT macros of
    // GoogleTest cannot be used in a constructor.
    EnglishTexts()
    {
        EXPECT_TRUE(LocalizationUtil::LoadTranslationFile(qApp, LocalizationUtil::TranslationFilePath(App::English)));
    }
};

// Joins a real view and a real controller. Requests go in as signals of the store, and what the
// controller sends comes out in the recording creator. Each test gets its own set, so no action
// carries over from one test to the next.
class MessageBox : public ::testing::Test {
protected:
    MessageBox()
        : view(std::make_shared<MessageBoxView>(nullptr, QString(), QStringLiteral("Lumivo"), 2, 0)),
          store(std::make_shared<StoreSignals>()),
          creator(std::make_shared<RecordingCreator>()),
          controller(view, store, creator)
    {
    }
    // A test may end with the box still open, so it is hidden before the members are destroyed.
    ~MessageBox() override { view->hide(); }

    // Type and configuration are plain integers so that tests can pass values outside the usual
    // range, such as 9 or -1. The defaults give a box of type 2 with a message only.
    void Request(int config, int type = 2, const QString& message = QStringLiteral("The instrument did not answer."),
                 const QString& commError = {}, const QString& details = {})
    {
        emit store->broadcast_WaitingForUserResponse(message, commError, details, QStringLiteral("Lumivo"),
                                                     Type(type), Config(config));
        Settle();
    }
    // Handling one event can post another, so several rounds are run before a test looks at the
    // result.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Takes the recorded actions and leaves the list empty, so every call returns only what was
    // sent since the one before. Tests also call it just to discard what came earlier.
    std::vector<ActionType> Sent()
    {
        std::vector<ActionType> out;
        out.swap(creator->sent);
        return out;
    }
    // Buttons are numbered from 1. Any index other than 1 or 2 gives the third button.
    QPushButton* Btn(int i) const { return i == 1 ? view->Button1() : i == 2 ? view->Button2() : view->Button3(); }
    // The parts are found by object name, and a name that does not exist gives null. Renaming a
    // part in the view therefore breaks the tests that dereference it.
    QLabel* Message() const { return view->findChild<QLabel*>("m_lblMessage"); }
    QLabel* Image() const { return view->findChild<QLabel*>("m_lblImage"); }
    QFrame* Frame(const char* name) const { return view->findChild<QFrame*>(name); }

    // Members are built in the order they are declared, so the English texts are loaded before the
    // view is made.
    EnglishTexts texts;
    std::shared_ptr<MessageBoxView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<RecordingCreator> creator;
    // Declared last so that it is destroyed first, while the view, the store and the creator still
    // exist.
    MessageBoxViewController controller;
};

} // namespace

TEST_F(MessageBox, EachConfigurationShowsItsButtons)
{
    // Configuration 5 has no button at all, and the values 9 and -1 fall back to a single OK.
    const struct {
        int config;
        const char* texts[3];  // nullptr: hidden
    } cases[] = {
        {0, {"OK", nullptr, nullptr}},     {1, {"OK", "Cancel", nullptr}}, {2, {"OK", "Retry", nullptr}},
        {3, {"Yes", "No", nullptr}},       {4, {"Yes", "No", "Retry"}},    {5, {nullptr, nullptr, nullptr}},
        {9, {"OK", nullptr, nullptr}},     {-1, {"OK", nullptr, nullptr}},
    };
    // The box stays open from one case to the next, so this also shows that buttons of the
    // previous request are hidden again: 4 shows three, 5 then shows none, and 9 brings back only
    // the first.
    for (const auto& c : cases) {
        Request(c.config);
        ASSERT_TRUE(view->isVisible());
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "config " << c.config << " button " << i + 1);
            EXPECT_EQ(Btn(i + 1)->isVisible(), c.texts[i] != nullptr);
            if (c.texts[i]) {
                EXPECT_EQ(Btn(i + 1)->text(), QString::fromLatin1(c.texts[i]));
            }
        }
    }
}

// The box is made while the system's language is loaded; the saved language comes later. Every
// request labels its buttons in the language loaded by then.
TEST_F(MessageBox, ButtonsSpeakTheLanguageLoadedAfterTheBoxWasMade)
{
    // The fixture has made the view with English texts, so the Japanese row is already a change of
    // language. English comes last and so is the language left loaded at the end.
    const struct {
        App::Language language;
        const char* yesNo[2];
        const char* okCancel[2];
        const char* retry;
    } cases[] = {
        {App::Japanese, {"はい", "いいえ"}, {"OK", "キャンセル"}, "再試行"},
        {App::Chinese, {"是", "否"}, {"确定", "取消"}, "重试"},
        {App::English, {"Yes", "No"}, {"OK", "Cancel"}, "Retry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.language));
        ASSERT_TRUE(LocalizationUtil::LoadTranslationFile(qApp, LocalizationUtil::TranslationFilePath(c.language)));
        // Configuration 4 covers Yes, No and Retry in one request. The request with configuration
        // 1 then relabels the same first two buttons as OK and Cancel while the box is still open.
        Request(4, 1, QStringLiteral("Clear the list?"));
        EXPECT_EQ(Btn(1)->text(), QString::fromUtf8(c.yesNo[0]));
        EXPECT_EQ(Btn(2)->text(), QString::fromUtf8(c.yesNo[1]));
        EXPECT_EQ(Btn(3)->text(), QString::fromUtf8(c.retry));
        Request(1, 0, QStringLiteral("Interval Measurement"));
        EXPECT_EQ(Btn(1)->text(), QString::fromUtf8(c.okCancel[0]));
        EXPECT_EQ(Btn(2)->text(), QString::fromUtf8(c.okCancel[1]));
    }
}

TEST_F(MessageBox, ButtonsAndEscapeSendTheirActions)
{
    using A = ActionType;
    // Escape stands for a different answer in each configuration: OK for 0 and 2, Cancel for 1 and
    // No for 3. Escape on OK/Cancel is the one row that sends its action without a log line.
    const struct {
        int config;
        int button;  // 0: Escape
        std::vector<A> actions;
        const char* logLine;
    } cases[] = {
        {0, 1, {A::USER_MESSAGE_DIALOG_PRESSED_OK}, "MessageBox user pressed OK button"},
        {0, 0, {A::USER_MESSAGE_DIALOG_PRESSED_OK}, "MessageBox user pressed OK button"},
        {1, 2, {A::USER_MESSAGE_DIALOG_PRESSED_CANCEL}, "MessageBox user pressed Cancel button"},
        {1, 0, {A::USER_MESSAGE_DIALOG_PRESSED_CANCEL}, nullptr},
        {2, 2, {A::USER_MESSAGE_DIALOG_PRESSED_RETRY}, "MessageBox user pressed Retry button"},
        {2, 0, {A::USER_MESSAGE_DIALOG_PRESSED_OK}, "MessageBox user pressed OK button"},
        {3, 1, {A::USER_MESSAGE_DIALOG_PRESSED_YES}, "MessageBox user pressed Yes button"},
        {3, 0, {A::USER_MESSAGE_DIALOG_PRESSED_NO}, "MessageBox user pressed No button"},
        {4, 3, {A::USER_MESSAGE_DIALOG_PRESSED_RETRY}, "MessageBox user pressed Retry button"},
        {4, 2, {A::USER_MESSAGE_DIALOG_PRESSED_NO}, "MessageBox user pressed No button"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "config " << c.config << " button " << c.button);
        // The capture starts before the request, and the whole list of lines is compared at the
        // end. Any extra line logged while the box opens or closes therefore fails the case.
        LogCapture log;
        Request(c.config);
        // Opening reports itself once. This call also empties the record, so the list read after
        // the answer holds only the closing and the action.
        ASSERT_EQ(Sent(), std::vector<A>{A::SYSTEM_MESSAGE_DIALOG_SHOW});
        // The key goes to the box itself and not to a button, so it is the box's own handling of
        // Escape that is tried.
        if (c.button == 0)
            QTest::keyClick(view.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(Btn(c.button), Qt::LeftButton);
        std::vector<A> expected{A::SYSTEM_MESSAGE_DIALOG_HIDE};
        expected.insert(expected.end(), c.actions.begin(), c.actions.end());
        EXPECT_EQ(Sent(), expected);  // the close comes before the action
        EXPECT_FALSE(view->isVisible());
        // Lets the closing finish before the next round. Otherwise the next request would arrive
        // while the box is still closing, which is a path of its own with its own test below.
        Settle();
        QStringList lines;
        for (const auto& line : log.Lines())
            lines << line.text;
        EXPECT_EQ(lines, c.logLine ? QStringList{QString::fromLatin1(c.logLine)} : QStringList{});
    }
}

TEST_F(MessageBox, NoButtonsOnlyTheProgramCloses)
{
    Request(5);
    Sent();
    // With no button there is nothing for these keys to answer, so the box must stay open and send
    // nothing. Escape would otherwise close a dialog by default in Qt.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(Sent().empty());
    // The hide signal is the way out for such a box. It reports the closing but sends no user
    // action, because nobody answered.
    emit store->broadcast_HideMessageBox();
    Settle();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(Sent(), std::vector<ActionType>{ActionType::SYSTEM_MESSAGE_DIALOG_HIDE});
}

TEST_F(MessageBox, RequestWhileOpenReplacesInPlace)
{
    Request(0, 1, QStringLiteral("first"));
    Sent();
    // The box is already open, so only the contents change. Neither a hide nor a second show is
    // sent, which the empty record below confirms.
    Request(3, 2, QStringLiteral("second"));
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Message()->text(), "second");
    // Button 2 is No in configuration 3, while the first request had only OK.
    QTest::mouseClick(Btn(2), Qt::LeftButton);  // the new configuration decides
    EXPECT_EQ(Sent(), (std::vector<ActionType>{ActionType::SYSTEM_MESSAGE_DIALOG_HIDE,
                                                ActionType::USER_MESSAGE_DIALOG_PRESSED_NO}));
}

TEST_F(MessageBox, RequestWhileClosingReopensAfterTheClose)
{
    Request(1, 2, QStringLiteral("first"));
    // The answer starts the closing, but the controller counts as closing until the finished
    // signal has been handled. The second request is sent inside that gap.
    QTest::mouseClick(Btn(1), Qt::LeftButton);
    ASSERT_TRUE(controller.IsClosing());
    emit store->broadcast_WaitingForUserResponse(QStringLiteral("second"), {}, {}, QStringLiteral("Lumivo"),
                                                 Type::Warning, Config::YesNo);
    QCoreApplication::processEvents();  // the request arrives before finished is handled
    Settle();
    EXPECT_FALSE(controller.IsClosing());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(Message()->text(), "second");
    EXPECT_EQ(Btn(1)->text(), "Yes");
    // The record was not emptied since the start, so it holds the whole cycle: the first show, its
    // hide and answer, and only then the show of the second request.
    EXPECT_EQ(Sent(), (std::vector<ActionType>{ActionType::SYSTEM_MESSAGE_DIALOG_SHOW,
                                                ActionType::SYSTEM_MESSAGE_DIALOG_HIDE,
                                                ActionType::USER_MESSAGE_DIALOG_PRESSED_OK,
                                                ActionType::SYSTEM_MESSAGE_DIALOG_SHOW}));
}

TEST_F(MessageBox, IconFollowsTheDialogType)
{
    // Type 0 has no icon and a left margin of 31, and all the others have an icon and 23.
    const struct {
        int type;
        bool icon;
        int left;
    } cases[] = {{0, false, 31}, {1, true, 23}, {2, true, 23}, {7, true, 23}, {-3, true, 23}};
    for (const auto& c : cases) {
        Request(0, c.type);
        EXPECT_EQ(Image()->isVisible(), c.icon) << c.type;
        // Types other than 0 and 1 are stored as 2, so both 7 and -3 read back as 2.
        EXPECT_EQ(view->DialogType(), c.type == 0 || c.type == 1 ? c.type : 2);
        EXPECT_EQ(Frame("messageBoxMain")->layout()->contentsMargins().left(), c.left);
        if (c.icon) {
            EXPECT_FALSE(Image()->pixmap().isNull());
        }
    }
}

TEST_F(MessageBox, CommErrorTextNarrowsTheMessageSpace)
{
    // The text must be long enough to need a smaller font. A short one could keep the same size in
    // both requests, and the comparison below would show no difference.
    const QString longMessage =
        QStringLiteral("The instrument reported an error while the measurement was running. Check the "
                       "connection and the measurement settings, then start again.");
    Request(0, 2, longMessage);
    const int withoutCommError = Message()->font().pixelSize();
    EXPECT_FALSE(view->findChild<QTextEdit*>("m_txtCommError")->isVisible());

    // The communication error takes part of the height, so the same message now has to be fitted
    // into less room and gets a smaller font.
    Request(0, 2, longMessage, QStringLiteral("ER10 command rejected"));
    const int withCommError = Message()->font().pixelSize();
    auto* commError = view->findChild<QTextEdit*>("m_txtCommError");
    EXPECT_TRUE(commError->isVisible());
    EXPECT_LT(withCommError, withoutCommError);
    // The size of the error text is derived from the fitted message and not fitted by itself: a
    // message at 13 pixels goes with an error at 12.
    EXPECT_EQ(commError->font().pixelSize(), withCommError - 1);
    const int top = Frame("messageBoxMain")->layout()->contentsMargins().top();
    // The top margin also depends on the fitted size. At 13 pixels or less it is 12, and from 14
    // pixels on it is 16.
    EXPECT_EQ(top, withCommError <= 13 ? 12 : 16);
}

TEST_F(MessageBox, DetailsStartCollapsedAndToggle)
{
    Request(0, 2, QStringLiteral("failed"));
    // Without details there is nothing to open, so the group holding the button is hidden too and
    // not just the details themselves.
    EXPECT_FALSE(Frame("errorDetailsBtnGroup")->isVisible());

    Request(0, 2, QStringLiteral("failed"), {}, QStringLiteral("MEAS -> ER02"));
    EXPECT_TRUE(Frame("errorDetailsBtnGroup")->isVisible());
    // A new request starts with the details closed even though it brings some. The button then
    // toggles them, one click to open and one to close.
    EXPECT_FALSE(Frame("errorDetailsGroup")->isVisible());
    QTest::mouseClick(view->DetailsButton(), Qt::LeftButton);
    EXPECT_TRUE(Frame("errorDetailsGroup")->isVisible());
    QTest::mouseClick(view->DetailsButton(), Qt::LeftButton);
    EXPECT_FALSE(Frame("errorDetailsGroup")->isVisible());
    // Two requests and two clicks leave a single show in the record: the second request replaced
    // the first in place, and the details button sends no action.
    EXPECT_TRUE(Sent() == std::vector<ActionType>{ActionType::SYSTEM_MESSAGE_DIALOG_SHOW});
}

TEST_F(MessageBox, DeviceConnectedClosesWithoutButtonAction)
{
    Request(1);
    Sent();
    // The connection makes the question pointless, so the box closes by itself. No Cancel is sent,
    // although Escape would send one in this configuration.
    emit store->broadcast_UpdateUiForDeviceConnected();
    Settle();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(Sent(), std::vector<ActionType>{ActionType::SYSTEM_MESSAGE_DIALOG_HIDE});
}

namespace {

// The short name becomes the first part of the picture's file name, which keeps the languages
// apart in one folder.
struct ShotLanguage {
    App::Language language;
    const char* name;
};
constexpr ShotLanguage kShotEnglish{App::English, "en"}, kShotJapanese{App::Japanese, "ja"},
    kShotChinese{App::Chinese, "zh"};

// The folder of the box's pictures: under the build tree, or LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
QString ShotFolder()
{
    const QString folder = qEnvironmentVariableIsSet("LUMIVO_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("LUMIVO_SCREENSHOT_DIR")
                               : QStringLiteral(LUMIVO_BINARY_DIR "/screenshots/messagebox");
    // Creates missing parent folders as well. The result is not looked at here; a folder that
    // could not be made shows up as a failed save in the tests.
    QDir().mkpath(folder);
    return folder;
}

// The language's texts, its font and the program's style sheet; false when the texts do not load.
bool UseShotLanguage(App::Language language)
{
    // The texts come first, and on failure neither the font nor the style sheet has been touched.
    if (!LocalizationUtil::LoadTranslationFile(qApp, LocalizationUtil::TranslationFilePath(language)))
        return false;
    // The font is applied before the sheet is loaded, because the sheet depends on the language
    // chosen for the font. The empty deleter keeps the pointer from deleting the application.
    CommonUtil::ApplyAppFont(std::shared_ptr<QApplication>(qApp, [](QApplication*) {}), language);
    qApp->setStyleSheet(CommonUtil::LoadStyleSheet());
    return true;
}

// Back to the English texts without a style sheet, as the other cases expect.
void EndShots()
{
    // Texts and style sheet belong to the whole application, so whatever the pictures changed
    // would otherwise reach the tests that run after them.
    qApp->setStyleSheet(QString());
    LocalizationUtil::LoadTranslationFile(qApp, LocalizationUtil::TranslationFilePath(App::English));
}

} // namespace

// Grabs the box for a look, English and Japanese, each kind of request: under the build tree, or
// into LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
// A request opens the box with the focus on the box itself; the operation that asks for it moves
// the focus to the first button, and Space there answers. The next request starts from the box.
TEST_F(MessageBox, TheFirstButtonHasTheFocusOnlyWhenAskedForAndSpaceAnswers)
{
    Request(3);
    ASSERT_TRUE(view->isVisible());
    // No button has the focus at first, so a key the user happens to be typing does not answer a
    // box that has just come up.
    EXPECT_EQ(view->focusWidget(), view.get());
    emit store->broadcast_AutoFocusMessageDialogFirstButton();
    Settle();
    EXPECT_EQ(view->focusWidget(), Btn(1));
    // Drops the show from the record, so that what is read after the key press belongs to the
    // answer.
    Sent();
    QTest::keyClick(Btn(1), Qt::Key_Space);
    Settle();
    // The answer comes together with the hide, so the test searches for Yes instead of comparing
    // the whole list.
    const std::vector<ActionType> answered = Sent();
    EXPECT_NE(std::find(answered.begin(), answered.end(), ActionType::USER_MESSAGE_DIALOG_PRESSED_YES), answered.end());
    EXPECT_FALSE(view->isVisible());

    // The first button had the focus when the last box closed. The new request must not inherit
    // it.
    Request(1);
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->focusWidget(), view.get());
}

// Grabs the box for a look, English and Japanese, each kind of request: under the build tree, or
// into LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
// A box made before its window is shown (detached from it, as at the start) opens transient for
// the window the user works in and centred on it, not wherever the screen or compositor puts it.
TEST(MessageBoxPlace, TransientForAndCentredOnItsWindow)
{
    EnglishTexts english;
    QWidget mainWindow;
    mainWindow.setGeometry(60, 80, 900, 640);
    // The window has not been shown yet, so the box cannot rely on the window's native handle at
    // this point and has to find its place when it opens. As it is declared after the window, the
    // box is also destroyed before it.
    auto view = std::make_shared<MessageBoxView>(&mainWindow, QString(), QStringLiteral("Lumivo"), 2, 0);
    auto store = std::make_shared<StoreSignals>();
    MessageBoxViewController controller(view, store, std::make_shared<RecordingCreator>());
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    QApplication::setActiveWindow(&mainWindow);
    // The slot is called directly instead of through the store, so the box is open as soon as the
    // call returns and no events need to be processed first.
    controller.receive_WaitingForUserResponse(QStringLiteral("No response from instrument"), QString(), QString(),
                                              QStringLiteral("Lumivo"), Type::Error, Config::Ok);
    ASSERT_TRUE(view->isVisible());
    // The native window exists only once the box has been shown, and the next line needs it to ask
    // for the transient parent.
    ASSERT_NE(view->windowHandle(), nullptr);
    EXPECT_EQ(view->windowHandle()->transientParent(), mainWindow.windowHandle());
    const QPoint offset = view->frameGeometry().center() - mainWindow.frameGeometry().center();
    // The distance is the sum of both offsets, so a centre that is off by 2 and 2 passes while 3
    // and 2 does not. The small allowance leaves room for rounding and window frames.
    EXPECT_LE(offset.manhattanLength(), 4) << "box centre " << offset.x() << "," << offset.y() << " off";
    // Closes the box before the objects it works with are destroyed at the end of the test.
    view->done(QDialog::Accepted);
}

TEST(MessageBoxScreenshots, EnglishAndJapanese)
{
    const QString folder = ShotFolder();
    for (const ShotLanguage& l : {kShotEnglish, kShotJapanese}) {
        ASSERT_TRUE(UseShotLanguage(l.language));
        const bool ja = l.language == App::Japanese;
        // The table is built inside the loop, so its texts can follow the language of the current
        // round.
        const struct {
            const char* file;
            int type, config;
            QString message, commError, details;
        } shots[] = {
            {"error_retry", 2, 2,
             ja ? QStringLiteral("測定器が応答しません。ケーブルと電源を確認して、もう一度お試しください。")
                : QStringLiteral("The instrument does not answer. Check the cable and the power, then try again."),
             QStringLiteral("ER10: command rejected"), QStringLiteral("MEAS,0\r -> ER10\r")},
            {"warning_yesno", 1, 4,
             ja ? QStringLiteral("リストを消去しますか？") : QStringLiteral("Clear the list?"), {}, {}},
            {"info_ok", 0, 0, ja ? QStringLiteral("保存しました。") : QStringLiteral("The file was saved."), {}, {}},
        };
        for (const auto& s : shots) {
            // A fresh view without a controller is enough here, because SetContents fills it
            // directly. Nothing from the previous picture can remain in it.
            MessageBoxView view(nullptr, QString(), QStringLiteral("Lumivo"), 2, 0);
            view.SetContents(s.message, s.commError, s.details, QStringLiteral("Lumivo"), s.type, s.config);
            view.show();
            // Grabbing before the window is exposed could catch it in an unfinished layout, so the
            // test waits first and then lets pending events run.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            QCoreApplication::processEvents();
            // Gives names such as en_error_retry.png.
            const QString path = folder + QStringLiteral("/%1_%2.png").arg(QLatin1String(l.name), QLatin1String(s.file));
            EXPECT_TRUE(view.grab().save(path)) << path.toStdString();
            view.hide();
        }
    }
    EndShots();
}

// A failed save's box in each language, with a long path: the message, the file and the reason
// all shown, under the build tree or into LUMIVO_SCREENSHOT_DIR.
TEST(MessageBoxScreenshots, SaveFailureInEachLanguage)
{
    const QString folder = ShotFolder();
    const QString path = QStringLiteral("/home/lab/shared/results/2026-12/Meas_12345678_20261217104512.csv");
    // The reason repeats the full path with .tmp added, as a failed write would report it, so the
    // box has to cope with long text that offers few places to break a line.
    const SafeFileWriter::Error error{SafeFileWriter::Error::Write,
                                      QStringLiteral("cannot write %1.tmp: No space left on device").arg(path)};
    for (const ShotLanguage& l : {kShotEnglish, kShotJapanese, kShotChinese}) {
        ASSERT_TRUE(UseShotLanguage(l.language));
        // The texts are looked up after the language was loaded. Building this table outside the
        // loop would freeze the messages in one language.
        const struct {
            const char* file;
            QString message;
            int config;
        } shots[] = {
            {"save_csv_failed", LocalizationUtil::UiText(MESSAGE_MSG_ERR_APP_FILE_IO_ERROR), 0},
            {"save_settings_failed", LocalizationUtil::UiText(MESSAGE_MSG_ERR_SAVE_SETTINGS_FAILED_RETRY), 3},
        };
        for (const auto& s : shots) {
            const QString text = CommonUtil::SaveFailureText(path, error);
            // Whatever the language, the text must name the file and must end with the system's
            // own reason, so the user can see both what failed and why.
            EXPECT_TRUE(text.contains(QStringLiteral("Meas_12345678_20261217104512.csv"))
                        && text.endsWith(QStringLiteral("No space left on device")))
                << l.name;
            MessageBoxView view(nullptr, QString(), QStringLiteral("Lumivo"), 2, 0);
            // The failure text goes in as the communication error and not as details, so it is
            // visible without opening anything.
            view.SetContents(s.message, text, QString(), QStringLiteral("Lumivo"), 2, s.config);
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            QCoreApplication::processEvents();
            const QString file = folder + QStringLiteral("/%1_%2.png").arg(QLatin1String(l.name), QLatin1String(s.file));
            EXPECT_TRUE(view.grab().save(file)) << file.toStdString();
            view.hide();
        }
    }
    EndShots();
}

// The boxes whose reason is in the details, opened: settings too large to save at the exit, a CMF
// file that cannot be read or that the settings could not hold, an import that cannot be read.
TEST(MessageBoxScreenshots, ReasonsInTheDetailsInThreeLanguages)
{
    const QString folder = ShotFolder();
    // The figures fit together: 8 MiB is 8388608 bytes, and 8512345 is above that.
    const QString settingsTooLarge = QStringLiteral(
        "AppSetupInfo.json: the settings would take 8512345 bytes, more than the 8388608 bytes (8 MiB) a settings file "
        "can hold");
    for (const ShotLanguage& l : {kShotEnglish, kShotJapanese, kShotChinese}) {
        ASSERT_TRUE(UseShotLanguage(l.language));
        const struct {
            const char* file;
            QString message, details;
            int config;
        } shots[] = {
            {"exit_settings_too_large", MESSAGE_MSG_ERR_SAVE_SETTINGS_FAILED_RETRY, settingsTooLarge, 3},
            {"cmf_unreadable", MESSAGE_MSG_ERR_REGISTER_CMF_FILE_UNREADABLE,
             MESSAGE_MSG_ERR_FILE_SAVE_DETAIL.arg(QStringLiteral("observer_10deg.txt"),
                                                  QStringLiteral("File at /home/lab/cmf/observer_10deg.txt is too large")),
             0},
            {"cmf_settings_too_large", MESSAGE_MSG_ERR_REGISTER_CMF_SETTINGS_TOO_LARGE,
             MESSAGE_MSG_ERR_FILE_SAVE_DETAIL.arg(QStringLiteral("observer_10deg.txt"),
                                                  QStringLiteral("the settings would take 8512345 bytes, more than the "
                                                                 "8388608 bytes (8 MiB) a settings file can hold")),
             0},
            {"import_unreadable", MESSAGE_MSG_WARN_FILE_LOAD_FAILED,
             MESSAGE_MSG_ERR_FILE_SAVE_DETAIL.arg(QStringLiteral("conditions.dat"), QStringLiteral("not a regular file")), 0},
        };
        for (const auto& s : shots) {
            SCOPED_TRACE(s.file);
            // An empty message would still give a picture, so a text missing in one language is
            // caught here and not left to the eye.
            EXPECT_FALSE(s.message.isEmpty());
            MessageBoxView view(nullptr, QString(), QStringLiteral("Lumivo"), 2, 0);
            view.SetContents(s.message, {}, s.details, QStringLiteral("Lumivo"), 2, s.config);
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            // Opened as the Details button opens them.
            auto* details = view.findChild<QFrame*>(QStringLiteral("errorDetailsGroup"));
            ASSERT_NE(details, nullptr);
            // No controller is attached that would react to the button, so the group is shown
            // directly.
            details->show();
            // The box was sized with the details closed. It has to grow to take them in, or the
            // picture would show them squeezed.
            view.adjustSize();
            QCoreApplication::processEvents();
            const QString path = folder + QStringLiteral("/%1_%2.png").arg(QLatin1String(l.name), QLatin1String(s.file));
            EXPECT_TRUE(view.grab().save(path)) << path.toStdString();
            view.hide();
        }
    }
    EndShots();
}

// The start's warnings about refused folders, a settings entry removed and a settings file that
// leads nowhere, and a refused CMF file with its file, line and reason in the details, in the
// three languages, with the long paths they name: for a look at wrapping and glyphs.
TEST(MessageBoxScreenshots, RefusalsAndStartWarningsInThreeLanguages)
{
    const QString folder = ShotFolder();
    for (const ShotLanguage& l : {kShotEnglish, kShotJapanese, kShotChinese}) {
        ASSERT_TRUE(UseShotLanguage(l.language));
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
            {"cmf_refused", 2, MESSAGE_MSG_ERR_REGISTER_CMF_INCORRECT_FORMAT,
             Operations::FileRefusalDetails(QStringLiteral("/home/lab/observer_10deg.txt"),
                                            {11, QStringLiteral("Coefficient values times Km exceed the range of numbers")})},
            {"cmf_negative_refused", 2, MESSAGE_MSG_ERR_REGISTER_CMF_INCORRECT_FORMAT,
             Operations::FileRefusalDetails(QStringLiteral("/home/lab/observer_10deg.txt"),
                                            {131, QStringLiteral("Value -0.1 found at the 500nm expected location is "
                                                                 "negative; no value may be negative")})},
            {"target_refused", 2, MESSAGE_MSG_ERR_FILE_FORMAT_INVALID,
             Operations::FileRefusalDetails(QStringLiteral("/home/lab/white_target.lrv"),
                                            {1, QStringLiteral("Line header #Title is not at the expected location")})},
            {"calibration_out_of_range", 2, MESSAGE_MSG_ERR_USER_CALIB_OUT_OF_RANGE,
             MESSAGE_MSG_ERR_USER_CALIB_OUT_OF_RANGE_DETAIL.arg(QStringLiteral("white_target.lrv"), QStringLiteral("387"),
                                                                QStringLiteral("8.2"), QStringLiteral("41"),
                                                                QStringLiteral("0.2"), QStringLiteral("10"))},
            {"user_cmf_dropped", 1, MESSAGE_MSG_WARN_USER_CMF_DROPPED.arg(QStringLiteral("MyObserver_2")), {}},
            {"settings_link_nowhere", 1,
             MESSAGE_MSG_WARN_APP_SETTINGS_FILE_UNUSABLE.arg(
                 QStringLiteral("/home/lab/.local/share/Lumivo/AppSetupInfo.json -> /mnt/usb/AppSetupInfo.json: "
                                "No such file or directory")),
             {}},
        };
        for (const auto& s : shots) {
            SCOPED_TRACE(s.file);
            EXPECT_FALSE(s.message.isEmpty());
            MessageBoxView view(nullptr, QString(), QStringLiteral("Lumivo"), 2, 0);
            view.SetContents(s.message, {}, s.details, QStringLiteral("Lumivo"), s.type, 0);
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            QCoreApplication::processEvents();
            if (!s.details.isEmpty()) {
                // The view is new in each round, so its button must already carry the label of the
                // language just loaded.
                const auto* details = view.findChild<QPushButton*>(QStringLiteral("m_btnErrorDetails"));
                ASSERT_NE(details, nullptr);
                EXPECT_EQ(details->text(), MESSAGE_BOX_BTN_ERRORDETAILS) << "the details button in " << l.name;
            }
            const QString path = folder + QStringLiteral("/%1_%2.png").arg(QLatin1String(l.name), QLatin1String(s.file));
            EXPECT_TRUE(view.grab().save(path)) << path.toStdString();
            // The box is grabbed twice when there are details: first closed, as the user meets it,
            // and then opened under a name ending in _details.
            if (!s.details.isEmpty()) {
                // Opened (as the box's controller does on Details), the details read whole.
                view.DetailsGroup()->show();
                // Showing the group only asks for a new layout. The events have to run before the
                // grab, or the picture could miss the change.
                QCoreApplication::processEvents();
                const QString open =
                    folder + QStringLiteral("/%1_%2_details.png").arg(QLatin1String(l.name), QLatin1String(s.file));
                EXPECT_TRUE(view.grab().save(open)) << open.toStdString();
            }
            view.hide();
        }
    }
    EndShots();
}

// The two erase questions of the list in each language, as the program asks them: Clear erases
// every row, Line Clear the selected ones.
TEST(MessageBoxScreenshots, TheListsEraseQuestionsInEachLanguage)
{
    const QString folder = ShotFolder();
    for (const ShotLanguage& l : {kShotEnglish, kShotJapanese, kShotChinese}) {
        ASSERT_TRUE(UseShotLanguage(l.language));
        // The pairs hold pointers to the texts and not copies, so reading through them gives
        // whatever the loaded language has put there.
        const std::pair<const char*, const QString*> questions[] = {{"clear", &MESSAGE_MSG_CLEAR_ASK},
                                                                    {"line_clear", &MESSAGE_MSG_CLEAR_DATA_ASK}};
        for (const auto& [file, text] : questions) {
            MessageBoxView view(nullptr, QString(), QStringLiteral("Lumivo"), 2, 0);
            // Type 1 with configuration 3 gives a warning with Yes and No, without error text or
            // details.
            view.SetContents(*text, {}, {}, MESSAGE_TITLE_CONFIRMATION, 1, 3);
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            QCoreApplication::processEvents();
            const QString path = folder + QStringLiteral("/%1_%2_question.png").arg(QLatin1String(l.name), QLatin1String(file));
            EXPECT_TRUE(view.grab().save(path)) << path.toStdString();
            view.hide();
        }
    }
    // This has to come before the checks below. The loop ends with Chinese, and the expected
    // openings are the English ones.
    EndShots();
    // Clear names all the data, Line Clear the selected data.
    EXPECT_TRUE(MESSAGE_MSG_CLEAR_ASK.startsWith(QStringLiteral("Erase all data?")));
    EXPECT_TRUE(MESSAGE_MSG_CLEAR_DATA_ASK.startsWith(QStringLiteral("Erase the selected data?")));
}
