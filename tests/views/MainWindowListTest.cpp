// The main window's list slots on the real view: appending up to the row limit, building and
// re-ordering the columns, re-formatting, the Lv rewrite, deleting, the collection requests and
// the clipboard and CSV output.
#include "common/FormatUtil.h"
#include "config/AppSetupInfoConfig.h"
#include "graphs/GraphPainter.h"
#include "operations/ResultColorValues.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "graphs/ChromaGraph.h"
#include "graphs/SpectrumGraph.h"
#include "graphs/TrendGraph.h"
#include "support/BoundedWait.h"
#include "support/QtPrinters.h"
#include "views/support/MainWindowFixture.h"
#include "views/support/MainWindowRowsSupport.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using MainWindowTest::AllColumns;
using MainWindowTest::MainWindowFixture;
using MainWindowTest::MeasuredResult;
using App::DisplayNumberFormat;

// List id of the date column. The expectations below read "12/31/2024" from it once the
// month-first format is set. With every column built, ids run from 0 to 442 and equal the logical
// column numbers, so 434 also serves as a header section.
constexpr int DateId = 434;

// Helpers shared by the list tests. Input goes in through the store's signals or straight into the
// controller's slots; results are read from the table, the three graphs, the labels and the
// recorded actions. Cells are addressed by list id instead of screen position, so an expectation
// holds after columns are moved or hidden.
class MainWindowList : public MainWindowFixture {
protected:
    CustomQTableWidget* Table() const { return ui->m_tblMeasList; }
    // The answer to a collection request may come after the slot has returned. Call this before
    // counting answers, also when none is expected, or a zero may only mean that the test looked
    // too early.
    void CollationEnd() const
    {
        BoundedWait::Holds([this] { return !Table()->IsCollating(); }, "the list's collation of its cells");
    }
    QHeaderView* Header() const { return Table()->horizontalHeader(); }
    QString Cell(int row, int id) const { return Table()->item(row, controller->GetListColumn(id)).text(); }
    // The text kept behind the displayed one. Tests compare it with CommonUtil::FormatExportValue,
    // while Cell is compared with the display formats, so the two can differ for the same cell.
    QString Raw(int row, int id) const { return Table()->item(row, controller->GetListColumn(id)).RawText(); }

    // Goes through the store's signal, not the slot, so the connection is tested along with the
    // building. Tests that read cells build columns first; the default is all 443 of them.
    void BuildColumns(const TableHeaderList& headers = AllColumns())
    {
        Emit(&StoreSignals::broadcast_UpdateListHeaders, headers);
    }
    // A batch of results whose X and Lv are seed, seed + 1, ...
    static App::MainWindowUIData Batch(int count, double seed = 0.0)
    {
        App::MainWindowUIData data;
        // Result i has X = 123.4567 + seed + i, Lv = 100 + seed + i and chromaticity x = 0.3127 +
        // (seed + i) / 1000. A value read back from a row or graph therefore tells which result it
        // came from.
        for (int i = 0; i < count; ++i)
            data.results.push_back(MeasuredResult(seed + i));
        // A flat spectrum of 401 values, one per nm from 380 to 780. Its peak is set by hand on
        // the next line, so a label that shows 555.5 took it from this data and did not search the
        // values.
        data.spectrumGraphData.values.assign(401, 1.0);
        data.spectrumGraphData.peakWavelength = 555.5;
        return data;
    }
    // The result list in row order, as the re-formatting and Lv slots take it. Those slots rewrite
    // cells only when the list matches the table's rows, so pass the results of every batch still
    // shown.
    static MainWindowViewController::ResultList ResultsOf(const App::MainWindowUIData& data)
    {
        return {data.results.begin(), data.results.end()};
    }
    std::size_t CountOf(ActionType type) const
    {
        const auto types = actions->Types();
        return static_cast<std::size_t>(std::count(types.begin(), types.end(), type));
    }
    // The newest record of a type, searched from the back. If there is none the test is marked
    // failed but goes on with an empty payload, so the caller does not read past the end of the
    // records.
    RecordingActionCreator::Record Last(ActionType type) const
    {
        // Kept in a local so that the begin and end iterators, and the record found, belong to one
        // container that lives until the return.
        const auto records = actions->Records();
        const auto found = std::find_if(records.rbegin(), records.rend(),
                                        [type](const RecordingActionCreator::Record& r) { return r.type == type; });
        EXPECT_NE(found, records.rend()) << "no action " << static_cast<int>(type);
        return found != records.rend() ? *found : RecordingActionCreator::Record{type, {}};
    }
    QStringList Values() const
    {
        return {ui->m_lblCurrentDataValue1->text(), ui->m_lblCurrentDataValue2->text(),
                ui->m_lblCurrentDataValue3->text()};
    }
};

