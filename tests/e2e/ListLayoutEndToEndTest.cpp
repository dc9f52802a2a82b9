// The whole program in this process against a simulated VQ-7700, three times on the same per-user
// folder. The first run connects with no saved conditions, so the connection writes the default
// column layout; between the runs the file's column order and some widths are changed as a user's,
// and the second run's connection shows the instrument's settings and lays the list out from that
// file: its columns, order, hidden columns and widths in the real main window, and the connection
// goes on to its end. The third run shows the same: the user's widths survive every restart.
// There the user widens a column and drags another one's title to the front with the mouse; the
// file then holds that layout, and the fourth run shows it.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "ProgramRunFolders.h"
#include "SimulatedInstrumentRun.h"
#include "StepDriver.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"
#include "views/CustomQTableWidget.h"
#include "views/MainWindowView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumnCount = 443;
constexpr int kFirstSpectralId = 17;
constexpr int kLastSpectralId = 417;

// What one run showed.
struct Seen {
    int exitCode = -1;
    QString stuck;
    QStringList timeline; // "device settings U I", "headers", "data", "area N", "connected", "boxes ..."
    QStringList questions;
    int headerCount = 0;  // columns of the last header list sent
    // The main window's table when the connection was done.
    int columns = -1;
    int rows = -1;
    std::map<int, int> visualIndex; // column to visual index; -1 when hidden
    std::map<int, int> widths;      // column to width
    QStringList labels;             // in column order
};

CustomQTableWidget* MainWindowTable()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindowView*>(widget))
            return window->findChild<CustomQTableWidget*>(QStringLiteral("m_tblMeasList"));
    }
    return nullptr;
}

// The user's changes of the third run: X (id 0) widened by its right edge, Lv (id 3) dragged
// onto the date's title at the front.
constexpr int kWidenedId = 0;
constexpr int kWidenBy = 40;
constexpr int kMovedId = 3;

bool DragOnTitles(QWidget* titles, QPoint from, QPoint to)
{
    if (!titles)
        return false;
    QTest::mousePress(titles, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(titles, from + (to - from) * step / 8);
    QTest::mouseRelease(titles, Qt::LeftButton, {}, to);
    return true;
}

// The saved column settings of the conditions file: id to {pos, width_pt}.
std::map<int, std::pair<int, double>> SavedColumns(const QString& path)
{
    std::map<int, std::pair<int, double>> columns;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return columns;
    const QJsonArray list =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("listSettings")).toArray();
    for (const QJsonValue& value : list) {
        const QJsonObject column = value.toObject();
        columns[column.value(QStringLiteral("id")).toInt()] = {column.value(QStringLiteral("pos")).toInt(),
                                                               column.value(QStringLiteral("width_pt")).toDouble()};
    }
    return columns;
}

