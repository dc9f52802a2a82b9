// The whole program in this process on a real X display, driven as a person drives it: clicks on
// the main window's buttons, keys typed into its inputs, the boxes answered with their own buttons.
// The instrument is a simulated VQ-7700 found through its device tree. Every road waits on the
// store's signals or on the windows' state; each window it opens is grabbed to
// build/screenshots/<case>/ for a look by eye.
#include "ProgramGuiRoad.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QThread>

#include <memory>

namespace {

// Start, connection, a single and an averaged measurement, an interval series, and the list
// saved and copied in each language.
std::vector<Step> ModelARoad(Road& r)
{
    std::vector<Step> road;
    AddConnection(r, road);
    road.push_back({QStringLiteral("first measure"), [] { return true; }, [&r] {
                        // The first measurement without noise: the source itself, illuminant A.
                        r.sim.UpdateState([](vqsim::InstrumentState& s) { s.source.relativeNoise = 0.0; });
                        r.seen.measureAt = r.Commands();
                        r.ClickMeasure();
                    }});
    road.push_back({QStringLiteral("one row listed"),
                    [&r] {
                        Ui::MainWindowView* ui = MainForm();
                        return Rows() >= 1 && ui->m_chromaGraph->EntryCount() >= 1
                               && !ui->m_spectrumGraph->Data().values.empty() && r.MeasureEnabled();
                    },
                    [&r] {
                        r.seen.measuredAt = r.Commands();
                        Ui::MainWindowView* ui = MainForm();
                        for (const int id : {ListItemCatalog::LvId, 4, 5, 8})
                            r.seen.firstRow << ui->m_tblMeasList->model()->index(0, id).data().toString();
                        const auto& values = ui->m_spectrumGraph->Data().values;
                        r.seen.spectrumValues = values.size();
                        for (const double v : values)
                            r.seen.spectrumMax = std::max(r.seen.spectrumMax, v);
                        r.seen.chromaPoints = ui->m_chromaGraph->EntryCount();
                        r.Shot(TheMainWindow(), QStringLiteral("en_single_measurement"));
                        r.sim.UpdateState(
                            [](vqsim::InstrumentState& s) { s.source.relativeNoise = vqsim::LightSource{}.relativeNoise; });
                        TypeInto(ui->m_editAveTime, QStringLiteral("3"));
                        r.seen.averagedFrom = r.Commands();
                        r.ClickMeasure();
                    }});
    road.push_back({QStringLiteral("averaged row listed"), [&r] { return Rows() >= 2 && r.MeasureEnabled(); },
                    [&r] {
                        r.seen.averagedTo = r.Commands();
                        r.seen.rowsAfterAveraging = Rows();
                        r.seen.averagedTimes =
                            MainForm()->m_tblMeasList->model()->index(1, ListItemCatalog::FirstConditionId + 11).data().toString();
                        // One of the two rows selected by its number: Clear still erases both.
                        QHeaderView* numbers = MainForm()->m_tblMeasList->verticalHeader();
                        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                                          QPoint(numbers->width() / 2,
                                                 numbers->sectionViewportPosition(0) + numbers->sectionSize(0) / 2));
                    }});
    road.push_back({QStringLiteral("one row selected"),
                    [] { return MainForm()->m_tblMeasList->selectionModel()->selectedRows().size() == 1; },
                    [&r] {
                        r.seen.rowsSelectedAtClear = MainForm()->m_tblMeasList->selectionModel()->selectedRows().size();
                        QTest::mouseClick(MainForm()->m_btnClearList, Qt::LeftButton);
                    }});
    road.push_back({QStringLiteral("clearing question"), [] { return Shown<MessageBoxView>() != nullptr; },
                    [&r] {
                        r.seen.clearQuestion = BoxText(Shown<MessageBoxView>());
                        r.Shot(Shown<MessageBoxView>(), QStringLiteral("en_clear_question"));
                        QTest::mouseClick(Shown<MessageBoxView>()->Button1(), Qt::LeftButton);
                    }});
    road.push_back({QStringLiteral("list cleared"),
                    [&r] { return Rows() == 0 && Shown<MessageBoxView>() == nullptr && r.MeasureEnabled(); },
                    [&r] {
                        r.seen.trendPointsAfterClearing = MainForm()->m_trendGraph->Count();
                        Ui::MainWindowView* ui = MainForm();
                        TypeInto(ui->m_editAveTime, QStringLiteral("1"));
                        ChooseByKeys(ui->m_cmbMeasMode, ui->m_cmbMeasMode->itemData(1));
                        if (ui->m_cmbMeasMode->currentIndex() != 1) // an item without data
                            QTest::keyClick(ui->m_cmbMeasMode, Qt::Key_Down);
                        TypeInto(ui->m_editTimes, QStringLiteral("10"));
                        TypeInto(ui->m_editSec, QStringLiteral("1"));
                        r.ClickMeasure();
                    }});
    road.push_back({QStringLiteral("interval confirmation"),
                    [] { return BoxText(Shown<MessageBoxView>()) == Confirmation(10, 1); },
                    [&r] {
                        r.Shot(Shown<MessageBoxView>(), QStringLiteral("en_interval_confirmation"));
                    }});
    // OK opens with the keyboard focus: Space, typed where the focus is, starts the series.
    road.push_back({QStringLiteral("interval confirmation focused"),
                    [] { return QApplication::focusWidget() == Shown<MessageBoxView>()->Button1(); },
                    [&r] {
                        r.seen.intervalOkFocused = true;
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                    }});
    for (int n = 1; n <= 10; ++n)
        road.push_back({QStringLiteral("interval row %1").arg(n), [n] { return Rows() >= n; }, {}});
    road.push_back({QStringLiteral("interval series ended"), [&r] { return r.seen.seriesEnded >= 1 && r.MeasureEnabled(); },
                    [&r] {
                        r.seen.rowsAfterSeries = Rows();
                        QTest::mouseClick(MainForm()->m_btnListTrendGraphTab, Qt::LeftButton);
                    }});
    road.push_back({QStringLiteral("trend graph shown"), [] { return MainForm()->m_trendGraph->isVisible(); },
                    [&r] {
                        r.seen.trendPoints = MainForm()->m_trendGraph->Count();
                        r.Shot(TheMainWindow(), QStringLiteral("en_trend_graph"));
                        QTest::mouseClick(MainForm()->m_btnListTab, Qt::LeftButton);
                    }});
    r.AddExport(road, App::English);
    r.AddLanguage(road, App::Japanese);
    r.AddExport(road, App::Japanese);
    r.AddLanguage(road, App::Chinese);
    // As on a loaded machine: the store is still busy when the copy's text is already on the
    // clipboard, so the close that follows comes while the copy's use case still runs.
    road.push_back({QStringLiteral("store held at the next copy"), [] { return true; }, [&r] {
                        QClipboard* clipboard = QApplication::clipboard();
                        auto held = std::make_shared<QMetaObject::Connection>();
                        *held = QObject::connect(clipboard, &QClipboard::dataChanged, &r, [&r, held, clipboard] {
                            if (clipboard->text().isEmpty())
                                return; // the road clearing it before the copy
                            QObject::disconnect(*held);
                            QMetaObject::invokeMethod(r.store.get(), [] { QThread::msleep(1500); }, Qt::QueuedConnection);
                        });
                    }});
    r.AddExport(road, App::Chinese);
    AddQuit(r, road, QStringLiteral("zh_quit_question"));
    return road;
}

