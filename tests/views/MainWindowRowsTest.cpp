// One result as one row of the main window's list: the text, raw text and alignment of every
// column, the row colours, the row of a failed measurement, the cells a column layout gives and
// the new row as the current one.
#include "common/TableTextUtil.h"
#include "views/support/MainWindowFixture.h"
#include "support/QtPrinters.h"
#include "views/support/MainWindowRowsSupport.h"

#include <QBrush>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

using MainWindowTest::AllColumns;
using MainWindowTest::FailedResult;
using MainWindowTest::MainWindowFixture;
using MainWindowTest::MeasuredResult;
using Access = MainWindowTestAccess;

// Both constants include the vertical centring because the cells report the full flag set, and the
// comparisons are exact.
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;

// The helpers take a column id, not a table column, and let the controller translate it. This
// keeps the cases independent of the column order. They need the columns to be set first, since
// without a layout there are no cells to find.
class MainWindowRows : public MainWindowFixture {
protected:
    CustomQTableWidget* Table() const { return ui->m_tblMeasList; }
    // The item comes back by value and converts to false when the cell doesn't exist, so tests
    // check it before they rely on its text.
    CustomQTableWidgetItem Item(int row, int id) const { return Table()->item(row, controller->GetListColumn(id)); }
    QColor Foreground(int row, int id) const { return Item(row, id).foreground().color(); }
    Qt::Alignment Alignment(int row, int id) const { return Item(row, id).textAlignment(); }
};

// The display settings a case runs with.
struct Settings
{
    // These defaults apply to every case that names no settings of its own: fixed point, the first
    // luminance unit and no illuminance mode.
    App::DisplayNumberFormat numberFormat = App::DisplayNumberFormat::FixedPoint;
    bool luminanceUnitFlag = true;
    bool illuminanceMode = false;
};

struct CellCase
{
    const char* name;
    // A column id from 0 to 442, which the controller maps to the table column.
    int id;
    QString text;
    Qt::Alignment alignment;
    Settings settings = {};
    // Alters the fresh result before it becomes a row; null leaves the result as MeasuredResult
    // made it.
    std::function<void(App::MeasurementResult&)> change = nullptr;
};

