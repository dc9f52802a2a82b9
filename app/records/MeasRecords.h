#pragma once

// Records about measuring: conditions, the measurement service's payloads, the measurement result
// that makes up the measurement list, the main window's payloads and the list-table records.

#include "app/records/ValidPair.h"
#include "plugins/vqx/VQXRecords.h"

#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace App {

// Option values of the measurement conditions: the numbers the plug-ins and the conditions files use.
enum class SpeedMode : int {
    Normal = 0,
    Fast = 1,
    MultiNormal = 2,
    Manual = 3,
    MultiFast = 4,
    SuperFast1 = 5,
    SuperFast2 = 6,
};

enum class SyncMode : int {
    NoSync = 0,
    InternalSync = 1,
    ExternalSync = 2,
};

enum class BuiltInNDMode : int {
    Off = 0,
    One = 1,
    Auto = 2,
    Two = 3,
};

enum class FrameMode : int {
    DoubleFrame = 0,
    SingleFrame = 1,
};

enum class DarklessMode : int {
    StandardDark = 0,
    IntelligentDark = 1,
    IntelligentDarkAuto = 2,
};

enum class MeasAngle : int {
    Angle1_0 = 0, // 1°
    Angle0_2 = 1, // 0.2°
    Angle0_1 = 2, // 0.1°
};

enum class LuminanceUnit : int {
    FootLambert = 0,           // fL, fcd
    CandelaPerSquareMetre = 1, // cd/m2, lx
};

enum class NegativeValue : int {
    ChangeToZero = 0,
    NoProcess = 1,
};

enum class MeasurementType : int {
    MEAS_TYPE_REGULAR_MEAS = 0,
    MEAS_TYPE_DARK_MEAS = 1,
};

// One set of measurement conditions. Copied bitwise: keep it trivially copyable.
struct MeasConditions
{
    ValidPair<int> userCalCh;               // 0 is "off"
    ValidPair<int> syncMode;                // SyncMode
    ValidPair<int> angle;                   // MeasAngle
    ValidPair<int> speedMode;               // SpeedMode
    ValidPair<int> integrationTimeUsec;     // for the speed modes that take one
    ValidPair<int> luminanceUnit{false, 1}; // LuminanceUnit
    ValidPair<double> frequency;            // synchronisation frequency, Hz
    ValidPair<int> intgMode;                // FrameMode
    ValidPair<int> inNdFilter;              // BuiltInNDMode
    ValidPair<int> darklessMode;            // DarklessMode
    ValidPair<bool> negativeValue;          // the instrument's mode value 1 reads as true
    ValidPair<int> cmf;                     // CmfStandard set on the instrument
    ValidPair<int> externalNdFilter;        // 0 none, 1 ND x10, 2 ND x100
    ValidPair<int> closeUpLens;             // 0 none, 1 attached
    ValidPair<int> optionalAttachment;      // 0 none, 1 illuminance adapter, 3..14 pupil apertures
};
static_assert(std::is_trivially_copyable_v<MeasConditions>);

// One measurement-list column as the user set it.
struct ListColumnSetting
{
    int pos = 0;          // position among the columns
    double widthPt = 0.0; // width in points, 0 for the automatic width
};
using ListColumnSettings = std::map<int, ListColumnSetting>; // by column id

// The application's conditions for one instrument model.
struct ApplicationMeasConditions
{
    MeasConditions measSettings;                   // applied to the instrument
    std::map<int, ListColumnSetting> listSettings; // by column id
    ValidPair<int> showDataOnInstrument;           // 0 or 1
};

// Payloads of the measurement service's actions.
struct PreMeasPayload
{
    MeasurementType measurementType = MeasurementType::MEAS_TYPE_REGULAR_MEAS;
    VQX::RetCode retCode;
    int expectedTimeSecs = 0; // from the instrument's first response
};
static_assert(std::is_trivially_copyable_v<PreMeasPayload>);

