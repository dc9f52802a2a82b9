// The whole program in this process on a real X display, driven as a person drives it: clicks on
// the main window's buttons, keys typed into its inputs, the boxes answered with their own buttons.
// The instrument is a simulated VQ-7700 found through its device tree. Every road waits on the
// store's signals or on the windows' state; each window it opens is grabbed to
// build/screenshots/<case>/ for a look by eye.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "app/records/Language.h"
#include "app/records/ListItemCatalog.h"
#include "app/records/MeasRecords.h"
#include "common/messagebox/MessageBoxView.h"
#include "FileDialogChoice.h"
#include "InstrumentReadouts.h"
#include "ProgramRunFolders.h"
#include "SimulatedInstrumentRun.h"
#include "StepDriver.h"
#include "graphs/ChromaGraph.h"
#include "graphs/SpectrumGraph.h"
#include "graphs/TrendGraph.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"
#include "ui_ApplicationSettingView.h"
#include "ui_MainWindowView.h"
#include "views/ApplicationSettingView.h"
#include "views/CustomQTableWidget.h"
#include "views/MainWindowView.h"
#include "views/SelectDeviceDialogView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

QString Confirmation(int times, int seconds)
{
    return QStringLiteral("Interval Measurement\nNo. of measurements : %1\nMeasurement interval : %2 sec")
        .arg(times)
        .arg(seconds);
}

MainWindowView* TheMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindowView*>(widget))
            return window;
    }
    return nullptr;
}

Ui::MainWindowView* MainForm()
{
    MainWindowView* window = TheMainWindow();
    return window ? window->ui : nullptr;
}

template <typename Window> Window* Shown()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The shown message box's text, empty when none is shown.
QString BoxText(const MessageBoxView* box)
{
    if (!box)
        return {};
    QString text;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().size() > text.size())
            text = label->text();
    }
    return text;
}

int Rows()
{
    Ui::MainWindowView* ui = MainForm();
    return ui ? ui->m_tblMeasList->rowCount() : -1;
}

// Selects all of an input's text and types `text`, then Return, as a person does.
void TypeInto(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Down or Up on a closed combo box until it shows the item at `target`.
void ChooseIndexByKeys(QComboBox* combo, int target)
{
    combo->setFocus(Qt::TabFocusReason);
    for (int guard = 0; guard < 16 && combo->currentIndex() != target && target >= 0; ++guard)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

// The same for the item of `data`.
void ChooseByKeys(QComboBox* combo, const QVariant& data)
{
    ChooseIndexByKeys(combo, combo->findData(data));
}

// The list as it leaves the program: the corner and header titles shown, and each row's number and
// the full-precision texts its cells carry, of the visible columns in their shown order.
struct ShownList {
    QStringList headers;
    std::vector<QStringList> rows;
};

ShownList ListAsShown()
{
    ShownList list;
    const CustomQTableWidget* table = MainForm()->m_tblMeasList;
    const QHeaderView* header = table->horizontalHeader();
    const QAbstractItemModel* model = table->model();
    std::vector<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            columns.push_back(column);
    }
    // The row numbers' column first, under the corner's title.
    const QAbstractButton* corner = table->findChild<QAbstractButton*>();
    const QLabel* cornerTitle = corner ? corner->findChild<QLabel*>() : nullptr;
    list.headers << (cornerTitle ? cornerTitle->text() : QString());
    for (const int column : columns)
        list.headers << model->headerData(column, Qt::Horizontal).toString();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells{model->headerData(row, Qt::Vertical).toString()};
        for (const int column : columns)
            cells << table->item(row, column).RawText();
        list.rows.push_back(cells);
    }
    return list;
}

QString CsvField(const QString& text)
{
    QString field = text;
    field.replace(u'\n', u' ');
    if (!field.contains(u','))
        return field;
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

QString Joined(const ShownList& list, QChar separator, bool csv)
{
    QStringList lines;
    const auto line = [&](const QStringList& cells) {
        QStringList fields;
        for (const QString& cell : cells)
            fields << (csv ? CsvField(cell) : QString(cell).replace(u'\n', u' '));
        lines << fields.join(separator);
    };
    line(list.headers);
    for (const QStringList& row : list.rows)
        line(row);
    return lines.join(u'\n');
}

// True when `shown` is `value` to the digits shown ("1.234", "1234", "1.23E+02").
bool AgreesToShownDigits(const QString& shown, double value)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(shown, &ok);
    if (!ok)
        return false;
    const qsizetype exponentAt = shown.indexOf(u'E', 0, Qt::CaseInsensitive);
    const QString mantissa = exponentAt < 0 ? shown : shown.left(exponentAt);
    const int exponent = exponentAt < 0 ? 0 : shown.mid(exponentAt + 1).toInt();
    const qsizetype point = mantissa.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
    const double halfStep = 0.5 * std::pow(10.0, exponent - decimals);
    return std::abs(number - value) <= halfStep * (1 + 1e-9);
}

