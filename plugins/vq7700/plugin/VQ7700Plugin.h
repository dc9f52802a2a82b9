#pragma once

#include "plugins/common/plugin/PluginFacade.h"
#include "plugins/vq7700/plugin/VQ7700PluginCore.h"
#include "plugins/vqx/VQX.h"

#include <memory>
#include <string>
#include <vector>

// The interfaces of the model-A plug-in object after its root, in the order of its bases.
#define VQ7700_PLUGIN_INTERFACES(X) \
    X(IPluginInfo) \
    X(IDiscovery) \
    X(IConnection) \
    X(ISetRemoteMode) \
    X(IGetRemoteMode) \
    X(IInstrumentInfo) \
    X(IFinderShutter) \
    X(IDisplayOnRemoteMode) \
    X(IHardwareMeasureButtonPressedState) \
    X(IMeasurement) \
    X(IMeasurementCompletionCallback) \
    X(IColorData) \
    X(IHardwareMeasure) \
    X(IDarkMeasure) \
    X(IPreliminaryMeasure) \
    X(IMeasurementSpeed) \
    X(ISyncMode) \
    X(IGetMeasurementAngle) \
    X(ISetMeasurementAngle) \
    X(IBrightnessUnit) \
    X(IDarklessMode) \
    X(IExtInputVoltage) \
    X(IExtSyncFrequency) \
    X(IScanSyncFrequency) \
    X(IVerticalSyncSignal) \
    X(IFrameMode) \
    X(IColorSpaceMode) \
    X(IRs232BaudRate) \
    X(IObserverMode) \
    X(IDisplayMode) \
    X(IFactorySetting) \
    X(IBackLight) \
    X(IBackLightBrightness) \
    X(IPeriodicCalibration) \
    X(IDateFormat) \
    X(IDisplayFormat) \
    X(IIsoColor) \
    X(INegativeValue) \
    X(IWhitePoint) \
    X(IPowerOnDateTime) \
    X(IPowerSupplyRsTerminal) \
    X(IRsBluetoothConversionAdapter) \
    X(IUserCalibrationChannel) \
    X(IUserCalibration) \
    X(IUserCalibrationSpectralData) \
    X(ICloseupLens) \
    X(ICloseupLensCalibration) \
    X(ICloseupLensCalibrationId) \
    X(ICloseupLensCalibrationDate) \
    X(IDeleteCloseupLensCalibrationData) \
    X(IExternalNdFilter) \
    X(IExternalNdFilterCalibration) \
    X(IExternalNdFilterCalibrationId) \
    X(IExternalNdFilterCalibrationDate) \
    X(IDeleteExternalNdFilterCalibrationData) \
    X(IOptionalAccessory) \
    X(IOptionalAccessoryCalibration) \
    X(IOptionalAccessoryCalibrationId) \
    X(IOptionalAccessoryCalibrationDate) \
    X(IDeleteOptionalAccessoryCalibrationData) \
    X(ITargetChannel) \
    X(ITargetSpectralData) \
    X(ITargetColorData) \
    X(IDeleteTargetData) \
    X(IStoredData) \
    X(IComCommand) \
    X(IExecuteComCommand) \
    X(IReplyTimeLimit)

// The model-A plug-in object handed out by GetRootObject. It has no logic of its own: each
// operation forwards to the core and answers {2017, 0} when there is none. It is destroyed
// through VQX::ISensor, its first base, so its address is that of its ISensor part.
class VQ7700Plugin : public VQX::ISensor VQ7700_PLUGIN_INTERFACES(PLUGIN_FACADE_BASE) {
public:
    // Builds the core; without memory for it the object stays usable and answers {2017, 0}.
    VQ7700Plugin();
    // Takes the given core, which may be null.
    explicit VQ7700Plugin(std::unique_ptr<VQ7700PluginCore> core);
    ~VQ7700Plugin() override;
    VQ7700Plugin(const VQ7700Plugin&) = delete;
    VQ7700Plugin& operator=(const VQ7700Plugin&) = delete;

    VQ7700_PLUGIN_INTERFACES(PLUGIN_FACADE_OPERATIONS)

private:
    std::unique_ptr<VQ7700PluginCore> core;
};

