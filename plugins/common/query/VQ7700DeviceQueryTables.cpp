/*
 * Moves calibration tables, channel dates and ids, target data and stored measurements between the
 * caller and the instrument. The public methods mostly supply small lambdas that build a command
 * for a given index, and the templates ReadTable, SendEach and StageAndCommit run the exchanges
 * and stop at the first failure. Vector outputs are appended to and not cleared, so a caller that
 * wants only the new data passes empty vectors. A failure part way leaves the points already read
 * in the output, and the points already sent are not taken back.
 */
#include "plugins/common/query/VQ7700DeviceQuery.h"

#include "plugins/common/commands/CloseupLensCommands.h"
#include "plugins/common/commands/ExternalNdFilterCommands.h"
#include "plugins/common/commands/OptionalAccessoryCommands.h"
#include "plugins/common/commands/StoredDataCommands.h"
#include "plugins/common/commands/TargetCommands.h"
#include "plugins/common/commands/UserCalibrationCommands.h"

#include <cstddef>
#include <utility>

// Calibration tables, target data and stored measurements. Tables move one point per exchange;
// staged calibration writes end with the commit of their family, target writes need none.

namespace {

// The result of a loop that ran to its end without a failing status, including a loop that had
// nothing to do.
constexpr CommandStatus kDone{CommandStatus::kOk, 0};

// Points of a calibration table, 380 to 780 nm in steps of 1 nm.
constexpr int kTablePoints = 401;
// Blocks of a target spectrum read.
constexpr int kTargetSpectrumBlocks = 4;

// A two-table write whose tables differ in length sends nothing.
constexpr CommandStatus kMismatchedTables{CommandStatus::kFailed, StatusOnlyCommand::kUnsendableRequest};

// Calibration values travel as single precision, rounded to the nearest float.
float ToWire(double value) { return static_cast<float>(value); }

// One read exchange per table point, 0 to 400, each OK record handed to `take`. The first failing
// exchange ends the read with its status; what was taken so far stays taken.
template <class Execute, class Make, class Take>
CommandStatus ReadTable(Execute execute, Make make, Take take)
{
    // If point 250 fails, take has run for points 0 to 249, so an appending reader leaves 250 new
    // values and the caller sees the failing status. A full read costs 401 exchanges.
    for (int point = 0; point < kTablePoints; ++point) {
        auto command = make(point);
        // The command class names its own reply type, which lets one loop serve all the families.
        // A fresh result per point keeps fields of the previous reply from carrying over.
        typename decltype(command)::ResultType result;
        const CommandStatus status = execute(command, result);
        if (!status.IsOk()) return status;
        take(result);
    }
    return kDone;
}

// `count` status-only exchanges made by `make(i)`, in order; the first failing status ends them.
template <class Execute, class Make>
CommandStatus SendEach(Execute execute, std::size_t count, Make make)
{
    // With a count of 0 nothing is sent and the result is OK.
    for (std::size_t i = 0; i < count; ++i) {
        auto command = make(i);
        StatusOnlyResult result;
        const CommandStatus status = execute(command, result);
        if (!status.IsOk()) return status;
    }
    return kDone;
}

// The staged exchanges, then the commit once every one was OK. Returns the first failing status or
// the commit's; nothing already sent is undone.
template <class Execute, class Make, class MakeCommit>
CommandStatus StageAndCommit(Execute execute, std::size_t count, Make make, MakeCommit makeCommit)
{
    // A table of 401 values takes 402 exchanges, the last being the commit. If the value at index
    // 10 fails, 11 exchanges have gone out and no commit follows. With a count of 0 the commit is
    // the only exchange.
    const CommandStatus staged = SendEach(execute, count, make);
    if (!staged.IsOk()) return staged;
    auto commit = makeCommit();
    StatusOnlyResult result;
    // The commit's status becomes the result, so OK means that both the staging and the commit
    // succeeded.
    return execute(commit, result);
}

// The commands take the point number as an int while the loops count in size_t. The vector index
// is the point number itself: in a calibration table index 0 is 380 nm, index 20 is 400 nm and
// index 400 is 780 nm.
int Point(std::size_t index) { return static_cast<int>(index); }

// The returned lambda holds a reference to the caller's date, so it must not outlive it; the
// methods below pass it straight to Read. The braces rely on Date taking year, month and day in
// that order.
auto IntoDate(VQX::Date& date)
{
    return [&date](const CalibrationReadResult& result) { date = {result.year, result.month, result.day}; };
}

// Result has to be named by the caller because the id arrives in three reply types, for
// calibration, user calibration and target data. The lambda takes it by non-const reference so
// that the string can be moved out instead of copied.
template <class Result>
auto IntoId(std::string& id)
{
    return [&id](Result& result) { id = std::move(result.id); };
}

// The generic parameter accepts any reply type with a value field. Values go behind what the
// vector already holds, so reading a table twice into the same vector gives 802 entries.
auto AppendValue(std::vector<double>& values)
{
    return [&values](const auto& result) { values.push_back(result.value); };
}

}  // namespace