struct Export {
    QByteArray csv;
    QString clipboard;
    ShownList shown;
    QString saveButtonText;
};

struct Seen {
    int exitCode = -1;
    QString stuck;
    int connected = 0;
    int seriesEnded = 0;
    int languageChanges = 0;
    std::size_t measureAt = 0, measuredAt = 0, averagedFrom = 0, averagedTo = 0;
    std::vector<vqsim::LogEntry> commands;
    QStringList firstRow;          // Lv, x, y, Tcp cells
    std::size_t spectrumValues = 0;
    double spectrumMax = 0.0;
    int chromaPoints = 0;
    int rowsAfterAveraging = -1;
    QString averagedTimes;         // the averaged row's averaging cell
    QString clearQuestion;
    int trendPointsAfterClearing = -1;
    int rowsAfterSeries = -1;
    int trendPoints = -1;
    std::map<App::Language, Export> exports;
    int rowsAtExit = -1;
    QStringList answered; // the texts of the boxes answered on the way
    QString perUser;
    QString shots;
    int rowsAtLoss = -1;
    QByteArray settingsBefore, settingsAfter, conditionsAfter;
    QString saveTextBefore, saveTextAfter;
    std::vector<std::shared_ptr<App::MeasurementResult>> results; // as handed to the main window
    QStringList instrumentsOffered;                                // the selection dialog's rows
    QString deviceButton;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char* const kLanguageNames[] = {"en", "ja", "zh"};

class Road;
using RoadBuilder = std::function<std::vector<Step>(Road&)>;

class Road : public StepDriver {
public:
    Road(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator, vqsim::Simulator& sim,
         Seen& seen, QString shots, const RoadBuilder& build)
        : StepDriver(seen.stuck), store(store), creator(std::move(creator)), sim(sim), seen(seen),
          shots(std::move(shots))
    {
        auto* s = static_cast<StoreSignals*>(store.get());
        const auto queued = Qt::QueuedConnection;
        connect(s, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++this->seen.connected; }, queued);
        connect(s, &StoreSignals::broadcast_EnableUiForIntervalMeasurement, this, [this] { ++this->seen.seriesEnded; },
                queued);
        connect(s, &StoreSignals::broadcast_DisplayLanguageChanged, this, [this] { ++this->seen.languageChanges; },
                queued);
        connect(s, &StoreSignals::broadcast_MeasurementDataUpdated, this,
                [this](const App::MainWindowUIData& data) {
                    this->seen.results.insert(this->seen.results.end(), data.results.begin(), data.results.end());
                },
                queued);
        Drive(build(*this));
    }

    std::size_t Commands() const { return sim.ReceivedCommands().size(); }

    void Shot(QWidget* window, const QString& name)
    {
        QApplication::processEvents();
        const QString path = shots + u'/' + name + QStringLiteral(".png");
        if (!window->grab().save(path))
            ADD_FAILURE() << "screenshot not saved: " << path.toStdString();
    }

    bool MeasureEnabled() const
    {
        Ui::MainWindowView* ui = MainForm();
        return ui && ui->m_btnMainMeasure->isEnabled() && ui->m_btnMainMeasure->isVisible();
    }

    void ClickMeasure() { QTest::mouseClick(MainForm()->m_btnMainMeasure, Qt::LeftButton); }

