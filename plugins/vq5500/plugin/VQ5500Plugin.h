#pragma once

#include "plugins/common/plugin/PluginFacade.h"
#include "plugins/vq5500/plugin/VQ5500PluginCore.h"
#include "plugins/vqx/VQX.h"

#include <memory>

// The interfaces of the model-B plug-in object after its root, in the order of its bases. What
// model A has beyond these (dark and pre-measurement, frame mode, dates, optional accessories,
// accessory channel IDs, dates and deletion ...) model B does not offer.
#define VQ5500_PLUGIN_INTERFACES(X) \
    X(IPluginInfo) \
    X(IDiscovery) \
    X(IConnection) \
    X(ISetRemoteMode) \
    X(IInstrumentInfo) \
    X(IMeasurement) \
    X(IMeasurementCompletionCallback) \
    X(IColorData) \
    X(IHardwareMeasure) \
    X(IMeasurementSpeed) \
    X(ISyncMode) \
    X(IGetMeasurementAngle) \
    X(IBrightnessUnit) \
    X(IColorSpaceMode) \
    X(IRs232BaudRate) \
    X(IObserverMode) \
    X(IDisplayMode) \
    X(IFactorySetting) \
    X(IBackLight) \
    X(IUserCalibrationChannel) \
    X(IUserCalibration) \
    X(ICloseupLens) \
    X(ICloseupLensCalibration) \
    X(ICloseupLensCalibrationWavelength) \
    X(IExternalNdFilter) \
    X(IExternalNdFilterCalibration) \
    X(IExternalNdFilterCalibrationWavelength) \
    X(ITargetChannel) \
    X(ITargetSpectralData) \
    X(ITargetColorData) \
    X(IDeleteTargetData) \
    X(IStoredData) \
    X(IComCommand) \
    X(IExecuteComCommand) \
    X(IReplyTimeLimit)

// The model-B plug-in object handed out by GetRootObject. It has no logic of its own: each
// operation forwards to the core and answers {2017, 0} when there is none. It is destroyed
// through VQX::ISensor, its first base, so its address is that of its ISensor part.
class VQ5500Plugin : public VQX::ISensor VQ5500_PLUGIN_INTERFACES(PLUGIN_FACADE_BASE) {
public:
    // Builds the core; without memory for it the object stays usable and answers {2017, 0}.
    VQ5500Plugin();
    // Takes the given core, which may be null.
    explicit VQ5500Plugin(std::unique_ptr<VQ5500PluginCore> core);
    ~VQ5500Plugin() override;
    VQ5500Plugin(const VQ5500Plugin&) = delete;
    VQ5500Plugin& operator=(const VQ5500Plugin&) = delete;

    VQ5500_PLUGIN_INTERFACES(PLUGIN_FACADE_OPERATIONS)

private:
    std::unique_ptr<VQ5500PluginCore> core;
};
