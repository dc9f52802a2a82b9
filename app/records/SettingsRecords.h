#pragma once

// The application-settings record, its calculation settings, and the models and small records of
// the settings, measure-setting, pre-measurement, list-item, file and progress dialogs.

#include "app/records/Language.h"
#include "app/records/MeasRecords.h"
#include "app/records/ValidPair.h"

#include <QString>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace App {

enum class DateFormat : int {
    YearMonthDay = 0, // "yyyy/MM/dd"
    MonthDayYear = 1, // "MM/dd/yyyy"
    DayMonthYear = 2, // "dd/MM/yyyy"
};

enum class DisplayNumberFormat : int {
    FixedPoint = 0,
    Exponent = 1,
};

// The current-data display of the main window.
enum class ColorSpace : int {
    XYZ = 0,
    LvXy = 1,
    LvUv = 2,
    TcpDuv = 3,
    DominantWavelengthPurity = 4,
    Lab = 5,
};

enum class CmfStandard : int {
    Cie1931_2 = 0,
    Cie1964_10 = 1,
    Cie170_2_2 = 2,
    Cie170_2_10 = 3,
    User = 4, // the user's function from a file
};

enum class WhitePointType : int {
    EqualEnergy = 0,
    D65_2 = 1,
    D65_10 = 2,
    User = 3,
};

// Message-box kind; other values show as error.
enum class UserDialogType : int {
    Information = 0,
    Warning = 1,
    Error = 2,
};

// Message-box buttons; other values show as Ok.
enum class UserDialogResponseConfig : int {
    Ok = 0,
    OkCancel = 1,
    OkRetry = 2,
    YesNo = 3,
    YesNoRetry = 4,
    NoButtons = 5,
};

// Layout of the progress window, 0 to 17; a value outside shows layout 1.
enum class ProgressBarType : int {
    SingleMeasurement = 0,
    IntervalMeasurement = 1,
    SyncScan = 2,
    PreMeasurement = 3,
    DarkMeasurement = 4,
    UserCalibMeasurement = 5,
    StoredDataCopy = 7,
    ListCopy = 9,
    StoredDataSave = 11,
    ListSaveCsv = 13,
    ListDeletionProgress = 14,
    ListDeletion = 15,
    InstrumentWrite = 16,
    InstrumentCommunication = 17,
};

enum class FileSelectType : int {
    Open = 0, // an existing file must be chosen
    Save = 1,
};

// Chosen by the requesting operation and returned unchanged with the chosen file.
enum class FileSelectRequestCode : int {
    SaveListCsv = 0, // also the instrument utility's save request
    SaveGraphImage = 1,
    ExportMeasSettings = 2,
    ImportMeasSettings = 3,
    OpenUserCalibFile = 4,
    SaveUserCalibFile = 5,
    OpenCmfFile = 6,
    OpenAccessory1CalibFile = 7, // ND filter x10
    OpenAccessory2CalibFile = 8, // ND filter x100
    OpenAccessory3CalibFile = 9, // close-up lens
};

struct CmfEntry
{
    CmfStandard standard = CmfStandard::Cie1931_2;
    QString name;
    std::vector<double> X; // empty for the built-in standards
    std::vector<double> Y;
    std::vector<double> Z;
    double km = 0.0; // maximum luminous efficacy
};

struct WhitePointEntry
{
    WhitePointType type = WhitePointType::EqualEnergy;
    QString name;
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double x = 0.0;
    double y = 0.0;
};

struct CalcSettings
{
    std::vector<CmfEntry> cmfList;
    std::vector<WhitePointEntry> whitePointList;
    int selectedCmfIndex = 0;
    int selectedWhitePointIndex = 0;
};

struct IntervalMeasConditions
{
    bool isEnabled = false;   // interval instead of single measurement
    int measurementTimes = 0; // measurements in a series
    int intervalSec = 0;      // from one measurement to the next
};
static_assert(std::is_trivially_copyable_v<IntervalMeasConditions>);

