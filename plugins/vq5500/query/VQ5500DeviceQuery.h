#pragma once

#include "plugins/common/query/VQ7700DeviceQuery.h"

#include <string>
#include <vector>

// The VQ-5500's command layer: the shared one, with the model's measured-data, stored-data, target
// colour and deletion exchanges, and single-point calibration reads.
class VQ5500DeviceQuery : public VQ7700DeviceQuery {
public:
    // Points of a spectrum: 380 to 780 nm in steps of 1 nm.
    static constexpr int kSpectrumPoints = 401;
    // Reply time-out of one wait for the completion reply of a measurement.
    static constexpr int kMeasurePollTimeoutMs = 1000;

    using VQ7700DeviceQuery::VQ7700DeviceQuery;

    using VQ7700DeviceQuery::GetCloseupLensLevelCalibration;
    using VQ7700DeviceQuery::GetExternalNdFilterLevelCalibration;
    // One point of a level table; `value` is written on an OK reply only, and any OK reply gives {0, 0}.
    CommandStatus GetCloseupLensLevelCalibration(int level, int point, double& value);
    CommandStatus GetExternalNdFilterLevelCalibration(int level, int filter, int point, double& value);

    // The eight reported conditions go to keys 0..7 in reply order, 0 to keys 9, 10 and 12; the
    // other keys and the extended conditions are left as they are.
    CommandStatus ReadMeasurementData(VQX::MeasurementResult& result) override;
    // Four blocks appended in order, then the wavelength grid. A failing block ends the read with
    // the blocks before it appended; blocks that do not add up to 401 values are an unparsable reply.
    CommandStatus ReadSpectralData(VQX::SpectralData& spectrum) override;
    // The status read after a cancel, through the model's MEDR (eight condition values).
    CommandStatus MeasurementStatusAfterCancel(bool& refusalQueued) override;
    // The spectrum in four blocks as ReadSpectralData, then the conditions and the information
    // reply's first four characters; the grid is set once both reads succeeded.
    CommandStatus GetStoredMeasurementData(int number, VQX::MeasurementResult& result) override;
    CommandStatus DeleteAllStoredMeasurementData() override;
    CommandStatus GetTargetColorData(int channel, int colorSpace, int observer, VQX::ColorData& color) override;
    CommandStatus SetTargetColorData(int channel, int colorSpace, int observer, const VQX::ColorData& color) override;

protected:
    int MeasurePollTimeoutMs() const override { return kMeasurePollTimeoutMs; }
};