// Fills the list to exactly 40,000 rows, then overflows it by 1 and by 150. Table, chromaticity
// diagram and trend graph have to drop the same oldest results each time, since entry i of a graph
// stands for row i.
TEST_F(MainWindowList, ABatchAtTheRowLimitTakesTheOldestRowsPointsAndTrendValuesAway)
{
    TableHeaderList headers;
    // Starts from the reset column set and then shows two ids, X (0) in place 0 and Lv (3) in
    // place 1. Each setting reads id, then place and width.
    headers.ResetColumns();
    // Few columns keep the 40,000 rows quick; the limit does not depend on them.
    headers.ApplyColumnSettings({{0, {0, 0}}, {3, {1, 0}}});
    BuildColumns(headers);
    controller->receive_MeasurementDataUpdated(Batch(40000));
    ASSERT_EQ(Table()->rowCount(), 40000);
    ASSERT_EQ(ui->m_chromaGraph->EntryCount(), 40000);
    ASSERT_EQ(ui->m_trendGraph->Count(), 40000);
    // The filling batch has reported itself too; without this the count of 1 expected below would
    // include it.
    Forget();

    // Seed 40000 continues the numbering, so this is result 40,000 and result 0 has to go. Row 0
    // then holds result 1, X = 124.4567, shown as 124.5.
    controller->receive_MeasurementDataUpdated(Batch(1, 40000));
    EXPECT_EQ(Table()->rowCount(), 40000);
    EXPECT_EQ(ui->m_chromaGraph->EntryCount(), 40000);
    EXPECT_EQ(ui->m_trendGraph->Count(), 40000);
    EXPECT_EQ(Cell(0, 0), "124.5");     // the former row 1 (X 123.4567 + 1)
    EXPECT_EQ(ui->m_trendGraph->Data().series[0].values.front(), 123.4567 + 1);
    EXPECT_DOUBLE_EQ(ui->m_chromaGraph->PointAt(0)->Data().x, 0.3127 + 1 / 1000.0);
    EXPECT_EQ(Cell(39999, 3), FormatUtil::FormatLargeValueText({100.0 + 40000, true}, 0));
    // The newest result becomes the current one in both places, at the last index 39999 and not at
    // 40000, because the overflow is taken off the front.
    EXPECT_EQ(ui->m_chromaGraph->SelectedIndex(), 39999);
    EXPECT_EQ(controller->SelectedRow(), 39999);
    // The window tells the store at most once a frame that it took a batch: at once, or within
    // the frame when the last report was less than a frame ago.
    EXPECT_TRUE(QTest::qWaitFor([this] { return CountOf(ActionType::SYSTEM_MAIN_WINDOW_ADDED_MEAS_DATA) > 0; },
                                BoundedWait::DefaultMs));
    EXPECT_EQ(CountOf(ActionType::SYSTEM_MAIN_WINDOW_ADDED_MEAS_DATA), 1u);
    EXPECT_EQ(LogTexts("").count("MainWindowViewController::receive_MeasurementDataUpdated"), 1);

    // A batch of 150 at the limit ends as 150 single removals would: the former rows 151 on.
    controller->receive_MeasurementDataUpdated(Batch(150, 50000));
    EXPECT_EQ(Table()->rowCount(), 40000);
    EXPECT_EQ(ui->m_chromaGraph->EntryCount(), 40000);
    EXPECT_EQ(ui->m_trendGraph->Count(), 40000);
    // One result went with the batch of 1 and 150 go now, so the front is result 151. The back is
    // the last of the new batch, 50000 + 149 = 50149.
    EXPECT_EQ(ui->m_trendGraph->Data().series[0].values.front(), 123.4567 + 151);
    // The trend graph holds its values a second time in sorted order. Values that leave the front
    // must leave this copy as well, or it would grow to 40,150 here while the plotted series stays
    // at 40,000.
    EXPECT_EQ(ui->m_trendGraph->Data().series[0].sortedValues.size(), 40000u);
    EXPECT_EQ(ui->m_trendGraph->Data().series[0].values.back(), 123.4567 + 50149);
}

// One batch alone exceeds the limit, so rows already in the list and the oldest part of the batch
// itself must both be left out.
TEST_F(MainWindowList, ABatchLargerThanTheLimitKeepsItsNewestResults)
{
    TableHeaderList headers;
    headers.ResetColumns();
    headers.ApplyColumnSettings({{0, {0, 0}}});
    BuildColumns(headers);
    controller->receive_MeasurementDataUpdated(Batch(3));
    // Results 10 to 40011 arrive on top of three rows. The newest 40,000 of them are 12 to 40011,
    // so the three old rows and the batch's first two results do not remain.
    controller->receive_MeasurementDataUpdated(Batch(40002, 10));
    EXPECT_EQ(Table()->rowCount(), 40000);
    EXPECT_EQ(ui->m_trendGraph->Count(), 40000);
    EXPECT_EQ(ui->m_chromaGraph->EntryCount(), 40000);
    EXPECT_EQ(ui->m_trendGraph->Data().series[0].values.front(), 123.4567 + 12);
    EXPECT_EQ(ui->m_trendGraph->Data().series[0].values.back(), 123.4567 + 40011);
}

