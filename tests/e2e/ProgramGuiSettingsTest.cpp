// The program's setting dialogs driven as a person drives them, on a real X display against a
// simulated VQ-7700: the measure-setting dialog changes the speed mode and the observer, the
// instrument is set, the next row is computed with the new observer and the conditions survive a
// restart; the instrument utility shows the instrument's user-calibration channels and stored data,
// and a channel's name written in the channel management reads back from the instrument.
#include "ProgramGuiRoad.h"

#include "app/records/SettingsRecords.h"
#include "ui_ChDataManagementView.h"
#include "ui_InstrumentUtilityView.h"
#include "ui_MeasureSettingView.h"
#include "views/ChDataManagementView.h"
#include "views/InstrumentUtilityView.h"
#include "views/MeasureSettingView.h"
#include "config/DataFileTestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCompleter>
#include <QScreen>
#include <QDialogButtonBox>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QJsonObject>
#include <QTabBar>
#include <QTabWidget>

#include <optional>

namespace {

// The first item of `combo` whose data `matches`, chosen by keys; its index, or -1.
int ChooseItemByKeys(QComboBox* combo, const std::function<bool(const QVariant&)>& matches)
{
    // The search stops at the first match, so later items with the same data are not reached. When
    // nothing matches, the combo keeps its selection and only the -1 tells it. The roads below
    // ignore that result and rely on the condition of a later step to notice a missing item.
    for (int i = 0; i < combo->count(); ++i) {
        if (matches(combo->itemData(i))) {
            ChooseIndexByKeys(combo, i);
            return i;
        }
    }
    return -1;
}

// A click on the tab's own title.
void ClickTab(QTabWidget* tabs, int index)
{
    // tabRect() gives the title's rectangle in the tab bar's own coordinates, so the click has to
    // be sent to the bar and not to the tab widget around it. The index must be that of an
    // existing page.
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// The requests received in [from, to) that start with `prefix`.
std::vector<vqsim::LogEntry> Requests(const std::vector<vqsim::LogEntry>& commands, std::size_t from, std::size_t to,
                                      const std::string& prefix)
{
    // The range is clipped to the log's length, so a `to` beyond the end is allowed and a `from`
    // beyond it gives an empty list. With 12 commands, [10, 14) looks at entries 10 and 11.
    std::vector<vqsim::LogEntry> found;
    // rfind() with position 0 can only match at the very start, which makes it a starts-with test.
    // Callers end the prefix with a comma so that a longer command or number sharing the same
    // beginning does not match.
    for (std::size_t i = from; i < std::min(to, commands.size()); ++i)
        if (commands[i].request.rfind(prefix, 0) == 0)
            found.push_back(commands[i]);
    return found;
}

// This is the text printed when an expectation about the traffic fails. The default `to` is the
// largest size_t, which the clipping below turns into the end of the log, so a call with the log
// alone lists all of it.
std::string RequestList(const std::vector<vqsim::LogEntry>& commands, std::size_t from = 0,
                        std::size_t to = std::size_t(-1))
{
    std::string text;
    for (std::size_t i = from; i < std::min(to, commands.size()); ++i)
        text += commands[i].request + " -> " + commands[i].reply + "\n";
    return text;
}

// ---------------------------------------------------------------------------------------------
// Measure setting

MeasureSettingView* MeasureDialog()
{
    return Shown<MeasureSettingView>();
}

// Kept as an int because the combo's item data, the SPMS request and the JSON file all carry the
// mode as a plain number, and each is compared with this value.
constexpr int kFast = int(App::SpeedMode::Fast);

// What the two roads note while the program runs and the tests check afterwards. One object serves
// both starts: the first fills the part before the restart, the second the shown values. The -1
// defaults stay when a step was not reached, so they cannot pass for a value that was read.
struct MeasureSettingSeen {
    int applied = 0;
    // Positions in the command log, used in pairs as half-open ranges: applyAt to appliedAt holds
    // the traffic of the Apply, measureAt to measuredAt that of the measurement. Each start is
    // taken just before the click that causes the traffic, each end once the program is idle
    // again.
    std::size_t applyAt = 0, appliedAt = 0, measureAt = 0, measuredAt = 0;
    int speedBefore = -1;
    QString cmfBefore;
    // After the restart: what the dialog shows.
    int speedShown = -1;
    int cmfShown = -1;
    QString speedShownText, cmfShownText;
    QByteArray conditionsFile;
};

void CountApplies(Road& r, MeasureSettingSeen& m)
{
    // The queued connection makes the count go up from the event loop, after the code that sent
    // the signal has gone on. With the Road as context the connection ends when the Road does; `m`
    // is held by reference and so must outlive it.
    QObject::connect(static_cast<StoreSignals*>(r.store.get()), &StoreSignals::broadcast_MeasureSettingApplyDone, &r,
                     [&m] { ++m.applied; }, Qt::QueuedConnection);
}

// The dialog opened with its button on the main window, shown with its tabs filled in.
void AddOpenMeasureSetting(std::vector<Step>& road, const QString& tag)
{
    // A step is a name, a condition to wait for and an action to take once it holds. The message
    // box test belongs to the condition because a box still on display would stand between the
    // click and the button.
    road.push_back({tag + QStringLiteral(": measure setting pressed"),
                    [] { return MainForm()->m_btnMeasSetting->isEnabled() && Shown<MessageBoxView>() == nullptr; },
                    [] { QTest::mouseClick(MainForm()->m_btnMeasSetting, Qt::LeftButton); }});
    // A visible dialog is not enough: the later steps read the current items of both combos, which
    // mean nothing until the lists are filled. The step has no action and only waits, so whatever
    // is appended next can rely on a filled dialog.
    road.push_back({tag + QStringLiteral(": measure setting shown"),
                    [] {
                        MeasureSettingView* dialog = MeasureDialog();
                        return dialog && dialog->isEnabled() && dialog->ui->speedMode_comboBox->count() > 0
                               && dialog->ui->cmfSelect_comboBox->count() > 0;
                    },
                    {}});
}

// Both tabs grabbed, then the dialog's Close.
void AddShootAndCloseMeasureSetting(Road& r, std::vector<Step>& road, const QString& tag)
{
    // Page 1 is the calculation page, as the next step's condition confirms. A picture is taken
    // only after its page is visible, so the click on the tab and the shot have to stay in
    // separate steps.
    road.push_back({tag + QStringLiteral(": meas tab"), [] { return MeasureDialog()->ui->measSetting_tab->isVisible(); },
                    [&r, tag] {
                        r.Shot(MeasureDialog(), tag + QStringLiteral("_meas_setting"));
                        ClickTab(MeasureDialog()->ui->measSettings_tabWidget, 1);
                    }});
    road.push_back({tag + QStringLiteral(": calc tab"), [] { return MeasureDialog()->ui->calcSetting_tab->isVisible(); },
                    [&r, tag] {
                        r.Shot(MeasureDialog(), tag + QStringLiteral("_calc_setting"));
                        QTest::mouseClick(MeasureDialog()->ui->m_btnClose, Qt::LeftButton);
                    }});
    // No box is answered while waiting here, so this helper suits a dialog in which nothing was
    // changed. Closing with unapplied changes asks a question first and needs AnsweringBoxesUntil,
    // as the file dialog road does.
    road.push_back({tag + QStringLiteral(": measure setting closed"), [] { return MeasureDialog() == nullptr; }, {}});
}

// First start: the speed mode FAST and the 10° observer chosen and applied, one measurement.
std::vector<Step> MeasureSettingRoad(Road& r, MeasureSettingSeen& m)
{
    // Connected before the steps are built, so that no Apply can be missed; the "applied" step
    // below waits for this count.
    CountApplies(r, m);
    std::vector<Step> road;
    AddConnection(r, road);
    AddOpenMeasureSetting(road, QStringLiteral("en"));
    // The condition is simply true because the step before has already waited for the filled
    // dialog. The old mode and observer must be noted before the new choice is made, since they
    // are what the tests compare against to prove that something changed.
    road.push_back({QStringLiteral("speed mode chosen"), [] { return true; }, [&r, &m] {
                        Ui::MeasureSettingView* ui = MeasureDialog()->ui.get();
                        m.speedBefore = ui->speedMode_comboBox->currentData().toInt();
                        m.cmfBefore = ui->cmfSelect_comboBox->currentText();
                        r.Shot(MeasureDialog(), QStringLiteral("en_meas_setting_before"));
                        ChooseItemByKeys(ui->speedMode_comboBox, [](const QVariant& v) { return v.toInt() == kFast; });
                    }});
    // Choosing another speed mode is what enables Apply. Waiting for it shows that the dialog took
    // the choice before the road moves on to the other tab; both changes are then sent with a
    // single Apply.
    road.push_back({QStringLiteral("apply enabled"), [] { return MeasureDialog()->ui->m_btnApply->isEnabled(); },
                    [] { ClickTab(MeasureDialog()->ui->measSettings_tabWidget, 1); }});
    road.push_back({QStringLiteral("calc tab shown"), [] { return MeasureDialog()->ui->calcSetting_tab->isVisible(); },
                    [] {
                        ChooseItemByKeys(MeasureDialog()->ui->cmfSelect_comboBox, [](const QVariant& v) {
                            return v.value<App::CmfStandard>() == App::CmfStandard::Cie1964_10;
                        });
                    }});
    // The condition reads the selected data back from the combo. If the list had no 10° observer,
    // ChooseItemByKeys would have left the selection alone and the road would stop here instead of
    // applying the wrong conditions.
    road.push_back({QStringLiteral("observer chosen"),
                    [] {
                        const Ui::MeasureSettingView* ui = MeasureDialog()->ui.get();
                        return ui->cmfSelect_comboBox->currentData().value<App::CmfStandard>()
                                   == App::CmfStandard::Cie1964_10
                               && ui->m_btnApply->isEnabled();
                    },
                    [&r, &m] {
                        r.Shot(MeasureDialog(), QStringLiteral("en_calc_setting_chosen"));
                        // Taken before the click: the request may be sent while the click is being
                        // handled, and a mark taken later would leave it out of the range.
                        m.applyAt = r.Commands();
                        QTest::mouseClick(MeasureDialog()->ui->m_btnApply, Qt::LeftButton);
                    }});
    // Three signs are needed together. The signal says that the Apply is done, the enabled dialog
    // that it takes clicks again, and the greyed Apply button that no change is left open. The
    // dialog alone would prove nothing, as it was enabled before the click as well.
    road.push_back(AnsweringBoxesUntil(r, QStringLiteral("applied"), [&m] {
        return m.applied >= 1 && MeasureDialog() && MeasureDialog()->isEnabled()
               && !MeasureDialog()->ui->m_btnApply->isEnabled();
    }));
    road.push_back({QStringLiteral("close after apply"), [] { return true; }, [&r, &m] {
                        m.appliedAt = r.Commands();
                        r.Shot(MeasureDialog(), QStringLiteral("en_calc_setting_applied"));
                        QTest::mouseClick(MeasureDialog()->ui->m_btnClose, Qt::LeftButton);
                    }});
    // Measuring starts only when the dialog is gone and the measure button is enabled, so the
    // measurement runs under the applied conditions and its traffic falls after measureAt.
    road.push_back({QStringLiteral("measure setting closed"), [&r] { return MeasureDialog() == nullptr && r.MeasureEnabled(); },
                    [&r, &m] {
                        m.measureAt = r.Commands();
                        r.ClickMeasure();
                    }});
    // The row alone is not the end of the measurement, so the step also waits for the measure
    // button to come back before it closes the command range.
    road.push_back({QStringLiteral("row listed"), [&r] { return Rows() >= 1 && r.MeasureEnabled(); }, [&r, &m] {
                        m.measuredAt = r.Commands();
                        // The order of these columns is the order of firstRow, which the test
                        // relies on: columns 4 and 5 become entries 1 and 2, the x and y compared
                        // with the 2° values. Adding a column in between would shift them.
                        for (const int id : {ListItemCatalog::LvId, 4, 5, 8})
                            r.seen.firstRow << MainForm()->m_tblMeasList->model()->index(0, id).data().toString();
                        r.Shot(TheMainWindow(), QStringLiteral("en_measured_10_degrees"));
                    }});
    AddQuit(r, road, QStringLiteral("en_quit_question"));
    return road;
}

// Second start on the same per-user folder: the dialog shows what was applied; it is grabbed in
// each language.
std::vector<Step> RestartRoad(Road& r, MeasureSettingSeen& m)
{
    std::vector<Step> road;
    AddConnection(r, road);
    AddOpenMeasureSetting(road, QStringLiteral("restart"));
    // Nothing is chosen in this dialog: the values are read as the program restored them. They are
    // taken right after opening, before the later language changes open the dialog afresh with
    // other texts.
    road.push_back({QStringLiteral("conditions shown"), [] { return true; }, [&m] {
                        const Ui::MeasureSettingView* ui = MeasureDialog()->ui.get();
                        m.speedShown = ui->speedMode_comboBox->currentData().toInt();
                        m.speedShownText = ui->speedMode_comboBox->currentText();
                        m.cmfShown = int(ui->cmfSelect_comboBox->currentData().value<App::CmfStandard>());
                        m.cmfShownText = ui->cmfSelect_comboBox->currentText();
                    }});
    AddShootAndCloseMeasureSetting(r, road, QStringLiteral("en"));
    // The language is changed while the dialog is closed, and the dialog is opened again for each
    // one. The tag goes into the step names and the picture names, so it must differ per language
    // to keep the pictures apart.
    for (const App::Language language : {App::Japanese, App::Chinese}) {
        const QString tag = QString::fromLatin1(kLanguageNames[language]);
        r.AddLanguage(road, language);
        AddOpenMeasureSetting(road, tag);
        AddShootAndCloseMeasureSetting(r, road, tag);
    }
    AddQuit(r, road, QStringLiteral("zh_quit_question"));
    return road;
}

// The program is started twice for the whole suite and the tests only look at what was recorded.
// The order is fixed: the first start saves the conditions, the file is read, the instrument is
// reset, and then the second start shows what was kept.
class MeasureSettingGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One run object covers both starts, so the per-user folder and the simulated instrument
        // carry over from the first to the second. Separate runs would turn the restart into
        // another first start.
        SimulatedInstrumentRun run(QStringLiteral("e2e_program_gui_tests"));
        // A failed ASSERT returns from this function, so neither start is tried without a working
        // simulator.
        ASSERT_TRUE(run.Ok()) << run.error;
        // Both starts put their pictures into one folder, so their names must not meet: the first
        // uses names such as en_meas_setting_before, the second en_meas_setting.
        first.shots = restarted.shots = ScreenshotFolder(QStringLiteral("gui-measure-setting"));
        StartProgram(run, first, [](Road& r) { return MeasureSettingRoad(r, m); });
        // Read between the two starts, so the bytes are what the first start left behind and
        // nothing the second one may write.
        m.conditionsFile = ReadAll(run.folders.perUser + QStringLiteral("VQ-7700_FW1.10.json"));
        // The instrument switched off and on: back to its own conditions.
        run.sim.UpdateState([](vqsim::InstrumentState& state) {
            // Only the simulated instrument is changed here; the saved conditions of the program
            // stay as they are. The speed mode requested during the second start therefore has to
            // come from the program's side.
            state.conditions.speedMode = 0;
            state.settings.erase("OBSR");
        });
        StartProgram(run, restarted, [](Road& r) { return RestartRoad(r, m); });
    }
    // gtest makes a new fixture object for each test, so results shared by the suite have to be
    // static. The lambdas above can use `m` without capturing it for the same reason.
    static inline Seen first, restarted;
    static inline MeasureSettingSeen m;
};