CommandStatus VQ7700DeviceQuery::DeleteCloseupLensCalibrationData() { return Send<CommandALFD>(); }
// The filter number picks which filter's data goes, whereas the close-up lens delete above has no
// such argument.
CommandStatus VQ7700DeviceQuery::DeleteExternalNdFilterCalibrationData(int filter) { return Send<CommandNFCD>(filter); }
CommandStatus VQ7700DeviceQuery::DeleteOptionalAccessoryCalibrationData(int channel)
{
    return Send<CommandACCD>(channel);
}
CommandStatus VQ7700DeviceQuery::DeleteUserCalibData(int channel) { return Send<CommandUCCD>(channel); }
CommandStatus VQ7700DeviceQuery::DeleteTargetData(int channel) { return Send<CommandTGDD>(channel); }
// Uses a command of its own without a channel, so no special channel number stands for all of them
// in DeleteTargetData.
CommandStatus VQ7700DeviceQuery::DeleteAllTargetData() { return Send<CommandTGAD>(); }
CommandStatus VQ7700DeviceQuery::DeleteStoredMeasurementData(int number) { return Send<CommandSTDD>(number); }
CommandStatus VQ7700DeviceQuery::DeleteAllStoredMeasurementData() { return Send<CommandSTAD>(); }
CommandStatus VQ7700DeviceQuery::StoreMeasurementData(int number) { return Send<CommandSTDS>(number); }

CommandStatus VQ7700DeviceQuery::GetUserCalibChannel(int& channel) { return ReadInt<CommandUCCR>(channel); }
// Writes the channel selection only. The user calibration methods below send the channel they are
// given and do not consult this setting.
CommandStatus VQ7700DeviceQuery::SetUserCalibChannel(int channel) { return Send<CommandUCCS>(channel); }
CommandStatus VQ7700DeviceQuery::GetTargetChannel(int& channel) { return ReadInt<CommandTGSR>(channel); }
// The write command is TGSL, so this pair does not follow the R and S endings of UCCR and UCCS
// above.
CommandStatus VQ7700DeviceQuery::SetTargetChannel(int channel) { return Send<CommandTGSL>(channel); }

// Close-up lens.

CommandStatus VQ7700DeviceQuery::GetCloseupLensChannelDate(VQX::Date& date)
{
    // The form passed first selects what is asked for, so the date and the id come from separate
    // exchanges of the same command class.
    return Read(CommandALFR(LensFilterForm::kDate), IntoDate(date));
}

CommandStatus VQ7700DeviceQuery::GetCloseupLensChannelId(std::string& id)
{
    return Read(CommandALFR(LensFilterForm::kId), IntoId<CalibrationReadResult>(id));
}

CommandStatus VQ7700DeviceQuery::GetCloseupLensLevelCalibration(int level, std::vector<double>& values)
{
    // The lambda fixes the level and lets ReadTable supply the point; one call therefore reads a
    // single level.
    return ReadTable(
        Executor(), [level](int point) { return CommandALFR(LensFilterForm::kLevel, level, point); },
        AppendValue(values));
}

CommandStatus VQ7700DeviceQuery::SetCloseupLensChannelDate(const VQX::Date& date)
{
    // A date is staged as one exchange, so the index is ignored; the commit then makes it two
    // exchanges in all.
    return StageAndCommit(
        Executor(), 1,
        [&date](std::size_t) { return CommandALFS(LensFilterForm::kDate, date.year, date.month, date.day); },
        [] { return CommandALFS(LensFilterForm::kCommit); });
}

CommandStatus VQ7700DeviceQuery::SetCloseupLensChannelId(const std::string& id)
{
    // Date and id each have their own commit, so setting both through these methods takes four
    // exchanges.
    return StageAndCommit(
        Executor(), 1, [&id](std::size_t) { return CommandALFS(LensFilterForm::kId, id); },
        [] { return CommandALFS(LensFilterForm::kCommit); });
}