// A mixed batch of three measured results and one failed one, which is last and so becomes the
// current row. It covers the cell texts and colours, the selection and what the graphs show for a
// row without a point.
TEST_F(MainWindowList, AppendingShowsTheNewestSpectrumPointAndPeak)
{
    BuildColumns();
    ui->m_chkShowPeak->setChecked(true);
    auto data = Batch(3);
    // Added behind the measured results, so it is row 3. The spectrum still comes from the batch's
    // own graph data, which is why 401 values and a peak are expected although the newest
    // measurement failed.
    data.results.push_back(MainWindowTest::FailedResult());
    controller->receive_MeasurementDataUpdated(data);
    EXPECT_EQ(Table()->rowCount(), 4);
    // A failed row counts as an entry without a point. Leaving it out would shift later entries
    // against their rows and a press on a point would select the wrong row.
    EXPECT_EQ(ui->m_chromaGraph->EntryCount(), 4);
    EXPECT_EQ(ui->m_chromaGraph->PointAt(3), nullptr); // a failed measurement has no point
    EXPECT_EQ(ui->m_spectrumGraph->Data().values.size(), 401u);
    EXPECT_EQ(ui->m_lblPeakValue->text(), "555.50[nm]");
    EXPECT_EQ(Last(ActionType::SYSTEM_MAIN_WINDOW_ADDED_MEAS_DATA).payload, QVariant());

    // The batch's rows are those AddMeasRow makes one by one; the newest is the current row.
    const auto item = [this](int row, int id) { return Table()->item(row, controller->GetListColumn(id)); };
    EXPECT_EQ(item(3, 0).text(), "----");
    EXPECT_EQ(item(3, 0).foreground().color(), QColor(255, 208, 60));
    EXPECT_EQ(item(1, 0).foreground().color(), QColor(192, 192, 192));
    EXPECT_EQ(item(1, 0).text(), "124.5");
    EXPECT_EQ(LogTexts("").count("MainWindowViewController::AddMeasErrorRow"), 1);
    EXPECT_EQ(controller->SelectedRow(), 3);
    EXPECT_EQ(Table()->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(Table()->selectionModel()->isRowSelected(3, QModelIndex()));
    // The table's own record of registered rows has to agree with Qt's selection model; both are
    // set by the append, without a click.
    EXPECT_EQ(Table()->RegisteredRows(), QList<int>{3});
    EXPECT_EQ(ui->m_chromaGraph->SelectedIndex(), -1) << "the newest point is a failed one's, never drawn";
}

// A measured spectrum with no value above 0, its colour values from the real calculation: the
// list shows "----" for x and y, the diagram draws no point and the spectrum shows no peak, on
// the label or as a marker. One lit value is enough for both.
TEST_F(MainWindowList, ASpectrumWithNoValidValueHasNoPointAndNoPeak)
{
    // NaN and infinity need cases of their own: a comparison with NaN is false whichever way it is
    // written, and infinity passes a plain test for being above 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::vector<double> spectrum;
        bool lit;
    } cases[] = {
        {"every value 0", std::vector<double>(401, 0.0), false},
        {"every value NaN", std::vector<double>(401, nan), false},
        {"every value infinite", std::vector<double>(401, inf), false},
        {"0, NaN and infinite", [&] {
             std::vector<double> v(401, 0.0);
             v[10] = nan;
             v[200] = inf;
             v[300] = -inf;
             return v;
         }(), false},
        {"one value lit at 555 nm", [] {
             std::vector<double> v(401, 0.0);
             // Index 175 is 380 + 175 = 555 nm, hence the expected label 555.00[nm]. A value as
             // small as 0.01 has to be enough, as only its being above 0 counts.
             v[175] = 0.01;
             return v;
         }(), true},
    };
    App::AppSetupInfo setup;
    // The default calculation settings, so the expected results do not depend on a setup stored on
    // the machine.
    AppSetupInfoConfig().GetDefaultAppSetupInfo(setup);
    BuildColumns();
    ui->m_chkShowPeak->setChecked(true);
    // The cases share one list that is not emptied between them. Each adds a row, so the checks
    // look at the last entry instead of a fixed index.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = MeasuredResult();
        result->spectrum = c.spectrum;
        result->startWavelength = 380.0;
        result->endWavelength = 780.0;
        result->wavelengthStep = 1.0;
        // MeasuredResult comes with ready colour values. They have to be calculated again from the
        // replaced spectrum, otherwise the diagram would draw a point for a dark one.
        ResultColorValues::Calculate(*result, setup.calcSettings, false, "test");
        App::MainWindowUIData data;
        data.results.push_back(result);
        data.spectrumGraphData = GraphPainter::MakeSpectrumGraphData(*result);
        controller->receive_MeasurementDataUpdated(data);
        const int last = ui->m_chromaGraph->EntryCount() - 1;
        // Stops the case if nothing was added, since the index would be -1 on an empty diagram.
        ASSERT_GE(last, 0);
        EXPECT_EQ(ui->m_chromaGraph->PointAt(last) != nullptr, c.lit);
        EXPECT_EQ(ui->m_lblPeakValue->text(), c.lit ? QStringLiteral("555.00[nm]") : QStringLiteral("---.--[nm]"));
        const App::SpectrumGraphData& shown = ui->m_spectrumGraph->Data();
        // The marker belongs on the graph only if the peak lies within the wavelength range. A
        // peak outside it makes the condition false, and so does a NaN peak, so either form of "no
        // peak" passes for the unlit cases.
        EXPECT_EQ(shown.startWavelength <= shown.peakWavelength && shown.peakWavelength <= shown.endWavelength, c.lit)
            << "the peak marker is drawn at " << shown.peakWavelength;
    }
}

TEST_F(MainWindowList, APointPressSelectsItsRow)
{
    BuildColumns();
    controller->receive_MeasurementDataUpdated(Batch(3));
    QSignalSpy pressed(ui->m_chromaGraph, &App::ChromaGraph::ChromaPointPressed);
    // Calls the handler directly, with no mouse position to work out. Row 2, the newest, is
    // current at this point, so the change to row 1 can only come from the press.
    ui->m_chromaGraph->OnChromaPointPressed(ui->m_chromaGraph->PointAt(1));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(controller->SelectedRow(), 1);
}