TEST_F(MeasureSettingGui, TheAppliedSpeedModeIsSetOnTheInstrumentAndTheNextRowIsComputedWithThe10DegreeObserver)
{
    const Seen& seen = first;
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    // The premise of the test: had the instrument started in the fast mode, choosing it would have
    // been no change and the Apply would have had nothing to prove.
    EXPECT_NE(m.speedBefore, kFast);
    // The Apply set the new speed mode on the instrument, and it was taken.
    const std::vector<vqsim::LogEntry> speed = Requests(seen.commands, m.applyAt, m.appliedAt, "SPMS,");
    // Exactly one request is expected, so setting the mode twice fails too. ASSERT is used because
    // the next lines index the list. On failure the whole traffic of the Apply is printed.
    ASSERT_EQ(speed.size(), 1u) << RequestList(seen.commands, m.applyAt, m.appliedAt);
    // The comma after the number is part of the comparison. For a mode of 1 the text is "SPMS,1,",
    // which "SPMS,10," does not begin with; whatever follows the comma is not checked here.
    EXPECT_EQ(speed[0].request.rfind("SPMS," + std::to_string(kFast) + ",", 0), 0u) << speed[0].request;
    EXPECT_EQ(speed[0].reply, "OK00");
    EXPECT_EQ(Requests(seen.commands, m.measureAt, m.measuredAt, "MEAS,").size(), 1u)
        << RequestList(seen.commands, m.measureAt, m.measuredAt);
    // The row is the spectrum read back, computed with the CIE 1964 10° functions.
    const std::vector<std::vector<double>> spectra = SpectraSent(seen.commands, m.measureAt, m.measuredAt);
    // One measurement has to give exactly one spectrum. The check must come first because
    // spectra[0] is used by the comparisons below.
    ASSERT_EQ(spectra.size(), 1u);
    ExpectRowAgreesWithTheLibrary(seen.firstRow, spectra[0], CMF_CIE1964_10DEG);
    // This is the counter-check to the line above: the same spectrum computed for 2° must not
    // match the row. One coordinate may agree by chance in the few digits shown, so the test fails
    // only when x and y both agree.
    const std::vector<double> twoDegrees = LvxyOf(spectra[0]);
    EXPECT_FALSE(AgreesToShownDigits(seen.firstRow[1], twoDegrees[1]) && AgreesToShownDigits(seen.firstRow[2], twoDegrees[2]))
        << "x, y are the 2° values";
    // The conditions file holds the new speed mode.
    const QJsonObject meas = QJsonDocument::fromJson(m.conditionsFile).object().value(QStringLiteral("measSettings")).toObject();
    // A missing key, or a file that is not valid JSON, leads through empty objects to the default
    // of -1. With the usual default of 0, a missing value could be mistaken for a real mode.
    EXPECT_EQ(meas.value(QStringLiteral("speedMode")).toInt(-1), kFast) << m.conditionsFile.toStdString();
}

