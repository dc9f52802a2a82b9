// Saving the list as CSV and copying it to the clipboard with the real main window offscreen and
// the real operations: the window states the request and collates its table, the operations
// format the cells on the pool, the window writes the file and sets the clipboard. The test plays
// the store (it delivers the actions in order) and the file dialog.
#include "app/records/MeasResultFill.h"
#include "common/ClipboardText.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "common/ValueTextUtil.h"
#include "operations/OP_CopyTableBufferToClipboard.h"
#include "operations/OP_SaveTableBufferToCsv.h"
#include "support/ActionPump.h"
#include "views/support/MainWindowFixture.h"
#include "views/support/MainWindowRowsSupport.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using MainWindowTest::AllColumns;
using MainWindowTest::MainWindowFixture;
using MainWindowTest::MeasuredResult;
using Controller = MainWindowViewController;

const QByteArray Bom("\xEF\xBB\xBF", 3);
constexpr int X = 0, Z = 2, Lv = 3;

class ListExportWindow : public MainWindowFixture {
protected:
    ListExportWindow()
    {
        QObject::connect(&save, &OP_SaveTableBufferToCsv::broadcast_RequestTableCell, controller.get(),
                         &Controller::receive_RequestTableCell);
        QObject::connect(&copy, &OP_CopyTableBufferToClipboard::broadcast_RequestTableCell, controller.get(),
                         &Controller::receive_RequestTableCell);
        QObject::connect(&save, &OP_SaveTableBufferToCsv::broadcast_RequestSaveStringToCsv, controller.get(),
                         &Controller::receive_SaveStringToCsv);
        QObject::connect(&copy, &OP_CopyTableBufferToClipboard::broadcast_RequestForCopyStringToClipboard,
                         controller.get(), &Controller::receive_CopyStringToClipboard);
        QObject::connect(&save, &OP_SaveTableBufferToCsv::broadcast_ShowFileSelectDialog, &save,
                         [this](App::FileSelectType, const QString& name) { proposedNames << name; });
        QObject::connect(&save, &OP_SaveTableBufferToCsv::broadcast_WaitingForUserResponse, &save,
                         [this](const QString& message) { messages << message; });
        QObject::connect(&copy, &OP_CopyTableBufferToClipboard::broadcast_WaitingForUserResponse, &copy,
                         [this](const QString& message) { messages << message; });
    }

    CustomQTableWidget* Table() const { return ui->m_tblMeasList; }
    QHeaderView* Header() const { return Table()->horizontalHeader(); }
    QString Raw(int row, int id) const { return Table()->item(row, controller->GetListColumn(id)).RawText(); }
    QString Title(int id) const { return Table()->HorizontalHeaderText(controller->GetListColumn(id)); }