class Driver : public StepDriver {
public:
    // With a conditions file, the run changes the layout with the mouse and waits until the file
    // holds it.
    Driver(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator, Seen& seen,
           const QString& changeLayoutIn)
        : StepDriver(seen.stuck), creator(std::move(creator)), seen(seen)
    {
        auto* s = static_cast<StoreSignals*>(store.get());
        const auto queued = Qt::QueuedConnection;
        connect(s, &StoreSignals::broadcast_UpdateGUIBasedOnDeviceSettings, this,
                [this](App::LuminanceUnit unit, bool illuminance) {
                    this->seen.timeline << QStringLiteral("device settings %1 %2")
                                               .arg(static_cast<int>(unit))
                                               .arg(illuminance ? 1 : 0);
                }, queued);
        connect(s, &StoreSignals::broadcast_UpdateListHeaders, this, [this](const TableHeaderList& headers) {
            this->seen.timeline << QStringLiteral("headers");
            this->seen.headerCount = headers.size();
        }, queued);
        connect(s, &StoreSignals::broadcast_UpdateListDataAndDateFormat, this,
                [this] { this->seen.timeline << QStringLiteral("data"); }, queued);
        connect(s, &StoreSignals::broadcast_ShowListOnly, this, [this] { Area(0); }, queued);
        connect(s, &StoreSignals::broadcast_ShowListSpectrum, this, [this] { Area(1); }, queued);
        connect(s, &StoreSignals::broadcast_ShowListTrend, this, [this] { Area(2); }, queued);
        connect(s, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] {
            this->seen.timeline << QStringLiteral("connected");
            ++connected;
        }, queued);
        connect(s, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message, const QString&, const QString&, const QString&, App::UserDialogType,
                       App::UserDialogResponseConfig buttons) {
                    if (buttons != App::UserDialogResponseConfig::NoButtons)
                        this->seen.questions << message;
                }, queued);
        std::vector<Step> road{
            {QStringLiteral("connected"), [this] { return connected >= 1 && areas >= 1; }, {}},
            // One more tick: every slot of the signals above has run on the window.
            {QStringLiteral("table read"), [] { return true; }, [this] { ReadTable(); }},
        };
        if (!changeLayoutIn.isEmpty()) {
            road.push_back({QStringLiteral("the list's titles shown"), [] {
                                CustomQTableWidget* table = MainWindowTable();
                                return table && table->window()->isVisible() && table->horizontalHeader()->isVisible();
                            },
                            [this] { ChangeLayout(); }});
            road.push_back({QStringLiteral("the conditions file holding the user's layout"), [this, changeLayoutIn] {
                                const auto saved = SavedColumns(changeLayoutIn);
                                const auto widened = saved.find(kWidenedId);
                                const auto moved = saved.find(kMovedId);
                                return widened != saved.end() && moved != saved.end() && moved->second.first == 0
                                       && widened->second.second == this->seen.widths.at(kWidenedId) + kWidenBy;
                            },
                            {}});
        }
        road.push_back({QStringLiteral("closing"), [] { return true; },
                        [this] { this->creator->UserMainWindowPressedCloseButton(); }});
        Drive(std::move(road));
    }

private:
    void Area(int mode)
    {
        seen.timeline << QStringLiteral("area %1").arg(mode);
        ++areas;
    }

    void ReadTable()
    {
        CustomQTableWidget* table = MainWindowTable();
        if (!table)
            return;
        seen.columns = table->columnCount();
        seen.rows = table->rowCount();
        const QHeaderView* header = table->horizontalHeader();
        for (int column = 0; column < seen.columns; ++column) {
            seen.visualIndex[column] = table->isColumnHidden(column) ? -1 : header->visualIndex(column);
            seen.widths[column] = header->sectionSize(column);
            seen.labels << table->model()->headerData(column, Qt::Horizontal).toString();
        }
    }

    // With the mouse on the real header: X's right edge dragged by kWidenBy, then Lv's title
    // dragged onto the first title.
    void ChangeLayout()
    {
        CustomQTableWidget* table = MainWindowTable();
        QHeaderView* header = table->horizontalHeader();
        QWidget* titles = header->viewport();
        const int middle = header->height() / 2;
        const int edge = header->sectionViewportPosition(kWidenedId) + header->sectionSize(kWidenedId) - 1;
        DragOnTitles(titles, QPoint(edge, middle), QPoint(edge + kWidenBy, middle));
        const QPoint title(header->sectionViewportPosition(kMovedId) + header->sectionSize(kMovedId) / 2, middle);
        const int first = header->logicalIndex(0);
        DragOnTitles(titles, title, QPoint(header->sectionViewportPosition(first) + 4, middle));
    }

    const std::shared_ptr<IActionCreator> creator;
    Seen& seen;
    int connected = 0;
    int areas = 0;
};

Seen RunProgram(const char* binary, const QString& changeLayoutIn = {})
{
    Seen seen;
    std::unique_ptr<Driver> driver;
    const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                 const std::shared_ptr<IActionCreator>& creator) {
        driver = std::make_unique<Driver>(store, creator, seen, changeLayoutIn);
    };
    std::string program = std::string(LUMIVO_BIN_DIR "/") + binary;
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    seen.exitCode = RunLumivo(argc, argv, watch);
    driver.reset();
    return seen;
}