TEST_F(MeasureSettingGui, TheConditionsSurviveARestartAndTheInstrumentIsSetToThemAgain)
{
    const Seen& seen = restarted;
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(m.speedShown, kFast) << m.speedShownText.toStdString();
    EXPECT_EQ(m.cmfShown, int(App::CmfStandard::Cie1964_10)) << m.cmfShownText.toStdString();
    // Both texts were read from the dialog before any language change, so a difference means
    // another observer and not a translation.
    EXPECT_NE(m.cmfShownText, m.cmfBefore);
    // The connection set the power-cycled instrument to the saved speed mode again.
    const std::vector<vqsim::LogEntry> speed = Requests(seen.commands, 0, seen.commands.size(), "SPMS,");
    // The range is the whole second run, in which nothing was chosen in the dialog. The mode may
    // be sent more than once, so only the first request is held to the saved value.
    ASSERT_GE(speed.size(), 1u) << RequestList(seen.commands);
    EXPECT_EQ(speed[0].request.rfind("SPMS," + std::to_string(kFast) + ",", 0), 0u) << speed[0].request;
    EXPECT_EQ(speed[0].reply, "OK00");
}

// ---------------------------------------------------------------------------------------------
// Measure setting: its file dialogs

// What each file dialog was like when it was answered.
struct FileDialogSeen {
    bool enabled = false;      // the dialog, its name field and its button
    bool modal = false;        // the dialog is the active modal widget: nothing blocks it
    bool typed = false;        // the name field shows what was typed
};

// One record per file dialog, keyed by the tag of its step, plus what the road read between the
// dialogs. A tag that is absent from `dialogs` means that its dialog was never answered, which the
// tests check before they look at the record.
struct MeasureSettingFilesSeen {
    std::map<QString, FileDialogSeen> dialogs; // by step tag
    QByteArray exported;
    // Three views of one setting: the mode shown before the import, the different one written into
    // the file, and the one shown afterwards. The import is proven only when the last equals the
    // second and the second differs from the first.
    int speedBefore = -1, speedImported = -1, speedAfterImport = -1;
    QStringList cmfsAfterRegistration;
    bool userCmfListed = false;
    bool dialogEnabledAfter = false;
    QStringList cancelled; // tags of the dialogs cancelled with their button
};