// Only the first header list creates columns and sets their widths. Later lists change titles,
// visibility and visual order, while the logical columns stay where they are, so the cells need
// not be moved or written again.
TEST_F(MainWindowList, TheFirstHeadersBuildTheColumnsALaterListOnlyRelabelsHidesAndOrders)
{
    // Column 5 has a width of the user's own (the applied settings), column 6 a default of its own;
    // the others the default width.
    TableHeaderList headers = AllColumns();
    // Two item lists carry a width: column 5 gets 152 in items, column 6 gets 130 in items2. The
    // first width is expected on the table and the second is not, which shows which list the
    // building follows.
    for (TableHeaderItem& item : headers.items)
        if (item.id == 5)
            item.width = 152;
    for (TableHeaderItem& item : headers.items2)
        if (item.id == 6)
            item.width = 130;
    // In its stretching and fit-to-contents modes a Qt header works out the section sizes itself.
    // Interactive keeps the widths the controller sets, which are what is checked here.
    Header()->setSectionResizeMode(QHeaderView::Interactive);
    BuildColumns(headers);
    ASSERT_EQ(Table()->columnCount(), 443);
    EXPECT_EQ(Header()->sectionSize(5), 152);
    EXPECT_EQ(Header()->sectionSize(6), 104) << "the applied settings' width wins over the default";
    EXPECT_EQ(Header()->sectionSize(0), 104);
    EXPECT_EQ(Header()->sectionSize(442), 104);
    for (const int id : {0, 3, 16, 380, DateId, 442})
        EXPECT_EQ(controller->GetListColumn(id), id) << id;
    EXPECT_EQ(Table()->HorizontalHeaderText(3), headers.items2[3].name);
    EXPECT_EQ(CountOf(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LIST_HEADERS), 1u);
    controller->receive_MeasurementDataUpdated(Batch(2));
    Forget();

    // The user's layout: date first, then Lv and X; every other column hidden; new names and widths.
    TableHeaderList layout = AllColumns();
    // Three ids are listed, so 443 - 3 = 440 columns are expected hidden. The date's width of 152
    // and the widths set in items2 below differ from the present 104, so a width taken over by
    // mistake would show.
    layout.ApplyColumnSettings({{DateId, {0, 152}}, {3, {1, 0}}, {0, {2, 0}}});
    layout.RenameColumn(3, QStringLiteral("Ev"));
    for (TableHeaderItem& item : layout.items2)
        item.width = 152;
    BuildColumns(layout);
    EXPECT_EQ(Table()->rowCount(), 2) << "rows stay";
    EXPECT_EQ(Table()->HorizontalHeaderText(3), "Ev");
    EXPECT_EQ(Header()->sectionSize(0), 104) << "widths stay";
    EXPECT_EQ(Header()->sectionSize(DateId), 104);
    EXPECT_EQ(Header()->hiddenSectionCount(), 440);
    EXPECT_FALSE(Table()->isColumnHidden(DateId));
    EXPECT_TRUE(Table()->isColumnHidden(1));
    // Only visual places change. Lv is still logical column 3 and the date still 434, which is why
    // GetListColumn gives the same answer as before the layout.
    EXPECT_EQ(Header()->visualIndex(DateId), 0);
    EXPECT_EQ(Header()->visualIndex(3), 1);
    EXPECT_EQ(Header()->visualIndex(0), 2);
    EXPECT_EQ(controller->GetListColumn(DateId), DateId);
    EXPECT_EQ(CountOf(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LIST_HEADERS), 1u);

    // Back to all columns: every one shown again, in id order.
    BuildColumns(AllColumns());
    EXPECT_EQ(Header()->hiddenSectionCount(), 0);
    // The 152 comes from the first list: AllColumns does not ask for it, and hiding the column and
    // showing it again has not lost it.
    EXPECT_EQ(Header()->sectionSize(5), 152);
    EXPECT_EQ(Header()->sectionSize(6), 104);
    for (const int id : {0, 3, 100, DateId, 442})
        EXPECT_EQ(Header()->visualIndex(id), id) << id;
}

// A column title dragged by the mouse onto the first column's title moves its column there; the
// cells go with it and no other column is selected on the way.
TEST_F(MainWindowList, DraggingAColumnTitleMovesTheColumn)
{
    BuildColumns();
    // Kept by the test so that a cell can be compared after the drag with the text the controller
    // makes from the very same result.
    const App::MainWindowUIData batch = Batch(2);
    controller->receive_MeasurementDataUpdated(batch);
    view->resize(1600, 700);
    ShowActive();
    QWidget* titles = Header()->viewport();
    // The middle of a title in the header viewport's coordinates, worked out anew on each call.
    // After the move it gives the column's new place, which the check with logicalIndexAt relies
    // on.
    const auto centre = [this](int column) {
        return QPoint(Header()->sectionViewportPosition(column) + Header()->sectionSize(column) / 2,
                      Header()->height() / 2);
    };
    const QPoint from = centre(3);
    // Four pixels into the first title is its left half. Qt's header puts a section dragged
    // leftwards before the one under the mouse there; in the right half it would go behind it.
    const QPoint to(Header()->sectionViewportPosition(0) + 4, Header()->height() / 2);
    QTest::mousePress(titles, Qt::LeftButton, {}, from);
    // Eight moves, the last of them exactly at the target. Qt starts moving a section only after
    // the mouse has gone a minimum distance with the button down, so a press and a release alone
    // would be a click.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(titles, from + (to - from) * step / 8);
    QTest::mouseRelease(titles, Qt::LeftButton, {}, to);
    EXPECT_EQ(Header()->visualIndex(3), 0);
    EXPECT_EQ(Header()->visualIndex(0), 1);
    EXPECT_EQ(Header()->logicalIndexAt(centre(3)), 3);
    // Cells are found by logical column, so the same id must still give the text of the second
    // result, whatever the column's visual place.
    EXPECT_EQ(Cell(1, 3), controller->MakeCellText(3, batch.results.back()));
    QSet<int> selectedColumns;
    for (const QModelIndex& index : Table()->selectionModel()->selectedIndexes())
        selectedColumns.insert(index.column());
    // One column is allowed, as the press on a title may select the column that is dragged. More
    // than one would mean the mouse had swept a selection over its neighbours.
    EXPECT_LE(selectedColumns.size(), 1) << "the drag selected columns";
    view->hide();
}