    // One series of steps for an export of the list in one language: CSV through the file
    // dialog, then the clipboard.
    void AddExport(std::vector<Step>& road, App::Language language)
    {
        const QString tag = QString::fromLatin1(kLanguageNames[language]);
        const QString csvPath = shots + QStringLiteral("/list_") + tag + QStringLiteral(".csv");
        road.push_back({tag + QStringLiteral(": save to CSV pressed"), [this] { return MainForm()->m_btnSaveToCsv->isEnabled(); },
                        [this, csvPath, language] {
                            QFile::remove(csvPath);
                            seen.exports[language].shown = ListAsShown();
                            seen.exports[language].saveButtonText = MainForm()->m_btnSaveToCsv->text();
                            QTest::mouseClick(MainForm()->m_btnSaveToCsv, Qt::LeftButton);
                        }});
        road.push_back({tag + QStringLiteral(": file dialog"), [] { return OpenFileDialog() != nullptr; },
                        [this, csvPath, tag] {
                            Shot(OpenFileDialog(), tag + QStringLiteral("_file_dialog"));
                            ChooseInFileDialog(csvPath);
                        }});
        road.push_back({tag + QStringLiteral(": CSV written"),
                        [this, csvPath] { return QFile::exists(csvPath) && MainForm()->m_btnCopyToCb->isEnabled(); },
                        [this, csvPath, language] {
                            QFile file(csvPath);
                            if (file.open(QIODevice::ReadOnly))
                                seen.exports[language].csv = file.readAll();
                            QApplication::clipboard()->clear();
                            QTest::mouseClick(MainForm()->m_btnCopyToCb, Qt::LeftButton);
                        }});
        road.push_back({tag + QStringLiteral(": copied"),
                        [] { return !QApplication::clipboard()->text().isEmpty(); },
                        [this, language] { seen.exports[language].clipboard = QApplication::clipboard()->text(); }});
    }

    // Opens the application settings with its button, picks the language and applies it.
    void AddLanguage(std::vector<Step>& road, App::Language language)
    {
        const QString tag = QString::fromLatin1(kLanguageNames[language]);
        road.push_back({tag + QStringLiteral(": application settings pressed"),
                        [] { return MainForm()->m_btnAppSetting->isEnabled(); },
                        [] { QTest::mouseClick(MainForm()->m_btnAppSetting, Qt::LeftButton); }});
        road.push_back({tag + QStringLiteral(": application settings shown"),
                        [] { return Shown<ApplicationSettingView>() != nullptr; },
                        [this, language, tag] {
                            Ui::ApplicationSettingView* form = Shown<ApplicationSettingView>()->Form();
                            Shot(Shown<ApplicationSettingView>(), tag + QStringLiteral("_application_settings_before"));
                            languagesBefore = seen.languageChanges;
                            ChooseByKeys(form->language_comboBox, int(language));
                            QTest::mouseClick(form->m_btnApply, Qt::LeftButton);
                        }});
        road.push_back({tag + QStringLiteral(": language applied"),
                        [this] { return seen.languageChanges > languagesBefore && Shown<MessageBoxView>() == nullptr; },
                        [this, tag] {
                            Shot(Shown<ApplicationSettingView>(), tag + QStringLiteral("_application_settings"));
                            QTest::mouseClick(Shown<ApplicationSettingView>()->Form()->m_btnClose, Qt::LeftButton);
                        }});
        road.push_back({tag + QStringLiteral(": application settings closed"),
                        [] { return Shown<ApplicationSettingView>() == nullptr; },
                        [this, tag] { Shot(TheMainWindow(), tag + QStringLiteral("_main_window")); }});
    }

    std::shared_ptr<MainApplication> store;
    std::shared_ptr<IActionCreator> creator;
    vqsim::Simulator& sim;
    Seen& seen;
    QString shots;
    int languagesBefore = 0;
};



QString ScreenshotFolder(const QString& name)
{
    const QString folder = QStringLiteral(LUMIVO_BINARY_DIR "/screenshots/") + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// One start of the program against a simulated VQ-7700, driven along `build`'s road. `prepare`
// runs on the run's folders before the start.
void RunRoad(const QString& caseName, Seen& seen, const RoadBuilder& build,
             const std::function<void(SimulatedInstrumentRun&)>& prepare = {})
{
    SimulatedInstrumentRun run(QStringLiteral("e2e_program_gui_tests"));
    ASSERT_TRUE(run.Ok()) << run.error;
    seen.perUser = run.folders.perUser;
    seen.shots = ScreenshotFolder(caseName);
    if (prepare)
        prepare(run);
    std::unique_ptr<Road> road;
    const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                 const std::shared_ptr<IActionCreator>& creator) {
        road = std::make_unique<Road>(store, creator, run.sim, seen, seen.shots, build);
    };
    std::string program = LUMIVO_BIN_DIR "/e2e_program_gui_tests";
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    seen.exitCode = RunLumivo(argc, argv, watch);
    road.reset();
    seen.commands = run.sim.ReceivedCommands();
}

// A list that is not laid out yet gets the first start's layout, as the list operation sends it.
void LayOutList(Road& r)
{
    if (MainForm()->m_tblMeasList->columnCount() == 0) {
        TableHeaderList headers;
        headers.ResetColumns();
        emit r.store->broadcast_UpdateListHeaders(headers);
    }
}