// The cast gives null both when no modal widget is up and when the modal one is something else,
// such as a message box. A null result therefore also serves as the sign that the file dialog has
// gone.
QFileDialog* ModalFileDialog()
{
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

QPushButton* FileDialogButton(QFileDialog* dialog, QDialogButtonBox::ButtonRole role)
{
    // The button is found by its role and not by its text, so the same code serves Save, Open and
    // Cancel in all languages. Without a button box the loop runs over an empty list and the
    // result is null.
    auto* box = dialog->findChild<QDialogButtonBox*>();
    for (QAbstractButton* button : box ? box->buttons() : QList<QAbstractButton*>{})
        if (box->buttonRole(button) == role)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

// The shown file dialog answered as a person does: `path` typed into its name field (nothing when
// empty), then a click on its Save/Open button, or on Cancel.
void AnswerFileDialog(Road& r, MeasureSettingFilesSeen& f, const QString& tag, const QString& path, bool accept)
{
    // Used without a null test: the step that calls this function has just waited for an active
    // file dialog. It must not be called from anywhere that lacks such a wait.
    QFileDialog* dialog = ModalFileDialog();
    // operator[] creates the record, so the tag is listed even if the function returns early
    // below. The flags then keep the values reached so far, which makes the tests fail on the flag
    // and not on a missing record.
    FileDialogSeen& seen = f.dialogs[tag];
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QPushButton* button = FileDialogButton(dialog, accept ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole);
    seen.modal = QApplication::activeModalWidget() == dialog;
    // Open stays greyed until a name is typed: the button is looked at just before the click.
    seen.enabled = dialog->isEnabled() && name && name->isEnabled() && button;
    r.Shot(dialog, tag + QStringLiteral("_file_dialog"));
    // The whole screen: the file dialog over the dimmed measure-setting dialog.
    if (QScreen* screen = dialog->screen())
        screen->grabWindow(0).save(r.shots + u'/' + tag + QStringLiteral("_screen.png"));
    if (!name || !button)
        return;
    if (!path.isEmpty()) {
        // The field may already hold a suggested name. Selecting it all first makes the typed path
        // replace that name and not be added to it.
        name->setFocus(Qt::MouseFocusReason);
        name->selectAll();
        QTest::keyClicks(name, path);
        // The full text is compared, not just its beginning, so anything that completion added or
        // typing lost is noticed. The focus counts as well, because without it the dialog treats
        // the entry differently.
        seen.typed = name->hasFocus() && name->text() == path;
        // The name's completion list, which a person closes by going on.
        if (QCompleter* completer = name->completer(); completer && completer->popup())
            completer->popup()->hide();
    }
    // The second half of the check begun above: the flag stays true only if the dialog and its
    // field were usable at the start and the button is enabled now that a name has been typed.
    seen.enabled = seen.enabled && button->isEnabled();
    QTest::mouseClick(button, Qt::LeftButton);
    // Noted after the click, so a tag in this list means that Cancel was really pressed and not
    // merely that its dialog was seen.
    if (!accept)
        f.cancelled << tag;
}

MeasureSettingView* FilesDialog()
{
    return Shown<MeasureSettingView>();
}

bool MeasureSettingReady()
{
    // The dialog counts as ready only when it is enabled and nothing lies over it. A file dialog
    // or a message box would take the click in its place, and a dialog still disabled would ignore
    // it.
    return FilesDialog() && FilesDialog()->isEnabled() && ModalFileDialog() == nullptr && Shown<MessageBoxView>() == nullptr;
}

// A file dialog opened with `button` of the measure-setting dialog, answered.
void AddFileDialog(Road& r, MeasureSettingFilesSeen& f, std::vector<Step>& road, const QString& tag,
                   const std::function<QPushButton*()>& button, const std::function<QString()>& path, bool accept)
{
    // The button and the path are passed as functions because the road is built before the dialog
    // exists; they are called only when their step runs. The steps copy them, since they outlive
    // this call, while `r` and `f` are held by reference and must live until the road is done.
    road.push_back({tag + QStringLiteral(": pressed"), [button] { return MeasureSettingReady() && button()->isEnabled(); },
                    [button] { QTest::mouseClick(button(), Qt::LeftButton); }});
    road.push_back({tag + QStringLiteral(": file dialog"),
                    // The measure-setting dialog dims itself once the file dialog is up.
                    [] { return ModalFileDialog() && ModalFileDialog()->isVisible() && !FilesDialog()->isEnabled(); },
                    [] { ModalFileDialog()->activateWindow(); }});
    // Typed into before its window is active, the name field has no focus, and Qt's dialog then keeps
    // every folder the path passes through selected: Open would go into the first of them. A person
    // types once the dialog has come up in front.
    road.push_back({tag + QStringLiteral(": file dialog active"),
                    [] { return ModalFileDialog() && ModalFileDialog()->isActiveWindow(); },
                    [&r, &f, tag, path, accept] { AnswerFileDialog(r, f, tag, path(), accept); }});
    // This waits only for the file dialog to go away. The work that follows an accepted file may
    // still be running, so callers add a wait of their own for its result.
    road.push_back({tag + QStringLiteral(": answered"), [] { return ModalFileDialog() == nullptr; }, {}});
}

std::vector<Step> MeasureSettingFilesRoad(Road& r, MeasureSettingFilesSeen& f, bool chooseModelB)
{
    // The files lie in the run's own screenshot folder. The two models use different folders, so
    // one run never picks up a file the other has written.
    const QString exported = r.shots + QStringLiteral("/exported.dat");
    const QString imported = r.shots + QStringLiteral("/imported.dat");
    const QString cmf = r.shots + QStringLiteral("/observer.txt");
    std::vector<Step> road;
    // With two instruments present the program first asks which one to use, so this step has to
    // come before the connection. Waiting for two entries keeps the road from choosing while only
    // one of them is listed; the entry is then found by its text and not by its place.
    if (chooseModelB) {
        road.push_back({QStringLiteral("instrument selection"),
                        [] { return Shown<SelectDeviceDialogView>() && Shown<SelectDeviceDialogView>()->DeviceCombo()->count() >= 2; },
                        [] {
                            SelectDeviceDialogView* dialog = Shown<SelectDeviceDialogView>();
                            QComboBox* combo = dialog->DeviceCombo();
                            for (int i = 0; i < combo->count(); ++i)
                                if (combo->itemText(i).contains(QStringLiteral("VQ-5500")))
                                    ChooseIndexByKeys(combo, i);
                            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
                        }});
    }
    AddConnection(r, road);
    AddOpenMeasureSetting(road, QStringLiteral("en"));
    AddFileDialog(r, f, road, QStringLiteral("en_export"), [] { return FilesDialog()->ui->export_button; },
                  [exported] { return exported; }, true);
    // The exported conditions with another speed mode, for the import.
    road.push_back({QStringLiteral("exported"), [exported] { return QFile::exists(exported) && MeasureSettingReady(); },
                    [&f, exported, imported] {
                        f.exported = ReadAll(exported);
                        // Another speed mode than the one shown, for the import to bring in.
                        f.speedBefore = FilesDialog()->ui->speedMode_comboBox->currentData().toInt();
                        // Fast becomes Normal, anything else becomes Fast, so the imported mode
                        // always differs from the one shown. Without that, an import that did
                        // nothing would look like one that worked.
                        f.speedImported = f.speedBefore == int(App::SpeedMode::Fast) ? int(App::SpeedMode::Normal)
                                                                                      : int(App::SpeedMode::Fast);
                        QJsonObject root = QJsonDocument::fromJson(f.exported).object();
                        // toObject() returns a copy, so the changed condition has to be put back
                        // into the root. Everything else in the exported file stays as it was,
                        // which keeps it a file the program wrote itself apart from this one
                        // value.
                        QJsonObject condition = root.value(QStringLiteral("condition")).toObject();
                        condition.insert(QStringLiteral("speedMode"), f.speedImported);
                        root.insert(QStringLiteral("condition"), condition);
                        // The file is closed when the action ends and `file` is destroyed, so its
                        // content is on disk before the next step opens the import dialog.
                        QFile file(imported);
                        if (file.open(QIODevice::WriteOnly))
                            file.write(QJsonDocument(root).toJson());
                    }});
    AddFileDialog(r, f, road, QStringLiteral("en_import"), [] { return FilesDialog()->ui->import_button; },
                  [imported] { return imported; }, true);
    // The import is taken as finished when the combo shows the mode from the file. Boxes that come
    // up on the way are answered, since the dialog is not ready while one is shown.
    road.push_back(AnsweringBoxesUntil(r, QStringLiteral("imported"), [&f] {
        return MeasureSettingReady() && FilesDialog()->ui->speedMode_comboBox->currentData().toInt() == f.speedImported;
    }));
    road.push_back({QStringLiteral("calc tab pressed"), [] { return true; }, [&f, cmf] {
                        f.speedAfterImport = FilesDialog()->ui->speedMode_comboBox->currentData().toInt();
                        // The observer file is written here, well before the registration dialog
                        // is opened, and is closed at the end of the action so that it can be read
                        // in full.
                        QFile file(cmf);
                        if (file.open(QIODevice::WriteOnly))
                            file.write(DataFileTest::Join(DataFileTest::CmfFile{}.Lines(), false).toUtf8());
                        ClickTab(FilesDialog()->ui->measSettings_tabWidget, 1);
                    }});
    road.push_back({QStringLiteral("calc tab"), [] { return FilesDialog()->ui->calcSetting_tab->isVisible(); }, {}});
    AddFileDialog(r, f, road, QStringLiteral("en_register_cmf"), [] { return FilesDialog()->ui->registration_button; },
                  [cmf] { return cmf; }, true);
    road.push_back(AnsweringBoxesUntil(r, QStringLiteral("registered"), [] {
        // The condition is asked again and again while the registration runs, so the dialog may be
        // missing at any moment. The combo is therefore looked up each time and tested for null
        // before its items are read.
        const QComboBox* combo = FilesDialog() ? FilesDialog()->ui->cmfSelect_comboBox : nullptr;
        if (!MeasureSettingReady() || !combo)
            return false;
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemData(i).value<App::CmfStandard>() == App::CmfStandard::User)
                return true;
        return false;
    }));
    road.push_back({QStringLiteral("registration shown"), [] { return true; }, [&r, &f] {
                        const QComboBox* combo = FilesDialog()->ui->cmfSelect_comboBox;
                        // The loop goes through the whole list even after the user CMF is found,
                        // because the collected names are printed when the expectation on it
                        // fails.
                        for (int i = 0; i < combo->count(); ++i) {
                            f.cmfsAfterRegistration << combo->itemText(i);
                            f.userCmfListed = f.userCmfListed
                                              || combo->itemData(i).value<App::CmfStandard>() == App::CmfStandard::User;
                        }
                        f.dialogEnabledAfter = FilesDialog()->isEnabled();
                        r.Shot(FilesDialog(), QStringLiteral("en_calc_setting_registered"));
                    }});
    // A Cancel answers a file dialog too.
    AddFileDialog(r, f, road, QStringLiteral("en_register_cancel"), [] { return FilesDialog()->ui->registration_button; },
                  [] { return QString(); }, false);
    // Closing with the imported conditions not applied asks first: Yes.
    road.push_back({QStringLiteral("closing"), [] { return MeasureSettingReady(); },
                    [] { QTest::mouseClick(FilesDialog()->ui->m_btnClose, Qt::LeftButton); }});
    // The imported mode was never applied, so the close brings up a question. The wait answers it
    // and ends when the dialog is gone.
    road.push_back(AnsweringBoxesUntil(r, QStringLiteral("closed"), [] { return FilesDialog() == nullptr; }));
    // Only the run with a single instrument goes on to the other languages; the ja and zh tags it
    // adds are checked by the first test alone.
    if (!chooseModelB) {
        // The dialogs in the other languages: the export dialog looked at and cancelled.
        for (const App::Language language : {App::Japanese, App::Chinese}) {
            const QString tag = QString::fromLatin1(kLanguageNames[language]);
            r.AddLanguage(road, language);
            AddOpenMeasureSetting(road, tag);
            // An empty path leaves the name field untouched, and `accept` being false selects the
            // Cancel button, so neither of these dialogs brings a file into the program.
            AddFileDialog(r, f, road, tag + QStringLiteral("_import_cancel"),
                          [] { return FilesDialog()->ui->import_button; }, [] { return QString(); }, false);
            road.push_back({tag + QStringLiteral(": calc tab pressed"), [] { return MeasureSettingReady(); },
                            [] { ClickTab(FilesDialog()->ui->measSettings_tabWidget, 1); }});
            road.push_back({tag + QStringLiteral(": calc tab"), [] { return FilesDialog()->ui->calcSetting_tab->isVisible(); }, {}});
            AddFileDialog(r, f, road, tag + QStringLiteral("_register_cancel"),
                          [] { return FilesDialog()->ui->registration_button; }, [] { return QString(); }, false);
            road.push_back({tag + QStringLiteral(": closing"), [] { return MeasureSettingReady(); },
                            [] { QTest::mouseClick(FilesDialog()->ui->m_btnClose, Qt::LeftButton); }});
            road.push_back(AnsweringBoxesUntil(r, tag + QStringLiteral(": closed"), [] { return FilesDialog() == nullptr; }));
        }
    }
    AddQuit(r, road, QStringLiteral("quit_question"));
    return road;
}

// Import, Export and the user CMF's Registration of the measure-setting dialog, each through the
// real file dialog over the dimmed dialog, against a simulated VQ-7700 and a simulated VQ-5500.
class MeasureSettingFilesGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The first run has one instrument and therefore no selection to make, which is why its
        // road is built with false and the second one with true.
        RunRoad(QStringLiteral("gui-measure-setting-files"), modelA,
                [](Road& r) { return MeasureSettingFilesRoad(r, filesA, false); });
        vqsim::SimulatorOptions options;
        vqsim::ApplyModel("VQ-5500", options);
        options.timeFactor = 0.05;
        // The second simulator and its layout are declared out here and not inside the callback
        // that starts them: they have to live for as long as the program runs against them.
        vqsim::Simulator modelBSim(options);
        vqsim::SysrootLayout layout;
        std::string error;
        RunRoad(
            QStringLiteral("gui-measure-setting-files-b"), modelB,
            [](Road& r) { return MeasureSettingFilesRoad(r, filesB, true); },
            [&](SimulatedInstrumentRun& run) {
                // The second instrument is added to the root that the run has already made, under
                // a tty index of its own. The layout needs the simulator's SlavePath(), so Start()
                // must succeed first; the || skips the layout when it fails.
                vqsim::LayoutOptions second;
                second.ttyIndex = 1;
                if (!modelBSim.Start(&error)
                    || !layout.Create(run.folders.root.toStdString(), options.identity, modelBSim.SlavePath(), second, error))
                    ADD_FAILURE() << "model B: " << error;
            });
        // RunRoad has returned by now, so the program is no longer using this instrument when it
        // is stopped.
        modelBSim.Stop();
    }
    static void Expect(const Seen& seen, const MeasureSettingFilesSeen& f, const char* product)
    {
        EXPECT_EQ(seen.exitCode, 0);
        for (const char* tag : {"en_export", "en_import", "en_register_cmf", "en_register_cancel"}) {
            SCOPED_TRACE(tag);
            // The check comes before at(), which would throw for a missing tag. A failed ASSERT
            // leaves only this helper and not the test that called it, so checks placed after the
            // call still run.
            ASSERT_EQ(f.dialogs.count(QString::fromLatin1(tag)), 1u);
            const FileDialogSeen& dialog = f.dialogs.at(QString::fromLatin1(tag));
            EXPECT_TRUE(dialog.modal);
            EXPECT_TRUE(dialog.enabled);
            // Nothing is typed into the dialog that is cancelled, so its `typed` flag stays false
            // and is left out.
            if (std::string(tag) != "en_register_cancel") {
                EXPECT_TRUE(dialog.typed);
            }
        }
        // Export wrote the conditions of the connected instrument.
        const QJsonObject root = QJsonDocument::fromJson(f.exported).object();
        // The export has to name the instrument that is connected. In the run with two instruments
        // this also proves that the chosen one was used and not the first in the list.
        EXPECT_EQ(root.value(QStringLiteral("deviceInfo")).toObject().value(QStringLiteral("type")).toString().toStdString(),
                  product)
            << f.exported.left(400).toStdString();
        EXPECT_TRUE(root.value(QStringLiteral("condition")).isObject());
        // Import took the file's speed mode; Registration listed the user CMF.
        EXPECT_NE(f.speedImported, f.speedBefore);
        EXPECT_EQ(f.speedAfterImport, f.speedImported);
        EXPECT_TRUE(f.userCmfListed) << f.cmfsAfterRegistration.join(u'|').toStdString();
        EXPECT_TRUE(f.dialogEnabledAfter);
        EXPECT_TRUE(f.cancelled.contains(QStringLiteral("en_register_cancel")));
    }
    static inline Seen modelA, modelB;
    static inline MeasureSettingFilesSeen filesA, filesB;
};