TEST_F(MainWindowRows, EveryColumnHasItsTextRawTextAndAlignment)
{
    const Settings exponent{App::DisplayNumberFormat::Exponent, true, false};
    // The inner lambda copies the index, because it is stored in the case and runs long after this
    // call has returned.
    const auto invalid = [](App::ColorValueIndex index) {
        return [index](App::MeasurementResult& r) { r.colorValues[static_cast<std::size_t>(index)].valid = false; };
    };
    const auto lv = [](double value) {
        return [value](App::MeasurementResult& r) {
            r.colorValues[static_cast<std::size_t>(App::ColorValueIndex::Lv)].value = value;
        };
    };
    // Ids 17 to 417 are the spectrum in steps of 1 nm, so the id is the wavelength minus 363: 380
    // nm is 17 and 780 nm is 417. A spectrum cut to 10 values ends at 389 nm, so id 26 still has a
    // number and id 27 is the first to show dashes. Dashes are aligned left even in a column whose
    // numbers are aligned right.
    const std::vector<CellCase> cases = {
        {"X", 0, "123.5", Right},
        {"X invalid", 0, "----", Left, {}, invalid(App::ColorValueIndex::X)},
        {"X out of range", 0, "----", Left, {},
         [](App::MeasurementResult& r) {
             r.colorValues[static_cast<std::size_t>(App::ColorValueIndex::X)].value = 1e11;
         }},
        {"Y", 1, "100.0", Right},
        {"Z", 2, "50.25", Right},
        {"Lv", 3, "100.0", Right},
        {"Lv other unit", 3, "29.19", Right, {App::DisplayNumberFormat::FixedPoint, false, false}},
        // The smallest magnitudes: rounded to three decimals, as every value below 10.
        {"Lv 0.0002", 3, "0.000", Right, {}, lv(0.0002)},
        {"Lv 0.00020001", 3, "0.000", Right, {}, lv(0.00020001)},
        {"Lv -0.00020001", 3, "0.000", Right, {}, lv(-0.00020001)},
        {"Lv 0.0003", 3, "0.000", Right, {}, lv(0.0003)},
        {"Lv 0.000499", 3, "0.000", Right, {}, lv(0.000499)},
        {"Lv 0.0005", 3, "0.001", Right, {}, lv(0.0005)},
        {"Lv -0.0005", 3, "-0.001", Right, {}, lv(-0.0005)},
        {"Lv 0.001", 3, "0.001", Right, {}, lv(0.001)},
        {"Lv -0.0011", 3, "-0.001", Right, {}, lv(-0.0011)},
        {"X 0.0003", 0, "0.000", Right, {}, [](App::MeasurementResult& r) {
             r.colorValues[static_cast<std::size_t>(App::ColorValueIndex::X)].value = 0.0003;
         }},
        {"x", 4, "0.3127", Right},
        {"y", 5, "0.3290", Right},
        {"u'", 6, "0.1978", Right},
        {"v'", 7, "0.4683", Right},
        {"Tcp", 8, "6504", Right},
        {"Tcp out of range", 8, "----", Left, {}, [](App::MeasurementResult& r) {
             r.colorValues[static_cast<std::size_t>(App::ColorValueIndex::Tcp)].value = 1500.0;
         }},
        {"duv", 9, "0.0032", Right},
        {"dominant wavelength", 10, "480.3", Right},
        {"purity", 11, "12.3", Right},
        {"L*", 12, "100.00", Right},
        {"a*", 13, "-0.52", Right},
        {"b*", 14, "1.23", Right},
        {"Le", 15, "0.5000", Right},
        {"Ee in illuminance mode", 15, "2.0000", Right, {App::DisplayNumberFormat::FixedPoint, true, true}},
        {"peak", 16, "555.50", Right},
        {"X exponent", 0, "1.2346e+02", Right, exponent},
        {"Y exponent", 1, "1.0000e+02", Right, exponent},
        {"Z exponent", 2, "5.0250e+01", Right, exponent},
        {"Lv exponent", 3, "1.0000e+02", Right, exponent},
        {"x keeps kind 1", 4, "0.3127", Right, exponent},
        {"y keeps kind 1", 5, "0.3290", Right, exponent},
        {"u' keeps kind 1", 6, "0.1978", Right, exponent},
        {"v' keeps kind 1", 7, "0.4683", Right, exponent},
        {"Le exponent", 15, "5.0000e-01", Right, exponent},
        {"Tcp keeps kind 4", 8, "6504", Right, exponent},
        {"380 nm", 17, "1.2500E-02", Right},
        {"780 nm", 417, "2.5000E-02", Right},
        {"beyond a short spectrum", 27, "----", Left, {}, [](App::MeasurementResult& r) { r.spectrum.resize(10); }},
        {"last of a short spectrum", 26, "1.2781E-02", Right, {}, [](App::MeasurementResult& r) { r.spectrum.resize(10); }},
        {"sync mode", 418, "NO SYNC", Left},
        {"sync frame", 419, "DOUBLE", Left},
        {"speed mode", 420, "NORMAL", Left},
        {"dark setting", 421, "STANDARD", Left},
        {"IN-ND", 422, "AUTO", Left},
        {"CMF", 423, "CIE1931 (2°)", Left},
        {"angle", 424, "1°", Left},
        {"white point Y", 425, "100.000", Right},
        {"white point x", 426, "0.3127", Right},
        {"white point y", 427, "0.3290", Right},
        {"accessory", 428, "ILLUMINANCE", Left},
        {"no accessory", 428, "NONE", Left, {}, [](App::MeasurementResult& r) { r.info.attachmentText = "----"; }},
        {"averaging", 429, "10", Right},
        {"integration time", 430, "100000 usec", Left},
        {"no integration time", 430, "", Left, {}, [](App::MeasurementResult& r) { r.info.integrationTimeUsec = INT_MAX; }},
        {"measurement time", 431, "1500000 usec", Left},
        {"user channel", 432, "CH05", Left},
        {"user channel off", 432, "OFF", Left, {}, [](App::MeasurementResult& r) { r.info.userCalCh = 0; }},
        {"negative value", 433, "ON", Left},
        {"date", 434, "2024/12/31", Left},
        {"time", 435, "13:45:30", Left},
        {"error code", 436, "OK00 OK05", Left, {}, [](App::MeasurementResult& r) { r.statusText = "OK00\nOK05"; }},
        {"warm-up set", 437, "Attention", Left},
        {"temperature clear", 438, "----", Left},
        {"long time absent", 439, "----", Left},
        {"instrument", 440, "VQ-7700", Left},
        {"serial", 441, "10001234", Left},
        {"firmware", 442, "1.02", Left},
    };

    // The columns are set once and the rows pile up in the same table, one for each case. The
    // settings, however, are written again for each case, so one case's exponent format or unit
    // can't leak into the next.
    Access::SetColumns(*controller, AllColumns());
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        Access::SetNumberFormat(*controller, c.settings.numberFormat);
        Access::SetLuminanceUnitFlag(*controller, c.settings.luminanceUnitFlag);
        Access::SetIlluminanceMode(*controller, c.settings.illuminanceMode);
        auto result = MeasuredResult();
        if (c.change)
            c.change(*result);

        // The cell is looked up by the returned row, because the row number grows with each case.
        const int row = controller->AddMeasRow(result);
        const CustomQTableWidgetItem item = Item(row, c.id);
        // Stops here if the cell is missing; an absent item would otherwise read as empty text,
        // which is the expected text of the case without an integration time.
        ASSERT_TRUE(item);
        EXPECT_EQ(item.text(), c.text);
        // The text and alignment are checked twice, in the stored cell and straight from the
        // controller's functions, so the two paths can't drift apart.
        EXPECT_EQ(controller->MakeCellText(c.id, result), c.text);
        EXPECT_EQ(Alignment(row, c.id), c.alignment);
        EXPECT_EQ(controller->GetCellAlignment(c.id, c.text), c.alignment);
        // The raw text is what an export writes. It depends on the unit, the illuminance mode and
        // the date format but takes no number format, so the exponent cases expect the same raw
        // text as the fixed point ones.
        EXPECT_EQ(item.RawText(), CommonUtil::FormatExportValue(result, c.id, c.settings.luminanceUnitFlag,
                                                                c.settings.illuminanceMode, "yyyy/MM/dd"));
    }
    // An id that is no column has no text of its own.
    EXPECT_EQ(controller->MakeCellText(443, MeasuredResult()), "----");
    // 443 is one past the last id and -1 is below the first, so both ends of the range are
    // covered.
    EXPECT_EQ(controller->MakeCellText(-1, MeasuredResult()), "----");
}