CommandStatus VQ7700DeviceQuery::SetCloseupLensLevelCalibration(int level, const std::vector<double>& values)
{
    // The vector's length decides how many points are sent: three values go to points 0, 1 and 2,
    // followed by the commit.
    return StageAndCommit(
        Executor(), values.size(),
        [&](std::size_t i) { return CommandALFS(LensFilterForm::kLevel, level, Point(i), ToWire(values[i])); },
        [] { return CommandALFS(LensFilterForm::kCommit); });
}

// External ND filters.

CommandStatus VQ7700DeviceQuery::GetExternalNdFilterChannelDate(int filter, VQX::Date& date)
{
    return Read(CommandNFCR(LensFilterForm::kDate, filter), IntoDate(date));
}

CommandStatus VQ7700DeviceQuery::GetExternalNdFilterChannelId(int filter, std::string& id)
{
    return Read(CommandNFCR(LensFilterForm::kId, filter), IntoId<CalibrationReadResult>(id));
}

CommandStatus VQ7700DeviceQuery::GetExternalNdFilterLevelCalibration(int level, int filter,
                                                                     std::vector<double>& values)
{
    // Mind the argument order: here level comes before filter, while the date and id forms put
    // filter straight after the form. Both are int, so swapping them would still compile.
    return ReadTable(
        Executor(), [=](int point) { return CommandNFCR(LensFilterForm::kLevel, level, filter, point); },
        AppendValue(values));
}

CommandStatus VQ7700DeviceQuery::SetExternalNdFilterChannelDate(int filter, const VQX::Date& date)
{
    // Capturing by reference is fine because StageAndCommit calls the lambda before it returns.
    return StageAndCommit(
        Executor(), 1,
        [&](std::size_t) { return CommandNFCS(LensFilterForm::kDate, filter, date.year, date.month, date.day); },
        [] { return CommandNFCS(LensFilterForm::kCommit); });
}

CommandStatus VQ7700DeviceQuery::SetExternalNdFilterChannelId(int filter, const std::string& id)
{
    return StageAndCommit(
        Executor(), 1, [&](std::size_t) { return CommandNFCS(LensFilterForm::kId, filter, id); },
        [] { return CommandNFCS(LensFilterForm::kCommit); });
}

CommandStatus VQ7700DeviceQuery::SetExternalNdFilterLevelCalibration(int level, int filter,
                                                                     const std::vector<double>& values)
{
    return StageAndCommit(
        Executor(), values.size(),
        [&](std::size_t i) {
            // Same order as in the read, level before filter, then the point and its value.
            return CommandNFCS(LensFilterForm::kLevel, level, filter, Point(i), ToWire(values[i]));
        },
        [] { return CommandNFCS(LensFilterForm::kCommit); });
}

// Optional accessories.

CommandStatus VQ7700DeviceQuery::GetOptionalAccessoryChannelDate(int channel, VQX::Date& date)
{
    // The accessory commands bring their own form constants, one set in CommandACCR for reads and
    // one in CommandACCS for writes, rather than using LensFilterForm.
    return Read(CommandACCR(CommandACCR::kDate, channel), IntoDate(date));
}

CommandStatus VQ7700DeviceQuery::GetOptionalAccessoryChannelId(int channel, std::string& id)
{
    return Read(CommandACCR(CommandACCR::kId, channel), IntoId<CalibrationReadResult>(id));
}

CommandStatus VQ7700DeviceQuery::GetOptionalAccessoryLevelCalibration(int channel, int level,
                                                                      std::vector<double>& values)
{
    // Channel comes before level here, the reverse of the filter table's level and filter order,
    // so these lambdas cannot be copied between the families unchanged.
    return ReadTable(
        Executor(), [=](int point) { return CommandACCR(CommandACCR::kLevel, channel, level, point); },
        AppendValue(values));
}

CommandStatus VQ7700DeviceQuery::GetOptionalAccessoryWavelengthCalibration(int channel, int level,
                                                                           std::vector<double>& values)
{
    // Differs from the level read only in the form constant; the arguments and the number of
    // points are the same.
    return ReadTable(
        Executor(), [=](int point) { return CommandACCR(CommandACCR::kWavelength, channel, level, point); },
        AppendValue(values));
}

CommandStatus VQ7700DeviceQuery::SetOptionalAccessoryChannelDate(int channel, const VQX::Date& date)
{
    return StageAndCommit(
        Executor(), 1,
        [&](std::size_t) { return CommandACCS(CommandACCS::kDate, channel, date.year, date.month, date.day); },
        [] { return CommandACCS(CommandACCS::kCommit); });
}

