#include "plugins/vq7700/profile/VQ7700DataProfile.h"

#include <memory>
#include <utility>

namespace {

const std::vector<std::string> kMeasurementAngleNames = {"1 Degree", "0.2 Degree", "0.1 Degree"};
const std::string kDarkEveryMeas = "dark@every meas";
const std::string kIntelligentDark = "INTELLIGENT DARK";
const std::string kIntelligentDarkAuto = "INTELLIGENT DARK with auto dark";
const std::string kIntegrationMulti = "MULTI";
const std::string kIntegrationManual = "MANUAL";
const std::string kSourceInternal = "Internal";
const std::string kSourceExternal = "External";

ProfileItem MakeOffOnItem(const ProfileEntry& entry)
{
    return ProfileItem::FromTable(entry, {{0, "OFF"}, {1, "ON"}});
}

SpeedModeItem MakeSpeedMode(const ProfileEntry& entry)
{
    SpeedModeItem item{ProfileItem::FromTable(entry, {{0, "NORMAL"},
                                                      {1, "FAST"},
                                                      {2, "MULTI INTEG-NORMAL"},
                                                      {3, "MANUAL"},
                                                      {4, "MULTI INTEG-FAST"},
                                                      {5, "SUPER-FAST1"},
                                                      {6, "SUPER-FAST2"}}),
                       {}};
    const std::vector<std::string> allDark = {kDarkEveryMeas, kIntelligentDark,
                                              kIntelligentDarkAuto};
    const std::vector<std::string> everyMeasOnly = {kDarkEveryMeas};
    std::vector<std::string> offOneAuto = {"OFF", "ONE", "AUTO"};
    std::vector<std::string> offOne = {"OFF", "ONE"};
    if (entry.model == kModelVQ7700HX) {
        offOneAuto.push_back("TWO");
        offOne.push_back("TWO");
    }
    item.capabilities = {
        {0, {"", offOneAuto, allDark}},
        {1, {"", offOneAuto, allDark}},
        {2, {kIntegrationMulti, offOneAuto, everyMeasOnly}},
        {3, {kIntegrationManual, offOne, allDark}},
        {4, {kIntegrationMulti, offOneAuto, everyMeasOnly}},
        {5, {"", offOneAuto, allDark}},
        {6, {"", offOneAuto, allDark}},
    };
    return item;
}

IntegrationTimeItem MakeIntegrationTime(const ProfileEntry& entry)
{
    IntegrationTimeItem item;
    static_cast<ProfileEntry&>(item) = entry;
    item.names = {{0, kIntegrationMulti}, {1, kIntegrationManual}};
    item.ranges = {{"sec", 16, 1, 0}, {"usec", 120000000, 5000, 1}};
    return item;
}

ProfileIntRange MakeIntRange(const ProfileEntry& entry, int min, int max)
{
    ProfileIntRange range;
    static_cast<ProfileEntry&>(range) = entry;
    range.min = min;
    range.max = max;
    return range;
}

UserCalibrationItem MakeUserCalibrationChannel(const ProfileEntry& entry)
{
    UserCalibrationItem item;
    static_cast<ProfileEntry&>(item) = entry;
    item.channelMin = 0;
    item.channelMax = 10;
    item.levelMin = 0.0;
    item.levelMax = 1000.0;
    item.waveMin = -2.0;
    item.waveMax = 2.0;
    item.calibTypes = std::make_shared<CalibTypeProfile>(
        ProfileItem::FromTable(entry, {{0, "Wavelength"}, {1, "Level"}}));
    return item;
}

AccessoryChannelItem MakeAccessoryChannel(const ProfileEntry& entry,
                                          std::vector<std::string> options)
{
    AccessoryChannelItem item;
    static_cast<ProfileEntry&>(item) = entry;
    item.coefficientMin = 0.0;
    item.coefficientMax = 1.0;
    item.measurementAngles = kMeasurementAngleNames;
    item.options = std::move(options);
    return item;
}

ProfileNameList MakePreMeasurement(const ProfileEntry& entry)
{
    ProfileNameList list;
    static_cast<ProfileEntry&>(list) = entry;
    list.names = {"NORMAL", "FAST", "SUPER-FAST1", "SUPER-FAST2"};
    return list;
}

ProfileItem MakeBuiltinNDMode(const ProfileEntry& entry)
{
    const bool hx = entry.model == kModelVQ7700HX;
    return ProfileItem::FromTable(entry, {{0, "OFF"}, {1, "ONE"}, {2, "AUTO"}, {3, "TWO"}},
                                  [hx](int code) { return code != 3 || hx; });
}

SyncModeItem MakeSyncMode(const ProfileEntry& entry)
{
    SyncModeItem item{
        ProfileItem::FromTable(entry, {{0, "NO SYNC"}, {1, "INT SYNC"}, {2, "EXT SYNC"}}), {}};
    item.sources = {{1, kSourceInternal}, {2, kSourceExternal}};
    return item;
}

SyncFrequencyItem MakeSyncFrequency(const ProfileEntry& entry)
{
    SyncFrequencyItem item;
    static_cast<ProfileEntry&>(item) = entry;
    item.names = {{0, kSourceInternal}, {1, kSourceExternal}};
    item.ranges = {{0.01, 200.0, 0.5, 0}, {0.01, 200.0, 0.5, 1}};
    return item;
}

// Vertical-sync signal and emission frequency; neither exists on the VQ-5500Max.
ProfileRealRange MakeFrequencyRange(const ProfileEntry& entry)
{
    ProfileRealRange range;
    static_cast<ProfileEntry&>(range) = entry;
    range.applicable = entry.model != kModelVQ5500Max;
    if (range.applicable) {
        range.min = 10.0;
        range.max = 200.0;
    }
    return range;
}

ProfileStepRange MakeStepRange(const ProfileEntry& entry, double min, double max, double pitch)
{
    ProfileStepRange range;
    static_cast<ProfileEntry&>(range) = entry;
    range.min = min;
    range.max = max;
    range.pitch = pitch;
    return range;
}

ProfileItem MakeOptionalAccessories(const ProfileEntry& entry)
{
    ProfileItem::NameTable table = {{0, "OFF"}, {1, "Illuminance"}, {2, "Wide Converter"}};
    for (int aperture = 1; aperture <= 12; ++aperture)
        table.emplace_back(aperture + 2, "Pupil Aperture " + std::to_string(aperture));
    // The wide converter is named but not offered.
    return ProfileItem::FromTable(entry, table, [](int code) { return code != 2; });
}

ProfileIntList MakeRs232cBaudrate(const ProfileEntry& entry)
{
    ProfileIntList list;
    static_cast<ProfileEntry&>(list) = entry;
    list.values = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    return list;
}

} // namespace