TEST_F(MainWindowRows, WarningTextNeedsAPresentAndSetFlag)
{
    // One flag is set and one is present but false. The lookups below add a key that is missing
    // and an empty map; these last three all have to give the same dashes.
    const MainWindowViewController::WarningFlags flags = {{"warm-up", true}, {"temperature", false}};
    EXPECT_EQ(controller->MakeWarningText(flags, "warm-up"), "Attention");
    EXPECT_EQ(controller->MakeWarningText(flags, "temperature"), "----");
    EXPECT_EQ(controller->MakeWarningText(flags, "timeElapsed"), "----");
    EXPECT_EQ(controller->MakeWarningText({}, "warm-up"), "----");
}

TEST_F(MainWindowRows, RowColourFollowsTheReplies)
{
    const QColor grey(192, 192, 192);
    const QColor blue(138, 199, 215);
    const QColor orange(255, 208, 60);
    // An error reply wins wherever it stands, before or after an OK. Without one, an OK followed
    // by a number other than zero makes the row blue, and everything else stays grey. For OKOK05
    // the first OK has no number behind it, but the second is followed by 05, so the row is blue.
    const struct {
        const char* status;
        QColor color;
    } cases[] = {
        {"OK00", grey},
        {"OK00\nOK05", blue},
        {"OK05\nER10", orange},
        {"ER10\nOK00", orange},
        {"OKOK05", blue},    // the next search starts one character on
        {"ok05", grey},      // the mark is case-sensitive
        {"OK0A", grey},      // not a number
        {"OK", grey},        // nothing after the mark
        {"", grey},
    };
    Access::SetColumns(*controller, AllColumns());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto result = MeasuredResult();
        result->statusText = QString::fromUtf8(c.status);
        const int row = controller->AddMeasRow(result);
        // A sample from each kind of column: colour values, both ends of the spectrum, the first
        // text column, the error code and the last column. The colour belongs to the row, so they
        // must all agree.
        for (const int id : {0, 3, 17, 417, 418, 436, 442}) {
            EXPECT_EQ(Foreground(row, id), c.color) << id;
            EXPECT_EQ(Foreground(row, id).alpha(), 255);
            // A default brush has no pattern, yet it still returns a colour, so the style shows
            // that a foreground was really set.
            EXPECT_EQ(Item(row, id).foreground().style(), Qt::SolidPattern);
        }
    }
}