class ModelAGui : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunRoad(QStringLiteral("gui-model-a"), seen, ModelARoad); }
    static Seen seen;
};

Seen ModelAGui::seen;

// Interval mode with the series typed into the main window's inputs, then Measure and the
// confirmation's OK.
void AddSeries(Road& r, std::vector<Step>& road, int times, int seconds)
{
    road.push_back({QStringLiteral("series set"), [] { return true; }, [&r, times, seconds] {
                        Ui::MainWindowView* ui = MainForm();
                        ChooseByKeys(ui->m_cmbMeasMode, ui->m_cmbMeasMode->itemData(1));
                        if (ui->m_cmbMeasMode->currentIndex() != 1)
                            QTest::keyClick(ui->m_cmbMeasMode, Qt::Key_Down);
                        TypeInto(ui->m_editTimes, QString::number(times));
                        TypeInto(ui->m_editSec, QString::number(seconds));
                        r.ClickMeasure();
                    }});
    road.push_back({QStringLiteral("series confirmation"),
                    [times, seconds] { return BoxText(Shown<MessageBoxView>()) == Confirmation(times, seconds); },
                    [] { QTest::mouseClick(Shown<MessageBoxView>()->Button1(), Qt::LeftButton); }});
}

// The line hung up after the fourth measurement of a series of 10.
std::vector<Step> HangUpRoad(Road& r)
{
    std::vector<Step> road;
    AddConnection(r, road);
    AddSeries(r, road, 10, 1);
    road.push_back({QStringLiteral("fourth row"), [] { return Rows() >= 4; }, [&r] {
                        r.seen.rowsAtFault = Rows();
                        r.sim.InjectFault("MEAS", vqsim::Fault::HangUp());
                    }});
    road.push_back(AnsweringBoxesUntil(r, QStringLiteral("loss answered"), [&r] {
        return !r.seen.answered.isEmpty() && MainForm()->m_btnSaveToCsv->isEnabled();
    }));
    road.push_back({QStringLiteral("after the loss"), [] { return true; }, [&r] {
                        r.seen.rowsAtLoss = Rows();
                        r.Shot(TheMainWindow(), QStringLiteral("en_after_the_loss"));
                    }});
    r.AddExport(road, App::English);
    AddQuit(r, road, QStringLiteral("en_quit_question"));
    return road;
}