TEST_F(MeasureSettingFilesGui, ExportImportAndCmfRegistrationGoThroughTheFileDialogOnTheVq7700)
{
    const Seen& seen = modelA;
    ASSERT_ROAD_DRIVEN();
    Expect(seen, filesA, "VQ-7700");
    // The Japanese and Chinese dialogs take their Cancel as well.
    for (const char* tag : {"ja_import_cancel", "ja_register_cancel", "zh_import_cancel", "zh_register_cancel"}) {
        SCOPED_TRACE(tag);
        ASSERT_EQ(filesA.dialogs.count(QString::fromLatin1(tag)), 1u);
        EXPECT_TRUE(filesA.dialogs.at(QString::fromLatin1(tag)).modal);
        EXPECT_TRUE(filesA.dialogs.at(QString::fromLatin1(tag)).enabled);
    }
}

TEST_F(MeasureSettingFilesGui, ExportImportAndCmfRegistrationGoThroughTheFileDialogOnTheVq5500)
{
    const Seen& seen = modelB;
    ASSERT_ROAD_DRIVEN();
    Expect(seen, filesB, "VQ-5500");
}

// ---------------------------------------------------------------------------------------------
// Instrument utility

::InstrumentUtilityView* UtilityDialog()
{
    return Shown<::InstrumentUtilityView>();
}