CommandStatus VQ7700DeviceQuery::SetOptionalAccessoryChannelId(int channel, const std::string& id)
{
    return StageAndCommit(
        Executor(), 1, [&](std::size_t) { return CommandACCS(CommandACCS::kId, channel, id); },
        [] { return CommandACCS(CommandACCS::kCommit); });
}

CommandStatus VQ7700DeviceQuery::SetOptionalAccessoryLevelCalibration(int channel, int level,
                                                                      const std::vector<double>& values)
{
    // The commit is built from the form alone. It carries neither channel nor level, and the date,
    // id and wavelength writes of this family end with the same one.
    return StageAndCommit(
        Executor(), values.size(),
        [&](std::size_t i) { return CommandACCS(CommandACCS::kLevel, channel, level, Point(i), ToWire(values[i])); },
        [] { return CommandACCS(CommandACCS::kCommit); });
}

CommandStatus VQ7700DeviceQuery::SetOptionalAccessoryWavelengthCalibration(int channel, int level,
                                                                           const std::vector<double>& values)
{
    return StageAndCommit(
        Executor(), values.size(),
        [&](std::size_t i) {
            return CommandACCS(CommandACCS::kWavelength, channel, level, Point(i), ToWire(values[i]));
        },
        [] { return CommandACCS(CommandACCS::kCommit); });
}

// User calibration channels.

CommandStatus VQ7700DeviceQuery::GetUserCalibChannelId(int channel, std::string& id)
{
    // The constructor's third argument is the point number, which an id request has no use for, so
    // 0 fills the place.
    return Read(CommandUCPR(CommandUCPR::kId, channel, 0), IntoId<UserCalibReadResult>(id));
}

CommandStatus VQ7700DeviceQuery::GetUserLevelCalibration(int channel, std::vector<double>& values)
{
    return ReadTable(
        Executor(), [channel](int point) { return CommandUCPR(CommandUCPR::kLevel, channel, point); },
        AppendValue(values));
}

CommandStatus VQ7700DeviceQuery::GetUserWavelengthCalibration(int channel, std::vector<double>& values)
{
    return ReadTable(
        Executor(), [channel](int point) { return CommandUCPR(CommandUCPR::kWavelength, channel, point); },
        AppendValue(values));
}

CommandStatus VQ7700DeviceQuery::GetUserCalibrationSpectralData(int channel, std::vector<double>& first,
                                                                std::vector<double>& second)
{
    // Each reply carries two values, so AppendValue does not fit. Both vectors grow by one per
    // reply and gain the same number of entries even when the read stops early.
    return ReadTable(
        Executor(), [channel](int point) { return CommandUCPR(CommandUCPR::kSpectral, channel, point); },
        [&](const UserCalibReadResult& result) {
            first.push_back(result.firstSpectralValue);
            second.push_back(result.secondSpectralValue);
        });
}

CommandStatus VQ7700DeviceQuery::SetUserCalibChannelId(int channel, const std::string& id)
{
    return StageAndCommit(
        Executor(), 1, [&](std::size_t) { return CommandUCPS(CommandUCPS::kId, channel, id); },
        [] { return CommandUCPS(CommandUCPS::kCommit); });
}

CommandStatus VQ7700DeviceQuery::SetUserLevelCalibration(int channel, const std::vector<double>& values)
{
    // The level write shares its form with SetUserCalibrationSpectralData; the two differ in that
    // this one passes a single value per point and the other passes two.
    return StageAndCommit(
        Executor(), values.size(),
        [&](std::size_t i) { return CommandUCPS(CommandUCPS::kLevelOrSpectral, channel, Point(i), ToWire(values[i])); },
        [] { return CommandUCPS(CommandUCPS::kCommit); });
}

CommandStatus VQ7700DeviceQuery::SetUserWavelengthCalibration(int channel, const std::vector<double>& values)
{
    // Wavelength values have a form of their own, so they cannot be mistaken for level values
    // although the argument list looks the same.
    return StageAndCommit(
        Executor(), values.size(),
        [&](std::size_t i) { return CommandUCPS(CommandUCPS::kWavelength, channel, Point(i), ToWire(values[i])); },
        [] { return CommandUCPS(CommandUCPS::kCommit); });
}

CommandStatus VQ7700DeviceQuery::SetUserCalibrationSpectralData(int channel, const std::vector<double>& first,
                                                                const std::vector<double>& second)
{
    // The count below comes from first alone and the lambda indexes both vectors with it, so a
    // shorter second, say 400 entries against 401, would be read past its end. Checking before the
    // first exchange also keeps a half-written table from being staged.
    if (first.size() != second.size()) return kMismatchedTables;
    return StageAndCommit(
        Executor(), first.size(),
        [&](std::size_t i) {
            return CommandUCPS(CommandUCPS::kLevelOrSpectral, channel, Point(i), ToWire(first[i]), ToWire(second[i]));
        },
        [] { return CommandUCPS(CommandUCPS::kCommit); });
}