// An instrument that does not answer its first command at the connection: the program gives up
// after its reply time-outs (about 15 s) and closes by itself.
std::vector<Step> SilentRoad(Road& r)
{
    return {AnsweringBoxesUntil(r, QStringLiteral("silence answered"), [&r] { return !r.seen.answered.isEmpty(); },
                                180000)};
}

// A conditions file that is no JSON: the program starts, connects and measures.
std::vector<Step> CorruptConditionsRoad(Road& r)
{
    std::vector<Step> road;
    road.push_back(AnsweringBoxesUntil(r, QStringLiteral("connected past the corrupt file"), [&r] {
        return r.seen.connected >= 1 && r.MeasureEnabled();
    }));
    road.push_back({QStringLiteral("measure"), [] { return true; }, [&r] {
                        TheMainWindow()->resize(1600, 900);
                        LayOutList(r);
                        r.ClickMeasure();
                    }});
    road.push_back({QStringLiteral("row listed"), [&r] { return Rows() >= 1 && r.MeasureEnabled(); },
                    [&r] { r.Shot(TheMainWindow(), QStringLiteral("en_measured")); }});
    AddQuit(r, road, QStringLiteral("en_quit_question"));
    return road;
}

const QString kConditionsFile = QStringLiteral("VQ-7700_FW1.10.json");
const QByteArray kCorrupt = "{ \"measurement\": [1, 2,";

// The settings' temporary file blocked by a folder of its name, so no settings file can be
// written (the tests run as any user, root included, for whom permissions would not stop it).
std::vector<Step> UnwritableSettingsRoad(Road& r)
{
    std::vector<Step> road;
    AddConnection(r, road);
    road.push_back({QStringLiteral("settings blocked"), [] { return true; }, [&r] {
                        r.seen.settingsBefore = ReadAll(r.seen.perUser + QStringLiteral("AppSetupInfo.json"));
                        QDir().mkpath(r.seen.perUser + QStringLiteral("AppSetupInfo.json.tmp/blocked"));
                        r.seen.saveTextBefore = MainForm()->m_btnSaveToCsv->text();
                        QTest::mouseClick(MainForm()->m_btnAppSetting, Qt::LeftButton);
                    }});
    road.push_back({QStringLiteral("application settings shown"), [] { return Shown<ApplicationSettingView>() != nullptr; },
                    [] {
                        Ui::ApplicationSettingView* form = Shown<ApplicationSettingView>()->Form();
                        ChooseByKeys(form->language_comboBox, int(App::Japanese));
                        QTest::mouseClick(form->m_btnApply, Qt::LeftButton);
                    }});
    road.push_back({QStringLiteral("saving failed"), [] { return Shown<MessageBoxView>() != nullptr && !BoxText(Shown<MessageBoxView>()).isEmpty(); },
                    [&r] {
                        MessageBoxView* box = Shown<MessageBoxView>();
                        r.seen.answered << BoxText(box);
                        r.Shot(box, QStringLiteral("en_saving_failed"));
                        // No: the settings are not saved and stay as they were.
                        QPushButton* no = box->Button2()->isVisible() ? box->Button2() : box->Button1();
                        QTest::mouseClick(no, Qt::LeftButton);
                    }});
    // The dialog takes clicks again once the operation has answered the box's close: a click before
    // that would be lost, as it would for a person.
    road.push_back({QStringLiteral("answered"),
                    [] {
                        return Shown<MessageBoxView>() == nullptr && Shown<ApplicationSettingView>() != nullptr &&
                               Shown<ApplicationSettingView>()->Form()->m_btnClose->isEnabled();
                    },
                    [&r] {
                        QDir(r.seen.perUser + QStringLiteral("AppSetupInfo.json.tmp")).removeRecursively();
                        r.Shot(Shown<ApplicationSettingView>(), QStringLiteral("en_application_settings"));
                        QTest::mouseClick(Shown<ApplicationSettingView>()->Form()->m_btnClose, Qt::LeftButton);
                    }});
    // Closing without the change applied asks first: Yes.
    road.push_back(AnsweringBoxesUntil(r, QStringLiteral("application settings closing"),
                                       [] { return Shown<ApplicationSettingView>() == nullptr; }));
    road.push_back({QStringLiteral("application settings closed"), [] { return true; },
                    [&r] {
                        r.seen.saveTextAfter = MainForm()->m_btnSaveToCsv->text();
                        r.seen.settingsAfter = ReadAll(r.seen.perUser + QStringLiteral("AppSetupInfo.json"));
                    }});
    AddQuit(r, road, QStringLiteral("en_quit_question"));
    return road;
}

