#pragma once

// The table of the measurements stored on the instrument, as the instrument utility saves it as CSV
// and copies it to the clipboard: a header row and one row per stored measurement, 443 columns
// (the slot number, the colour values, the spectrum from 380 to 780 nm, the conditions, date and
// time, status and the instrument's identity).

#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "common/TableFormatJob.h"
#include "plugins/vqx/VQXRecords.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace StoredDataTable {

inline constexpr int ColumnCount = 443;
inline constexpr int NumberItem = 0;
inline constexpr int LuminanceItem = 4;   // Lv/Ev in the instrument's brightness unit
inline constexpr int RadiantItem = 16;    // Le or Ee
inline constexpr int FirstSpectralItem = 18; // 380 nm
inline constexpr int LastSpectralItem = 418; // 780 nm
inline constexpr int WavelengthOffset = 362;

// One measurement read from a memory slot of the instrument.
struct DeviceStoredData {
    VQX::MeasurementResult measurementResult;
    std::map<QString, bool> warnings; // "warm-up", "timeElapsed", "temperature"
    int memoryIndex = 0;              // 0 to 99
};
using StoredDataList = std::vector<std::shared_ptr<DeviceStoredData>>;

// The date and time the instrument keeps with a stored measurement: the six integers of the
// condition readout after the thirteen conditions, year, month, day, hour, minute, second.
VQX::DateTime DateTimeOf(const VQX::MeasurementResult& result);

// Item id -> header text of every column, from the current UI texts.
std::map<int, QString> MakeColumns();
// "Lv(cd/m²)/Ev(lx)" for unit 1 and any unit but 0, "Lv(fL)/Ev(fcd)" for 0.
QString LuminanceHeader(int brightnessUnit);

// What a row needs beyond its record.
struct RowContext {
    int brightnessUnit = 1;          // 0 fL or fcd, 1 cd/m² or lx, other: no value
    bool illuminanceAttached = false; // item 16 holds Ee instead of Le
    QString noDataText = QStringLiteral("----");
    App::CalcSettings calcSettings;
    App::DateFormat dateFormat = App::DateFormat::YearMonthDay;
    QString productName;
    QString serialNumber;
    QString firmwareVersion;
};

// Row 0: the headers, item 4 in the brightness unit given.
CommonUtil::CellList MakeHeaderCells(const std::map<int, QString>& columns, int brightnessUnit);

// The colour values of one record: settings key 8 = 1 computes it as an illuminance measurement.
App::ColorValues CalculateColorValues(std::vector<double> spectrum, const std::map<int, int>& settings,
                                      const App::CalcSettings& calcSettings);

// One row per record after the rows in `cells`, rows numbered from 1 in list order; every column of
// `columns` in ascending id.
void AppendRowCells(CommonUtil::CellList& cells, const std::map<int, QString>& columns, const StoredDataList& records,
                    const RowContext& context);
// The header row and the rows of the records.
CommonUtil::CellList MakeCells(const std::map<int, QString>& columns, const StoredDataList& records,
                               const RowContext& context);

// The text of one cell of a record (for a column id of the table) with its colour values.
QString CellText(int item, const DeviceStoredData& record, const App::ColorValues& colors,
                 const RowContext& context, const QString& cmfText, const App::WhitePointEntry& whitePoint);

} // namespace StoredDataTable