// Target channels.

CommandStatus VQ7700DeviceQuery::GetTargeChannelId(int channel, std::string& id)
{
    // The target reply type has to be named here because it is not the one the calibration
    // families use.
    return Read(CommandTGDR(CommandTGDR::kId, channel), IntoId<TargetReadResult>(id));
}

CommandStatus VQ7700DeviceQuery::GetTargetColorData(int channel, int colorSpace, int observer, VQX::ColorData& color)
{
    return ReadTargetColorData<CommandTGDR>(channel, colorSpace, observer, color);
}

CommandStatus VQ7700DeviceQuery::GetTargetSpectralData(int channel, VQX::SpectralData& spectrum)
{
    CommandStatus status = kDone;
    // Block numbers start at 1, not 0. The status in the loop condition stops the reading after a
    // failed block, and starting from kDone lets the first pass run.
    for (int block = 1; block <= kTargetSpectrumBlocks && status.IsOk(); ++block) {
        status = Read(CommandTGDR(CommandTGDR::kSpectrumBlock, channel, block),
                          [&](const TargetReadResult& result) {
                              // Blocks are appended in the order they are asked for, which keeps
                              // the spectrum in sequence. If block 3 fails, the values of blocks 1
                              // and 2 stay in the output.
                              spectrum.values.insert(spectrum.values.end(), result.spectrumValues.begin(),
                                                     result.spectrumValues.end());
                          });
    }
    return status;
}

CommandStatus VQ7700DeviceQuery::SetTargetChannelId(int channel, const std::string& id)
{
    // A single Send is enough, since target writes have no staging step.
    return Send<CommandTGDS>(CommandTGDS::kId, channel, id);
}

CommandStatus VQ7700DeviceQuery::SetTargetColorData(int channel, int colorSpace, int observer,
                                                    const VQX::ColorData& color)
{
    return WriteTargetColorData<CommandTGDS>(channel, colorSpace, observer, color);
}

CommandStatus VQ7700DeviceQuery::SetTargetSpectralData(int channel, const VQX::SpectralData& spectrum)
{
    // Stops at the first failing point with the earlier ones already sent. An empty spectrum sends
    // nothing and returns OK.
    return SendEach(Executor(), spectrum.values.size(), [&](std::size_t i) {
        return CommandTGDS(CommandTGDS::kSpectrumPoint, channel, Point(i), ToWire(spectrum.values[i]));
    });
}

// Stored measurements.

CommandStatus VQ7700DeviceQuery::GetStoredMeasurementData(int number, VQX::MeasurementResult& measurement)
{
    // The lambda cannot change the status that Read returns, so this flag carries its verdict out
    // to the checks below.
    bool onGrid = true;
    const CommandStatus spectrumStatus =
        Read(CommandSTDR(number, CommandSTDR::kSpectrum, 1, 0), [&](const StoredDataReadResult& result) {
            // Anything but one value per grid point is a garbled reply, as for a measured spectrum.
            onGrid = result.spectrum.size() == static_cast<std::size_t>(kTablePoints);
            // Leaves before touching measurement, so a spectrum of the wrong length adds no values
            // to it.
            if (!onGrid) return;
            auto& values = measurement.spectralData.values;
            values.insert(values.end(), result.spectrum.begin(), result.spectrum.end());
        });
    // The exchange status goes first: when Read fails without calling the lambda, onGrid is still
    // true and says nothing about the reply.
    if (!spectrumStatus.IsOk()) return spectrumStatus;
    // A spectrum of 400 values in an otherwise OK reply ends here as a failure, and the
    // information request below is not sent.
    if (!onGrid) return {CommandStatus::kFailed, CommandStatus::kUnparsableReply};
    // The conditions need a second exchange. If it fails, the caller gets its status while the
    // spectrum read above is already in measurement.
    return Read(CommandSTDR(number, CommandSTDR::kInformation, 1, 1),
                    [&](StoredDataReadResult& result) {
                        FillConditions(result.information, measurement);
                        // The response code is taken from the information reply, not from the
                        // spectrum reply; the lambda takes a non-const result so the text can be
                        // moved.
                        measurement.startResponseCode = std::move(result.statusText);
                    });
}