// Both simulated instruments attached: the selection dialog offers both, the VQ-5500 is chosen
// and measured once.
std::vector<Step> ModelBRoad(Road& r)
{
    std::vector<Step> road;
    road.push_back({QStringLiteral("instrument selection"),
                    [] { return Shown<SelectDeviceDialogView>() && Shown<SelectDeviceDialogView>()->DeviceCombo()->count() >= 2; },
                    [&r] {
                        SelectDeviceDialogView* dialog = Shown<SelectDeviceDialogView>();
                        QComboBox* combo = dialog->DeviceCombo();
                        int modelB = -1;
                        for (int i = 0; i < combo->count(); ++i) {
                            r.seen.instrumentsOffered << combo->itemText(i);
                            if (combo->itemText(i).contains(QStringLiteral("VQ-5500")))
                                modelB = i;
                        }
                        ChooseIndexByKeys(combo, modelB);
                        r.Shot(dialog, QStringLiteral("en_instrument_selection"));
                        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
                    }});
    AddConnection(r, road);
    road.push_back({QStringLiteral("measure"), [] { return true; }, [&r] {
                        r.seen.deviceButton = MainForm()->m_btnSelectDevice->text();
                        r.ClickMeasure();
                    }});
    road.push_back({QStringLiteral("row listed"),
                    [&r] { return Rows() >= 1 && !r.seen.results.empty() && r.MeasureEnabled(); },
                    [&r] {
                        for (const int id : {ListItemCatalog::LvId, 4, 5, 8})
                            r.seen.firstRow << MainForm()->m_tblMeasList->model()->index(0, id).data().toString();
                        r.seen.chromaPoints = MainForm()->m_chromaGraph->EntryCount();
                        r.seen.spectrumValues = MainForm()->m_spectrumGraph->Data().values.size();
                        r.Shot(TheMainWindow(), QStringLiteral("en_model_b_measured"));
                    }});
    AddQuit(r, road, QStringLiteral("en_quit_question"));
    return road;
}

class ModelBGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vqsim::SimulatorOptions options;
        vqsim::ApplyModel("VQ-5500", options);
        options.timeFactor = 0.05;
        vqsim::Simulator modelB(options);
        vqsim::SysrootLayout layout;
        std::string error;
        RunRoad(QStringLiteral("gui-model-b"), seen, ModelBRoad, [&](SimulatedInstrumentRun& run) {
            vqsim::LayoutOptions second;
            second.ttyIndex = 1; // beside the VQ-7700 on ttyACM0
            if (!modelB.Start(&error) || !layout.Create(run.folders.root.toStdString(), options.identity, modelB.SlavePath(),
                                                        second, error))
                ADD_FAILURE() << "model B: " << error;
        });
        modelB.Stop();
    }
    static Seen seen;
};
Seen ModelBGui::seen;

class HangUpGui : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunRoad(QStringLiteral("gui-hang-up"), seen, HangUpRoad); }
    static Seen seen;
};
Seen HangUpGui::seen;

class SilentGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RunRoad(QStringLiteral("gui-silent"), seen, SilentRoad, [](SimulatedInstrumentRun& run) {
            run.sim.InjectFault("RMTS", vqsim::Fault::Silence().Times(-1));
        });
    }
    static Seen seen;
};
Seen SilentGui::seen;

class CorruptConditionsGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RunRoad(QStringLiteral("gui-corrupt-conditions"), seen, CorruptConditionsRoad, [](SimulatedInstrumentRun& run) {
            QFile file(run.folders.perUser + kConditionsFile);
            if (file.open(QIODevice::WriteOnly))
                file.write(kCorrupt);
        });
        seen.conditionsAfter = ReadAll(seen.perUser + kConditionsFile);
    }
    static Seen seen;
};
Seen CorruptConditionsGui::seen;

class UnwritableSettingsGui : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunRoad(QStringLiteral("gui-unwritable-settings"), seen, UnwritableSettingsRoad); }
    static Seen seen;
};
Seen UnwritableSettingsGui::seen;

std::size_t Measurements(const std::vector<vqsim::LogEntry>& commands, std::size_t from, std::size_t to)
{
    std::size_t n = 0;
    for (std::size_t i = from; i < std::min(to, commands.size()); ++i)
        n += commands[i].request.rfind("MEAS,", 0) == 0 ? 1 : 0;
    return n;
}

// Empty when equal; else the sizes and the bytes around the first difference.
std::string Difference(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return {};
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 40);
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) + ", first difference at "
           + std::to_string(at) + ":\n  actual   [" + actual.mid(from, 80).toStdString() + "]\n  expected ["
           + expected.mid(from, 80).toStdString() + "]";
}


TEST_F(ModelAGui, TheMeasuredRowTheSpectrumAndTheChromaticityPointAgreeWithTheColourLibrary)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    const std::vector<std::vector<double>> spectra = SpectraSent(seen.commands, seen.measureAt, seen.measuredAt);
    ASSERT_EQ(spectra.size(), 1u);
    ExpectRowAgreesWithTheLibrary(seen.firstRow, spectra[0]);
    EXPECT_EQ(seen.spectrumValues, 401u);
    EXPECT_GT(seen.spectrumMax, 0.0);
    EXPECT_EQ(seen.chromaPoints, 1);
}

// The first measurement is of the simulator's 2856 K Planckian source without noise, which is CIE
// illuminant A: its published chromaticity and temperature, not our colour code, are the oracle.
// Illuminant A is defined as a 2848 K radiator with the older second radiation constant, 2855.5 K
// with today's, so the 2856 K source lies 3e-5 from A's x: the cells may differ from A by one unit
// of their last digit, no more.
TEST_F(ModelAGui, TheNoiseFreeLampIsListedAsIlluminantA)
{
    ASSERT_ROAD_DRIVEN();
    ASSERT_EQ(seen.firstRow.size(), 4);
    const struct {
        const char* name;
        double expected;
    } cells[] = {{"Lv", 100.0}, {"x", 0.44757}, {"y", 0.40745}, {"Tcp", 2856.0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(AgreesToShownDigits(seen.firstRow[i], cells[i].expected, 1.0))
            << cells[i].name << " shown " << seen.firstRow[i].toStdString() << ", illuminant A " << cells[i].expected;
}

TEST_F(ModelAGui, AveragingAndAnIntervalSeriesAddTheirRowsAndTheTrendGraphHoldsTheSeries)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.rowsAfterAveraging, 2);
    EXPECT_EQ(seen.averagedTimes, QStringLiteral("3"));
    EXPECT_GE(Measurements(seen.commands, seen.averagedFrom, seen.averagedTo), 1u);
    // The question names what Yes does: every row goes, the selected one and the other.
    EXPECT_EQ(seen.rowsSelectedAtClear, 1);
    EXPECT_EQ(seen.clearQuestion.toStdString(), "Erase all data? Once erased, it cannot be restored.");
    EXPECT_EQ(seen.trendPointsAfterClearing, 0);
    EXPECT_TRUE(seen.intervalOkFocused);
    EXPECT_EQ(seen.rowsAfterSeries, 10);
    EXPECT_EQ(seen.trendPoints, 10);
    EXPECT_EQ(seen.rowsAtExit, 10);
}