// The application's conditions file of the connected model in the per-user folder.
QString ConditionsFile(const QString& perUser)
{
    const QStringList found = QDir(perUser).entryList({QStringLiteral("*_FW*.json")}, QDir::Files);
    for (const QString& name : found)
        if (!name.endsWith(QStringLiteral("_inst.json")))
            return perUser + name;
    return {};
}

// The saved layout of the second run: the date (434) first, Lv (3) second, then the other value,
// condition and information columns in id order; the spectral columns hidden.
std::map<int, int> SavedPositions()
{
    std::map<int, int> positions;
    int next = 0;
    positions[434] = next++;
    positions[3] = next++;
    for (int id = 0; id < kColumnCount; ++id) {
        if (id == 434 || id == 3)
            continue;
        positions[id] = id >= kFirstSpectralId && id <= kLastSpectralId ? -1 : next++;
    }
    return positions;
}

// The widths a user gave some columns, in points as saved: wider, narrower, with a fraction, and
// 0 (the view's default) for one that has a default width of its own.
const std::map<int, double> kUserWidths = {{3, 231.6}, {434, 188.0}, {0, 61.0}, {15, 47.0}, {418, 0.0}};

bool RewriteListPositions(const QString& path, const std::map<int, int>& positions, std::map<int, double>& widths)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray list = root.value(QStringLiteral("listSettings")).toArray();
    if (list.size() != kColumnCount)
        return false;
    for (QJsonValueRef value : list) {
        QJsonObject column = value.toObject();
        const int id = column.value(QStringLiteral("id")).toInt();
        const auto user = kUserWidths.find(id);
        if (user != kUserWidths.end())
            column.insert(QStringLiteral("width_pt"), user->second);
        widths[id] = column.value(QStringLiteral("width_pt")).toDouble();
        column.insert(QStringLiteral("pos"), positions.at(id));
        value = column;
    }
    root.insert(QStringLiteral("listSettings"), list);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(QJsonDocument(root).toJson()) > 0;
}

class ListLayoutEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SimulatedInstrumentRun run(QStringLiteral("e2e_list_layout_tests"));
        ASSERT_TRUE(run.Ok()) << run.error;

        first = RunProgram("e2e_list_layout_tests");
        conditionsFile = ConditionsFile(run.folders.perUser);
        rewritten = !conditionsFile.isEmpty() && RewriteListPositions(conditionsFile, SavedPositions(), savedWidths);
        if (rewritten) {
            second = RunProgram("e2e_list_layout_tests");
            third = RunProgram("e2e_list_layout_tests", conditionsFile);
            savedAfterDrag = SavedColumns(conditionsFile);
            fourth = RunProgram("e2e_list_layout_tests");
        }

    }

    static Seen first;
    static Seen second;
    static Seen third;
    static Seen fourth;
    static std::map<int, std::pair<int, double>> savedAfterDrag;
    static QString conditionsFile;
    static bool rewritten;
    static std::map<int, double> savedWidths;
};

Seen ListLayoutEndToEnd::first;
Seen ListLayoutEndToEnd::second;
Seen ListLayoutEndToEnd::third;
Seen ListLayoutEndToEnd::fourth;
std::map<int, std::pair<int, double>> ListLayoutEndToEnd::savedAfterDrag;
QString ListLayoutEndToEnd::conditionsFile;
bool ListLayoutEndToEnd::rewritten = false;
std::map<int, double> ListLayoutEndToEnd::savedWidths;

// The instrument's settings shown, then the layout with both acknowledgements, before the
// connection is official; one run of each.
void ExpectConnectionRoad(const Seen& seen)
{
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString() << "\n"
                                      << seen.timeline.join(u'\n').toStdString();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(seen.timeline,
              (QStringList{"device settings 1 0", "headers", "data", "area 1", "connected"}));
    EXPECT_EQ(seen.headerCount, kColumnCount);
    EXPECT_TRUE(seen.questions.isEmpty()) << seen.questions.join(u'\n').toStdString();
}

// The width a column shows for its saved width: the view's default for none.
int ShownWidth(double savedWidth)
{
    const int width = static_cast<int>(savedWidth);
    return width > 0 ? width : 104;
}

