// The program set to Japanese and then Chinese in its application settings while the desktop
// session is English (the test runs with LANG=en_US, see e2e.cmake): the boxes it asks with, the
// open settings dialog and, after a restart in Chinese, the first box speak the program's language.
#include "ProgramGuiRoad.h"

#include <gtest/gtest.h>

namespace {

// The steps of both program starts fill this while the program runs, and the two tests compare it
// afterwards. The maps are keyed by language so that the Chinese round leaves the Japanese texts
// in place. A step that is not reached leaves its texts empty, which then fails the comparison.
struct LangSeen {
    QString systemLanguage;                           // the session's first UI language
    std::map<App::Language, QStringList> settings;    // title, LANGUAGE label, Apply, Chinese entry
    std::map<App::Language, QStringList> interval;    // the interval confirmation's buttons
    std::map<App::Language, QStringList> clearing;    // the clearing question's buttons
    QStringList intervalAfterRestart;
};

// At namespace scope because steps keep references into it and run after the functions that built
// them have returned.
LangSeen langSeen;

// The texts come in the order Button1, Button2, Button3, and a hidden button leaves no gap, so a
// box with two buttons gives a list of two. Call it while the box is open: in a closed box no
// button counts as visible and the list would be empty.
QStringList LangShownButtons(const MessageBoxView* box)
{
    QStringList texts;
    for (const QPushButton* button : {box->Button1(), box->Button2(), box->Button3()}) {
        if (button->isVisible())
            texts << button->text();
    }
    return texts;
}

// Mode 1 brings the interval confirmation when Measure is pressed, mode 0 takes a single row.
void LangSetMeasMode(int index)
{
    Ui::MainWindowView* ui = MainForm();
    ChooseIndexByKeys(ui->m_cmbMeasMode, index);
}

// The interval confirmation, answered with its second button (Cancel).
void LangAddIntervalConfirmation(Road& r, std::vector<Step>& road, const QString& tag, QStringList& buttons)
{
    // The steps run long after this function has returned. The tag is therefore copied into them,
    // while `buttons` stays a reference and must name something that outlives the road, as the
    // members of langSeen do.
    road.push_back({tag + QStringLiteral(": interval measure pressed"), [&r] { return r.MeasureEnabled(); }, [&r] {
                        Ui::MainWindowView* ui = MainForm();
                        LangSetMeasMode(1);
                        // The confirmation is cancelled, so these values serve only to bring the
                        // box up.
                        TypeInto(ui->m_editTimes, QStringLiteral("2"));
                        TypeInto(ui->m_editSec, QStringLiteral("1"));
                        r.ClickMeasure();
                    }});
    // Waits for the second button and not just for a box, since that is the one the step presses.
    road.push_back({tag + QStringLiteral(": interval confirmation"),
                    [] { return Shown<MessageBoxView>() && Shown<MessageBoxView>()->Button2()->isVisible(); },
                    [&r, tag, &buttons] {
                        MessageBoxView* box = Shown<MessageBoxView>();
                        buttons = LangShownButtons(box);
                        r.Shot(box, tag + QStringLiteral("_interval_confirmation"));
                        QTest::mouseClick(box->Button2(), Qt::LeftButton);
                    }});
    // Back to mode 0 once the box is gone, so that the next press of Measure takes one row instead
    // of asking again.
    road.push_back({tag + QStringLiteral(": interval cancelled"),
                    [&r] { return Shown<MessageBoxView>() == nullptr && r.MeasureEnabled(); },
                    [] { LangSetMeasMode(0); }});
}

// The loop runs while the road is built, its lambdas only when the program runs, so they hold the
// language and the tag by value. Chinese must stay the last language chosen: it is the one the
// second start is expected to find.
std::vector<Step> LangFirstRoad(Road& r)
{
    std::vector<Step> road;
    AddConnection(r, road);
    // value(0) gives an empty string when the list is empty, so the test would fail on its
    // comparison rather than read past the end.
    road.push_back({QStringLiteral("system language"), [] { return true; },
                    [] { langSeen.systemLanguage = QLocale::system().uiLanguages().value(0); }});
    for (const App::Language chosen : {App::Japanese, App::Chinese}) {
        const QString tag = QString::fromLatin1(kLanguageNames[chosen]);
        road.push_back({tag + QStringLiteral(": application settings pressed"),
                        [] { return MainForm()->m_btnAppSetting->isEnabled(); },
                        [] { QTest::mouseClick(MainForm()->m_btnAppSetting, Qt::LeftButton); }});
        road.push_back({tag + QStringLiteral(": application settings shown"),
                        [] { return Shown<ApplicationSettingView>() != nullptr; },
                        [&r, chosen] {
                            Ui::ApplicationSettingView* form = Shown<ApplicationSettingView>()->Form();
                            // Noted before Apply so that the next step can wait for a further
                            // change. Had the Japanese round brought the count to 1, the Chinese
                            // round would wait for 2; a plain test for any change would be met at
                            // once.
                            r.languagesBefore = r.seen.languageChanges;
                            ChooseByKeys(form->language_comboBox, int(chosen));
                            QTest::mouseClick(form->m_btnApply, Qt::LeftButton);
                        }});
        // The count alone tells that the language changed, not that the dialog is done. The step
        // also wants no box open, Apply disabled again and the dialog taking input, so the texts
        // are read from a settled dialog.
        road.push_back({tag + QStringLiteral(": language applied, dialog still open"),
                        [&r] {
                            return r.seen.languageChanges > r.languagesBefore && Shown<MessageBoxView>() == nullptr
                                   && Shown<ApplicationSettingView>()
                                   && !Shown<ApplicationSettingView>()->Form()->m_btnApply->isEnabled()
                                   && Shown<ApplicationSettingView>()->isEnabled();
                        },
                        [&r, chosen, tag] {
                            ApplicationSettingView* dialog = Shown<ApplicationSettingView>();
                            Ui::ApplicationSettingView* form = dialog->Form();
                            // The order of these four texts is the order the test expects.
                            // findData finds the Chinese entry by its value, wherever it stands in
                            // the combo box.
                            langSeen.settings[chosen] = {dialog->windowTitle(), form->language_label->text(),
                                                         form->m_btnApply->text(),
                                                         form->language_comboBox->itemText(
                                                             form->language_comboBox->findData(int(App::Chinese)))};
                            r.Shot(dialog, tag + QStringLiteral("_application_settings_applied"));
                            QTest::mouseClick(form->m_btnClose, Qt::LeftButton);
                        }});
        road.push_back({tag + QStringLiteral(": application settings closed"),
                        [] { return Shown<ApplicationSettingView>() == nullptr; }, {}});
        // The subscript creates the entry now and the step keeps a reference to it. A std::map
        // leaves such references valid when the next round adds its own entry.
        LangAddIntervalConfirmation(r, road, tag, langSeen.interval[chosen]);
        // Gives the list a row, so that Clear has something to ask about.
        road.push_back({tag + QStringLiteral(": single measure"), [&r] { return r.MeasureEnabled(); },
                        [&r] { r.ClickMeasure(); }});
        road.push_back({tag + QStringLiteral(": row listed, clear pressed"),
                        [&r] { return Rows() >= 1 && r.MeasureEnabled(); },
                        [] { QTest::mouseClick(MainForm()->m_btnClearList, Qt::LeftButton); }});
        road.push_back({tag + QStringLiteral(": clearing question"),
                        [] { return Shown<MessageBoxView>() && Shown<MessageBoxView>()->Button2()->isVisible(); },
                        [&r, chosen, tag] {
                            MessageBoxView* box = Shown<MessageBoxView>();
                            langSeen.clearing[chosen] = LangShownButtons(box);
                            r.Shot(box, tag + QStringLiteral("_clear_question"));
                            QTest::mouseClick(box->Button2(), Qt::LeftButton); // No: the rows stay
                        }});
        // The Japanese round's row is still listed when the Chinese round begins.
        road.push_back({tag + QStringLiteral(": rows kept"),
                        [&r] { return Shown<MessageBoxView>() == nullptr && Rows() >= 1 && r.MeasureEnabled(); },
                        [&r, tag] { r.Shot(TheMainWindow(), tag + QStringLiteral("_main_window")); }});
    }
    AddQuit(r, road, QStringLiteral("zh_quit_question"));
    return road;
}

// The second start finds Chinese in the settings file.
std::vector<Step> LangRestartRoad(Road& r)
{
    // No language is chosen in this road, so the box's texts come from what the program loaded at
    // its start.
    std::vector<Step> road;
    AddConnection(r, road);
    LangAddIntervalConfirmation(r, road, QStringLiteral("zh_restart"), langSeen.intervalAfterRestart);
    AddQuit(r, road, QStringLiteral("zh_restart_quit"));
    return road;
}

// Both starts happen once, before the first test, and each test only looks at the record of its
// own start.
class LanguageGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One run serves both starts, so the second finds the settings the first one saved. A run
        // of its own for each start would lose the Chinese setting.
        SimulatedInstrumentRun run(QStringLiteral("e2e_program_gui_tests"));
        ASSERT_TRUE(run.Ok()) << run.error;
        // Both starts put their pictures in one folder, so the tags of the two roads must differ.
        first.shots = restarted.shots = ScreenshotFolder(QStringLiteral("gui-language"));
        StartProgram(run, first, LangFirstRoad);
        StartProgram(run, restarted, LangRestartRoad);
    }
    static inline Seen first, restarted;
};

