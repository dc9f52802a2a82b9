/*
 * Holds the identification values and setting entries of a model B instrument and hands them out
 * by value. The constructor fills them all, and VQ5500DataProfileWriter then reads them through
 * the getters to build the data-profile document. A new setting needs a field, a line in the
 * constructor, a getter and a line in the writer's BuildTree, or it does not reach the document.
 */
#pragma once

#include <string>

#include "plugins/common/profile/IDataProfile.h"
#include "plugins/common/profile/ProfileEntries.h"

// What a connected model-B instrument offers: one entry per setting. Every model-B instrument
// gets the same entries; only the three identification values differ. Immutable once built.
class VQ5500DataProfile : public IDataProfile {
public:
    // Model and firmware also go into every setting entry, while the variation code is only
    // stored.
    VQ5500DataProfile(std::string model, std::string firmwareVersion, int variationCode);

    // Model B has every optional feature it knows of.
    bool IsSupported(int feature) const override;

    std::string GetModel() const { return model; }
    std::string GetFirmwareVersion() const { return firmwareVersion; }
    int GetVariationCode() const { return variationCode; }
    std::string GetInstrumentType() const { return instrumentType; }

    SpeedModeItem GetSpeedModeItem() const { return speedMode; }
    IntegrationTimeItem GetIntegrationTimeItem() const { return integrationTime; }
    ProfileIntRange GetMemoryChannelItem() const { return memoryChannel; }
    UserCalibrationItem GetUserCalibrationItem() const { return userCalibration; }
    AccessoryChannelItem GetCloseUpItem() const { return closeUp; }
    AccessoryChannelItem GetNdChannelItem() const { return ndChannel; }
    ProfileIntRange GetTargetColorChannelItem() const { return targetColorChannel; }
    // Written to the document as the built-in ND mode.
    ProfileItem GetOffOneAutoItem() const { return offOneAuto; }
    SyncModeItem GetSyncModeItem() const { return syncMode; }
    SyncFrequencyItem GetSyncSourceItem() const { return syncSource; }
    ProfileStepRange GetWavelengthItem() const { return wavelength; }
    ProfileItem GetAngleListItem() const { return angleList; }
    // Written to the document as the close-up lens option.
    ProfileItem GetOnOffItem1() const { return onOff1; }
    ProfileItem GetNdFilterItem() const { return ndFilter; }
    // The writer joins this item and the backlight-at-measurement item into one display backlight
    // entry.
    ProfileItem GetDisplayBacklightItem() const { return displayBacklight; }
    ProfileItem GetBacklightAtMeasItem() const { return backlightAtMeas; }
    ProfileItem GetColorSpaceItem() const { return colorSpace; }
    ProfileItem GetObserverItem() const { return observer; }
    ProfileItem GetCmfItem() const { return cmf; }
    ProfileItem GetFactoryResetItem() const { return factoryReset; }
    ProfileItem GetBrightnessUnitItem() const { return brightnessUnit; }
    ProfileIntList GetBaudRateItem() const { return baudRate; }

private:
    std::string model;
    std::string firmwareVersion;
    int variationCode;

    // The items from here on are default-constructed and then assigned in the constructor body, so
    // their types must allow both.
    SpeedModeItem speedMode;
    IntegrationTimeItem integrationTime;
    // Channels 0 to 99.
    ProfileIntRange memoryChannel;
    UserCalibrationItem userCalibration;
    AccessoryChannelItem closeUp;
    AccessoryChannelItem ndChannel;
    // Channels 1 to 20; unlike the memory channels, these do not start at 0.
    ProfileIntRange targetColorChannel;
    ProfileItem offOneAuto;
    SyncModeItem syncMode;
    SyncFrequencyItem syncSource;
    // 380 to 780 nm in steps of 1 nm, which makes 401 points and matches
    // VQ5500DeviceQuery::kSpectrumPoints.
    ProfileStepRange wavelength;
    ProfileItem angleList;
    ProfileItem onOff1;
    ProfileItem ndFilter;
    ProfileItem displayBacklight;
    ProfileItem backlightAtMeas;
    ProfileItem colorSpace;
    // Built like the others but offered to nobody: the instrument has no setting for it.
    ProfileItem colorimetricValueMode;
    ProfileItem observer;
    ProfileItem cmf;
    ProfileItem factoryReset;
    ProfileItem brightnessUnit;
    ProfileIntList baudRate;

    // The same for every profile; the writer starts the document with it.
    std::string instrumentType = kInstrumentTypeSpectroradiometer;
};
