/*
 * Builds the cells of the table that shows the measurements stored in the instrument. MakeColumns
 * maps item numbers to header texts, and that map then decides which columns appear and in what
 * order. MakeCells puts the header row first and then one row for each record, whose colour values
 * are calculated again from its spectrum before CellText picks the text for each item. Item
 * numbers are the link between all these steps: headers, colour values, spectral values and
 * conditions are each found by an offset from the item.
 */
#include "operations/StoredDataTable.h"

#include "common/LocalizationUtil.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "common/ValueTextUtil.h"
#include "device/ColorCalcUtil.h"
#include "device/ReplyCodeTable.h"
#include "operations/ResultColorValues.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <array>
#include <limits>
#include <utility>

namespace StoredDataTable {
namespace {

// lowest() is the most negative double, whereas min() would be the smallest positive one and shut
// out zero and negative values.
constexpr double AnyMin = std::numeric_limits<double>::lowest();
constexpr double AnyMax = std::numeric_limits<double>::max();
constexpr int FirstConditionItem = 419;
constexpr int ListColumnOfItem = 1; // colour items 1 to 17 are the list's colour columns 0 to 16

QString Ui(const QString& global)
{
    return LocalizationUtil::UiText(global);
}

// The length is passed along, so a zero byte inside the text does not cut it short.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Digits(double value)
{
    return ValueTextUtil::FormatNumberDigits(value, 10, AnyMin, AnyMax);
}

int ValueOr(const std::map<int, int>& map, int key, int otherwise)
{
    const auto it = map.find(key);
    return it == map.end() ? otherwise : it->second;
}

// Headers of the items 0 to 17 (4 and 16 are made apart) and 419 to 442.
std::array<const QString*, 18> ValueHeaders()
{
    // The order is the item number. The two null entries are skipped by MakeColumns, which adds
    // the luminance and radiant headers itself.
    return {&MAIN_LBL_MODEL_NO,    &MAIN_LBL_MODEL_X,     &MAIN_LBL_MODEL_Y,   &MAIN_LBL_MODEL_Z,
            nullptr,               &MAIN_LBL_MODEL_SX,    &MAIN_LBL_MODEL_SY,  &MAIN_LBL_MODEL_UD,
            &MAIN_LBL_MODEL_VD,    &MAIN_LBL_MODEL_TCP,   &MAIN_LBL_MODEL_DUV, &MAIN_LBL_MODEL_LD,
            &MAIN_LBL_MODEL_PE,    &MAIN_LBL_MODEL_LSTAR, &MAIN_LBL_MODEL_ASTAR, &MAIN_LBL_MODEL_BSTAR,
            nullptr,               &MAIN_LBL_MODEL_PEAK_WAVELENGTH};
}

std::array<const QString*, 24> ConditionHeaders()
{
    // Entry 0 belongs to item 419 and entry 23 to item 442, so the order must follow the item
    // numbers used in CellText.
    return {&MAIN_LBL_MODEL_SYNC_MODE,       &MAIN_LBL_MODEL_SYNC_FRAME,      &MAIN_LBL_MODEL_SPEED_MODE,
            &MAIN_LBL_MODEL_DARK_SETTING,    &MAIN_LBL_MODEL_INTERNAL_ND,     &MAIN_LBL_MODEL_CMF,
            &MAIN_LBL_MODEL_MEAS_ANGLE,      &MAIN_LBL_MODEL_WHITE_POINT_Y,   &MAIN_LBL_MODEL_WHITE_POINT_SX,
            &MAIN_LBL_MODEL_WHITE_POINT_SY,  &MAIN_LBL_MODEL_ACCESSORIES,     &MAIN_LBL_MODEL_AVE_TIMES,
            &MAIN_LBL_MODEL_INTEG_TIME,      &MAIN_LBL_MODEL_USER_CH,         &MAIN_LBL_MODEL_NEGATIVE_VALUE,
            &MAIN_LBL_MODEL_DATE,            &MAIN_LBL_MODEL_TIME,            &MAIN_LBL_MODEL_ERR_CODE,
            &MAIN_LBL_MODEL_WARM_UP_WARN,    &MAIN_LBL_MODEL_TEMP_CHANGE_WARN, &MAIN_LBL_MODEL_TIME_LAPSE_WARN,
            &MAIN_LBL_MODEL_INSTRUMENT,      &MAIN_LBL_MODEL_SERIAL_NO,       &MAIN_LBL_MODEL_FW_VERSION};
}

QString TwoDigits(int value)
{
    // Pads with a zero to two digits: 7 becomes "07", while 12 stays as it is.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The settings key of a condition item shown as its condition text.
int ConditionKeyOf(int item)
{
    // Key 0 is a real key (item 421), so "not such an item" has to be -1, and the caller tests for
    // key >= 0.
    switch (item) {
    case 419: return 1;  // sync mode
    case 420: return 9;  // sync frame
    case 421: return 0;  // speed mode
    case 422: return 10; // dark setting
    case 423: return 3;  // built-in ND
    case 425: return 6;  // angle
    case 433: return 12; // negative value
    default: return -1;
    }
}

QString WarningText(const std::map<QString, bool>& warnings, const char* name)
{
    // A flag that is missing from the map gives the same text as one that is false.
    const auto it = warnings.find(QString::fromLatin1(name));
    return it != warnings.end() && it->second ? Ui(MAIN_LBL_WARNING_ATTENTION) : Ui(MAIN_LBL_INVALID_DATA);
}

} // namespace

VQX::DateTime DateTimeOf(const VQX::MeasurementResult& result)
{
    // The first six values are year, month, day, hour, minute and second. They are not checked
    // here; CellText tests them before it shows a date or time.
    const auto& v = result.extendedConditions;
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

QString LuminanceHeader(int brightnessUnit)
{
    // Unit 0 gives the fL and fcd texts, and every other value the cd/m2 and lx ones.
    const bool si = brightnessUnit != 0;
    return QStringLiteral("%1(%2)/%3(%4)")
        .arg(Ui(MAIN_LBL_COMMON_LV), Ui(si ? MAIN_LBL_COMMON_UNIT_CDM2 : MAIN_LBL_COMMON_UNIT_FL),
             Ui(MAIN_LBL_COMMON_EV), Ui(si ? MAIN_LBL_COMMON_UNIT_LX : MAIN_LBL_COMMON_UNIT_FCD));
}

std::map<int, QString> MakeColumns()
{
    std::map<int, QString> columns;
    const auto values = ValueHeaders();
    for (int item = 0; item < FirstSpectralItem; ++item) {
        if (const QString* text = values[static_cast<std::size_t>(item)])
            columns.emplace(item, Ui(*text));
    }
    // Made with unit 1 as a placeholder: MakeHeaderCells writes this header anew for the unit in
    // use, so the map need not be rebuilt when the unit changes.
    columns.emplace(LuminanceItem, LuminanceHeader(1));
    columns.emplace(RadiantItem, QStringLiteral("%1/%2").arg(Ui(MAIN_LBL_MODEL_LE), Ui(MAIN_LBL_MODEL_EE)));
    for (int item = FirstSpectralItem; item <= LastSpectralItem; ++item)
        columns.emplace(item, QString::number(item + WavelengthOffset) + QStringLiteral("nm"));
    const auto conditions = ConditionHeaders();
    // ColumnCount may not go beyond 443, as there are 24 condition headers from item 419 on.
    for (int item = FirstConditionItem; item < ColumnCount; ++item)
        columns.emplace(item, Ui(*conditions[static_cast<std::size_t>(item - FirstConditionItem)]));
    return columns;
}

CommonUtil::CellList MakeHeaderCells(const std::map<int, QString>& columns, int brightnessUnit)
{
    CommonUtil::CellList cells;
    cells.reserve(static_cast<qsizetype>(columns.size()));
    int column = 0;
    // The map runs in ascending item order and the cell gets its position, not its item number: a
    // map with items 0, 9 and 425 fills columns 0, 1 and 2. AppendRowCells counts the same way,
    // which keeps values under their headers.
    for (const auto& [item, header] : columns) {
        auto cell = std::make_shared<App::TableCellData>();
        cell->row = 0;
        cell->column = column++;
        cell->text = item == LuminanceItem ? LuminanceHeader(brightnessUnit) : header;
        cells.append(std::move(cell));
    }
    return cells;
}

App::ColorValues CalculateColorValues(std::vector<double> spectrum, const std::map<int, int>& settings,
                                      const App::CalcSettings& calcSettings)
{
    // Taken from the conditions stored with the record. A record without the accessory key counts
    // as 0, hence not as illuminance.
    const bool illuminance = ValueOr(settings, VQX::ConditionKey::OptionalAccessory, 0) == 1;
    return ResultColorValues::Compute(spectrum, calcSettings, illuminance,
                                      "OP_InstrumentUtility::CalculateColorValues");
}

// The order of the tests matters. The luminance item lies among the colour items and must be
// caught before their range test, and the condition items shown as setting texts are taken out
// before the switch, which handles what is left.
QString CellText(int item, const DeviceStoredData& record, const App::ColorValues& colors,
                 const RowContext& context, const QString& cmfText, const App::WhitePointEntry& whitePoint)
{
    const VQX::MeasurementResult& result = record.measurementResult;
    const std::map<int, int>& settings = result.conditions;
    if (item >= FirstSpectralItem && item <= LastSpectralItem) {
        const auto index = static_cast<std::size_t>(item - FirstSpectralItem);
        const std::vector<double>& values = result.spectralData.values;
        // A record with a short or empty spectrum still fills its spectral columns, with the
        // invalid-data text.
        if (index >= values.size())
            return Ui(MAIN_LBL_INVALID_DATA);
        return ValueTextUtil::FormatNumber(values[index], 'e', 8, AnyMin, AnyMax);
    }
    if (item == LuminanceItem) {
        if (context.brightnessUnit != 0 && context.brightnessUnit != 1)
            return Ui(MAIN_LBL_INVALID_DATA);
        return CommonUtil::FormatColorValueText(colors, item - ListColumnOfItem, context.brightnessUnit == 1, false);
    }
    // The number item is left out because it has no colour value. The others shift by one: item 9
    // reads colour column 8.
    if (item > NumberItem && item < FirstSpectralItem)
        return CommonUtil::FormatColorValueText(colors, item - ListColumnOfItem, true, context.illuminanceAttached);
    if (const int key = ConditionKeyOf(item); key >= 0)
        return ValueTextUtil::SettingValueTextWithFreq(context.noDataText, settings, key);
    switch (item) {
    case NumberItem: return LocalizationUtil::DefaultLocale().toString(record.memoryIndex);
    case 424: return cmfText;
    case 426: return Digits(whitePoint.Y);
    case 427: return Digits(whitePoint.x);
    case 428: return Digits(whitePoint.y);
    case 429: return ValueTextUtil::AttachmentStateText(context.noDataText, settings);
    case 430: return Digits(1);
    case 431: return Digits(ValueOr(settings, VQX::ConditionKey::IntegrationTime, ValueTextUtil::NoConditionValue));
    case 432:
        // A fixed 1 for every record; nothing is read from its conditions.
        return ValueTextUtil::ChannelNumberText(context.noDataText,
                                                ValueOr(settings, VQX::ConditionKey::UserCalibrationChannel, -1));
    case 434:
    case 435: {
        const VQX::DateTime when = DateTimeOf(result);
        const QDate date(when.year, when.month, when.day);
        const QTime time(when.hour, when.minute, when.second);
        // Date and time are judged together, so 30 February blanks the time column too, even when
        // the time itself is valid.
        if (!date.isValid() || !time.isValid())
            return context.noDataText;
        if (item == 435)
            return QStringLiteral("%1:%2:%3").arg(TwoDigits(when.hour), TwoDigits(when.minute), TwoDigits(when.second));
        const QString year = QStringLiteral("%1").arg(when.year, 4, 10, QLatin1Char('0'));
        // For 5 March 2024 the three forms are "03/05/2024", "05/03/2024" and, for any other
        // format, "2024/03/05".
        switch (context.dateFormat) {
        case App::DateFormat::MonthDayYear:
            return QStringLiteral("%1/%2/%3").arg(TwoDigits(when.month), TwoDigits(when.day), year);
        case App::DateFormat::DayMonthYear:
            return QStringLiteral("%1/%2/%3").arg(TwoDigits(when.day), TwoDigits(when.month), year);
        default: return QStringLiteral("%1/%2/%3").arg(year, TwoDigits(when.month), TwoDigits(when.day));
        }
    }
    case 436: return ReplyCodeTable::DescribeReply2(FromUtf8(result.startResponseCode));
    case 437: return WarningText(record.warnings, App::StatusFlagWarmUp);
    case 438: return WarningText(record.warnings, App::StatusFlagTemperature);
    case 439: return WarningText(record.warnings, App::StatusFlagTimeElapsed);
    case 440: return context.productName;
    case 441: return context.serialNumber;
    case 442: return context.firmwareVersion;
    default: return context.noDataText;
    }
}

void AppendRowCells(CommonUtil::CellList& cells, const std::map<int, QString>& columns, const StoredDataList& records,
                    const RowContext& context)
{
    // An upper limit, since null records add no cells.
    cells.reserve(cells.size() + static_cast<qsizetype>(columns.size() * records.size()));

    const App::CalcSettings& calc = context.calcSettings;
    const QString cmfText = ColorCalcUtil::GetCmfNameAt(calc.selectedCmfIndex, calc.cmfList);
    App::WhitePointEntry whitePoint;
    // These zeros are what the white point columns show when the selected index is negative or
    // past the end of the list.
    whitePoint.Y = whitePoint.x = whitePoint.y = 0.0;
    const int whiteIndex = calc.selectedWhitePointIndex;
    if (whiteIndex >= 0 && static_cast<std::size_t>(whiteIndex) < calc.whitePointList.size())
        whitePoint = calc.whitePointList[static_cast<std::size_t>(whiteIndex)];

    // Row 0 belongs to the header cells.
    int row = 1;
    for (const std::shared_ptr<DeviceStoredData>& record : records) {
        // Skipped before the row is counted, so no empty row appears: a record, a null and another
        // record take rows 1 and 2.
        if (!record)
            continue;
        const VQX::MeasurementResult& result = record->measurementResult;
        // Calculated once for each record and shared by its cells, not repeated for every column.
        const App::ColorValues colors = CalculateColorValues(result.spectralData.values, result.conditions, calc);
        int column = 0;
        for (const auto& entry : columns) {
            auto cell = std::make_shared<App::TableCellData>();
            cell->row = row;
            cell->column = column++;
            cell->text = CellText(entry.first, *record, colors, context, cmfText, whitePoint);
            cells.append(std::move(cell));
        }
        ++row;
    }
}

CommonUtil::CellList MakeCells(const std::map<int, QString>& columns, const StoredDataList& records,
                               const RowContext& context)
{
    // The header cells come first, and both calls get the same columns: 10 columns and 3 records
    // make 10 + 30 = 40 cells.
    CommonUtil::CellList cells = MakeHeaderCells(columns, context.brightnessUnit);
    AppendRowCells(cells, columns, records, context);
    return cells;
}

} // namespace StoredDataTable