TEST_F(MainWindowRows, AFailedMeasurementShowsOnlyItsDateTimeAndErrorCode)
{
    Access::SetColumns(*controller, AllColumns());
    // Clears what the column setup recorded, so the log check below can demand exactly one entry.
    Forget();
    const int row = controller->AddMeasRow(FailedResult("OK00\nER10"));
    for (int id = 0; id < 443; ++id) {
        const CustomQTableWidgetItem item = Item(row, id);
        ASSERT_TRUE(item) << id;
        // The line break between the two replies becomes a space in the cell. The raw text is the
        // same as the shown text here, unlike in a measured row.
        const QString expected = id == 434 ? "2024/12/31" : id == 435 ? "13:45:30" : id == 436 ? "OK00 ER10" : "----";
        EXPECT_EQ(item.text(), expected) << id;
        EXPECT_EQ(item.RawText(), expected) << id;
        EXPECT_EQ(Foreground(row, id), QColor(255, 208, 60)) << id;
        EXPECT_EQ(Alignment(row, id), Left) << id;
    }
    EXPECT_EQ(LogTexts(""), QStringList{"MainWindowViewController::AddMeasErrorRow"});
    // Even a failed result with a successful reply is orange.
    const int second = controller->AddMeasRow(FailedResult("OK00"));
    // The colour comes from the failure itself, not from the replies: OK00 alone would leave a
    // measured row grey.
    EXPECT_EQ(Foreground(second, 0), QColor(255, 208, 60));
}

TEST_F(MainWindowRows, TheColumnLayoutDecidesWhichCellsARowHas)
{
    // Before the first headers there are no columns and a row has no cells.
    EXPECT_EQ(controller->AddMeasRow(MeasuredResult()), 0);
    // The row is counted although it has no cells.
    EXPECT_EQ(Table()->rowCount(), 1);
    EXPECT_FALSE(Table()->item(0, 0));
    EXPECT_FALSE(Table()->Model()->HasCell(0, 0));

    Table()->setRowCount(0);
    // Position -1 hides a column but leaves it in the layout. The row therefore still gets its Tcp
    // cell, and the value is there if the column is shown again.
    TableHeaderList headers = AllColumns();
    for (TableHeaderItem& item : headers.items) {
        if (item.id == 8)
            item.position = -1; // Tcp hidden by the user
    }
    Access::SetColumns(*controller, headers);
    const int hiddenRow = controller->AddMeasRow(MeasuredResult());
    EXPECT_TRUE(Table()->isColumnHidden(controller->GetListColumn(8)));
    ASSERT_TRUE(Item(hiddenRow, 8));
    EXPECT_EQ(Item(hiddenRow, 8).text(), "6504");

    // An id that the layout lacks has its column, but rows get no cell in it.
    std::erase_if(headers.items, [](const TableHeaderItem& item) { return item.id == 8; });
    // The new layout is applied while the earlier row is still in the table, so the two rows can
    // be compared: the old one has the Tcp cell and the new one doesn't.
    Access::SetColumns(*controller, headers);
    const int absentRow = controller->AddMeasRow(MeasuredResult());
    EXPECT_GE(controller->GetListColumn(8), 0);
    EXPECT_FALSE(Item(absentRow, 8));
    // Reading the text of an absent item is allowed and gives an empty string. The neighbouring
    // column 9 shows that only the missing id is affected.
    EXPECT_EQ(Item(absentRow, 8).text(), "");
    EXPECT_EQ(Item(absentRow, 9).text(), "0.0032");
    // The earlier row keeps its cell.
    EXPECT_TRUE(Item(hiddenRow, 8));
    // An id outside the known columns gives -1, unlike id 8, which keeps a column even when the
    // layout lacks it.
    EXPECT_EQ(controller->GetListColumn(500), -1);
}