struct RgbColor
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// The application settings of "AppSetupInfo.json".
struct AppSetupInfo
{
    DateFormat dateFormat = DateFormat::YearMonthDay;
    DisplayNumberFormat numberFormat = DisplayNumberFormat::FixedPoint;
    Language language = Language::English;
    CalcSettings calcSettings;
    RgbColor colorWindowRgb;
    IntervalMeasConditions intervalMeasConditions;
    int averagingTimes = 0;
    TableHeaderList listHeaders; // not stored in the file
    bool matrixConversion = false;
    QString lastFileSelectPath;
};

struct WhitePointPayload
{
    int editedField = 0; // which white-point input was edited, 0 to 5
    WhitePointEntry whitePoint;
};

// An option's position in its combo box (0 first) and its display text.
using OptionText = std::pair<int, QString>;

struct ApplicationSettingsModel
{
    std::map<int, QString> dateFormatOptions;
    std::map<int, QString> numberFormatOptions;
    std::map<Language, OptionText> languageOptions;
    std::map<int, QString> showDataOptions; // only when the instrument can show data
    int dateFormat = 0;
    int numberFormat = 0;
    ValidPair<int> showDataOnInstrument;
    int language = 0;
};

struct ValueRange
{
    double min = 0.0;
    double max = 0.0;
    QString unit;
};

// The values and ranges the connected instrument accepts, as option maps for the dialogs.
struct MeasureSupportedSettings
{
    std::map<SpeedMode, OptionText> speedModes;
    std::map<SyncMode, QString> syncModes;
    std::map<BuiltInNDMode, OptionText> inNdFilters;
    std::map<FrameMode, QString> frameModes;
    std::map<DarklessMode, OptionText> darklessModes;
    std::map<MeasAngle, OptionText> angles;
    std::map<WhitePointType, QString> whitePoints;
    std::map<CmfStandard, OptionText> cmfs;
    std::map<CmfStandard, OptionText> instrumentCmfs;
    std::map<int, QString> userCalChannels;
    std::map<LuminanceUnit, QString> luminanceUnits;
    std::map<LuminanceUnit, QString> illuminanceUnits;
    std::map<NegativeValue, QString> negativeValues;
    ValueRange frequencyRange;
    ValueRange manualIntegrationTimeRange;
    ValueRange multiIntegrationTimeRange;
    bool isMeasAngleControllable = false;
    bool isEmissionFrequencySupported = false;
    bool isPreMeasurementSupported = false;
    std::map<SpeedMode, std::vector<BuiltInNDMode>> ndModesBySpeedMode;
    std::map<SpeedMode, std::vector<DarklessMode>> darklessModesBySpeedMode;
};

struct MeasureSettingModel
{
    MeasureSupportedSettings supportedSettings;
    ApplicationMeasConditions appMeasConditions; // being edited
    CalcSettings calcSettings;                   // being edited
};

struct PreMeasModel
{
    MeasureSupportedSettings supportedSettings;
    ApplicationMeasConditions conditions;
};

// The list-item selection dialog's model; the dialog changes only `columns`.
struct ListItemSelectModel
{
    std::map<int, ListColumnSetting> columns;
    std::vector<int> colorValueIds; // 0 to 15
    std::vector<int> spectralIds;   // 16 to 417
    std::vector<int> conditionIds;  // 418 to 442 without 436 to 439
    std::vector<int> statusIds;     // 436 to 439
    std::map<int, QString> columnNames;
    std::map<QString, int> idsByName;
};

struct FileSelectOutputPayLoad
{
    QString filePath;
    QString folderPath;
    FileSelectRequestCode requestCode = FileSelectRequestCode::SaveListCsv;
};

// One bar of the progress window. A negative member resets the bar; 0, 0 shows a full bar;
// otherwise the bar shows min(current, total) of total.
struct ProgressPair
{
    int current = -1;
    int total = -1;
};

struct ProgressBarData
{
    ProgressPair measTime; // seconds
    ProgressPair measCount;
    ProgressPair intervalTime; // seconds
    ProgressPair averagingCount;
    ProgressPair jobProgress; // list deletions and exports, stored-data jobs
    ProgressPair extra;       // not shown
};
static_assert(std::is_trivially_copyable_v<ProgressBarData>);

} // namespace App