// The end of a drag on the titles sends the shown layout: a widened column's width, a moved
// column's place among the shown columns (a hidden one, -1, keeps its applied width). Building
// the columns, a press alone and a close with the applied layout send nothing; a changed layout
// goes again before the close.
TEST_F(MainWindowList, ADraggedOrWidenedColumnSendsTheShownLayout)
{
    TableHeaderList headers = AllColumns();
    std::map<int, TableHeaderList::ColumnSetting> settings;
    // Every id but 1 gets the next free place, without a gap for the one left out: id 0 has place
    // 0, id 2 place 1, id 3 place 2 and id 442 place 441. Column 1 gets no setting and is
    // therefore hidden.
    for (int id = 0, place = 0; id < 443; ++id)
        if (id != 1)
            settings[id] = {place++, 0};
    // Hidden columns have no size on the screen to read back. The distinct width of 130 lets the
    // test see that the applied width is sent for them.
    for (TableHeaderItem& item : headers.items)
        if (item.id == 1)
            item.width = 130;
    headers.ApplyColumnSettings(settings);
    Header()->setSectionResizeMode(QHeaderView::Interactive);
    BuildColumns(headers);
    view->resize(1600, 700);
    ShowActive();
    const auto layouts = [this] { return CountOf(ActionType::USER_MAIN_WINDOW_CHANGED_LIST_LAYOUT); };
    // Check the count with layouts() first: without a recorded layout action, Last marks the test
    // failed and hands over an empty payload.
    const auto lastLayout = [this] {
        return Last(ActionType::USER_MAIN_WINDOW_CHANGED_LIST_LAYOUT).payload.value<App::ListColumnSettings>();
    };
    EXPECT_EQ(layouts(), 0u) << "the applied layout is not sent back";
    Forget();
    // The window refuses to close by itself and only sends the request. The exact list of actions
    // also shows that an unchanged layout adds nothing between the interval condition and the
    // close button.
    EXPECT_FALSE(view->close());
    EXPECT_EQ(actions->Types(), (std::vector<ActionType>{ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION,
                                                         ActionType::USER_MAIN_WINDOW_PRESSED_CLOSE_BUTTON}));
    QWidget* titles = Header()->viewport();
    const int middle = Header()->height() / 2;
    // Coordinates are those of the header's viewport. Deliver runs after the release, so the
    // layout has arrived by the time a caller counts the actions.
    const auto drag = [titles](QPoint from, QPoint to) {
        QTest::mousePress(titles, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(titles, from + (to - from) * step / 8);
        QTest::mouseRelease(titles, Qt::LeftButton, {}, to);
        Deliver();
    };

    // Widening column 3 by its right edge.
    const int edge = Header()->sectionViewportPosition(3) + Header()->sectionSize(3) - 1;
    // The last pixel of column 3 lies on the resize handle, so Qt widens the column instead of
    // moving it. 60 pixels to the right make 104 + 60 = 164.
    drag(QPoint(edge, middle), QPoint(edge + 60, middle));
    ASSERT_EQ(Header()->sectionSize(3), 164);
    ASSERT_EQ(layouts(), 1u);
    App::ListColumnSettings layout = lastLayout();
    ASSERT_EQ(layout.size(), 443u);
    EXPECT_EQ(layout[3].widthPt, 164.0);
    EXPECT_EQ(layout[3].pos, 2) << "column 1 is hidden";
    EXPECT_EQ(layout[0].widthPt, 104.0);
    EXPECT_EQ(layout[1].pos, -1);
    EXPECT_EQ(layout[1].widthPt, 130.0);
    // Places count shown columns only: one hidden column before it puts id 442 in place 441.
    EXPECT_EQ(layout[442].pos, 441);

    // Column 3's title dragged onto column 0's.
    const QPoint title3(Header()->sectionViewportPosition(3) + Header()->sectionSize(3) / 2, middle);
    // Starts in the middle of the title, away from the resize handles at its edges, so that this
    // drag moves the column.
    drag(title3, QPoint(Header()->sectionViewportPosition(0) + 4, middle));
    ASSERT_EQ(Header()->visualIndex(3), 0);
    ASSERT_EQ(layouts(), 2u);
    layout = lastLayout();
    // Column 3 goes from place 2 to 0 and pushes columns 0 and 2 one place on, to 1 and 2. Column
    // 4 stays at 3, as nothing before it was added or taken away.
    EXPECT_EQ(layout[3].pos, 0);
    EXPECT_EQ(layout[0].pos, 1);
    EXPECT_EQ(layout[2].pos, 2);
    EXPECT_EQ(layout[4].pos, 3);
    EXPECT_EQ(layout[3].widthPt, 164.0);
    EXPECT_EQ(layout[1].pos, -1);

    // A press alone changes nothing.
    const QPoint title5(Header()->sectionViewportPosition(5) + Header()->sectionSize(5) / 2, middle);
    QTest::mouseClick(titles, Qt::LeftButton, {}, title5);
    Deliver();
    EXPECT_EQ(layouts(), 2u);

    // The close sends it again: an operation that ran when the drag ended may have dropped it.
    using T = ActionType;
    Forget();
    EXPECT_FALSE(view->close());
    // The order matters as well as the presence: the layout has to go out before the close
    // request, while the program is still handling actions.
    ASSERT_EQ(actions->Types(),
              (std::vector<T>{T::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION,
                              T::USER_MAIN_WINDOW_CHANGED_LIST_LAYOUT, T::USER_MAIN_WINDOW_PRESSED_CLOSE_BUTTON}));
    EXPECT_EQ(lastLayout()[3].pos, 0);
    EXPECT_EQ(lastLayout()[3].widthPt, 164.0);
    view->hide();
}

// Four calls in turn: unchanged formats, a list that does not match, a real change, and a date
// format with an empty text. The controller remembers the formats of the call before, so each step
// depends on the previous one.
TEST_F(MainWindowList, ReformattingRunsOnlyForAChangedFormatAndAListThatMatchesTheRows)
{
    BuildColumns();
    const auto data = Batch(2);
    controller->receive_MeasurementDataUpdated(data);
    // Attached after the rows are in, so it counts only cell changes made by the re-formatting.
    QSignalSpy changed(Table()->Model(), &QAbstractItemModel::dataChanged);
    Forget();

    // The same formats: no cell changes, but the current data, the graphs and 78 still follow.
    controller->receive_UpdateListDataAndDateFormat(ResultsOf(data), DisplayNumberFormat::FixedPoint,
                                                    static_cast<App::DateFormat>(0));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(Cell(0, 0), "123.5");
    EXPECT_EQ(CountOf(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA), 1u);
    EXPECT_EQ(CountOf(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LIST_DATA_AND_DATE_FORMAT), 1u);
    EXPECT_TRUE(LogTexts("").filter("Updated List Data").isEmpty());

    // A list that is not the table's: the new format is kept, the cells stay.
    auto longer = ResultsOf(data);
    // Three results against two rows. Writing by index would give cells the texts of results that
    // are not theirs, so the cells are left alone while the graphs still take the new format.
    longer.push_back(MeasuredResult(7));
    controller->receive_UpdateListDataAndDateFormat(longer, DisplayNumberFormat::Exponent,
                                                    static_cast<App::DateFormat>(1));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(Cell(0, 0), "123.5");
    EXPECT_EQ(ui->m_spectrumGraph->NumberFormat(), DisplayNumberFormat::Exponent);
    EXPECT_EQ(CountOf(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LIST_DATA_AND_DATE_FORMAT), 2u);

    // Back to fixed point and yyyy/MM/dd, then a real change with the matching list.
    controller->receive_UpdateListDataAndDateFormat(ResultsOf(data), DisplayNumberFormat::FixedPoint,
                                                    static_cast<App::DateFormat>(0));
    // The step back may have touched cells and written log lines of its own; both are dropped so
    // that the checks see the next call alone.
    changed.clear();
    log.Clear();
    controller->receive_UpdateListDataAndDateFormat(ResultsOf(data), DisplayNumberFormat::Exponent,
                                                    static_cast<App::DateFormat>(1));
    // At least one, not an exact number, since a single dataChanged signal can cover a whole range
    // of cells.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(Cell(0, 0), FormatUtil::FormatLargeValueText({123.4567, true}, 6));
    EXPECT_EQ(Cell(1, 3), FormatUtil::FormatLargeValueText({101.0, true}, 6));
    // The number format does not reach the chromaticity columns: under Exponent x still reads
    // 0.3127, while X and Lv change to kind 6.
    EXPECT_EQ(Cell(0, 4), "0.3127") << "x keeps kind 1";
    EXPECT_EQ(Cell(0, DateId), "12/31/2024");
    // The raw text has to follow the date format too, or copied and saved dates would differ from
    // those on the screen.
    EXPECT_EQ(Raw(0, DateId), CommonUtil::FormatExportValue(*data.results.front(), DateId, true, false,
                                                            QStringLiteral("MM/dd/yyyy")));
    EXPECT_EQ(LogTexts("").filter("MainWindowViewController::receive_UpdateListDataAndDateFormat Updated List Data "
                                  "and Date Formats.")
                  .size(),
              1);
    EXPECT_EQ(ui->m_lblCurrentDataValue1->text(), Cell(1, 3)) << "the current data shows the new texts";

    // Date format 3: an empty date format text.
    controller->receive_UpdateListDataAndDateFormat(ResultsOf(data), DisplayNumberFormat::Exponent,
                                                    static_cast<App::DateFormat>(3));
    EXPECT_EQ(Raw(0, DateId),
              CommonUtil::FormatExportValue(*data.results.front(), DateId, true, false, QString()));
    EXPECT_EQ(Cell(0, DateId), CommonUtil::FormatExportValue(*data.results.front(), DateId, true, false, QString()));
}

// Changes the luminance unit while the exponent format is active. The rewrite touches the Lv
// column alone and gives it kind 0, so one row then holds Lv in kind 0 beside X in kind 6.
TEST_F(MainWindowList, TheLvRewriteUsesKindZeroUnderAnyNumberFormat)
{
    BuildColumns();
    const auto data = Batch(2);
    controller->receive_MeasurementDataUpdated(data);
    controller->receive_UpdateListDataAndDateFormat(ResultsOf(data), DisplayNumberFormat::Exponent,
                                                    static_cast<App::DateFormat>(0));
    ASSERT_EQ(Cell(0, 3), FormatUtil::FormatLargeValueText({100.0, true}, 6));
    Forget();

    MainWindowTestAccess::SetLuminanceUnitFlag(*controller, false);
    controller->receive_UpdatedListLvValues(ResultsOf(data));
    EXPECT_EQ(Cell(0, 3), FormatUtil::FormatLargeValueText({29.19, true}, 0));
    // 30.19 is the first row's 29.19 plus 1. Scaling 101 by the first row's ratio would give about
    // 29.48, so in this test data the second unit is a value of its own and not a conversion.
    EXPECT_EQ(Cell(1, 3), FormatUtil::FormatLargeValueText({30.19, true}, 0));
    EXPECT_EQ(Raw(1, 3), CommonUtil::FormatExportValue(*data.results.back(), 3, false, false,
                                                       QStringLiteral("yyyy/MM/dd")));
    EXPECT_EQ(Cell(0, 0), FormatUtil::FormatLargeValueText({123.4567, true}, 6)) << "X keeps kind 6";
    EXPECT_EQ(LogTexts("").filter("MainWindowViewController::receive_UpdatedListLvValues: Lv value update was "
                                  "executed")
                  .size(),
              1);
    EXPECT_EQ(CountOf(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA), 1u);
    // Unlike the re-formatting, this slot sends no completion action; the refresh of the current
    // data is all the store hears.
    EXPECT_EQ(actions->Count(), 1u) << "no other action";

    // A list that is not the table's rewrites nothing but still refreshes the current data.
    Forget();
    MainWindowTestAccess::SetLuminanceUnitFlag(*controller, true);
    // No results against two rows. Lv keeps the text of the other unit although the flag has been
    // switched back, because the flag alone rewrites nothing.
    controller->receive_UpdatedListLvValues({});
    EXPECT_EQ(Cell(0, 3), FormatUtil::FormatLargeValueText({29.19, true}, 0));
    EXPECT_TRUE(LogTexts("").filter("Lv value update").isEmpty());
    EXPECT_EQ(CountOf(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA), 1u);
}

// Deletes step by step from six rows. The display is cleared when the selected row goes or when
// the data's isListEmpty flag is set, and that flag does not have to agree with the number of rows
// left.
TEST_F(MainWindowList, DeletingRowsKeepsTheGraphsInStepAndClearsTheDisplayWhereThePartSays)
{
    BuildColumns();
    controller->receive_MeasurementDataUpdated(Batch(6));
    Forget();

    // Rows 5, 4 and then 1 with row 5 selected and no reset: the selection is gone, so "----".
    App::DeleteItemInUIData del;
    // Highest first, so that taking one row away does not shift those still to be removed. Former
    // rows 0, 2 and 3 remain; the new row 1 therefore has X = 125.4567, shown as 125.5.
    del.deletedIndices = {5, 4, 1};
    controller->receive_DeleteDataItemInUi(del);
    EXPECT_EQ(Table()->rowCount(), 3);
    EXPECT_EQ(ui->m_chromaGraph->EntryCount(), 3);
    EXPECT_EQ(ui->m_trendGraph->Count(), 3);
    EXPECT_EQ(Cell(1, 0), "125.5") << "the former row 2";
    EXPECT_EQ(ui->m_trendGraph->Data().series[0].values[2], 123.4567 + 3);
    EXPECT_EQ(controller->SelectedRow(), -1);
    EXPECT_EQ(Values(), (QStringList{"----", "----", "----"}));
    EXPECT_EQ(CountOf(ActionType::SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA), 1u);

    // A selected row and no reset flag: the row stays the current one, at its new place.
    Table()->SelectOnlyRow(2);
    Forget();
    del.deletedIndices = {0};
    controller->receive_DeleteDataItemInUi(del);
    EXPECT_EQ(controller->SelectedRow(), 1);
    EXPECT_EQ(ui->m_lblCurrentDataValue1->text(), Cell(1, 3));
    EXPECT_NE(ui->m_lblCurrentDataValue1->text(), "----");

    // The reset flag clears the display although a row is still selected.
    Forget();
    App::DeleteItemInUIData reset;
    // No index is given, so both rows stay. The flag alone must clear the selection, the three
    // values and the diagram's highlighted point.
    reset.isListEmpty = true;
    controller->receive_DeleteDataItemInUi(reset);
    EXPECT_EQ(Table()->rowCount(), 2);
    EXPECT_EQ(controller->SelectedRow(), -1);
    EXPECT_EQ(Values(), (QStringList{"----", "----", "----"}));
    EXPECT_FALSE(Table()->selectionModel()->hasSelection());
    EXPECT_EQ(ui->m_chromaGraph->SelectedIndex(), -1);
    EXPECT_EQ(Last(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA)
                  .payload.value<App::CurrentDataPayload>()
                  .values[0],
              "----");

    // The last batch of a removal with rows left hands over the newest row's spectrum: it stays.
    Table()->SelectOnlyRow(0);
    App::DeleteItemInUIData last;
    last.deletedIndices = {0};
    last.isListEmpty = true;
    // A spectrum in the deletion data is the sign to show it instead of clearing the graph, even
    // with isListEmpty set. The selection is cleared all the same.
    last.spectrumGraphData.values = std::vector<double>(401, 0.5);
    last.spectrumGraphData.startWavelength = 380.0;
    last.spectrumGraphData.endWavelength = 780.0;
    last.spectrumGraphData.wavelengthStep = 1.0;
    controller->receive_DeleteDataItemInUi(last);
    ASSERT_EQ(Table()->rowCount(), 1);
    EXPECT_EQ(ui->m_spectrumGraph->Data().values.size(), 401u) << "the spectrum was cleared although a row remains";
    EXPECT_EQ(controller->SelectedRow(), -1);

    // The list emptied: the time field reads "Ready" and the peak its default.
    controller->receive_DisplaySingleMeasTime(12.5);
    App::DeleteItemInUIData rest;
    rest.deletedIndices = {0};
    rest.isListEmpty = true;
    controller->receive_DeleteDataItemInUi(rest);
    // This deletion carries no spectrum, so the graph ends up empty, in contrast to the step
    // before.
    EXPECT_TRUE(ui->m_spectrumGraph->Data().values.empty());
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_EQ(ui->m_chromaGraph->EntryCount(), 0);
    EXPECT_EQ(ui->m_trendGraph->Count(), 0);
    // The time field is 31 characters wide and starts at character 33 of the third status row;
    // trimming takes off its padding.
    EXPECT_EQ(ui->m_lblStatusRow3->text().mid(33, 31).trimmed(), "[Ready]");
    EXPECT_EQ(ui->m_lblPeakValue->text(), "---.--[nm]");
    // Three since the last Forget: the reset without any index, the removal that left one row, and
    // the one that emptied the list. Each is answered, also when no row went.
    EXPECT_EQ(CountOf(ActionType::SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA), 3u);
}

// Each copy and save slot sends one request and collects nothing itself. The request says what to
// collect and how many cells to expect, so the counts must match what the table delivers later.
TEST_F(MainWindowList, CollectionRequestsCarryTheirScopeFlagsAndExpectedCount)
{
    BuildColumns();
    controller->receive_MeasurementDataUpdated(Batch(3)); // row 2 selected: 443 indexes
    ui->m_chkMatrixConversion->setChecked(true);
    Forget();

    // One row per slot: the slot, the action it must send, the scope in that action and the
    // expected number of cells.
    struct Case {
        void (MainWindowViewController::*slot)();
        ActionType type;
        int scope;
        int expected;
    };
    using C = MainWindowViewController;
    const ActionType copy = ActionType::SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_COPY_TO_CLIPBOARD;
    const ActionType csv = ActionType::SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_SAVE_TO_CSV;
    // With 443 columns and 3 rows, the titles alone make 443 + 1 = 444 cells and the selected row
    // 443 + 3 = 446. The whole table makes 3 + 1329 + 443 + 1 = 1776.
    const Case cases[] = {
        {&C::receive_copyHeaderTitleToClipboard, copy, 0, 443 + 1},
        {&C::receive_copySelectedCells, copy, 1, 443 + 3},
        {&C::receive_copyAllCells, copy, 2, 3 + 443 * 3 + 443 + 1},
        {&C::receive_saveHeaderTitleToCsv, csv, 0, 443 + 1},
        {&C::receive_saveSelectedCells, csv, 1, 443 + 3},
        {&C::receive_saveAllCells, csv, 2, 3 + 443 * 3 + 443 + 1},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since the check wants exactly one action from each slot.
        actions->Clear();
        (controller.get()->*c.slot)();
        ASSERT_EQ(actions->Types(), std::vector<ActionType>{c.type});
        const auto request = actions->Records().front().payload.value<App::MeasListTableData>();
        EXPECT_EQ(request.scope, c.scope);
        EXPECT_EQ(request.expectedCellCount, c.expected);
        EXPECT_TRUE(request.displayFlag);
        EXPECT_TRUE(request.matrixConversion);
        EXPECT_TRUE(request.hasRows);
    }

    // The store's signals reach the same slots; an empty table has no rows.
    App::DeleteItemInUIData all;
    all.deletedIndices = {2, 1, 0};
    controller->receive_DeleteDataItemInUi(all);
    ui->m_chkMatrixConversion->setChecked(false);
    actions->Clear();
    Emit(&StoreSignals::broadcast_SaveTableMeasListAllCells);
    const auto request = Last(csv).payload.value<App::MeasListTableData>();
    // Without rows only the title part of the sum is left, 443 + 1 = 444, and hasRows tells the
    // receiver that there is no data under it.
    EXPECT_EQ(request.expectedCellCount, 443 + 1);
    EXPECT_FALSE(request.hasRows);
    EXPECT_FALSE(request.matrixConversion);
}

TEST_F(MainWindowList, CollectionAnswersWithActionFourteenExceptForAnUnknownScope)
{
    BuildColumns();
    controller->receive_MeasurementDataUpdated(Batch(2));
    Forget();

    App::MeasListTableData request;
    // Scopes 0, 1 and 2 are the ones the copy and save slots send. Any other value must end
    // without an answer.
    request.scope = 3;
    controller->receive_RequestTableCell(request);
    CollationEnd();
    EXPECT_EQ(CountOf(ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA), 0u);

    request.scope = 2;
    Emit(&StoreSignals::broadcast_RequestTableCell, request);
    CollationEnd();
    ASSERT_EQ(CountOf(ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA), 1u);
    const auto cells = Last(ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA)
                           .payload.value<QList<std::shared_ptr<App::TableCellData>>>();
    // The real number of cells for two rows: 2 + 886 + 443 + 1 = 1332. It follows the same sum as
    // the expected count of an all-cells request, which keeps the two sides in step.
    EXPECT_EQ(cells.size(), 2 + 443 * 2 + 443 + 1);

    request.scope = 0;
    controller->receive_RequestTableCell(request);
    CollationEnd();
    // The count goes on from the request before, so 2 means one further answer, this time for the
    // titles alone.
    EXPECT_EQ(CountOf(ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA), 2u);
}

TEST_F(MainWindowList, TheClipboardResultIsReported)
{
    // Tabs and line breaks must reach the clipboard unchanged, as spreadsheets split the text into
    // cells by them.
    controller->receive_CopyStringToClipboard(QStringLiteral("No.\tX\n1\t2"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "No.\tX\n1\t2");
    EXPECT_EQ(Last(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS).payload, QVariant(true));
    // Nothing to copy is reported as a failure, so the store gets an answer in either case and is
    // not left waiting.
    Emit(&StoreSignals::broadcast_RequestForCopyStringToClipboard, QString());
    EXPECT_EQ(Last(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS).payload, QVariant(false));
}

TEST_F(MainWindowList, ACsvFileThatCannotBeWrittenIsReportedAndLosesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The error box is asked for through this signal of the store, so the test can read its texts
    // and type without a dialog opening.
    QSignalSpy box(&Store(), &StoreSignals::broadcast_WaitingForUserResponse);

    const QString path = dir.filePath(QStringLiteral("list.csv"));
    controller->receive_SaveStringToCsv(QStringLiteral("No.,X\n1,2"), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark and keeps the line feed as it is. The escape
    // \xBF ends only because N is no hexadecimal digit; a text starting with a digit or with A to
    // F would be swallowed by it.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBFNo.,X\n1,2"));
    EXPECT_EQ(box.count(), 0);

    // Two ways to fail: a folder that does not exist, and no path at all. Both must give one box
    // and one error log entry.
    for (const QString& bad : {dir.filePath(QStringLiteral("missing/list.csv")), QString()}) {
        box.clear();
        log.Clear();
        controller->receive_SaveStringToCsv(QStringLiteral("No.,X\n1,2"), bad);
        // Has to stop the test on a wrong count, because takeFirst below needs a signal in the
        // list.
        ASSERT_EQ(box.count(), 1) << bad.toStdString();
        const QList<QVariant> args = box.takeFirst();
        EXPECT_EQ(args.at(0).toString(), MESSAGE_MSG_ERR_APP_FILE_IO_ERROR);
        EXPECT_EQ(args.at(0).toString(), "Failed to input/output file.");
        // Under it, the file and the system's reason.
        const QString name = bad.isEmpty() ? QString() : QStringLiteral("list.csv");
        EXPECT_TRUE(args.at(1).toString().startsWith(name + ": ")) << args.at(1).toString().toStdString();
        // The system's own wording differs between platforms, so only its presence after the file
        // name is checked.
        EXPECT_GT(args.at(1).toString().size(), QString(name + ": ").size());
        EXPECT_EQ(args.at(2).toString(), bad);
        EXPECT_EQ(args.at(4).value<App::UserDialogType>(), App::UserDialogType::Error);
        EXPECT_EQ(args.at(5).value<App::UserDialogResponseConfig>(), App::UserDialogResponseConfig::Ok);
        EXPECT_EQ(LogTexts("ErrorLog").size(), 1);
    }
    // A failed save must not create the folder it could not find.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/list.csv"))));
}

// Two signals scroll to the end: the explicit request and the end of a single measurement.
TEST_F(MainWindowList, ScrollingToTheEndOfTheList)
{
    BuildColumns();
    view->resize(1280, 900);
    // 200 rows are more than the window can show. With a list that fits, the scroll bar's maximum
    // would be 0 and the checks would hold without any scrolling.
    controller->receive_MeasurementDataUpdated(Batch(200));
    // Appending makes the newest row current and may already have scrolled down, so the list is
    // put back to the top before each signal.
    Table()->scrollToTop();
    Emit(&StoreSignals::broadcast_DisplayEndOfList);
    EXPECT_EQ(Table()->verticalScrollBar()->value(), Table()->verticalScrollBar()->maximum());
    Table()->scrollToTop();
    Emit(&StoreSignals::broadcast_SingleMeasurementFinished);
    EXPECT_EQ(Table()->verticalScrollBar()->value(), Table()->verticalScrollBar()->maximum());
    EXPECT_EQ(LogTexts("").filter("MainWindowViewController::receive_SingleMeasurementFinished").size(), 1);
    EXPECT_EQ(LogTexts("").filter("MainWindowViewController::receive_DisplayEndOfList").size(), 1);
}

} // namespace