TEST_F(ModelAGui, CsvAndClipboardHoldWhatTheListShowsInEachLanguage)
{
    ASSERT_ROAD_DRIVEN();
    ASSERT_EQ(seen.exports.size(), 3u);
    for (const auto& [language, exported] : seen.exports) {
        SCOPED_TRACE(kLanguageNames[language]);
        ASSERT_EQ(exported.shown.rows.size(), 10u);
        // The file is UTF-8 with its byte-order mark.
        EXPECT_EQ(Difference(exported.csv, "\xEF\xBB\xBF" + Joined(exported.shown, u',', true).toUtf8()), "");
        EXPECT_EQ(Difference(exported.clipboard.toUtf8(), Joined(exported.shown, u'\t', false).toUtf8()), "");
    }
    // The program was shown in each language.
    EXPECT_NE(seen.exports[App::Japanese].saveButtonText, seen.exports[App::English].saveButtonText);
    EXPECT_NE(seen.exports[App::Chinese].saveButtonText, seen.exports[App::English].saveButtonText);
}

TEST_F(HangUpGui, TheRowsMeasuredBeforeTheLineWasHungUpStayInTheListAndTheCsv)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(seen.answered.join(u"|").toStdString(), "No response from instrument");
    // The next measurement started hangs up the line: the rows listed then stay, and at most the one
    // measurement already under way joins them, however late the road saw the fourth row.
    EXPECT_GE(seen.rowsAtFault, 4);
    EXPECT_GE(seen.rowsAtLoss, seen.rowsAtFault);
    EXPECT_LE(seen.rowsAtLoss, seen.rowsAtFault + 1);
    EXPECT_LT(seen.rowsAtLoss, 10);
    EXPECT_EQ(seen.rowsAtExit, seen.rowsAtLoss);
    ASSERT_EQ(seen.exports.size(), 1u);
    const Export& exported = seen.exports[App::English];
    EXPECT_EQ(int(exported.shown.rows.size()), seen.rowsAtLoss);
    EXPECT_EQ(Difference(exported.csv, "\xEF\xBB\xBF" + Joined(exported.shown, u',', true).toUtf8()), "");
}

TEST_F(SilentGui, AnInstrumentSilentAtTheConnectionGivesAMessage)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(seen.answered.join(u"|").toStdString(), "No connected instrument. Application will close.");
    EXPECT_EQ(seen.connected, 0);
}

TEST_F(CorruptConditionsGui, ACorruptConditionsFileGivesAMessageAndTheProgramMeasures)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(seen.answered.join(u"|").toStdString(), "Unable to restore application settings. Use the settings of the connected instrument?");
    EXPECT_EQ(seen.rowsAtExit, 1);
    // Answered Yes: the instrument's conditions took the unreadable file's place.
    EXPECT_TRUE(QJsonDocument::fromJson(seen.conditionsAfter).isObject()) << seen.conditionsAfter.toStdString();
}

TEST_F(UnwritableSettingsGui, SettingsThatCannotBeSavedGiveAMessageAndChangeNothing)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    ASSERT_GE(seen.answered.size(), 1);
    EXPECT_TRUE(seen.answered[0].startsWith(QStringLiteral("Failed to save system file. Retry?"))) << seen.answered[0].toStdString();
    EXPECT_EQ(seen.answered.mid(1).join(u"|").toStdString(), "Do you want to quit the dialog without applying the setting changes?");
    // The language stayed, and so did the settings file.
    EXPECT_EQ(seen.saveTextAfter, seen.saveTextBefore);
    EXPECT_EQ(seen.settingsAfter, seen.settingsBefore);
}

TEST_F(ModelBGui, BothInstrumentsAreOfferedAndTheVq5500MeasuresARowThatAgreesWithTheColourLibrary)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    ASSERT_EQ(seen.instrumentsOffered.size(), 2) << seen.instrumentsOffered.join(u'|').toStdString();
    EXPECT_EQ(seen.instrumentsOffered.filter(QStringLiteral("VQ-7700")).size(), 1) << seen.instrumentsOffered.join(u'|').toStdString();
    EXPECT_EQ(seen.instrumentsOffered.filter(QStringLiteral("VQ-5500")).size(), 1) << seen.instrumentsOffered.join(u'|').toStdString();
    EXPECT_TRUE(seen.deviceButton.startsWith(QStringLiteral("VQ-5500"))) << seen.deviceButton.toStdString();

    ASSERT_EQ(seen.results.size(), 1u);
    const std::vector<double>& spectrum = seen.results[0]->spectrum;
    ASSERT_EQ(spectrum.size(), 401u);
    ExpectRowAgreesWithTheLibrary(seen.firstRow, spectrum);
    EXPECT_EQ(seen.spectrumValues, 401u);
    EXPECT_EQ(seen.chromaPoints, 1);
}

} // namespace
