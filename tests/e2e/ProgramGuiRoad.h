#pragma once

// The program run in this test process on a real X display, as a person drives it: where its
// windows are, the inputs typed and chosen by keys, a road of steps driven over the program's own
// start-up against a simulated instrument, and what the road saw. Shared by the GUI fixtures.
#include "TheMainWindow.h"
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
#include "RepeatedPress.h"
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
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

inline QString Confirmation(int times, int seconds)
{
    return QStringLiteral("Interval Measurement\nNo. of measurements : %1\nMeasurement interval : %2 sec")
        .arg(times)
        .arg(seconds);
}

inline Ui::MainWindowView* MainForm()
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
inline QString BoxText(const MessageBoxView* box)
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

inline int Rows()
{
    Ui::MainWindowView* ui = MainForm();
    return ui ? ui->m_tblMeasList->rowCount() : -1;
}

// Selects all of an input's text and types `text`, then Return, as a person does.
inline void TypeInto(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Down or Up on a closed combo box until it shows the item at `target`.
inline void ChooseIndexByKeys(QComboBox* combo, int target)
{
    combo->setFocus(Qt::TabFocusReason);
    for (int guard = 0; guard < 16 && combo->currentIndex() != target && target >= 0; ++guard)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

// The same for the item of `data`.
inline void ChooseByKeys(QComboBox* combo, const QVariant& data)
{
    ChooseIndexByKeys(combo, combo->findData(data));
}

// The list as it leaves the program: the corner and header titles shown, and each row's number and
// the full-precision texts its cells carry, of the visible columns in their shown order.
struct ShownList {
    QStringList headers;
    std::vector<QStringList> rows;
};

inline ShownList ListAsShown()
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

inline QString CsvField(const QString& text)
{
    QString field = text;
    field.replace(u'\n', u' ');
    if (!field.contains(u','))
        return field;
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

inline QString Joined(const ShownList& list, QChar separator, bool csv)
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

// True when `shown` is `value` to the digits shown ("1.234", "1234", "1.23E+02"): within half a unit
// of the last digit shown, or within `units` units of it.
inline bool AgreesToShownDigits(const QString& shown, double value, double units = 0.5)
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
    const double allowed = units * std::pow(10.0, exponent - decimals);
    return std::abs(number - value) <= allowed * (1 + 1e-9);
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
    int rowsSelectedAtClear = -1;
    bool intervalOkFocused = false;
    int trendPointsAfterClearing = -1;
    int rowsAfterSeries = -1;
    int trendPoints = -1;
    std::map<App::Language, Export> exports;
    int rowsAtExit = -1;
    QStringList answered; // the texts of the boxes answered on the way
    QString perUser;
    QString shots;
    int rowsAtFault = -1; // rows listed when the line was made to hang up
    int rowsAtLoss = -1;
    QByteArray settingsBefore, settingsAfter, conditionsAfter;
    QString saveTextBefore, saveTextAfter;
    std::vector<std::shared_ptr<App::MeasurementResult>> results; // as handed to the main window
    QStringList instrumentsOffered;                                // the selection dialog's rows
    QString deviceButton;
};

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline constexpr const char* kLanguageNames[] = {"en", "ja", "zh"};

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
        road.push_back({tag + QStringLiteral(": save to CSV pressed"), [] { return MainForm()->m_btnSaveToCsv->isEnabled(); },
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
                        [csvPath] { return QFile::exists(csvPath) && MainForm()->m_btnCopyToCb->isEnabled(); },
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

inline QString ScreenshotFolder(const QString& name)
{
    const QString folder = QStringLiteral(LUMIVO_BINARY_DIR "/screenshots/") + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// One start of the program on `run`'s folders and instrument, driven along `build`'s road.
inline void StartProgram(SimulatedInstrumentRun& run, Seen& seen, const RoadBuilder& build)
{
    seen.perUser = run.folders.perUser;
    std::unique_ptr<Road> road;
    const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                 const std::shared_ptr<IActionCreator>& creator) {
        road = std::make_unique<Road>(store, creator, run.sim, seen, seen.shots, build);
    };
    std::string program = LUMIVO_BIN_DIR "/e2e_program_gui_tests";
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    const std::size_t logged = run.sim.ReceivedCommands().size();
    seen.exitCode = RunLumivo(argc, argv, watch);
    road.reset();
    seen.commands = run.sim.ReceivedCommands();
    seen.commands.erase(seen.commands.begin(), seen.commands.begin() + std::ptrdiff_t(logged));
}

// One start of the program against a simulated VQ-7700 on a fresh per-user folder, driven along
// `build`'s road. `prepare` runs on the run's folders before the start.
inline void RunRoad(const QString& caseName, Seen& seen, const RoadBuilder& build,
                    const std::function<void(SimulatedInstrumentRun&)>& prepare = {})
{
    SimulatedInstrumentRun run(QStringLiteral("e2e_program_gui_tests"));
    ASSERT_TRUE(run.Ok()) << run.error;
    seen.shots = ScreenshotFolder(caseName);
    if (prepare)
        prepare(run);
    StartProgram(run, seen, build);
}

// A list that is not laid out yet gets the first start's layout, as the list operation sends it.
inline void LayOutList(Road& r)
{
    if (MainForm()->m_tblMeasList->columnCount() == 0) {
        TableHeaderList headers;
        headers.ResetColumns();
        emit r.store->broadcast_UpdateListHeaders(headers);
    }
}

// The connection, as the program shows it, with the list laid out.
inline void AddConnection(Road& r, std::vector<Step>& road)
{
    road.push_back({QStringLiteral("connected"), [&r] { return r.seen.connected >= 1 && MainForm(); }, [&r] {
                        TheMainWindow()->resize(1600, 900);
                        LayOutList(r);
                    }});
    road.push_back({QStringLiteral("measure enabled"), [&r] { return r.MeasureEnabled(); }, {}});
}

// The window's close and the answer Yes to the question whether to quit (no question without rows).
// One close, as a person clicks it, once the window takes one (instrument selection enabled: ready or
// disconnected; a blocked or measuring window shows itself busy and takes none): a close that comes
// while the program still finishes a use case waits for it.
inline void AddQuit(Road& r, std::vector<Step>& road, const QString& shot)
{
    road.push_back({QStringLiteral("closing"),
                    [] { return Shown<MessageBoxView>() == nullptr && MainForm()->m_btnSelectDevice->isEnabled(); },
                    [&r] {
                        r.seen.rowsAtExit = Rows();
                        TheMainWindow()->close();
                    }});
    road.push_back({QStringLiteral("quitting question"),
                    [&r] { return r.seen.rowsAtExit > 0 && Shown<MessageBoxView>() != nullptr; },
                    [&r, shot] {
                        r.Shot(Shown<MessageBoxView>(), shot);
                        QTest::mouseClick(Shown<MessageBoxView>()->Button1(), Qt::LeftButton);
                    }});
}

// Answers every box shown with its first button, noting its text, until `done`.
inline Step AnsweringBoxesUntil(Road& r, const QString& name, std::function<bool()> done, int timeoutMs = 0)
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

// The row's Lv, x, y and Tcp cells are what the colour library's combined results give for the
// spectrum with the settings of a first start (or the observer `cmf`), to the digits shown; the
// spectrum is the simulated source, a 2856 K lamp of 100 cd/m2. The photometric Lv follows the
// CIE 1931 functions whatever observer is chosen.
inline void ExpectRowAgreesWithTheLibrary(const QStringList& cells, const std::vector<double>& spectrum,
                                          tagColorMatchingObservationField cmf = CMF_CIE1931_2DEG)
{
    Chromalyx library;
    library.SetColorMatchingObservationField(cmf);
    library.SetWhitePointType(WHITE_POINT_EQUAL_ENERGY);
    library.SetMeasurementData(&spectrum, DATA_TYPE_SPECTRAL_RADIANCE);
    tagVQMultipleOutputData all{};
    ASSERT_EQ(library.GetAll(&all), 0);
    ASSERT_EQ(cells.size(), 4);
    const int entries[] = {OUTPUT_LV, OUTPUT_CHROMA_X, OUTPUT_CHROMA_Y, OUTPUT_TCP};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(all.entry[entries[i]].valid) << "entry " << entries[i];
        EXPECT_TRUE(AgreesToShownDigits(cells[i], all.entry[entries[i]].value))
            << "cell " << i << ": " << cells[i].toStdString() << " for " << all.entry[entries[i]].value;
    }
    EXPECT_NEAR(all.entry[OUTPUT_LV].value, 100.0, 1.0);
    EXPECT_NEAR(all.entry[OUTPUT_TCP].value, 2856.0, cmf == CMF_CIE1931_2DEG ? 15.0 : 60.0);
}

#define ASSERT_ROAD_DRIVEN() \
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString()
