/*
 * Keeps one value per setting, filled in by the constructor and only read afterwards. The getters
 * return copies, so a caller can neither alter the profile nor be left with a reference into a
 * destroyed one. VQ7700DataProfileWriter reads them to build the profile document. The feature
 * queries answer from a separate map, which depends on the product name and the variation code.
 */
#pragma once

#include <map>
#include <string>

#include "plugins/common/profile/IDataProfile.h"
#include "plugins/common/profile/ProfileEntries.h"

// Product names the model-A profile knows; comparisons are exact.
inline const std::string kModelVQ7700 = "VQ-7700";
// Has no vertical-sync or emission frequency range, and four optional features are switched off
// for it.
inline const std::string kModelVQ5500Max = "VQ-5500Max";
// The one product that is offered TWO as a built-in ND choice.
inline const std::string kModelVQ7700HX = "VQ-7700HX";
// Handled like kModelVQ7700 in the feature map: unless the variation code is 100, it loses just
// pre-measurement mode 3.
inline const std::string kModelVQ7700SR = "VQ-7700SR";

// What a connected model-A instrument offers: one entry per setting, built from its product
// name, and the optional features the device may use. Immutable once built.
class VQ7700DataProfile : public IDataProfile {
public:
    // Takes the strings by value and moves them into the members. The product name is not checked
    // here; an unknown one matches none of the comparisons and gets the general entries.
    VQ7700DataProfile(std::string model, std::string firmwareVersion, int variationCode);

    // False for a number the map does not hold, so an unknown feature and one switched off look
    // the same to the caller.
    bool IsSupported(int feature) const override;
    // False for a VQ-5500Max and for variation code 100; the writer puts the answer into the
    // document.
    bool IsMeasurementAngleControlSupported() const;
    // Neither a product name nor a variation code switches this feature off.
    bool IsMeasureButtonDetectionSupported() const;

    std::string GetModel() const { return model; }
    std::string GetFirmwareVersion() const { return firmwareVersion; }
    int GetVariationCode() const { return variationCode; }
    // The writer makes this the first node of the document, ahead of the entries.
    std::string GetInstrumentType() const { return instrumentType; }

    SpeedModeItem GetSpeedModeItem() const { return speedMode; }
    IntegrationTimeItem GetIntegrationTimeItem() const { return integrationTime; }
    ProfileIntRange GetMemoryChannelRange() const { return memoryChannel; }
    UserCalibrationItem GetUserCalibrationChannelItem() const { return userCalibrationChannel; }
    AccessoryChannelItem GetCloseupChannelItem() const { return closeUpChannel; }
    AccessoryChannelItem GetNdFilterChannelItem() const { return ndFilterChannel; }
    ProfileIntRange GetTargetColorChannelRange() const { return targetColorChannel; }
    ProfileNameList GetPreMeasurementItem() const { return preMeasurement; }
    ProfileItem GetBuiltinNDModeItem() const { return builtinNDMode; }
    SyncModeItem GetSyncModeItem() const { return syncMode; }
    SyncFrequencyItem GetSyncFrequencyItem() const { return syncFrequency; }
    ProfileRealRange GetVerticalSyncSignalRange() const { return verticalSyncSignal; }
    ProfileRealRange GetEmissionFrequencyRange() const { return emissionFrequency; }
    ProfileStepRange GetExternalVoltageRange() const { return externalVoltage; }
    ProfileStepRange GetWavelengthRange() const { return wavelength; }
    ProfileItem GetFrameModeItem() const { return frameMode; }
    ProfileItem GetDarklessModeItem() const { return darklessMode; }
    ProfileItem GetMeasurementAngleItem() const { return measurementAngle; }
    ProfileItem GetCloseupLensItem() const { return closeupLens; }
    ProfileItem GetNdFilterItem() const { return ndFilter; }
    ProfileItem GetOptionalAccessoriesItem() const { return optionalAccessories; }
    ProfileItem GetDisplayBacklightItem() const { return displayBacklight; }
    ProfileItem GetDisplayBacklightAtMeasItem() const { return displayBacklightAtMeas; }
    ProfileItem GetDisplayBrightnessModeItem() const { return displayBrightnessMode; }
    ProfileItem GetColorSpaceModeItem() const { return colorSpaceMode; }
    ProfileItem GetColorimetricValueModeItem() const { return colorimetricValueMode; }
    ProfileItem GetDisplayNumberFormatItem() const { return displayNumberFormat; }
    ProfileItem GetObserverItem() const { return observer; }
    ProfileItem GetCmfItem() const { return cmf; }
    ProfileItem GetMinusValueItem() const { return minusValue; }
    ProfileItem GetCalibrationRemindingItem() const { return calibrationReminding; }
    ProfileItem GetFinderShutterItem() const { return finderShutter; }
    ProfileItem GetDateFormatItem() const { return dateFormat; }
    ProfileIntRange GetYearRange() const { return year; }
    ProfileItem GetInitItem() const { return init; }
    ProfileItem GetBrightnessUnitItem() const { return brightnessUnit; }
    ProfileIntList GetRs232cBaudrateItem() const { return rs232cBaudrate; }
    ProfileItem GetRsPowerSupplyItem() const { return rsPowerSupply; }
    ProfileItem GetDisplayDataInRemoteModeItem() const { return displayDataInRemoteMode; }

private:
    // Set in the initialiser list, before the constructor body builds the entries below from the
    // product name and firmware.
    std::string model;
    std::string firmwareVersion;
    int variationCode;

