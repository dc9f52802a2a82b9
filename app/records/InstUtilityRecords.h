#pragma once

// Records of the instrument-utility dialog: accessories, user calibration, instrument set-up and
// sync settings.

#include "app/records/DeviceRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "app/records/ValidPair.h"

#include <QString>

#include <array>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace App {

// Marks a number that a data file or the instrument does not give: the largest finite double.
inline constexpr double NoDataValue = std::numeric_limits<double>::max();

enum class Accessory : int {
    None = 0,
    ExternalNd10 = 1,  // external ND filter x10
    ExternalNd100 = 2, // external ND filter x100
    CloseUpLens = 3,
    Illuminance = 4, // illuminance adapter
    PupilAperture = 5,
};

// Pupil aperture of the pupil-aperture accessory, 0 to 11 ("PUPIL 01" to "PUPIL 12").
enum class PupilAperture : int {
    Pupil01 = 0,
    Pupil12 = 11,
};

inline constexpr int PupilApertureCount = 12;

// One row of an accessory calibration, in the file's column order.
struct AccessoryCalibRow
{
    std::array<double, 3> levels{NoDataValue, NoDataValue, NoDataValue}; // angles 1.0°, 0.2°, 0.1°
    std::array<double, 3> waves{NoDataValue, NoDataValue, NoDataValue};  // nm
};

struct AccessoryCalibData
{
    QString title;
    QString serialNo;
    std::vector<QString> availableTo; // instrument models
    std::vector<QString> associatedInstSerialNo;
    QString calibratedDate;
    QString calibratedBy;
    double profileStart = 0.0; // nm
    double profileEnd = 0.0;
    double profileStep = 0.0;
    QString id;
    std::map<double, AccessoryCalibRow> data; // by wavelength, nm
};

struct AccessorySettingsPayload
{
    Accessory accessory = Accessory::None;
    AccessoryCalibData data;
};

struct AccessoryIDPayload
{
    Accessory accessory = Accessory::None;
    QString id; // as edited
};

// The state of the accessory tab. A slot whose `accessory` is None holds no calibration.
struct InstrumentUtilityACCSetting
{
    InstrumentUtilityACCSetting()
    {
        for (int aperture = 0; aperture < PupilApertureCount; ++aperture)
            pupilApertures.emplace(aperture, AccessorySettingsPayload{});
    }

    Accessory selectedAccessory = Accessory::None;
    bool hasChanged = false;
    std::array<AccessorySettingsPayload, 4> accessories{};  // kinds 1 to 4
    std::map<int, AccessorySettingsPayload> pupilApertures; // keys 0 to 11
    int attachmentState = 0; // optional-attachment value that goes with the selection (0, 1, 3..14)
    bool pupilApertureValid = false;
    PupilAperture pupilAperture = PupilAperture::Pupil01;
};

// What the instrument offers on the accessory tab.
struct InstUtilitySupportedACCSettings
{
    std::map<int, QString> accessoryOptions;     // Accessory to its name
    std::map<int, QString> pupilApertureOptions; // 0 to 11 to its name
    bool ndFilterCalibIdSupported = false;
    bool closeupLensCalibIdSupported = false;
    bool closeupLensCalibDeleteSupported = false;
    bool ndFilterCalibDeleteSupported = false;
};

// One row of a user-calibration data set.
struct UserCalRow
{
    double waveLength = NoDataValue; // nominal, nm
    double targetSpectrum = NoDataValue;
    double measuredSpectrum = NoDataValue;
    double level = NoDataValue;
    double wave = NoDataValue; // nm
};

struct UserCalData
{
    QString title;
    std::vector<QString> availableTo;
    std::vector<QString> associatedInstSerialNo;
    QString calibratedDate; // "yyyy/MM/dd"
    QString calibratedBy;
    double profileStart = 0.0; // nm
    double profileEnd = 0.0;
    double profileStep = 0.0;
    QString id;
    bool hasCoefficients = false; // Level and Wave are known
    std::vector<UserCalRow> rows; // one per wavelength
};