Ui::InstrumentUtilityView* UtilityForm()
{
    // The dialog is used without a null test, so this may be called only in steps that follow a
    // wait for the shown utility, or after UtilityDialog() has been tested in the same condition.
    return UtilityDialog()->ui;
}

ChDataManagementView* ManagementDialog()
{
    return Shown<ChDataManagementView>();
}

QLineEdit* ChannelIdEdit(int channel)
{
    // The fields are numbered from 1, so channel 4 is m_lineEditIdCh4. The lists built from them
    // start at 0, which is why the tests read channel n at position n - 1.
    return ManagementDialog()->findChild<QLineEdit*>(QStringLiteral("m_lineEditIdCh%1").arg(channel));
}

QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// What the simulated instrument holds before the start: user calibration on channels 1 and 4,
// two stored measurements.
const std::map<int, std::string> kChannelIds = {{1, "LAB-1"}, {4, "REF 4"}};
// This channel already has a name before the start, so the write replaces "LAB-1" and does not
// fill an empty channel.
constexpr int kRenamed = 1;
const QString kNewName = QStringLiteral("NEW-ONE");
const std::vector<int> kStoredSlots = {2, 7};

void FillInstrument(vqsim::InstrumentState& state)
{
    for (const auto& [channel, id] : kChannelIds) {
        // The data goes straight into the committed set, so it is there for the program to read
        // from the start. Only the channels of kChannelIds get an entry; all others stay absent,
        // which the tests count on for the list of empty channels.
        vqsim::CalibrationData& data = state.userCalibration.committed[channel];
        data.pairs.assign(401, {1.0f, 1.0f});
        data.tables[1].assign(401, 1.0f);
        data.id = id;
    }
    // The arguments grow with the index, so the two measurements are not alike: slot 2 gets 1.0
    // and 3, slot 7 gets 2.0 and 4.
    for (std::size_t i = 0; i < kStoredSlots.size(); ++i)
        state.stored[kStoredSlots[i]] = StoredMeasurementOf(1.0f + float(i), 3 + int(i));
}

struct UtilitySeen {
    int managementApplied = 0;
    QStringList channelsBefore, channelsAfter; // the Meas Setting tab's user calibration list
    QStringList emptyChannels;                 // the User Calib tab's channels, empty ones only
    QStringList idsShown, idsAfter;            // the management dialog's ten IDs
    QString copied;
    // writeAt and writtenAt enclose the traffic of the rename, taken just before Apply is clicked
    // and after the dialog is free again.
    std::size_t writeAt = 0, writtenAt = 0, reopenAt = 0, rereadAt = 0;
    // Taken from the simulator itself and not from the program's lists. It stays without a value
    // if the instrument has no data for the channel, which then differs from any name.
    std::optional<std::string> idOnInstrument;
    std::vector<int> buttonPixels; // the Data Utility tab's three buttons, the main window's copy button
};

void OpenUtility(std::vector<Step>& road, const QString& tag)
{
    road.push_back({tag + QStringLiteral(": utility pressed"),
                    [] { return MainForm()->m_btnDeviceUtility->isEnabled() && Shown<MessageBoxView>() == nullptr; },
                    [] { QTest::mouseClick(MainForm()->m_btnDeviceUtility, Qt::LeftButton); }});
    // The channel list is filled from the instrument, so the utility is taken as ready only when
    // the list has entries, the dialog is enabled and no box lies over it.
    road.push_back({tag + QStringLiteral(": utility shown"),
                    [] {
                        return UtilityDialog() && UtilityDialog()->isEnabled() && Shown<MessageBoxView>() == nullptr
                               && UtilityForm()->m_cmbInstUserCal->count() > 0;
                    },
                    {}});
    // The page is looked up with indexOf() and not by a fixed number, so moving the tabs in the
    // form does not break the road.
    road.push_back({tag + QStringLiteral(": user calib tab pressed"), [] { return true; }, [] {
                        ClickTab(UtilityForm()->tabWidget, UtilityForm()->tabWidget->indexOf(UtilityForm()->m_tabUserCalib));
                    }});
    road.push_back({tag + QStringLiteral(": user calib tab"),
                    [] { return UtilityForm()->m_tabUserCalib->isVisible() && UtilityForm()->m_cmbUserCalibChannel->count() > 0; },
                    {}});
}

void OpenManagement(std::vector<Step>& road, const QString& tag)
{
    road.push_back({tag + QStringLiteral(": management pressed"), [] { return UtilityDialog()->isEnabled(); },
                    [] { QTest::mouseClick(UtilityForm()->m_btnUserCalibOpenManage, Qt::LeftButton); }});
    // The name field is tested too, because the dialog can be up before its fields may be edited,
    // and keys sent to a disabled field would be lost.
    road.push_back({tag + QStringLiteral(": management shown"),
                    [] { return ManagementDialog() && ManagementDialog()->isEnabled() && ChannelIdEdit(kRenamed)->isEnabled(); },
                    {}});
}

void CloseDialog(std::vector<Step>& road, const QString& name, const std::function<QWidget*()>& dialog,
                 const std::function<QPushButton*()>& close)
{
    // Once the dialog takes clicks again: a click while the operation still holds it would be lost.
    road.push_back({name + QStringLiteral(" closing"),
                    [dialog, close] { return Shown<MessageBoxView>() == nullptr && dialog() && close()->isEnabled(); },
                    [close] { QTest::mouseClick(close(), Qt::LeftButton); }});
    road.push_back({name + QStringLiteral(" closed"), [dialog] { return dialog() == nullptr; }, {}});
}