    // The entries are default-constructed and then assigned one by one in the constructor body. A
    // setting added here also needs its assignment there, and a line in the writer's BuildTree if
    // it is to appear in the document.
    SpeedModeItem speedMode;
    IntegrationTimeItem integrationTime;
    ProfileIntRange memoryChannel;
    UserCalibrationItem userCalibrationChannel;
    AccessoryChannelItem closeUpChannel;
    AccessoryChannelItem ndFilterChannel;
    ProfileIntRange targetColorChannel;
    ProfileNameList preMeasurement;
    ProfileItem builtinNDMode;
    SyncModeItem syncMode;
    SyncFrequencyItem syncFrequency;
    // This and emissionFrequency come from the same maker function; on a VQ-5500Max both are
    // marked as not applicable.
    ProfileRealRange verticalSyncSignal;
    ProfileRealRange emissionFrequency;
    ProfileStepRange externalVoltage;
    ProfileStepRange wavelength;
    ProfileItem frameMode;
    ProfileItem darklessMode;
    ProfileItem measurementAngle;
    ProfileItem closeupLens;
    ProfileItem ndFilter;
    ProfileItem optionalAccessories;
    ProfileItem displayBacklight;
    ProfileItem displayBacklightAtMeas;
    ProfileItem displayBrightnessMode;
    ProfileItem colorSpaceMode;
    ProfileItem colorimetricValueMode;
    ProfileItem displayNumberFormat;
    ProfileItem observer;
    ProfileItem cmf;
    ProfileItem minusValue;
    ProfileItem calibrationReminding;
    ProfileItem finderShutter;
    ProfileItem dateFormat;
    ProfileIntRange year;
    ProfileItem init;
    ProfileItem brightnessUnit;
    ProfileIntList rs232cBaudrate;
    ProfileItem rsPowerSupply;
    ProfileItem displayDataInRemoteMode;

    // Maps a feature number to on or off; a missing number reads as off.
    std::map<int, bool> supportedFeatures;

    // Not a constructor argument, since it is the same for each model-A product.
    std::string instrumentType = kInstrumentTypeSpectroradiometer;
    // These codes act whatever the product name is: 100 removes four features, 200 removes
    // pre-measurement mode 3.
    static constexpr int kVariationCode100 = 100;
    static constexpr int kVariationCode200 = 200;
};