// The connection, as the program shows it, with the list laid out.
void AddConnection(Road& r, std::vector<Step>& road)
{
    road.push_back({QStringLiteral("connected"), [&r] { return r.seen.connected >= 1 && MainForm(); }, [&r] {
                        TheMainWindow()->resize(1600, 900);
                        LayOutList(r);
                    }});
    road.push_back({QStringLiteral("measure enabled"), [&r] { return r.MeasureEnabled(); }, {}});
}

// The window's close and the answer Yes to the question whether to quit (no question without rows).
void AddQuit(Road& r, std::vector<Step>& road, const QString& shot)
{
    road.push_back({QStringLiteral("closing"), [] { return Shown<MessageBoxView>() == nullptr; }, [&r] {
                        r.seen.rowsAtExit = Rows();
                        TheMainWindow()->close();
                    }});
    road.push_back({QStringLiteral("quitting question"), [&r] { return r.seen.rowsAtExit == 0 || Shown<MessageBoxView>(); },
                    [&r, shot] {
                        if (MessageBoxView* box = Shown<MessageBoxView>()) {
                            r.Shot(box, shot);
                            QTest::mouseClick(box->Button1(), Qt::LeftButton);
                        }
                    }});
}

// Answers every box shown with its first button, noting its text, until `done`.
Step AnsweringBoxesUntil(Road& r, const QString& name, std::function<bool()> done, int timeoutMs = 0)
{
    return {name, [&r, done = std::move(done)] {
                if (MessageBoxView* box = Shown<MessageBoxView>(); box && box->Button1()->isVisible()) {
                    r.seen.answered << BoxText(box);
                    r.Shot(box, QStringLiteral("box_%1").arg(r.seen.answered.size()));
                    QTest::mouseClick(box->Button1(), Qt::LeftButton);
                    return false;
                }
                return done();
            },
            {},
            timeoutMs};
}

// Start, connection, a single and an averaged measurement, an interval series, and the list
// saved and copied in each language.
std::vector<Step> ModelARoad(Road& r)
{
    std::vector<Step> road;
    AddConnection(r, road);
    road.push_back({QStringLiteral("first measure"), [] { return true; }, [&r] {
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
                        QTest::mouseClick(Shown<MessageBoxView>()->Button1(), Qt::LeftButton);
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
    road.push_back({QStringLiteral("fourth row"), [] { return Rows() >= 4; },
                    [&r] { r.sim.InjectFault("MEAS", vqsim::Fault::HangUp()); }});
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
    road.push_back({QStringLiteral("answered"), [] { return Shown<MessageBoxView>() == nullptr; }, [&r] {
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

// The row's Lv, x, y and Tcp cells are what the colour library gives for the spectrum with the
// settings of a first start, to the digits shown; the spectrum is the simulated source, a 2856 K
// lamp of 100 cd/m2.
void ExpectRowAgreesWithTheLibrary(const QStringList& cells, const std::vector<double>& spectrum)
{
    Chromalyx library;
    library.SetColorMatchingObservationField(CMF_CIE1931_2DEG);
    library.SetWhitePointType(WHITE_POINT_EQUAL_ENERGY);
    library.SetMeasurementData(&spectrum, DATA_TYPE_SPECTRAL_RADIANCE);
    std::vector<double> lvxy, lvTcpDuv;
    library.GetLvxy(&lvxy);
    library.GetLvTcpDuv(&lvTcpDuv);
    ASSERT_EQ(lvxy.size(), 3u);
    ASSERT_EQ(lvTcpDuv.size(), 3u);
    ASSERT_EQ(cells.size(), 4);
    const double expected[] = {lvxy[0], lvxy[1], lvxy[2], lvTcpDuv[1]};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(AgreesToShownDigits(cells[i], expected[i]))
            << "cell " << i << ": " << cells[i].toStdString() << " for " << expected[i];
    EXPECT_NEAR(lvxy[0], 100.0, 1.0);
    EXPECT_NEAR(lvTcpDuv[1], 2856.0, 15.0);
}

#define ASSERT_ROAD_DRIVEN() \
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString()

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

TEST_F(ModelAGui, AveragingAndAnIntervalSeriesAddTheirRowsAndTheTrendGraphHoldsTheSeries)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.rowsAfterAveraging, 2);
    EXPECT_EQ(seen.averagedTimes, QStringLiteral("3"));
    EXPECT_GE(Measurements(seen.commands, seen.averagedFrom, seen.averagedTo), 1u);
    EXPECT_EQ(seen.clearQuestion.toStdString(), "Erase the selected data? Once erased, it cannot be restored.");
    EXPECT_EQ(seen.trendPointsAfterClearing, 0);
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
    EXPECT_GE(seen.rowsAtLoss, 4);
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