TEST_F(ListLayoutEndToEnd, FirstConnectionLaysTheListOutFromTheDefaults)
{
    ExpectConnectionRoad(first);
    ASSERT_EQ(first.columns, kColumnCount);
    EXPECT_EQ(first.rows, 0);
    for (int column = 0; column < kColumnCount; ++column) {
        EXPECT_EQ(first.visualIndex.at(column), column) << column;
        EXPECT_GT(first.widths.at(column), 0) << column;
    }
    EXPECT_EQ(first.labels.value(3), QStringLiteral("Lv"));
    EXPECT_EQ(first.labels.value(17), QStringLiteral("380nm"));
}

TEST_F(ListLayoutEndToEnd, LaterConnectionsShowTheSavedOrderHiddenColumnsAndWidths)
{
    ASSERT_FALSE(conditionsFile.isEmpty()) << "the first connection wrote no conditions file";
    ASSERT_TRUE(rewritten) << conditionsFile.toStdString();
    for (const Seen* run : {&second, &third}) {
        SCOPED_TRACE(run == &second ? "second run" : "third run");
        ExpectConnectionRoad(*run);
        ASSERT_EQ(run->columns, kColumnCount);
        // The table's columns follow the default positions (column = id); the saved positions give
        // their visual order, and -1 hides a column.
        const std::map<int, int> positions = SavedPositions();
        for (int id = 0; id < kColumnCount; ++id) {
            SCOPED_TRACE(id);
            EXPECT_EQ(run->visualIndex.at(id), positions.at(id));
            if (positions.at(id) >= 0) { // a hidden section has no size
                EXPECT_EQ(run->widths.at(id), ShownWidth(savedWidths.at(id)));
            }
        }
        // The user's widths, not the defaults.
        EXPECT_EQ(run->widths.at(3), 231);
        EXPECT_EQ(run->widths.at(434), 188);
        EXPECT_EQ(run->widths.at(0), 61);
        EXPECT_EQ(run->widths.at(15), 47);
        EXPECT_EQ(run->widths.at(418), 104);
        EXPECT_EQ(run->labels.value(3), QStringLiteral("Lv"));
        EXPECT_EQ(run->labels.value(15), QStringLiteral("Le"));
    }
}

// The third run's mouse changes are in the file when the program ends (whole widths, the moved
// column first, the date after it), and the fourth run shows them; the rest stays as saved.
TEST_F(ListLayoutEndToEnd, ALayoutChangedWithTheMouseIsSavedAndShownAfterARestart)
{
    ASSERT_TRUE(rewritten) << conditionsFile.toStdString();
    ASSERT_TRUE(third.stuck.isEmpty()) << "stopped waiting for: " << third.stuck.toStdString();
    ASSERT_EQ(savedAfterDrag.size(), static_cast<std::size_t>(kColumnCount));
    const int widened = ShownWidth(savedWidths.at(kWidenedId)) + kWidenBy;
    EXPECT_EQ(savedAfterDrag.at(kWidenedId).second, widened);
    EXPECT_EQ(savedAfterDrag.at(kMovedId), std::make_pair(0, 231.0));
    EXPECT_EQ(savedAfterDrag.at(434), std::make_pair(1, 188.0));
    for (int id = kFirstSpectralId; id <= kLastSpectralId; ++id)
        EXPECT_EQ(savedAfterDrag.at(id).first, -1) << id;
    for (const int id : {1, 2, 15, 418})
        EXPECT_GT(savedAfterDrag.at(id).second, 0.0) << "the shown width is saved: " << id;

    ExpectConnectionRoad(fourth);
    ASSERT_EQ(fourth.columns, kColumnCount);
    std::map<int, int> positions = SavedPositions();
    positions[kMovedId] = 0;
    positions[434] = 1;
    for (int id = 0; id < kColumnCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(fourth.visualIndex.at(id), positions.at(id));
        if (positions.at(id) >= 0 && id != kWidenedId) {
            EXPECT_EQ(fourth.widths.at(id), ShownWidth(savedWidths.at(id)));
        }
    }
    EXPECT_EQ(fourth.widths.at(kWidenedId), widened);
}

} // namespace
