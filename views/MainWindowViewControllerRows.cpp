// One measurement result as one row of the main window's list, and the list-item id to column map.
//
// A row keeps only its result, its text colour and the columns that have a cell (shared by every
// row of one column layout); the model asks the functions installed here for a cell's texts when
// it needs them.
#include "views/MainWindowViewController.h"

#include "app/LogCategory.h"
#include "app/records/ListItemCatalog.h"
#include "common/LocalizationUtil.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "common/ValueTextUtil.h"
#include "ui_MainWindowView.h"
#include "views/CustomQTableWidget.h"
#include "views/MainWindowView.h"

#include <algorithm>
#include <limits>

// What the texts of the list's result rows are made from. Shared, never changed once made: the
// raw texts are also read on pool threads while the list is collated.
struct MainWindowListCellFormat
{
    App::DisplayNumberFormat numberFormat = App::DisplayNumberFormat::FixedPoint;
    bool luminanceUnitFlag = true;
    bool illuminanceMode = false;
    QString dateFormat;
    QString timeFormat;
    QString dashText;
    QFont listFont;

    CommonUtil::ColorValueColumnCodes codes{}; // format kinds of the colour-value columns

    // The column layout (not needed by MakeCellText).
    std::map<int, int> itemColumns; // list-item id to table column
    std::vector<int> itemIds;       // the header list's items, in order
    std::vector<int> columnIds;                // by table column: its list-item id, or -1
    std::shared_ptr<const std::vector<bool>> cellColumns; // the columns a new row has a cell in

    int IdOfColumn(int column) const
    {
        return column >= 0 && static_cast<std::size_t>(column) < columnIds.size()
                   ? columnIds[static_cast<std::size_t>(column)]
                   : -1;
    }
};