void CloseManagement(std::vector<Step>& road, const QString& tag)
{
    CloseDialog(road, tag + QStringLiteral(": management"), [] { return ManagementDialog(); },
                [] { return ManagementDialog()->CloseButton(); });
}

void CloseUtility(std::vector<Step>& road, const QString& tag)
{
    CloseDialog(road, tag + QStringLiteral(": utility"), [] { return UtilityDialog(); },
                [] { return UtilityForm()->m_btnClose; });
}

// The utility opened: the channels and the stored data read from the instrument, channel 1
// renamed in the channel management and applied, the dialog closed and opened again.
std::vector<Step> UtilityRoad(Road& r, UtilitySeen& u)
{
    // Connected before the road runs and queued like the count of the measure setting; "name
    // written" waits for it, because an enabled dialog alone would also be true before the Apply.
    QObject::connect(static_cast<StoreSignals*>(r.store.get()), &StoreSignals::broadcast_ChDataManagementApplyFinished,
                     &r, [&u] { ++u.managementApplied; }, Qt::QueuedConnection);
    std::vector<Step> road;
    AddConnection(r, road);
    OpenUtility(road, QStringLiteral("en"));
    // The list is read before the rename, so it shows the channel names the instrument was filled
    // with.
    road.push_back({QStringLiteral("channels read"), [] { return true; }, [&r, &u] {
                        u.channelsBefore = Items(UtilityForm()->m_cmbInstUserCal);
                        r.Shot(UtilityDialog(), QStringLiteral("en_user_calib"));
                        QTest::mouseClick(UtilityForm()->m_chkUserCalibShowBlankOnly, Qt::LeftButton);
                    }});
    road.push_back({QStringLiteral("empty channels only"), [] { return UtilityForm()->m_chkUserCalibShowBlankOnly->isChecked(); },
                    [&r, &u] {
                        u.emptyChannels = Items(UtilityForm()->m_cmbUserCalibChannel);
                        r.Shot(UtilityDialog(), QStringLiteral("en_user_calib_empty_only"));
                        // The second click takes the filter off again, so that the tab is left as
                        // it was found and the later pictures show the full list.
                        QTest::mouseClick(UtilityForm()->m_chkUserCalibShowBlankOnly, Qt::LeftButton);
                        ClickTab(UtilityForm()->tabWidget, UtilityForm()->tabWidget->indexOf(UtilityForm()->m_tabDataUtility));
                    }});
    road.push_back({QStringLiteral("data utility tab"), [] { return UtilityForm()->m_tabDataUtility->isVisible(); },
                    [&r, &u] {
                        r.Shot(UtilityDialog(), QStringLiteral("en_data_utility"));
                        Ui::InstrumentUtilityView* ui = UtilityForm();
                        // The order is fixed, since the test addresses the sizes by position: 0 to
                        // 2 are the tab's buttons with Clear last, and 3 is the main window's.
                        u.buttonPixels = {ui->m_btnSaveToCsv->font().pixelSize(), ui->m_btnCopyToCb->font().pixelSize(),
                                          ui->m_btnClear->font().pixelSize(), MainForm()->m_btnCopyToCb->font().pixelSize()};
                        // Emptied first, so that the text the next step waits for can only come
                        // from this copy and not from something left on the clipboard.
                        QApplication::clipboard()->clear();
                        QTest::mouseClick(UtilityForm()->m_btnCopyToCb, Qt::LeftButton);
                    }});
    road.push_back({QStringLiteral("stored data copied"),
                    [] {
                        // The text may arrive while the program is still reading or has a box
                        // open. Waiting for the enabled dialog as well keeps the click on the tab
                        // from being lost.
                        return !QApplication::clipboard()->text().isEmpty() && Shown<MessageBoxView>() == nullptr
                               && UtilityDialog()->isEnabled();
                    },
                    [&u] {
                        u.copied = QApplication::clipboard()->text();
                        ClickTab(UtilityForm()->tabWidget, UtilityForm()->tabWidget->indexOf(UtilityForm()->m_tabUserCalib));
                    }});
    OpenManagement(road, QStringLiteral("en"));
    road.push_back({QStringLiteral("name typed"), [] { return true; }, [&r, &u] {
                        for (int channel = 1; channel <= 10; ++channel)
                            u.idsShown << ChannelIdEdit(channel)->text();
                        r.Shot(ManagementDialog(), QStringLiteral("en_channel_management"));
                        // The click gives the field its focus and selectAll() marks the old name,
                        // so the typed one replaces it. Leaving the field with Tab must come last,
                        // because only then does Apply become available with the new name.
                        QLineEdit* edit = ChannelIdEdit(kRenamed);
                        QTest::mouseClick(edit, Qt::LeftButton);
                        edit->selectAll();
                        QTest::keyClicks(edit, kNewName);
                        QTest::keyClick(edit, Qt::Key_Tab); // the edit is left: its name is taken
                    }});
    road.push_back({QStringLiteral("apply enabled"), [] { return ManagementDialog()->ApplyButton()->isEnabled(); },
                    [&r, &u] {
                        r.Shot(ManagementDialog(), QStringLiteral("en_channel_renamed"));
                        // As with the measure setting, the mark is taken before the click so that
                        // the first request of the write is inside the range.
                        u.writeAt = r.Commands();
                        QTest::mouseClick(ManagementDialog()->ApplyButton(), Qt::LeftButton);
                    }});
    road.push_back(AnsweringBoxesUntil(r, QStringLiteral("name written"), [&u] {
        return u.managementApplied >= 1 && ManagementDialog() && ManagementDialog()->isEnabled();
    }));
    road.push_back({QStringLiteral("after the write"), [] { return true; }, [&r, &u] {
                        // The end mark comes after the dialog has been released, so the range
                        // should hold the write, the commit and the read back that the test looks
                        // for.
                        u.writtenAt = r.Commands();
                        u.idOnInstrument = r.sim.State().userCalibration.Find(kRenamed)
                                               ? r.sim.State().userCalibration.Find(kRenamed)->id
                                               : std::nullopt;
                        r.Shot(ManagementDialog(), QStringLiteral("en_channel_applied"));
                    }});
    CloseManagement(road, QStringLiteral("en"));
    road.push_back({QStringLiteral("meas setting tab pressed"), [] { return true; }, [] {
                        ClickTab(UtilityForm()->tabWidget, UtilityForm()->tabWidget->indexOf(UtilityForm()->m_tabInstMeasSetting));
                    }});
    road.push_back({QStringLiteral("meas setting tab"), [] { return UtilityForm()->m_tabInstMeasSetting->isVisible(); },
                    [&r] { r.Shot(UtilityDialog(), QStringLiteral("en_inst_meas_setting")); }});
    CloseUtility(road, QStringLiteral("en"));
    // Waiting for the measure button shows that the main window is free again after the utility
    // was closed, so it can be opened a second time.
    road.push_back({QStringLiteral("reopening"), [&r] { return r.MeasureEnabled(); }, [&r, &u] { u.reopenAt = r.Commands(); }});
    OpenUtility(road, QStringLiteral("reopened"));
    road.push_back({QStringLiteral("channels read again"), [] { return true; }, [&r, &u] {
                        u.rereadAt = r.Commands();
                        u.channelsAfter = Items(UtilityForm()->m_cmbInstUserCal);
                        r.Shot(UtilityDialog(), QStringLiteral("en_user_calib_reopened"));
                    }});
    // The channel management is opened anew and not kept open, so the names in its fields are read
    // again and are not simply what was typed.
    OpenManagement(road, QStringLiteral("reopened"));
    road.push_back({QStringLiteral("names read again"), [] { return true; }, [&u] {
                        for (int channel = 1; channel <= 10; ++channel)
                            u.idsAfter << ChannelIdEdit(channel)->text();
                    }});
    CloseManagement(road, QStringLiteral("reopened"));
    CloseUtility(road, QStringLiteral("reopened"));
    for (const App::Language language : {App::Japanese, App::Chinese}) {
        const QString tag = QString::fromLatin1(kLanguageNames[language]);
        r.AddLanguage(road, language);
        OpenUtility(road, tag);
        road.push_back({tag + QStringLiteral(": user calib shot"), [] { return true; },
                        [&r, tag] { r.Shot(UtilityDialog(), tag + QStringLiteral("_user_calib")); }});
        OpenManagement(road, tag);
        road.push_back({tag + QStringLiteral(": management shot"), [] { return true; },
                        [&r, tag] { r.Shot(ManagementDialog(), tag + QStringLiteral("_channel_management")); }});
        CloseManagement(road, tag);
        CloseUtility(road, tag);
    }
    AddQuit(r, road, QStringLiteral("zh_quit_question"));
    return road;
}

class InstrumentUtilityGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The last argument prepares the run before the program starts, so the channels and stored
        // data are on the instrument when the utility first reads them.
        RunRoad(QStringLiteral("gui-instrument-utility"), seen, [](Road& r) { return UtilityRoad(r, u); },
                [](SimulatedInstrumentRun& run) { run.sim.UpdateState(FillInstrument); });
    }
    static inline Seen seen;
    static inline UtilitySeen u;
};

// The channel's entry of a channel list ("CH01 LAB-1", "01"), empty when not listed.
QString ChannelRow(const QStringList& items, int channel)
{
    // The number is padded to two digits, which keeps the prefix test exact: channel 1 is looked
    // for as "CH01" and so does not match "CH10". The lists use two forms, the bare number for an
    // empty channel and "CH" with the number and name for one in use.
    const QString number = QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0'));
    for (const QString& item : items)
        if (item == number || item.startsWith(QStringLiteral("CH") + number))
            return item;
    return {};
}

TEST_F(InstrumentUtilityGui, TheChannelsAndTheStoredDataShownAreWhatTheInstrumentHolds)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    for (const auto& [channel, id] : kChannelIds) {
        SCOPED_TRACE(channel);
        // The expected rows are "CH01 LAB-1" and "CH04 REF 4": number, one blank and the name
        // exactly as the instrument holds it.
        EXPECT_EQ(ChannelRow(u.channelsBefore, channel).toStdString(), QStringLiteral("CH%1 ").arg(channel, 2, 10, QLatin1Char('0')).toStdString() + id)
            << u.channelsBefore.join(u'|').toStdString();
        // value() gives an empty string for a position outside the list, so a road that collected
        // no names fails here and does not crash.
        EXPECT_EQ(u.idsShown.value(channel - 1).toStdString(), id) << u.idsShown.join(u'|').toStdString();
        // The channels that hold data are left out of the empty ones.
        EXPECT_TRUE(ChannelRow(u.emptyChannels, channel).isEmpty()) << u.emptyChannels.join(u'|').toStdString();
    }
    // Channel 2 was never filled and is the counter-example: it must be among the empty channels,
    // be missing from the list of channels in use and have no name. Its name is at position 1.
    EXPECT_FALSE(ChannelRow(u.emptyChannels, 2).isEmpty()) << u.emptyChannels.join(u'|').toStdString();
    EXPECT_TRUE(ChannelRow(u.channelsBefore, 2).isEmpty()) << u.channelsBefore.join(u'|').toStdString();
    EXPECT_TRUE(u.idsShown.value(1).isEmpty()) << u.idsShown.join(u'|').toStdString();
    // The tab's three buttons in one size; the main window's own small copy button keeps its size.
    ASSERT_EQ(u.buttonPixels.size(), 4u);
    EXPECT_EQ(u.buttonPixels[0], u.buttonPixels[2]);
    EXPECT_EQ(u.buttonPixels[1], u.buttonPixels[2]);
    // The main window has a button of the same object name. Its smaller size shows that the
    // styling of this tab did not reach it.
    EXPECT_LT(u.buttonPixels[3], u.buttonPixels[2]);
    // The copied stored data: a header and one line per slot the instrument holds.
    const QStringList lines = u.copied.split(u'\n');
    // Two slots and the header make three lines. The count is exact, so a line break at the very
    // end would give a fourth, empty line and fail.
    ASSERT_EQ(lines.size(), 1 + int(kStoredSlots.size())) << u.copied.left(300).toStdString();
    for (std::size_t i = 0; i < kStoredSlots.size(); ++i)
        EXPECT_EQ(lines[qsizetype(i) + 1].split(u'\t').value(0), QString::number(kStoredSlots[i]));
}

TEST_F(InstrumentUtilityGui, AChannelNameWrittenInTheManagementIsOnTheInstrumentAndReadsBack)
{
    ASSERT_ROAD_DRIVEN();
    // The name went to the instrument and was committed there, then read back from it.
    const std::string write = "UCPS,2," + std::to_string(kRenamed) + ",";
    const std::vector<vqsim::LogEntry> writes = Requests(seen.commands, u.writeAt, u.writtenAt, write);
    ASSERT_EQ(writes.size(), 1u) << RequestList(seen.commands, u.writeAt, u.writtenAt);
    EXPECT_EQ(writes[0].request, write + kNewName.toStdString());
    EXPECT_EQ(writes[0].reply, "OK00");
    EXPECT_EQ(u.idOnInstrument, kNewName.toStdString());
    // writtenAt lies just outside the range and stands for "not found". The expectations after the
    // loop therefore only have to check that both positions became smaller.
    std::size_t commitAt = u.writtenAt, readAt = u.writtenAt;
    for (std::size_t i = u.writeAt; i < std::min(u.writtenAt, seen.commands.size()); ++i) {
        const std::string& request = seen.commands[i].request;
        if (request == "UCPS,3" && commitAt == u.writtenAt)
            commitAt = i;
        // Until the commit is seen, commitAt equals writtenAt and no index in the loop is greater,
        // so a read before the commit does not count. It could not show that the name was kept.
        // Each later read of this channel is checked, and readAt ends at the last of them.
        if (request == "UCPR,2," + std::to_string(kRenamed) && i > commitAt) {
            readAt = i;
            EXPECT_EQ(seen.commands[i].reply, "OK00," + kNewName.toStdString());
        }
    }
    EXPECT_LT(commitAt, u.writtenAt) << RequestList(seen.commands, u.writeAt, u.writtenAt);
    EXPECT_LT(readAt, u.writtenAt) << RequestList(seen.commands, u.writeAt, u.writtenAt);
    // Opened again, the utility and the management show the name the instrument holds.
    EXPECT_EQ(ChannelRow(u.channelsAfter, kRenamed), QStringLiteral("CH01 ") + kNewName) << u.channelsAfter.join(u'|').toStdString();
    EXPECT_EQ(u.idsAfter.value(kRenamed - 1), kNewName) << u.idsAfter.join(u'|').toStdString();
    // Channel 4 was not touched, so it must still have its old name: the write changed the one
    // channel and no other that held data.
    EXPECT_EQ(u.idsAfter.value(3).toStdString(), kChannelIds.at(4));
}

} // namespace