    // The list with `rows` results, laid out as the header list says.
    void Fill(int rows, const TableHeaderList& headers = AllColumns())
    {
        Emit(&StoreSignals::broadcast_UpdateListHeaders, headers);
        App::MainWindowUIData batch;
        for (int i = 0; i < rows; ++i) {
            batch.results.push_back(MeasuredResult(i));
            data->measurementList.push_back(batch.results.back());
        }
        controller->receive_MeasurementDataUpdated(batch);
        Table()->clearSelection();
    }
    // X, Z and Lv shown, in that order; every other column hidden.
    static TableHeaderList ThreeColumns()
    {
        TableHeaderList headers = AllColumns();
        headers.ApplyColumnSettings({{X, {0, 0}}, {Z, {1, 0}}, {Lv, {2, 0}}});
        return headers;
    }
    void Select(int row, int id)
    {
        const QModelIndex index = Table()->model()->index(row, controller->GetListColumn(id));
        Table()->selectionModel()->select(index, QItemSelectionModel::Select);
    }
    void SelectRow(int row)
    {
        Table()->selectionModel()->select(Table()->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The window's request through its slot, taken to the operation as the idle operation would.
    template <typename Op> void Request(Op& op, void (Controller::*slot)(), ActionType requested)
    {
        actions->Clear();
        pump.Restart();
        (controller.get()->*slot)();
        const auto records = actions->Records();
        ASSERT_EQ(records.size(), 1u);
        ASSERT_EQ(records.front().type, requested);
        data->tableDataRequest =
            std::make_shared<App::MeasListTableData>(records.front().payload.value<App::MeasListTableData>());
        actions->Clear();
        op.process(flux_qt::Action::Create(ActionType::SYSTEM_START_CURRENT_USE_CASE));
    }
    bool Popped() const
    {
        const auto types = actions->Types();
        return std::count(types.begin(), types.end(), ActionType::SYSTEM_POP_USE_CASE) > 0;
    }

    // The file's bytes after a save through the slot; empty when no file was written.
    QByteArray SaveBy(void (Controller::*slot)(), const QString& name = QStringLiteral("list.csv"))
    {
        const QString path = folder.filePath(name);
        const qsizetype dialogs = proposedNames.size();
        Request(save, slot, ActionType::SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_SAVE_TO_CSV);
        if (proposedNames.size() > dialogs) {
            auto accept = flux_qt::Action::Create(ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON);
            accept->payload = QVariant::fromValue(
                App::FileSelectOutputPayLoad{path, folder.path(), App::FileSelectRequestCode::SaveListCsv});
            save.process(accept);
            EXPECT_TRUE(pump.Until(save, [&] { return Popped(); }));
        }
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The clipboard's text after a copy through the slot.
    QString CopyBy(void (Controller::*slot)())
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        Request(copy, slot, ActionType::SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_COPY_TO_CLIPBOARD);
        EXPECT_TRUE(pump.Until(copy, [&] { return Popped(); }));
        return QGuiApplication::clipboard()->text();
    }

    // The lines of the expected text: each a list of cell texts.
    using Lines = std::vector<QStringList>;
    static QByteArray Csv(const Lines& lines)
    {
        QStringList out;
        for (const QStringList& line : lines) {
            QStringList fields;
            for (const QString& text : line)
                fields << CommonUtil::EscapeCsvField(text);
            out << fields.join(',');
        }
        return Bom + out.join('\n').toUtf8();
    }
    static QString Tabs(const Lines& lines)
    {
        QStringList out;
        for (const QStringList& line : lines)
            out << line.join('\t');
        return out.join('\n');
    }
    // Row r (0-based) of the shown columns X, Z, Lv in their current order.
    QStringList Body(int row, const std::vector<int>& ids) const
    {
        QStringList texts;
        for (const int id : ids)
            texts << Raw(row, id);
        return texts;
    }
    QStringList Titles(const std::vector<int>& ids) const
    {
        QStringList texts;
        for (const int id : ids)
            texts << Title(id);
        return texts;
    }

    std::shared_ptr<App::ApplicationData> data = std::make_shared<App::ApplicationData>();
    OP_SaveTableBufferToCsv save{data, actions};
    OP_CopyTableBufferToClipboard copy{data, actions};
    ActionPump pump{*actions, ActionPump::ListExportTypes()};
    QTemporaryDir folder;
    QStringList proposedNames;
    QStringList messages;
};

// A user function's file name with a quote and a comma beside a number, as literal lines: the
// quoting is checked against the file format itself, not against the program's escaping.
TEST_F(ListExportWindow, AFieldWithAQuoteAndACommaIsQuotedInTheCsvAndLeftAsItIsInTheTabText)
{
    constexpr int CmfNameId = 423;
    TableHeaderList headers = AllColumns();
    constexpr int SerialId = 441;
    headers.ApplyColumnSettings({{SerialId, {0, 0}}, {CmfNameId, {1, 0}}});
    Emit(&StoreSignals::broadcast_UpdateListHeaders, headers);
    App::MainWindowUIData batch;
    batch.results.push_back(MeasuredResult(0));
    batch.results.back()->info.cmfName = QStringLiteral("my \"best\", 2.txt");
    data->measurementList.push_back(batch.results.back());
    controller->receive_MeasurementDataUpdated(batch);
    Table()->clearSelection();
    const QByteArray csv = "\xEF\xBB\xBFNo.,SERIAL NO,CMF\n1,10001234,\"my \"\"best\"\", 2.txt\"";
    const QString tabs = QStringLiteral("No.\tSERIAL NO\tCMF\n1\t10001234\tmy \"best\", 2.txt");
    const QByteArray saved = SaveBy(&Controller::receive_saveAllCells);
    EXPECT_EQ(saved, csv) << saved.toStdString();
    EXPECT_EQ(CopyBy(&Controller::receive_copyAllCells), tabs);
}

// The ten-digit values of the smallest magnitudes are written rounded to their eight decimals, in
// the file and on the clipboard, in the program locale's decimal separator.
TEST_F(ListExportWindow, TheSmallestMagnitudesAreWrittenRoundedToEightDecimals)
{
    constexpr int Duv = 9;
    const struct {
        double duv;
        const char* written;
    } cases[] = {
        {0.00002, "0.00002000"},      {-0.00002, "-0.00002000"},     {0.000019996, "0.00002000"},
        {0.000020004, "0.00002000"},  {-0.000026, "-0.00002600"},    {0.000015, "0.00001500"},
        {0.0001, "0.00010000"},       {-0.0001, "-0.00010000"},      {0.000099996, "0.00010000"},
        {0.000100006, "0.00010001"},  {0.0002, "0.00020000"},        {-0.00020001, "-0.00020001"},
        {0.001, "0.00100000"},        {-0.000999999996, "-0.00100000"}, {0.000000005, "0.00000001"},
        {-0.0000000049, "0.00000000"}, {0.001953125, "0.00195313"},  {-0.001953125, "-0.00195313"},
    };
    TableHeaderList headers = AllColumns();
    headers.ApplyColumnSettings({{Duv, {0, 0}}});
    Emit(&StoreSignals::broadcast_UpdateListHeaders, headers);
    App::MainWindowUIData batch;
    for (const auto& c : cases) {
        batch.results.push_back(MeasuredResult(0));
        batch.results.back()->colorValues[static_cast<std::size_t>(App::ColorValueIndex::Duv)].value = c.duv;
        data->measurementList.push_back(batch.results.back());
    }
    controller->receive_MeasurementDataUpdated(batch);
    Table()->clearSelection();

    const QString point = QLocale().decimalPoint();
    QStringList csv{QStringLiteral("No.,") + Title(Duv)};
    QStringList tabs{QStringLiteral("No.\t") + Title(Duv)};
    int row = 0;
    for (const auto& c : cases) {
        const QString written = QString::fromLatin1(c.written).replace(u'.', point);
        EXPECT_EQ(Raw(row, Duv), written) << c.duv;
        ++row;
        const QString field = written.contains(u',') ? u'"' + written + u'"' : written;
        csv << QString::number(row) + u',' + field;
        tabs << QString::number(row) + u'\t' + written;
    }
    const QByteArray saved = SaveBy(&Controller::receive_saveAllCells);
    EXPECT_EQ(saved, Bom + csv.join(u'\n').toUtf8()) << saved.toStdString();
    EXPECT_EQ(CopyBy(&Controller::receive_copyAllCells), tabs.join(u'\n'));
}

// A list measured across language changes: each row keeps the condition texts made when it was
// measured (the result holds texts, not the settings), and the list shows the same; the corner and
// column titles and the texts a row does not hold are those in force when the file is written.
TEST_F(ListExportWindow, ALanguageChangeBetweenRowsKeepsEachRowsConditionTextsAndTitlesFollowTheSave)
{
    constexpr int SyncMode = 418, WarmUp = 437;
    TableHeaderList headers = AllColumns();
    headers.ApplyColumnSettings({{SyncMode, {0, 0}}, {WarmUp, {1, 0}}});
    Emit(&StoreSignals::broadcast_UpdateListHeaders, headers);
    App::ResultFillServices services; // as the measurement fills its result
    services.conditionText = [](const std::map<int, int>& conditions, int item) {
        return ValueTextUtil::SettingValueTextWithFreq(ValueTextUtil::DashText(), conditions, item);
    };
    const auto measureIn = [&](App::Language language) {
        Emit(&StoreSignals::broadcast_DisplayLanguageChanged, language);
        auto result = MeasuredResult(0);
        VQX::MeasurementResult plugin;
        plugin.conditions = {{VQX::ConditionKey::SpeedMode, 0}, {VQX::ConditionKey::SyncMode, 0}};
        App::FillResultInfo(*result, plugin, App::ApplicationMeasConditions{}, App::CalcSettings{}, services);
        App::MainWindowUIData batch;
        batch.results.push_back(result);
        data->measurementList.push_back(result);
        controller->receive_MeasurementDataUpdated(batch);
    };
    measureIn(App::English);
    measureIn(App::Japanese);
    measureIn(App::Chinese);
    const QStringList syncTexts{"NO SYNC", QString::fromUtf8("同期なし"), QString::fromUtf8("无同步")};

    for (const App::Language save : {App::Japanese, App::Chinese, App::English}) {
        SCOPED_TRACE(static_cast<int>(save));
        Emit(&StoreSignals::broadcast_DisplayLanguageChanged, save);
        Table()->clearSelection();
        Lines lines{{MAIN_LBL_MODEL_NO, Title(SyncMode), Title(WarmUp)}};
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(Table()->item(row, controller->GetListColumn(SyncMode)).text(), syncTexts[row]);
            lines.push_back({QString::number(row + 1), syncTexts[row], MAIN_LBL_WARNING_ATTENTION});
        }
        const QByteArray saved = SaveBy(&Controller::receive_saveAllCells, QStringLiteral("across%1.csv").arg(int(save)));
        EXPECT_EQ(saved, Csv(lines)) << saved.toStdString();
        EXPECT_EQ(CopyBy(&Controller::receive_copyAllCells), Tabs(lines));
    }
    // The Chinese corner title, as the texts give it.
    Emit(&StoreSignals::broadcast_DisplayLanguageChanged, App::Chinese);
    EXPECT_EQ(MAIN_LBL_MODEL_NO, QString::fromUtf8("序号"));
    Emit(&StoreSignals::broadcast_DisplayLanguageChanged, App::English);
}

// The four cases below run with a decimal point only (the decimal-comma entry leaves them out).

TEST_F(ListExportWindow, AllCellsOfTheDefaultListAsCsvAndAsTabText)
{
    Fill(3);
    const QByteArray file = SaveBy(&Controller::receive_saveAllCells);
    ASSERT_TRUE(file.startsWith(Bom + "No.,X,Y,Z,Lv,")) << file.left(80).toStdString();
    EXPECT_FALSE(file.endsWith('\n'));
    const QList<QByteArray> lines = file.mid(3).split('\n');
    ASSERT_EQ(lines.size(), 4);
    std::vector<int> ids(443);
    for (int id = 0; id < 443; ++id)
        ids[static_cast<std::size_t>(id)] = id;
    Lines expected{QStringList{"No."} + Titles(ids)};
    for (int row = 0; row < 3; ++row)
        expected.push_back(QStringList{QString::number(row + 1)} + Body(row, ids));
    EXPECT_TRUE(file == Csv(expected));
    const QRegularExpression stamp(QStringLiteral("^Meas_10001234_\\d{14}$"));
    ASSERT_EQ(proposedNames.size(), 1);
    EXPECT_TRUE(stamp.match(proposedNames.front()).hasMatch()) << proposedNames.front().toStdString();

    const QString text = CopyBy(&Controller::receive_copyAllCells);
    EXPECT_EQ(text, Tabs(expected));
    EXPECT_FALSE(text.startsWith(QChar(0xFEFF)));
    EXPECT_FALSE(text.contains('"'));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(ListExportWindow, HiddenColumnsAreLeftOutAndADraggedColumnIsWhereItWasDragged)
{
    Fill(3, ThreeColumns());
    Header()->moveSection(Header()->visualIndex(controller->GetListColumn(Lv)), 0); // Lv dragged first
    const std::vector<int> shown{Lv, X, Z};
    const Lines expected{QStringList{"No.", "Lv", "X", "Z"}, QStringList{"1"} + Body(0, shown),
                         QStringList{"2"} + Body(1, shown), QStringList{"3"} + Body(2, shown)};
    EXPECT_TRUE(SaveBy(&Controller::receive_saveAllCells) == Csv(expected));
    EXPECT_EQ(CopyBy(&Controller::receive_copyAllCells), Tabs(expected));

    // Swap rows and columns: one line per column, the first the row numbers.
    ui->m_chkMatrixConversion->setChecked(true);
    Lines swapped{QStringList{"No.", "1", "2", "3"}};
    for (const int id : shown)
        swapped.push_back(QStringList{Title(id)} + QStringList{Raw(0, id), Raw(1, id), Raw(2, id)});
    EXPECT_TRUE(SaveBy(&Controller::receive_saveAllCells, "swapped.csv") == Csv(swapped));
    EXPECT_EQ(CopyBy(&Controller::receive_copyAllCells), Tabs(swapped));
}

TEST_F(ListExportWindow, SelectedCellsAndTitlesGiveTheirScopes)
{
    Fill(3, ThreeColumns());
    const std::vector<int> shown{X, Z, Lv};

    // A whole row: its number first; its titles with the corner.
    SelectRow(1);
    const Lines row{QStringList{"2"} + Body(1, shown)};
    EXPECT_TRUE(SaveBy(&Controller::receive_saveSelectedCells, "row.csv") == Csv(row));
    EXPECT_EQ(CopyBy(&Controller::receive_copySelectedCells), Tabs(row));
    const Lines rowTitles{QStringList{"No."} + Titles(shown)};
    EXPECT_TRUE(SaveBy(&Controller::receive_saveHeaderTitleToCsv, "rowtitles.csv") == Csv(rowTitles));
    EXPECT_EQ(CopyBy(&Controller::receive_copyHeaderTitleToClipboard), Tabs(rowTitles));

    // Single cells: the cells alone, one line per row; the titles of their columns.
    Table()->clearSelection();
    Select(0, X);
    Select(2, Z);
    const Lines cells{{Raw(0, X)}, {Raw(2, Z)}};
    EXPECT_TRUE(SaveBy(&Controller::receive_saveSelectedCells, "cells.csv") == Csv(cells));
    EXPECT_EQ(CopyBy(&Controller::receive_copySelectedCells), Tabs(cells));
    const Lines cellTitles{Titles({X, Z})};
    EXPECT_TRUE(SaveBy(&Controller::receive_saveHeaderTitleToCsv, "celltitles.csv") == Csv(cellTitles));
    EXPECT_EQ(CopyBy(&Controller::receive_copyHeaderTitleToClipboard), Tabs(cellTitles));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(ListExportWindow, AnEmptyListSaysSoAndNeitherAsksForAFileNorCopies)
{
    Emit(&StoreSignals::broadcast_UpdateListHeaders, AllColumns());
    EXPECT_TRUE(SaveBy(&Controller::receive_saveAllCells).isEmpty());
    EXPECT_TRUE(proposedNames.isEmpty());
    EXPECT_EQ(messages, QStringList{"No data available."});
    EXPECT_FALSE(Popped());

    messages.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Request(copy, &Controller::receive_copyAllCells, ActionType::SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_COPY_TO_CLIPBOARD);
    EXPECT_EQ(messages, QStringList{"No data available."});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

// Run in a locale whose decimal separator is "," only (the decimal-point entry leaves it out).
TEST_F(ListExportWindow, ANumberWithACommaIsQuotedInTheCsvButNotOnTheClipboard)
{
    Fill(2, ThreeColumns());
    const QString x = Raw(0, X);
    ASSERT_TRUE(x.contains(',')) << x.toStdString();
    const QByteArray file = SaveBy(&Controller::receive_saveAllCells);
    EXPECT_TRUE(file.contains("\n1,\"" + x.toUtf8() + "\",")) << file.toStdString();
    const QString text = CopyBy(&Controller::receive_copyAllCells);
    EXPECT_TRUE(text.contains("\n1\t" + x + "\t")) << text.toStdString();
    EXPECT_FALSE(text.contains('"'));
}

// The clipboard holds the copied text once, as its UTF-8 bytes, and serves a paste those bytes.
TEST_F(ListExportWindow, TheCopiedTextIsHeldOnceAsItsUtf8Bytes)
{
    Fill(3);
    const QString text = CopyBy(&Controller::receive_copyAllCells);
    ASSERT_FALSE(text.isEmpty());
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    const auto* own = dynamic_cast<const ClipboardText*>(held);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(held->formats(), QStringList{"text/plain"});
    EXPECT_TRUE(held->hasText());
    const QByteArray served = held->data(QStringLiteral("text/plain"));
    EXPECT_EQ(served, text.toUtf8());
    EXPECT_EQ(served.constData(), own->Bytes().constData());
}

TEST(ClipboardText, TextComesBackAsItWasAndNothingIsSetForAnEmptyText)
{
    const QString texts[] = {QStringLiteral("Lv\tx\n1\t0.3127"), QString::fromUtf8("µ λd [cd/m²]\t色度 測定\n"),
                             QStringLiteral("a\r\nb\u0000c")};
    for (const QString& text : texts) {
        ASSERT_TRUE(CommonUtil::CopyTextToClipboard(text));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
        EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")), text.toUtf8());
    }

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_FALSE(CommonUtil::CopyTextToClipboard(QString()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

} // namespace