namespace {

QColor ErrorRowColor() { return QColor(255, 208, 60); }
QColor AttentionRowColor() { return QColor(138, 199, 215); }
QColor NormalRowColor() { return QColor(192, 192, 192); }

// Format kinds of the shown colour values: X, Y, Z, Lv and Le follow the number format (four
// significant digits, or the exponent form with 4 digits), the others have fixed kinds.
CommonUtil::ColorValueColumnCodes DisplayColorValueCodes(App::DisplayNumberFormat numberFormat)
{
    const bool fixed = numberFormat == App::DisplayNumberFormat::FixedPoint;
    const int large = fixed ? 0 : 6;
    const int radiance = fixed ? 1 : 6;
    return {large, large, large, large, 1, 1, 1, 1, 4, 1, 3, 3, 2, 2, 2, radiance, 2};
}

QString FixedText(double value, int decimals)
{
    return ValueTextUtil::FormatNumber(value, 'f', decimals, std::numeric_limits<double>::lowest(),
                                       std::numeric_limits<double>::max());
}

QString WarningText(const std::map<QString, bool>& flags, const char* key)
{
    return CommonUtil::WarningStateText(flags, QString::fromLatin1(key));
}

// The shown text of a list cell of a measured result.
QString CellText(const MainWindowListCellFormat& f, int id, const App::MeasurementResult& r)
{
    if (id >= 0 && id < ListItemCatalog::FirstSpectralId)
        return CommonUtil::FormatColorValueText(r.colorValues, id, f.luminanceUnitFlag, f.illuminanceMode, f.codes);
    if (id >= ListItemCatalog::FirstSpectralId && id <= ListItemCatalog::LastSpectralId) {
        const auto index = static_cast<std::size_t>(id - ListItemCatalog::FirstSpectralId);
        return index < r.spectrum.size() ? ValueTextUtil::FormatExponent(r.spectrum[index])
                                         : ValueTextUtil::InvalidText();
    }
    const App::MeasResultInfo& info = r.info;
    switch (id) {
    case 425: return FixedText(info.whitePointY, 3);
    case 426: return FixedText(info.whitePointx, 4);
    case 427: return FixedText(info.whitePointy, 4);
    case 428: return ValueTextUtil::AccessoryText(f.dashText, info);
    case 429: return LocalizationUtil::DefaultLocale().toString(info.averagingCount);
    case 430: return ValueTextUtil::IntegrationTimeText(f.dashText, info.integrationTimeUsec);
    case 431: return ValueTextUtil::IntegrationTimeText(f.dashText, r.measTimeUsec);
    case 432: return ValueTextUtil::ChannelNumberText(f.dashText, info.userCalCh);
    case 435: return ValueTextUtil::TimeFromPacked(r.timeStamp.time_since_epoch().count()).toString(f.timeFormat);
    case 436: return CommonUtil::ReplaceLineBreaks(r.statusText);
    case 437: return WarningText(r.statusFlags, App::StatusFlagWarmUp);
    case 438: return WarningText(r.statusFlags, App::StatusFlagTemperature);
    case 439: return WarningText(r.statusFlags, App::StatusFlagTimeElapsed);
    // The condition texts, the date and the instrument read as they are exported; any other id
    // gives the invalid-data text.
    default: return CommonUtil::FormatExportValue(r, id, f.luminanceUnitFlag, f.illuminanceMode, f.dateFormat);
    }
}

// The text of a list cell of a failed measurement, shown and exported alike: only its date, time
// and error code are known.
QString ErrorCellText(const MainWindowListCellFormat& f, int id, const App::MeasurementResult& r)
{
    if (id >= 434 && id <= 436)
        return CellText(f, id, r);
    return MAIN_LBL_INVALID_DATA;
}

// Numeric columns are right-aligned unless they show the invalid-data text.
Qt::Alignment CellAlignment(int id, const QString& text)
{
    const bool numeric = (id >= 0 && id <= ListItemCatalog::LastSpectralId) || id == 425 || id == 426 || id == 427
                         || id == 429;
    if (numeric && text != MAIN_LBL_INVALID_DATA)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

MeasListCellSource CellSourceOf(std::shared_ptr<const MainWindowListCellFormat> format)
{
    MeasListCellSource source;
    source.text = [format](const App::MeasurementResult& result, bool failed, int column) {
        const int id = format->IdOfColumn(column);
        if (id < 0)
            return QString();
        return failed ? ErrorCellText(*format, id, result) : CellText(*format, id, result);
    };
    source.rawText = [format](const App::MeasurementResult& result, bool failed, int column) {
        const int id = format->IdOfColumn(column);
        if (id < 0)
            return QString();
        if (failed)
            return ErrorCellText(*format, id, result);
        return CommonUtil::FormatExportValue(result, id, format->luminanceUnitFlag, format->illuminanceMode,
                                             format->dateFormat);
    };
    source.rawUtf8 = [format](App::Utf8Text& out, const App::MeasurementResult& result, bool failed, int column) {
        const int id = format->IdOfColumn(column);
        if (id < 0)
            return;
        if (failed)
            out.Append(QStringView(ErrorCellText(*format, id, result)));
        else
            CommonUtil::AppendExportValue(out, result, id, format->luminanceUnitFlag, format->illuminanceMode,
                                          format->dateFormat);
    };
    source.alignment = [format](int column, const QString& text) {
        return CellAlignment(format->IdOfColumn(column), text);
    };
    return source;
}

bool SameItemIds(const std::vector<int>& ids, const std::vector<TableHeaderItem>& items)
{
    return std::equal(ids.begin(), ids.end(), items.begin(), items.end(),
                      [](int id, const TableHeaderItem& item) { return id == item.id; });
}

} // namespace

MainWindowListCellFormat MainWindowViewController::CurrentListCellFormat() const
{
    MainWindowListCellFormat f;
    f.numberFormat = m_numberFormat;
    f.luminanceUnitFlag = m_luminanceUnitFlag;
    f.illuminanceMode = m_isIlluminanceMode;
    f.dateFormat = m_dateFormat;
    f.timeFormat = m_timeFormat;
    f.dashText = m_dashText;
    f.listFont = m_listFont;
    f.codes = DisplayColorValueCodes(m_numberFormat);
    if (m_lvFixedPoint)
        f.codes[3] = 0;
    return f;
}

bool MainWindowViewController::RefreshListCellSource()
{
    const MainWindowListCellFormat* now = m_listCellFormat.get();
    const bool sameColumns = now && now->itemColumns == m_itemColumns && SameItemIds(now->itemIds, m_headerList.items);
    if (sameColumns && now->numberFormat == m_numberFormat && now->luminanceUnitFlag == m_luminanceUnitFlag
        && now->illuminanceMode == m_isIlluminanceMode && now->dateFormat == m_dateFormat
        && now->timeFormat == m_timeFormat && now->dashText == m_dashText && now->listFont == m_listFont
        && (now->codes[3] == 0) == (m_lvFixedPoint || m_numberFormat == App::DisplayNumberFormat::FixedPoint))
        return false;

    auto next = std::make_shared<MainWindowListCellFormat>(CurrentListCellFormat());
    if (sameColumns) {
        next->itemColumns = now->itemColumns;
        next->itemIds = now->itemIds;
        next->columnIds = now->columnIds;
        next->cellColumns = now->cellColumns;
    } else {
        next->itemColumns = m_itemColumns;
        next->itemIds.reserve(m_headerList.items.size());
        for (const TableHeaderItem& item : m_headerList.items)
            next->itemIds.push_back(item.id);
        int columns = 0;
        for (const auto& [id, column] : m_itemColumns)
            columns = std::max(columns, column + 1);
        next->columnIds.assign(static_cast<std::size_t>(columns), -1);
        for (const auto& [id, column] : m_itemColumns) {
            if (column >= 0)
                next->columnIds[static_cast<std::size_t>(column)] = id;
        }
        // Every item of the layout, hidden ones included, has its cell; other columns stay empty.
        auto cells = std::make_shared<std::vector<bool>>(static_cast<std::size_t>(columns), false);
        for (const int id : next->itemIds) {
            const int column = GetListColumn(id);
            if (column >= 0)
                (*cells)[static_cast<std::size_t>(column)] = true;
        }
        next->cellColumns = std::move(cells);
    }

    const bool fontChanged = !now || now->listFont != m_listFont;
    m_listCellFormat = next;
    MeasListTableModel* model = Form()->m_tblMeasList->Model();
    model->SetCellSource(CellSourceOf(std::move(next)));
    if (fontChanged)
        model->SetListFont(m_listFont);
    return true;
}

QColor MainWindowViewController::RowColorOf(const App::MeasurementResult& result) const
{
    if (!result.completed)
        return ErrorRowColor();
    if (result.statusText.contains(m_errorMark))
        return ErrorRowColor();
    // A successful reply with a code above 0 (a warning) marks the row.
    const QString& status = result.statusText;
    for (qsizetype p = status.indexOf(m_okMark); p >= 0; p = status.indexOf(m_okMark, p + 1)) {
        bool isNumber = false;
        const int code = QStringView(status).mid(p + 2, 2).toInt(&isNumber);
        if (isNumber && code > 0)
            return AttentionRowColor();
    }
    return NormalRowColor();
}

int MainWindowViewController::AddMeasRow(std::shared_ptr<App::MeasurementResult> result)
{
    if (!result)
        return -1;
    CustomQTableWidget* table = Form()->m_tblMeasList;
    RefreshListCellSource();

    int row = -1;
    if (result->completed) {
        row = table->Model()->AppendResultRow(result, false, RowColorOf(*result), m_listCellFormat->cellColumns);
    } else {
        row = table->rowCount();
        table->insertRow(row);
        AddMeasErrorRow(result, row);
    }
    MakeCurrentRow(row);
    return row;
}

void MainWindowViewController::MakeCurrentRow(int row)
{
    CustomQTableWidget* table = Form()->m_tblMeasList;
    table->RegisterRow(row);
    table->SelectOnlyRow(row);
    m_selectedRow = row;
    UpdateCurrentData(row, m_colorSpace, m_cmf, m_isIlluminanceMode, m_luminanceUnitFlag);
}

int MainWindowViewController::AddMeasRows(const std::vector<std::shared_ptr<App::MeasurementResult>>& results)
{
    CustomQTableWidget* table = Form()->m_tblMeasList;
    RefreshListCellSource();
    std::vector<MeasListRow> rows;
    rows.reserve(results.size());
    for (const std::shared_ptr<App::MeasurementResult>& result : results) {
        if (!result)
            continue;
        MeasListRow entry;
        entry.result = result;
        entry.failed = !result->completed;
        entry.foreground = RowColorOf(*result);
        entry.filled = m_listCellFormat->cellColumns;
        rows.push_back(std::move(entry));
        if (!result->completed)
            Log(QStringLiteral("MainWindowViewController::AddMeasErrorRow"), LogCategory::Unnamed);
    }
    if (rows.empty())
        return -1;
    const int count = static_cast<int>(rows.size());
    const int last = table->Model()->AppendRows(std::move(rows)) + count - 1;
    // Only the newest row ends selected and current; the others would have been so in turn.
    MakeCurrentRow(last);
    return last;
}

void MainWindowViewController::AddMeasErrorRow(std::shared_ptr<App::MeasurementResult> result, int row)
{
    if (result) {
        RefreshListCellSource();
        Form()->m_tblMeasList->Model()->SetResultRow(row, std::move(result), true, ErrorRowColor(),
                                                     m_listCellFormat->cellColumns);
    }
    Log(QStringLiteral("MainWindowViewController::AddMeasErrorRow"), LogCategory::Unnamed);
}

QString MainWindowViewController::MakeCellText(int id, std::shared_ptr<App::MeasurementResult> result)
{
    if (!result)
        return MAIN_LBL_INVALID_DATA;
    return CellText(CurrentListCellFormat(), id, *result);
}

QString MainWindowViewController::MakeWarningText(const WarningFlags& warningFlags, QString key)
{
    return CommonUtil::WarningStateText(warningFlags, key);
}

Qt::Alignment MainWindowViewController::GetCellAlignment(int id, QString text)
{
    return CellAlignment(id, text);
}

int MainWindowViewController::GetListColumn(int id)
{
    const auto found = m_itemColumns.find(id);
    return found == m_itemColumns.end() ? -1 : found->second;
}