// Decodes the literals explicitly as UTF-8, so the expected texts do not depend on the session's
// encoding.
QStringList LangUtf8(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

} // namespace

TEST_F(LanguageGui, TheBoxesAndTheOpenSettingsDialogSpeakTheProgramsLanguageNotTheSessions)
{
    {
        // The road check takes no argument, so the record to be checked is brought into scope
        // under the name `seen`.
        const Seen& seen = first;
        ASSERT_ROAD_DRIVEN();
        EXPECT_EQ(seen.exitCode, 0);
    }
    // The session is English: what the program shows in Japanese and Chinese comes from its setting.
    EXPECT_TRUE(langSeen.systemLanguage.startsWith(QStringLiteral("en"))) << langSeen.systemLanguage.toStdString();
    // Whole lists are compared, so a further visible button or a changed order fails as well as a
    // wrong text.
    EXPECT_EQ(langSeen.interval[App::Japanese], LangUtf8({"OK", "キャンセル"}));
    EXPECT_EQ(langSeen.clearing[App::Japanese], LangUtf8({"はい", "いいえ"}));
    EXPECT_EQ(langSeen.interval[App::Chinese], LangUtf8({"确定", "取消"}));
    EXPECT_EQ(langSeen.clearing[App::Chinese], LangUtf8({"是", "否"}));
    // The dialog in which the language was applied shows it at once; Chinese is named in Chinese.
    EXPECT_EQ(langSeen.settings[App::Japanese], LangUtf8({"アプリケーション設定", "言語", "適用", "简体中文"}));
    EXPECT_EQ(langSeen.settings[App::Chinese], LangUtf8({"应用程序设置", "语言", "应用", "简体中文"}));
}

TEST_F(LanguageGui, AfterARestartInChineseTheFirstBoxIsChinese)
{
    const Seen& seen = restarted;
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    // The expected texts equal those of the first start's Chinese round, reached here without
    // opening the settings dialog.
    EXPECT_EQ(langSeen.intervalAfterRestart, LangUtf8({"确定", "取消"}));
}