struct MeasStatusPayload
{
    MeasurementType measurementType = MeasurementType::MEAS_TYPE_REGULAR_MEAS;
    VQX::RetCode retCode;
};
static_assert(std::is_trivially_copyable_v<MeasStatusPayload>);

struct MeasResultPayload
{
    MeasurementType measurementType = MeasurementType::MEAS_TYPE_REGULAR_MEAS;
    VQX::RetCode retCode;
    VQX::MeasurementResult result; // empty for a dark measurement
    VQX::DarkMeasInfo darkInfo;    // set for a dark measurement
};

// One colour value of a calculation.
struct ColorValue
{
    double value = 0.0;
    bool valid = false;
};

// Position of each colour value in MeasurementResult::colorValues (the colour library's order).
enum class ColorValueIndex : int {
    X = 0,
    Y,
    Z,
    Lv,
    LvOtherUnit, // Lv in the other brightness unit
    SmallX,      // x
    SmallY,      // y
    UPrime,      // u'
    VPrime,      // v'
    Tcp,
    Duv,
    DominantWavelength,
    ExcitationPurity,
    LStar,
    AStar,
    BStar,
    Le,
    Ee,
    PeakWavelength,
    Count
};

inline constexpr std::size_t ColorValueCount = static_cast<std::size_t>(ColorValueIndex::Count);
using ColorValues = std::array<ColorValue, ColorValueCount>;

// 100 ns ticks since 1970-01-01 00:00 UTC on the system clock.
using TimeStamp = std::chrono::time_point<std::chrono::system_clock,
                                          std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>;

// Calculation settings and measurement conditions of one result, as texts and numbers.
struct MeasResultInfo
{
    QString cmfName;
    int whitePointType = 0; // WhitePointType
    QString whitePointName;
    double whitePointX = 0.0;
    double whitePointY = 0.0;
    double whitePointZ = 0.0;
    double whitePointx = 0.0;
    double whitePointy = 0.0;
    int infoReserved = 0;
    int averagingCount = 0; // 1 for a single measurement
    QString speedModeText;
    QString syncModeText;
    int integrationTimeUsec = 0; // the rounded mean for an averaged result
    QString builtInNdFilterText;
    QString closeUpLensText;
    QString ndFilterText;
    QString angleText;
    int userCalCh = 0;
    QString attachmentText;
    QString frameModeText;
    QString darklessModeText;
    QString negativeValueText;
    int syncFrequency = 0; // hundredths of a hertz
    std::array<int, 6> extraValues{};
};

// Keys of MeasurementResult::statusFlags.
inline constexpr char StatusFlagWarmUp[] = "warm-up";
inline constexpr char StatusFlagTimeElapsed[] = "timeElapsed";
inline constexpr char StatusFlagTemperature[] = "temperature";

// One entry of the measurement list; always held by shared pointer.
struct MeasurementResult
{
    QString instrumentName; // product name of the instrument
    QString serialNumber;
    QString fwVersion;
    TimeStamp timeStamp{}; // taken when the measurement is requested
    QString statusText;
    std::map<QString, bool> statusFlags;
    MeasResultInfo info;
    ColorValues colorValues{};
    std::vector<double> spectrum;
    double wavelengthStep = 0.0;
    double peakWavelength = 0.0;
    double startWavelength = 0.0;
    double endWavelength = 0.0;
    std::vector<double> colorDataValues; // the instrument's own values when it sends no spectrum
    int measTimeUsec = 0;                // request to completion; summed over an averaging
    bool timedOut = false;
    bool completed = false;
    bool failed = false;
    bool firstResponseFailed = false;
    bool angleMismatch = false; // averaged rounds with different angles
};

using MeasurementResultList = std::list<std::shared_ptr<MeasurementResult>>;

// What the spectrum graph draws.
struct SpectrumGraphData
{
    std::vector<double> values; // invalid and negative values replaced by 0
    double startWavelength = 0.0;
    double endWavelength = 0.0;
    double wavelengthStep = 0.0;
    double peakWavelength = 0.0;
    double axisMin = 0.0;
    double axisMax = 0.0;
    double axisSpan = 0.0;
};

