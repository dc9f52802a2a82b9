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

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The first item of `combo` whose data `matches`, chosen by keys; its index, or -1.
int ChooseItemByKeys(QComboBox* combo, const std::function<bool(const QVariant&)>& matches)
{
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
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// The requests received in [from, to) that start with `prefix`.
std::vector<vqsim::LogEntry> Requests(const std::vector<vqsim::LogEntry>& commands, std::size_t from, std::size_t to,
                                      const std::string& prefix)
{
    std::vector<vqsim::LogEntry> found;
    for (std::size_t i = from; i < std::min(to, commands.size()); ++i)
        if (commands[i].request.rfind(prefix, 0) == 0)
            found.push_back(commands[i]);
    return found;
}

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

constexpr int kFast = int(App::SpeedMode::Fast);

struct MeasureSettingSeen {
    int applied = 0;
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
    QObject::connect(static_cast<StoreSignals*>(r.store.get()), &StoreSignals::broadcast_MeasureSettingApplyDone, &r,
                     [&m] { ++m.applied; }, Qt::QueuedConnection);
}

// The dialog opened with its button on the main window, shown with its tabs filled in.
void AddOpenMeasureSetting(std::vector<Step>& road, const QString& tag)
{
    road.push_back({tag + QStringLiteral(": measure setting pressed"),
                    [] { return MainForm()->m_btnMeasSetting->isEnabled() && Shown<MessageBoxView>() == nullptr; },
                    [] { QTest::mouseClick(MainForm()->m_btnMeasSetting, Qt::LeftButton); }});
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
    road.push_back({tag + QStringLiteral(": measure setting closed"), [] { return MeasureDialog() == nullptr; }, {}});
}

// First start: the speed mode FAST and the 10° observer chosen and applied, one measurement.
std::vector<Step> MeasureSettingRoad(Road& r, MeasureSettingSeen& m)
{
    CountApplies(r, m);
    std::vector<Step> road;
    AddConnection(r, road);
    AddOpenMeasureSetting(road, QStringLiteral("en"));
    road.push_back({QStringLiteral("speed mode chosen"), [] { return true; }, [&r, &m] {
                        Ui::MeasureSettingView* ui = MeasureDialog()->ui.get();
                        m.speedBefore = ui->speedMode_comboBox->currentData().toInt();
                        m.cmfBefore = ui->cmfSelect_comboBox->currentText();
                        r.Shot(MeasureDialog(), QStringLiteral("en_meas_setting_before"));
                        ChooseItemByKeys(ui->speedMode_comboBox, [](const QVariant& v) { return v.toInt() == kFast; });
                    }});
    road.push_back({QStringLiteral("apply enabled"), [] { return MeasureDialog()->ui->m_btnApply->isEnabled(); },
                    [] { ClickTab(MeasureDialog()->ui->measSettings_tabWidget, 1); }});
    road.push_back({QStringLiteral("calc tab shown"), [] { return MeasureDialog()->ui->calcSetting_tab->isVisible(); },
                    [] {
                        ChooseItemByKeys(MeasureDialog()->ui->cmfSelect_comboBox, [](const QVariant& v) {
                            return v.value<App::CmfStandard>() == App::CmfStandard::Cie1964_10;
                        });
                    }});
    road.push_back({QStringLiteral("observer chosen"),
                    [] {
                        const Ui::MeasureSettingView* ui = MeasureDialog()->ui.get();
                        return ui->cmfSelect_comboBox->currentData().value<App::CmfStandard>()
                                   == App::CmfStandard::Cie1964_10
                               && ui->m_btnApply->isEnabled();
                    },
                    [&r, &m] {
                        r.Shot(MeasureDialog(), QStringLiteral("en_calc_setting_chosen"));
                        m.applyAt = r.Commands();
                        QTest::mouseClick(MeasureDialog()->ui->m_btnApply, Qt::LeftButton);
                    }});
    road.push_back(AnsweringBoxesUntil(r, QStringLiteral("applied"), [&m] {
        return m.applied >= 1 && MeasureDialog() && MeasureDialog()->isEnabled()
               && !MeasureDialog()->ui->m_btnApply->isEnabled();
    }));
    road.push_back({QStringLiteral("close after apply"), [] { return true; }, [&r, &m] {
                        m.appliedAt = r.Commands();
                        r.Shot(MeasureDialog(), QStringLiteral("en_calc_setting_applied"));
                        QTest::mouseClick(MeasureDialog()->ui->m_btnClose, Qt::LeftButton);
                    }});
    road.push_back({QStringLiteral("measure setting closed"), [&r] { return MeasureDialog() == nullptr && r.MeasureEnabled(); },
                    [&r, &m] {
                        m.measureAt = r.Commands();
                        r.ClickMeasure();
                    }});
    road.push_back({QStringLiteral("row listed"), [&r] { return Rows() >= 1 && r.MeasureEnabled(); }, [&r, &m] {
                        m.measuredAt = r.Commands();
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
    road.push_back({QStringLiteral("conditions shown"), [] { return true; }, [&m] {
                        const Ui::MeasureSettingView* ui = MeasureDialog()->ui.get();
                        m.speedShown = ui->speedMode_comboBox->currentData().toInt();
                        m.speedShownText = ui->speedMode_comboBox->currentText();
                        m.cmfShown = int(ui->cmfSelect_comboBox->currentData().value<App::CmfStandard>());
                        m.cmfShownText = ui->cmfSelect_comboBox->currentText();
                    }});
    AddShootAndCloseMeasureSetting(r, road, QStringLiteral("en"));
    for (const App::Language language : {App::Japanese, App::Chinese}) {
        const QString tag = QString::fromLatin1(kLanguageNames[language]);
        r.AddLanguage(road, language);
        AddOpenMeasureSetting(road, tag);
        AddShootAndCloseMeasureSetting(r, road, tag);
    }
    AddQuit(r, road, QStringLiteral("zh_quit_question"));
    return road;
}

class MeasureSettingGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SimulatedInstrumentRun run(QStringLiteral("e2e_program_gui_tests"));
        ASSERT_TRUE(run.Ok()) << run.error;
        first.shots = restarted.shots = ScreenshotFolder(QStringLiteral("gui-measure-setting"));
        StartProgram(run, first, [](Road& r) { return MeasureSettingRoad(r, m); });
        m.conditionsFile = ReadAll(run.folders.perUser + QStringLiteral("VQ-7700_FW1.10.json"));
        // The instrument switched off and on: back to its own conditions.
        run.sim.UpdateState([](vqsim::InstrumentState& state) {
            state.conditions.speedMode = 0;
            state.settings.erase("OBSR");
        });
        StartProgram(run, restarted, [](Road& r) { return RestartRoad(r, m); });
    }
    static inline Seen first, restarted;
    static inline MeasureSettingSeen m;
};

TEST_F(MeasureSettingGui, TheAppliedSpeedModeIsSetOnTheInstrumentAndTheNextRowIsComputedWithThe10DegreeObserver)
{
    const Seen& seen = first;
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_NE(m.speedBefore, kFast);
    // The Apply set the new speed mode on the instrument, and it was taken.
    const std::vector<vqsim::LogEntry> speed = Requests(seen.commands, m.applyAt, m.appliedAt, "SPMS,");
    ASSERT_EQ(speed.size(), 1u) << RequestList(seen.commands, m.applyAt, m.appliedAt);
    EXPECT_EQ(speed[0].request.rfind("SPMS," + std::to_string(kFast) + ",", 0), 0u) << speed[0].request;
    EXPECT_EQ(speed[0].reply, "OK00");
    EXPECT_EQ(Requests(seen.commands, m.measureAt, m.measuredAt, "MEAS,").size(), 1u)
        << RequestList(seen.commands, m.measureAt, m.measuredAt);
    // The row is the spectrum read back, computed with the CIE 1964 10° functions.
    const std::vector<std::vector<double>> spectra = SpectraSent(seen.commands, m.measureAt, m.measuredAt);
    ASSERT_EQ(spectra.size(), 1u);
    ExpectRowAgreesWithTheLibrary(seen.firstRow, spectra[0], CMF_CIE1964_10DEG);
    const std::vector<double> twoDegrees = LvxyOf(spectra[0]);
    EXPECT_FALSE(AgreesToShownDigits(seen.firstRow[1], twoDegrees[1]) && AgreesToShownDigits(seen.firstRow[2], twoDegrees[2]))
        << "x, y are the 2° values";
    // The conditions file holds the new speed mode.
    const QJsonObject meas = QJsonDocument::fromJson(m.conditionsFile).object().value(QStringLiteral("measSettings")).toObject();
    EXPECT_EQ(meas.value(QStringLiteral("speedMode")).toInt(-1), kFast) << m.conditionsFile.toStdString();
}

TEST_F(MeasureSettingGui, TheConditionsSurviveARestartAndTheInstrumentIsSetToThemAgain)
{
    const Seen& seen = restarted;
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(m.speedShown, kFast) << m.speedShownText.toStdString();
    EXPECT_EQ(m.cmfShown, int(App::CmfStandard::Cie1964_10)) << m.cmfShownText.toStdString();
    EXPECT_NE(m.cmfShownText, m.cmfBefore);
    // The connection set the power-cycled instrument to the saved speed mode again.
    const std::vector<vqsim::LogEntry> speed = Requests(seen.commands, 0, seen.commands.size(), "SPMS,");
    ASSERT_GE(speed.size(), 1u) << RequestList(seen.commands);
    EXPECT_EQ(speed[0].request.rfind("SPMS," + std::to_string(kFast) + ",", 0), 0u) << speed[0].request;
    EXPECT_EQ(speed[0].reply, "OK00");
}

} // namespace
