#pragma once

// The program's record of one instrument and the instrument's parsed data profile.

#include "plugins/vqx/VQXInterfaces.h"
#include "plugins/vqx/VQXRecords.h"

#include <QString>

#include <memory>
#include <vector>

namespace App {

// Every item of the data profile carries `supported`: the profile held the section and it was read
// completely. An item whose section is missing or malformed keeps its defaults with `supported`
// false. -1 and -1.0 stand for a value the instrument does not give.

struct ProfileText
{
    bool supported = false;
    QString value;
};

struct ProfileInt
{
    bool supported = false;
    int value = 0;
};

// One choice as the profile lists it: the instrument's name and the number the program uses.
struct ProfileOption
{
    QString name;
    int id = 0;
};

struct ProfileOptionList
{
    bool supported = false;
    std::vector<ProfileOption> options; // in the profile's order
};

struct ProfileIntRange
{
    bool supported = false;
    int min = -1;
    int max = -1;
};

// A bound or pitch of -1.0 was not given. A range read from an interval text takes the two flags
// from its brackets ("[" "]" included, "(" ")" excluded); one read from keys keeps both true.
struct IntervalRange
{
    double min = -1.0;
    double max = -1.0;
    double pitch = -1.0;
    bool isMinIncluded = true;
    bool isMaxIncluded = true;
};

struct ProfileRange
{
    bool supported = false;
    IntervalRange range;
};

struct IntegrationTimeRange
{
    int min = -1;
    int max = -1;
    QString unit;
};

struct SpeedModeOption
{
    QString name;
    int id = 0;
    QString integrationTime;             // "capability"/"integrationTime"
    std::vector<QString> builtinNDModes; // names allowed with this speed mode
    std::vector<QString> darklessModes;  // names allowed with this speed mode
};

struct SyncModeOption
{
    QString name;
    int id = 0;
    QString syncFrequency; // "capability"/"syncFrequency"
};

struct UserCalibrationChannelInfo
{
    bool supported = false;
    int channelMin = -1;
    int channelMax = -1;
    IntervalRange level; // allowed level coefficients
    IntervalRange wave;  // allowed wavelength-shift coefficients
    std::vector<ProfileOption> types;
};

struct CoefficientChannelInfo
{
    bool supported = false;
    IntervalRange coefficientRange;
    std::vector<QString> measurementAngles;
    std::vector<QString> options; // the close-up lenses or ND filters that can be calibrated
};

struct ChannelInfo
{
    ProfileIntRange memoryChannel;
    UserCalibrationChannelInfo userCalibrationChannel;
    CoefficientChannelInfo closeUp;
    CoefficientChannelInfo ndFilter;
    ProfileIntRange targetColorChannel;
};

struct ProfilePreMeasurement
{
    bool supported = false;
    std::vector<QString> capabilities;
};

struct ProfileSpeedModes
{
    bool supported = false;
    std::vector<SpeedModeOption> options;
};

struct ProfileSyncModes
{
    bool supported = false;
    std::vector<SyncModeOption> options;
};

struct ProfileSyncFrequency
{
    bool supported = false;
    IntervalRange internal; // Hz
    IntervalRange external; // Hz
};

struct ProfileIntegrationTime
{
    bool supported = false;
    IntegrationTimeRange manual;
    IntegrationTimeRange multi;
};

struct ProfileBaudRates
{
    bool supported = false;
    std::vector<int> values; // in the profile's order
};

// Features of the instrument; this item has no `supported` flag.
struct SupportedFeatures
{
    bool volatileMemory = false;
    bool measurementAngleControlling = false;
    bool keyMeasurementPressedDetection = false;
    bool extSyncFrequencyScan = false;
};

// The instrument's capabilities as parsed from the plug-in's data profile.
struct DataProfile
{
    ProfileText type;
    ProfileText model;
    ProfileText firmwareVersion;
    ProfileInt variationCode;
    ChannelInfo channelInfo;
    ProfilePreMeasurement preMeasurement;
    ProfileSpeedModes speedMode;
    ProfileSyncModes syncMode;
    ProfileSyncFrequency syncFrequency;
    ProfileIntegrationTime integrationTime;
    ProfileOptionList builtinNDMode;
    ProfileOptionList closeupLens;
    ProfileOptionList ndFilter;
    ProfileOptionList colorimetricValueMode;
    ProfileOptionList observer;
    ProfileOptionList init;
    ProfileOptionList brightnessUnit;
    ProfileRange verticalSyncSignal; // min and max only
    ProfileRange emissionFrequency;  // min and max only
    ProfileRange externalVoltage;
    ProfileOptionList frameMode;
    ProfileOptionList darklessMode;
    ProfileOptionList measurementAngle;
    ProfileOptionList optionalAccessories;
    ProfileOptionList displayBacklight;
    ProfileOptionList displayBacklightAtMeas;
    ProfileOptionList displayBrightnessMode;
    ProfileOptionList colorSpaceMode;
    ProfileOptionList minusValue;
    ProfileOptionList calibrationReminding;
    ProfileOptionList finderShutter;
    ProfileOptionList dateFormat;
    ProfileIntRange year;
    ProfileOptionList rsPowerSupply;
    ProfileBaudRates rs232cBaudrate;
    ProfileRange wavelength; // nm
    ProfileOptionList cmf;
    ProfileOptionList displayNumberFormat;
    ProfileOptionList displayDataInRemoteMode;
    SupportedFeatures supportedFeatures;
};

// One user-calibration channel: its number and ID.
struct UserCalChInfo
{
    int channelNo = 0;
    QString id;
};

// One instrument as found by a plug-in. Copies share `sensor` and `deviceHandle`.
struct DeviceInfo
{
    VQX::DeviceInfo description;
    std::vector<UserCalChInfo> userCalChannels;
    int luminanceUnit = 0;          // LuminanceUnit; discovery sets 1
    bool isIlluminanceMode = false; // spectral irradiance rather than radiance
    bool volatileMemory = false;    // copy of dataProfile.supportedFeatures.volatileMemory
    std::shared_ptr<VQX::ISensor> sensor;
    std::shared_ptr<int> deviceHandle; // set on connection
    DataProfile dataProfile;
};

// One instrument is told from another by its model and serial number: two models may carry the
// same serial number.
inline bool SameInstrument(const DeviceInfo& a, const DeviceInfo& b)
{
    return a.description.serialNumber == b.description.serialNumber
           && a.description.productName == b.description.productName;
}

// Whether `list` holds `device` itself.
inline bool IsListed(const std::vector<DeviceInfo>& list, const DeviceInfo& device)
{
    for (const DeviceInfo& entry : list)
        if (SameInstrument(entry, device))
            return true;
    return false;
}

} // namespace App