VQ7700DataProfile::VQ7700DataProfile(std::string modelName, std::string firmware, int variation)
    : model(std::move(modelName)), firmwareVersion(std::move(firmware)), variationCode(variation)
{
    const ProfileEntry entry{model, firmwareVersion};
    speedMode = MakeSpeedMode(entry);
    integrationTime = MakeIntegrationTime(entry);
    memoryChannel = MakeIntRange(entry, 0, 99);
    userCalibrationChannel = MakeUserCalibrationChannel(entry);
    closeUpChannel = MakeAccessoryChannel(entry, {"OFF", "ON"});
    ndFilterChannel = MakeAccessoryChannel(entry, {"OFF", "EXT-ND 10", "EXT-ND 100"});
    targetColorChannel = MakeIntRange(entry, 1, 20);
    preMeasurement = MakePreMeasurement(entry);
    builtinNDMode = MakeBuiltinNDMode(entry);
    syncMode = MakeSyncMode(entry);
    syncFrequency = MakeSyncFrequency(entry);
    verticalSyncSignal = MakeFrequencyRange(entry);
    emissionFrequency = MakeFrequencyRange(entry);
    externalVoltage = MakeStepRange(entry, 0.8, 5.0, 0.1);
    wavelength = MakeStepRange(entry, 380.0, 780.0, 1.0);
    frameMode = ProfileItem::FromTable(entry, {{0, "DOUBLE_FRAME"}, {1, "SINGLE_FRAME"}});
    darklessMode = ProfileItem::FromTable(
        entry, {{0, kDarkEveryMeas}, {1, kIntelligentDark}, {2, kIntelligentDarkAuto}});
    measurementAngle = ProfileItem::FromTable(
        entry, {{0, kMeasurementAngleNames[0]}, {1, kMeasurementAngleNames[1]},
                {2, kMeasurementAngleNames[2]}});
    closeupLens = MakeOffOnItem(entry);
    ndFilter = ProfileItem::FromTable(entry, {{0, "OFF"}, {1, "EXT-ND 10"}, {2, "EXT-ND 100"}});
    optionalAccessories = MakeOptionalAccessories(entry);
    displayBacklight = MakeOffOnItem(entry);
    displayBacklightAtMeas = MakeOffOnItem(entry);
    displayBrightnessMode = ProfileItem::FromTable(entry, {{0, "Dark"}, {1, "Bright"}});
    colorSpaceMode = ProfileItem::FromTable(entry, {{0, "Lv,x,y"},
                                                    {1, "u'v'"},
                                                    {2, "Tcp,duv"},
                                                    {3, "XYZ"},
                                                    {4, "\xCE\xBB" "d,Pe"},
                                                    {5, "Spectrum"}});
    colorimetricValueMode = ProfileItem::FromTable(entry, {{0, "Absolute"}, {1, "Difference"}});
    displayNumberFormat = ProfileItem::FromTable(entry, {{0, "Normal"}, {1, "Exponential"}});
    observer = ProfileItem::FromTable(entry, {{0, "2 Degree"}, {1, "10 Degree"}});
    cmf = ProfileItem::FromTable(entry, {{0, "CIE1931_CIE1964"}, {1, "CIE170"}});
    minusValue = ProfileItem::FromTable(entry, {{0, "CHANGE TO ZERO"}, {1, "NO PROCESS"}});
    calibrationReminding = MakeOffOnItem(entry);
    finderShutter = ProfileItem::FromTable(entry, {{0, "Open"}, {1, "Close"}});
    dateFormat =
        ProfileItem::FromTable(entry, {{0, "YYYY/MM/DD"}, {1, "MM/DD/YYYY"}, {2, "DD/MM/YYYY"}});
    year = MakeIntRange(entry, 2000, 2099);
    init = ProfileItem::FromTable(entry, {{0, "Data and Settings"}, {1, "Data"}, {2, "Settings"}});
    brightnessUnit = ProfileItem::FromTable(entry, {{0, "fL"}, {1, "cd/m2"}});
    rs232cBaudrate = MakeRs232cBaudrate(entry);
    rsPowerSupply = MakeOffOnItem(entry);
    displayDataInRemoteMode = MakeOffOnItem(entry);

    for (int feature = kFeatureVerticalSyncSignalDetection;
         feature <= kFeatureBacklightBrightnessMode; ++feature)
        supportedFeatures[feature] = true;

    if (model == kModelVQ5500Max || variationCode == kVariationCode100) {
        for (int feature : {kFeatureVerticalSyncSignalDetection, kFeatureSyncFrequencyScan,
                            kFeatureMeasurementAngleControl, kFeaturePreMeasurementMode3})
            supportedFeatures[feature] = false;
    } else if (model == kModelVQ7700SR || model == kModelVQ7700 ||
               variationCode == kVariationCode200) {
        supportedFeatures[kFeaturePreMeasurementMode3] = false;
    }
}

bool VQ7700DataProfile::IsSupported(int feature) const
{
    const auto it = supportedFeatures.find(feature);
    return it != supportedFeatures.end() && it->second;
}

bool VQ7700DataProfile::IsMeasurementAngleControlSupported() const
{
    return IsSupported(kFeatureMeasurementAngleControl);
}

bool VQ7700DataProfile::IsMeasureButtonDetectionSupported() const
{
    return IsSupported(kFeatureMeasureButtonDetection);
}