struct MainWindowUIData
{
    SpectrumGraphData spectrumGraphData; // of the newest result
    MeasurementResultList results;       // to add to the list, oldest first
};

struct DeleteItemInUIData
{
    SpectrumGraphData spectrumGraphData; // to show after the removal
    std::vector<int> deletedIndices;     // in the order removed
    bool isListEmpty = false;
};

// The main window's current-data area, in display order.
struct CurrentDataPayload
{
    std::array<QString, 3> names;
    std::array<QString, 3> values;
    std::array<QString, 3> units;
};

// A request to collect list-table cells for the clipboard or a CSV file.
struct MeasListTableData
{
    int scope = 0; // 0 header titles only, 1 the selected cells, 2 all cells
    bool displayFlag = false;
    bool matrixConversion = false; // column by column instead of row by row
    bool hasRows = false;
    bool itemsShown = true; // some list item is shown: without one, the rows hold no measured value
    int expectedCellCount = 0;
    std::uint64_t requestTag = 0; // the collation's: handed back with its cells; 0 untagged
};
static_assert(std::is_trivially_copyable_v<MeasListTableData>);

// One collected cell.
struct TableCellData
{
    int row = 0;
    int column = 0;
    QString text;
};

// Progress of a running export.
struct FormatProgressStatus
{
    int processedCount = 0;
    int totalCount = 0;
    QString text; // formatted so far; shares the job's storage until changed, so while the job
                  // runs it is not NUL-terminated: read it by its size
    qint64 streamedBytes = 0; // a streamed text: the bytes written so far, the byte-order mark included
};

// Device-interface path of a USB arrival or removal; empty for a pooled action.
struct USBDeviceAddRemovePayload
{
    QString deviceInfo;
};

} // namespace App

// One column of the measurement list.
struct TableHeaderItem
{
    int id = 0;        // list-column id (ListItemCatalog)
    int position = 0;  // place among the shown columns from 0; -1 hidden
    int width = 0;     // 152 or 0 (the view's default width)
    QString name;
    double wavelength = -1.0; // spectral columns only
};

// The column set of the measurement list: `items` is the user's layout, `items2` every column in
// catalogue order at its default position and width (the table makes one column per entry).
struct TableHeaderList
{
    // Position and width of one column in the saved list settings.
    struct ColumnSetting
    {
        int position = -1;
        int width = 0;
    };
    using PositionPairs = std::vector<std::pair<int, int>>;

    // Empty, and the catalogue rebuilt from the current UI texts.
    TableHeaderList();

    // All 443 columns at position = id, in both vectors.
    void ResetColumns();
    // Appends the column of id to `items` at the next position.
    void AddItem(int id);
    // Position and width of every item of `items` from the map; an id absent from it is hidden
    // and keeps its width. Always true.
    bool ApplyColumnSettings(const std::map<int, ColumnSetting>& settings);
    // Names the first item of id in both vectors and the catalogue entry of id; false when
    // neither vector has id.
    bool RenameColumn(int id, const QString& name);
    // Names of `items2` by ascending position.
    QStringList GetSortedNames() const;
    // (position, id) and (position, width) of `items2`, by position; (position, id) of `items`,
    // hidden ones (-1) first.
    PositionPairs GetIdsByPosition() const;
    PositionPairs GetWidthsByPosition() const;
    PositionPairs GetCurrentIdsByPosition() const;
    // (id, width) of `items`, by id: the widths of the applied column settings.
    PositionPairs GetCurrentWidthsById() const;
    int size() const { return static_cast<int>(items.size()); }

    int count = 0; // columns added since the last reset: the next position
    std::vector<TableHeaderItem> items;
    std::vector<TableHeaderItem> items2;
    int spectralStart = 380; // nm
    int spectralEnd = 780;   // nm
    int lvPosition = -1;     // position of the Lv column (id 3)
};