TEST_F(MainWindowRows, EachNewRowBecomesTheSelectedCurrentRow)
{
    Access::SetColumns(*controller, AllColumns());
    controller->AddMeasRow(MeasuredResult(0.0));
    // The first row is already selected at this point. Forgetting its records leaves only those of
    // the second row, so the first and last record below belong to the change from row 0 to row 1.
    Forget();
    const int row = controller->AddMeasRow(MeasuredResult(1.0));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(controller->SelectedRow(), 1);
    EXPECT_EQ(Table()->RegisteredRows(), QList<int>{1});
    const QModelIndexList selected = Table()->selectionModel()->selectedRows();
    // Exactly one selected row means that the earlier row lost its selection.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 1);
    EXPECT_EQ(Table()->rowHeight(1), CustomQTableWidget::RowHeight);

    // The current data shows the new row's Lv, x and y.
    EXPECT_EQ(ui->m_lblCurrentDataValue1->text(), Item(1, 3).text());
    // The offset of 1.0 raises Lv from 100.0 to 101.0 and x from 0.3127 to 0.3137, while y stays
    // at 0.3290. Values left over from the first row would therefore be noticed in the first two
    // labels.
    EXPECT_EQ(ui->m_lblCurrentDataValue1->text(), "101.0");
    EXPECT_EQ(ui->m_lblCurrentDataValue2->text(), "0.3137");
    EXPECT_EQ(ui->m_lblCurrentDataValue3->text(), "0.3290");
    // The selection is reported, then the current data.
    const auto records = actions->Records();
    // Guards the call to back, which is undefined on an empty list.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().type, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA);
    const auto payload = records.back().payload.value<App::CurrentDataPayload>();
    EXPECT_EQ(payload.values[0], "101.0");
    EXPECT_EQ(actions->Types().front(), ActionType::SYSTEM_MAIN_WINDOW_TABLE_MEAS_LIST_UPDATED_SELECTED_ROWS);
}

TEST_F(MainWindowRows, TextsFollowTheFormatsAndCollateAsExported)
{
    Access::SetColumns(*controller, AllColumns());
    // The result is kept because the exported texts at the end are computed from it again.
    auto result = MeasuredResult();
    controller->AddMeasRow(result);
    EXPECT_EQ(Item(0, 0).text(), "123.5");
    EXPECT_EQ(Item(0, 434).text(), "2024/12/31");

    // The formats and the font change after the row was added, and no row is added again. The
    // existing cells must follow them.
    Access::SetNumberFormat(*controller, App::DisplayNumberFormat::Exponent);
    Access::SetDateFormat(*controller, "dd/MM/yyyy");
    QFont font = ui->m_tblMeasList->font();
    font.setPointSize(font.pointSize() + 3);
    Access::SetListFont(*controller, font);
    // The first call finds changed settings and returns true. The second has nothing left to take
    // over and returns false.
    EXPECT_TRUE(controller->RefreshListCellSource());
    EXPECT_FALSE(controller->RefreshListCellSource());
    EXPECT_EQ(Item(0, 0).text(), "1.2346e+02");
    EXPECT_EQ(Item(0, 434).text(), "31/12/2024");
    EXPECT_EQ(Item(0, 434).RawText(), "31/12/2024");
    EXPECT_EQ(Item(0, 0).font(), font);
    EXPECT_EQ(Item(0, 436).font(), font);

    // The collation, as on a pool thread, reads the raw texts.
    const CustomQTableWidget::CellList cells =
        CustomQTableWidget::BuildCollatedCells(Table()->TakeCollationSnapshot(TableCollationSnapshot::Scope::AllCells));
    // Counts the compared cells, since the loop alone would also pass if the collation returned
    // none.
    int checked = 0;
    for (const auto& cell : cells) {
        // The collated cells are numbered from 1 for the list's own rows and columns, so row 1 is
        // the list's row 0. Cells in row 0 or column 0 are not the measurement's values and are
        // skipped.
        if (cell->row != 1 || cell->column < 1)
            continue;
        // Column 1 is id 0 and column 435 is id 434, the date. This holds only while AllColumns
        // lays the columns out in id order.
        const int id = cell->column - 1; // visual index + 1, columns in id order
        // The expected text has the new date format but ignores the exponent format, because the
        // collation reads raw texts and not the shown ones.
        EXPECT_EQ(cell->text, CommonUtil::FormatExportValue(result, id, true, false, "dd/MM/yyyy")) << id;
        ++checked;
    }
    EXPECT_EQ(checked, 443);
}

} // namespace