// The state of the user-calibration tab and of the channel data management.
struct InstrumentUtilityUserCalib
{
    int selectedChannel = 0;
    bool registerAsDecimal = false;
    std::map<int, QString> channelIds; // as held by the instrument
    UserCalData userCalData;           // being edited, loaded or measured
    std::map<int, UserCalData> channelData;
    std::map<int, QString> editedChannelIds; // not yet applied
};

// The limits of the user-calibration tab.
struct InstUtilitySupportedUserCalibSettings
{
    int channelMin = 0;
    int channelMax = 0;
    IntervalRange level;
    IntervalRange wave;
    std::map<int, QString> channels{{0, QStringLiteral("OFF")}};
};

// The baud rate itself.
enum class Rs232BaudRate : int {
    Baud600 = 600,
    Baud1200 = 1200,
    Baud2400 = 2400,
    Baud4800 = 4800,
    Baud9600 = 9600,
    Baud19200 = 19200,
    Baud38400 = 38400,
    Baud57600 = 57600,
    Baud115200 = 115200,
    Baud230400 = 230400,
    Baud460800 = 460800,
    Baud921600 = 921600,
};

inline constexpr std::array<int, 12> SupportedRs232BaudRates{600,   1200,  2400,   4800,   9600,   19200,
                                                             38400, 57600, 115200, 230400, 460800, 921600};

enum class Backlight : int {
    Off = 0,
    High = 1,
    Low = 2,
};

enum class BacklightAtMeas : int {
    Off = 0,
    High = 1,
};

enum class RsPowerSupply : int {
    Off = 0,
    On = 1,
};

enum class PeriodicCalibSetting : int {
    Off = 0,
    On = 1,
};

enum class ColorSpaceMode : int {
    LvXy = 0,
    UV = 1,
    TcpDuv = 2,
    XYZ = 3,
    DominantWavelengthPurity = 4,
    Spectrum = 5,
};

// The set-up tab's values as read from the instrument. Copied bitwise.
struct InstrumentUtilitySetup
{
    ValidPair<int> rs232BaudRate{false, 600};      // Rs232BaudRate
    ValidPair<double> externalVoltage{false, 0.8}; // volts
    ValidPair<int> backlight;                      // Backlight
    ValidPair<int> backlightBrightness;
    ValidPair<int> backlightAtMeas; // BacklightAtMeas
    ValidPair<int> displayFormat;
    ValidPair<int> rsPowerSupply;  // RsPowerSupply
    ValidPair<int> calReminder;    // PeriodicCalibSetting
    ValidPair<int> colorSpaceMode; // ColorSpaceMode
    ValidPair<int> dateFormat;     // DateFormat: 0 Y/M/D, 1 M/D/Y, 2 D/M/Y
};
static_assert(std::is_trivially_copyable_v<InstrumentUtilitySetup>);

// The options of the set-up tab, each filled only when the instrument's profile supports the item.
struct InstUtilitySupportedSetupSettings
{
    std::map<Rs232BaudRate, QString> rs232BaudRates;
    std::map<QString, QString> externalVoltages; // the voltage text is key and label
    std::map<Backlight, QString> backlights;
    std::map<int, QString> backlightBrightnesses;
    std::map<BacklightAtMeas, QString> backlightsAtMeas;
    std::map<DisplayNumberFormat, QString> displayFormats;
    std::map<RsPowerSupply, QString> rsPowerSupplies;
    std::map<PeriodicCalibSetting, QString> calReminders;
    std::map<ColorSpaceMode, OptionText> colorSpaceModes;
    std::map<int, QString> dateFormats; // DateFormat
};

struct SyncSettingsPayload
{
    SyncMode syncMode = SyncMode::NoSync;
    QString frequencyText; // internal sync only; empty for the other modes
};

} // namespace App
