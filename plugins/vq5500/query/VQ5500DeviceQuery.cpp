/*
 * Exchanges measured data, stored data, target colours and single calibration points with the
 * instrument, using one command object per exchange. Read hands the parsed result to a lambda,
 * which copies it into the caller's structure. Both spectrum reads share ReadSpectrumBlocks, which
 * runs the block reads in order and checks the total. The wavelength grid is set last, so a failed
 * read does not set it.
 */
#include "plugins/vq5500/query/VQ5500DeviceQuery.h"

#include "plugins/common/commands/CloseupLensCommands.h"
#include "plugins/common/commands/ExternalNdFilterCommands.h"
#include "plugins/vq5500/commands/VQ5500Commands.h"

#include <cstddef>
#include <utility>

namespace {

// Replaces an OK status that carries a warning code where only success matters.
constexpr CommandStatus kDone{CommandStatus::kOk, 0};
constexpr CommandStatus kUnparsable{CommandStatus::kFailed, CommandStatus::kUnparsableReply};

constexpr double kSpectrumFirstNm = 380.0;
constexpr double kSpectrumLastNm = 780.0;
constexpr double kSpectrumStepNm = 1.0;

// Condition keys that the model does not report and that read as 0.
constexpr int kUnreportedKeys[] = {9, 10, 12};

// Writes keys 0 to 7 from the reply and 0 to keys 9, 10 and 12. Keys 8 and 11 are not touched, so
// a value already in the map stays.
void SetConditions(const std::array<int, kMeasurementInfoCount>& information, std::map<int, int>& conditions)
{
    for (int key = 0; key < vq5500::kConditionCount; ++key) conditions[key] = information[static_cast<std::size_t>(key)];
    for (int key : kUnreportedKeys) conditions[key] = 0;
}

void SetSpectrumGrid(VQX::SpectralData& spectrum)
{
    spectrum.startWavelength = kSpectrumFirstNm;
    spectrum.endWavelength = kSpectrumLastNm;
    spectrum.step = kSpectrumStepNm;
}

// Blocks 1..4 of a spectrum, each read by `readBlock(block, values)` and appended to `values`.
// The first failing block ends the read; four blocks that do not add up to a whole spectrum are
// an unparsable reply.
template <class ReadBlock>
CommandStatus ReadSpectrumBlocks(std::vector<double>& values, ReadBlock readBlock)
{
    // Only values added by this read are counted. With 401 values already present, a good read
    // ends at 802 and the difference is still 401, so a caller who wants a single spectrum must
    // pass an empty vector.
    const std::size_t before = values.size();
    for (int block = vq5500::kFirstSpectrumBlock; block <= vq5500::kLastSpectrumBlock; ++block) {
        const CommandStatus status = readBlock(block);
        // Blocks already appended stay in `values`; nothing is rolled back.
        if (!status.IsOk()) return status;
    }
    if (values.size() - before != static_cast<std::size_t>(VQ5500DeviceQuery::kSpectrumPoints)) return kUnparsable;
    return kDone;
}

}  // namespace

// The level and point are not checked here; VQ5500Device tests them first.
CommandStatus VQ5500DeviceQuery::GetCloseupLensLevelCalibration(int level, int point, double& value)
{
    const CommandStatus status = Read(CommandALFR(LensFilterForm::kLevel, level, point),
                                      [&value](const CalibrationReadResult& result) { value = result.value; });
    // An OK with code 3 comes back as {OK, 0}, while a failed status is returned unchanged.
    return status.IsOk() ? kDone : status;
}

CommandStatus VQ5500DeviceQuery::GetExternalNdFilterLevelCalibration(int level, int filter, int point, double& value)
{
    const CommandStatus status = Read(CommandNFCR(LensFilterForm::kLevel, level, filter, point),
                                      [&value](const CalibrationReadResult& result) { value = result.value; });
    return status.IsOk() ? kDone : status;
}

// Returns the status of the read as it is, so a warning code on an OK reply reaches the caller,
// unlike in the spectrum reads.
CommandStatus VQ5500DeviceQuery::ReadMeasurementData(VQX::MeasurementResult& measurement)
{
    return Read(vq5500::CommandMEDR(CommandMEDR::kInformation, 0, 1),
                [&](const MedrResult& result) { SetConditions(result.information, measurement.conditions); });
}

CommandStatus VQ5500DeviceQuery::ReadSpectralData(VQX::SpectralData& spectrum)
{
    const CommandStatus status = ReadSpectrumBlocks(spectrum.values, [&](int block) {
        return Read(vq5500::CommandMEDR(CommandMEDR::kSpectrum, 1, block), [&](const MedrResult& result) {
            // Appending at the end keeps the wavelength order, because the blocks are requested in
            // ascending order.
            spectrum.values.insert(spectrum.values.end(), result.spectralValues.begin(), result.spectralValues.end());
        });
    });
    if (status.IsOk()) SetSpectrumGrid(spectrum);
    return status;
}

// Names the model's own MEDR as the template argument, so that the shared routine uses that
// command and its reply layout.
CommandStatus VQ5500DeviceQuery::MeasurementStatusAfterCancel(bool& refusalQueued)
{
    return StatusAfterCancel<vq5500::CommandMEDR>(refusalQueued);
}

// Reads the spectrum first and the conditions second. If the second read fails, the spectrum
// values stay in `measurement`, but its grid and conditions are not set by this call.
CommandStatus VQ5500DeviceQuery::GetStoredMeasurementData(int number, VQX::MeasurementResult& measurement)
{
    std::vector<double>& values = measurement.spectralData.values;
    const CommandStatus spectrum = ReadSpectrumBlocks(values, [&](int block) {
        return Read(vq5500::CommandSTDR(number, CommandSTDR::kSpectrum, 1, block),
                    [&](const StoredDataReadResult& result) {
                        values.insert(values.end(), result.spectrum.begin(), result.spectrum.end());
                    });
    });
    if (!spectrum.IsOk()) return spectrum;
    // The lambda takes the result by non-const reference, because it moves the status text out of
    // it.
    const CommandStatus information = Read(vq5500::CommandSTDR(number, CommandSTDR::kInformation, 1, 1),
                                           [&](StoredDataReadResult& result) {
                                               SetConditions(result.information, measurement.conditions);
                                               measurement.startResponseCode = std::move(result.statusText);
                                           });
    if (information.IsOk()) SetSpectrumGrid(measurement.spectralData);
    // A warning code on this reply is passed on, whereas those of the spectrum blocks are dropped.
    return information;
}

CommandStatus VQ5500DeviceQuery::DeleteAllStoredMeasurementData() { return Send<vq5500::CommandSTAD>(); }

// The shared read does the work; only the command type is model B's, and the same holds for the
// write below.
CommandStatus VQ5500DeviceQuery::GetTargetColorData(int channel, int colorSpace, int observer, VQX::ColorData& color)
{
    return ReadTargetColorData<vq5500::CommandTGDR>(channel, colorSpace, observer, color);
}

CommandStatus VQ5500DeviceQuery::SetTargetColorData(int channel, int colorSpace, int observer,
                                                    const VQX::ColorData& color)
{
    return WriteTargetColorData<vq5500::CommandTGDS>(channel, colorSpace, observer, color);
}
