/*
 * Fills the profile of a model B instrument with fixed option lists and ranges. The constructor
 * stores the identification values, makes one ProfileEntry from model and firmware, and hands it
 * to each builder. Nothing is read from the instrument here.
 */
#include "plugins/vq5500/profile/VQ5500DataProfile.h"

#include <utility>
#include <vector>

#include "plugins/common/profile/ProfileEntryBuilders.h"

namespace {

SpeedModeItem MakeSpeedMode(const ProfileEntry& entry)
{
    SpeedModeItem item{MakeNamedItem(entry, {"NORMAL", "FAST", "MULTI INTEG-NORMAL", "MANUAL",
                                             "MULTI INTEG-FAST"}),
                       {}};
    const std::vector<std::string> offOneAuto = {"OFF", "ONE", "AUTO"};
    const std::vector<std::string> offOne = {"OFF", "ONE"};
    // The keys 0 to 4 follow the order of the names above: key 3 is MANUAL, the one mode without
    // AUTO, and keys 2 and 4 are the two MULTI INTEG modes.
    item.capabilities = {
        {0, {"", offOneAuto, {}}},
        {1, {"", offOneAuto, {}}},
        {2, {kIntegrationMulti, offOneAuto, {}}},
        {3, {kIntegrationManual, offOne, {}}},
        {4, {kIntegrationMulti, offOneAuto, {}}},
    };
    return item;
}

} // namespace

VQ5500DataProfile::VQ5500DataProfile(std::string modelName, std::string firmware, int variation)
    : model(std::move(modelName)), firmwareVersion(std::move(firmware)), variationCode(variation)
{
    // Uses the members, because the string parameters have already been moved from.
    const ProfileEntry entry{model, firmwareVersion};
    speedMode = MakeSpeedMode(entry);
    integrationTime = MakeIntegrationTimeItem(entry);
    memoryChannel = MakeIntRange(entry, 0, 99);
    userCalibration = MakeUserCalibrationItem(entry, 0.001);
    closeUp = MakeAccessoryChannelItem(entry, kCloseupLensNames);
    ndChannel = MakeAccessoryChannelItem(entry, kNdFilterNames);
    targetColorChannel = MakeIntRange(entry, 1, 20);
    offOneAuto = MakeNamedItem(entry, {"OFF", "ONE", "AUTO"});
    syncMode = MakeSyncModeItem(entry);
    // This lower limit, the user calibration minimum of 0.001 and the baud rates also stand in
    // VQ5500Limits and must agree with it.
    syncSource = MakeSyncFrequencyItem(entry, 20.0);
    wavelength = MakeStepRange(entry, 380.0, 780.0, 1.0);
    angleList = MakeMeasurementAngleItem(entry);
    onOff1 = MakeOffOnItem(entry);
    ndFilter = MakeNdFilterItem(entry);
    displayBacklight = MakeOffOnItem(entry);
    backlightAtMeas = MakeOffOnItem(entry);
    colorSpace = MakeColorSpaceItem(entry);
    colorimetricValueMode = MakeColorimetricValueModeItem(entry);
    observer = MakeObserverItem(entry);
    cmf = MakeNamedItem(entry, {"CIE1931_CIE1964"});
    factoryReset = MakeFactoryResetItem(entry);
    brightnessUnit = MakeBrightnessUnitItem(entry);
    baudRate = MakeIntList(entry, {600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200});
}

// The argument is ignored, so unknown feature numbers also give true.
bool VQ5500DataProfile::IsSupported(int) const
{
    return true;
}
