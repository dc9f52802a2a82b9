#pragma once

#include <memory>

#include "plugins/common/profile/DataProfileWriter.h"
#include "plugins/vq5500/profile/VQ5500DataProfile.h"

// The model-B data-profile document: "type" and 21 entries in a fixed order. The tree is built
// once, in the constructor, from the profile as it is then.
class VQ5500DataProfileWriter : public DataProfileWriter {
public:
    explicit VQ5500DataProfileWriter(std::shared_ptr<const VQ5500DataProfile> profile);

    std::shared_ptr<JNode> BuildTree() const;

    std::shared_ptr<JNode> WriteModel() const;
    std::shared_ptr<JNode> WriteVariationCode() const;
    std::shared_ptr<JNode> WriteFirmwareVersion() const;
    std::shared_ptr<JNode> WriteChannelInfo() const;
    std::shared_ptr<JNode> WriteSpeedMode() const;
    std::shared_ptr<JNode> WriteBuiltinNDMode() const;
    std::shared_ptr<JNode> WriteIntegrationTime() const;
    std::shared_ptr<JNode> WriteSyncMode() const;
    std::shared_ptr<JNode> WriteSyncFrequency() const;
    std::shared_ptr<JNode> WriteMeasurementAngle() const;
    std::shared_ptr<JNode> WriteWavelength() const;
    std::shared_ptr<JNode> WriteCloseupLens() const;
    std::shared_ptr<JNode> WriteNdFilter() const;
    std::shared_ptr<JNode> WriteDisplayBacklightMode() const;
    std::shared_ptr<JNode> WriteColorSpaceMode() const;
    std::shared_ptr<JNode> WriteObserver() const;
    std::shared_ptr<JNode> WriteCmf() const;
    std::shared_ptr<JNode> WriteInit() const;
    std::shared_ptr<JNode> WriteBrightnessUnit() const;
    std::shared_ptr<JNode> WriteRs232cBaudrate() const;
    std::shared_ptr<JNode> WriteSupportedFeatures() const;

    // Groups of "channelInfo". The user-calibration, close-up and ND-filter groups carry
    // model B's range brackets.
    std::shared_ptr<JNode> WriteMemoryChannel() const;
    std::shared_ptr<JNode> WriteUserCalibrationChannel() const;
    std::shared_ptr<JNode> WriteCloseUp() const;
    std::shared_ptr<JNode> WriteNdFilterChannel() const;
    std::shared_ptr<JNode> WriteTargetColorChannel() const;

private:
    std::shared_ptr<const VQ5500DataProfile> dataProfile;
};
