/*
 * Builds the settings description of one model-A instrument in a single pass: the constructor
 * packs product name and firmware into one ProfileEntry, gives it to a maker function for each
 * setting, and then fills the feature map. The product name shapes entries such as the ND choices
 * and the frequency ranges, while the variation code is read only for the features. Features are
 * switched on first and reduced afterwards, and both named feature queries go through IsSupported.
 */
#include "plugins/vq7700/profile/VQ7700DataProfile.h"

#include <utility>

#include "plugins/common/profile/ProfileEntryBuilders.h"

namespace {

const std::string kDarkEveryMeas = "dark@every meas";
const std::string kIntelligentDark = "INTELLIGENT DARK";
const std::string kIntelligentDarkAuto = "INTELLIGENT DARK with auto dark";

SpeedModeItem MakeSpeedMode(const ProfileEntry& entry)
{
    SpeedModeItem item{MakeNamedItem(entry, {"NORMAL", "FAST", "MULTI INTEG-NORMAL", "MANUAL",
                                             "MULTI INTEG-FAST", "SUPER-FAST1", "SUPER-FAST2"}),
                       {}};
    const std::vector<std::string> allDark = {kDarkEveryMeas, kIntelligentDark,
                                              kIntelligentDarkAuto};
    const std::vector<std::string> everyMeasOnly = {kDarkEveryMeas};
    std::vector<std::string> offOneAuto = {"OFF", "ONE", "AUTO"};
    std::vector<std::string> offOne = {"OFF", "ONE"};
    // On the VQ-7700HX the choices become OFF, ONE, AUTO, TWO and, for mode 3, OFF, ONE, TWO. The
    // names have to be added before the capability rows copy these lists.
    if (entry.model == kModelVQ7700HX) {
        offOneAuto.push_back("TWO");
        offOne.push_back("TWO");
    }
    // The number that opens each row is the mode's position in the name list above, so 3 is MANUAL
    // and the two lists must be kept in step. Row 3 is the one without AUTO; rows 2 and 4 are
    // limited to a dark at every measurement.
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

// Leaves out the multi-integration and manual modes, so positions differ from the speed list:
// SUPER-FAST1 is third here and sixth there.
ProfileNameList MakePreMeasurement(const ProfileEntry& entry)
{
    ProfileNameList list;
    // Assigns just the base part, product name and firmware, and leaves the names untouched.
    static_cast<ProfileEntry&>(list) = entry;
    list.names = {"NORMAL", "FAST", "SUPER-FAST1", "SUPER-FAST2"};
    return list;
}

// The filter drops code 3 (TWO) for every product but the VQ-7700HX, in step with the names
// MakeSpeedMode adds.
ProfileItem MakeBuiltinNDMode(const ProfileEntry& entry)
{
    const bool hx = entry.model == kModelVQ7700HX;
    return ProfileItem::FromTable(entry, {{0, "OFF"}, {1, "ONE"}, {2, "AUTO"}, {3, "TWO"}},
                                  [hx](int code) { return code != 3 || hx; });
}

// Vertical-sync signal and emission frequency; neither exists on the VQ-5500Max.
ProfileRealRange MakeFrequencyRange(const ProfileEntry& entry)
{
    ProfileRealRange range;
    static_cast<ProfileEntry&>(range) = entry;
    range.applicable = entry.model != kModelVQ5500Max;
    // On a VQ-5500Max the bounds keep their initial values, so applicable has to be tested before
    // min and max are read.
    if (range.applicable) {
        range.min = 10.0;
        range.max = 200.0;
    }
    return range;
}

ProfileItem MakeOptionalAccessories(const ProfileEntry& entry)
{
    ProfileItem::NameTable table = {{0, "OFF"}, {1, "Illuminance"}, {2, "Wide Converter"}};
    // Codes 0 to 2 are taken, so aperture 1 gets code 3 and aperture 12 gets code 14.
    for (int aperture = 1; aperture <= 12; ++aperture)
        table.emplace_back(aperture + 2, "Pupil Aperture " + std::to_string(aperture));
    // The wide converter is named but not offered.
    return ProfileItem::FromTable(entry, table, [](int code) { return code != 2; });
}

} // namespace

VQ7700DataProfile::VQ7700DataProfile(std::string modelName, std::string firmware, int variation)
    : model(std::move(modelName)), firmwareVersion(std::move(firmware)), variationCode(variation)
{
    // Built from the members, because the parameters were moved from in the initialiser list and
    // may no longer hold the text.
    const ProfileEntry entry{model, firmwareVersion};
    speedMode = MakeSpeedMode(entry);
    integrationTime = MakeIntegrationTimeItem(entry);
    memoryChannel = MakeIntRange(entry, 0, 99);
    userCalibrationChannel = MakeUserCalibrationItem(entry, 0.0);
    closeUpChannel = MakeAccessoryChannelItem(entry, kCloseupLensNames);
    ndFilterChannel = MakeAccessoryChannelItem(entry, kNdFilterNames);
    targetColorChannel = MakeIntRange(entry, 1, 20);
    preMeasurement = MakePreMeasurement(entry);
    builtinNDMode = MakeBuiltinNDMode(entry);
    syncMode = MakeSyncModeItem(entry);
    syncFrequency = MakeSyncFrequencyItem(entry, 0.5);
    verticalSyncSignal = MakeFrequencyRange(entry);
    emissionFrequency = MakeFrequencyRange(entry);
    externalVoltage = MakeStepRange(entry, 0.8, 5.0, 0.1);
    wavelength = MakeStepRange(entry, 380.0, 780.0, 1.0);
    frameMode = ProfileItem::FromTable(entry, {{0, "DOUBLE_FRAME"}, {1, "SINGLE_FRAME"}});
    darklessMode = ProfileItem::FromTable(
        entry, {{0, kDarkEveryMeas}, {1, kIntelligentDark}, {2, kIntelligentDarkAuto}});
    measurementAngle = MakeMeasurementAngleItem(entry);
    closeupLens = MakeOffOnItem(entry);
    ndFilter = MakeNdFilterItem(entry);
    optionalAccessories = MakeOptionalAccessories(entry);
    displayBacklight = MakeOffOnItem(entry);
    displayBacklightAtMeas = MakeOffOnItem(entry);
    displayBrightnessMode = ProfileItem::FromTable(entry, {{0, "Dark"}, {1, "Bright"}});
    colorSpaceMode = MakeColorSpaceItem(entry);
    colorimetricValueMode = MakeColorimetricValueModeItem(entry);
    displayNumberFormat = ProfileItem::FromTable(entry, {{0, "Normal"}, {1, "Exponential"}});
    observer = MakeObserverItem(entry);
    cmf = ProfileItem::FromTable(entry, {{0, "CIE1931_CIE1964"}, {1, "CIE170"}});
    minusValue = ProfileItem::FromTable(entry, {{0, "CHANGE TO ZERO"}, {1, "NO PROCESS"}});
    calibrationReminding = MakeOffOnItem(entry);
    finderShutter = ProfileItem::FromTable(entry, {{0, "Open"}, {1, "Close"}});
    dateFormat =
        ProfileItem::FromTable(entry, {{0, "YYYY/MM/DD"}, {1, "MM/DD/YYYY"}, {2, "DD/MM/YYYY"}});
    year = MakeIntRange(entry, 2000, 2099);
    init = MakeFactoryResetItem(entry);
    brightnessUnit = MakeBrightnessUnitItem(entry);
    rs232cBaudrate = MakeIntList(
        entry, {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600});
    rsPowerSupply = MakeOffOnItem(entry);
    displayDataInRemoteMode = MakeOffOnItem(entry);

    // Relies on the feature constants being consecutive integers: each number between the two ends
    // is switched on, and a number outside them counts as not supported.
    for (int feature = kFeatureVerticalSyncSignalDetection;
         feature <= kFeatureBacklightBrightnessMode; ++feature)
        supportedFeatures[feature] = true;

    // The first match wins, so a VQ-7700 with variation code 100 loses four features, not one. A
    // VQ-7700HX with a code other than 100 or 200 keeps the whole set.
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
    // Uses find because operator[] would insert a missing number and cannot be called on a const
    // map.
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
