/*
 * Carries out instrument operations by building a command object, running it through the shared
 * executor and copying the parsed record to the caller. A measurement takes two steps: the start
 * exchange returns at once with the expected time, then receive-only polls wait for the completion
 * reply, so a poll makes sense only after its start. Each exchange uses the time-out factor, which
 * is settled once per object. Results are held in local records first, which leaves the caller's
 * data alone when an exchange does not succeed.
 */
#include "plugins/common/query/VQ7700DeviceQuery.h"

#include "plugins/common/command/CommandCommon.h"
#include "plugins/common/commands/IdentificationCommands.h"
#include "plugins/common/commands/MeasurementCommands.h"
#include "plugins/common/commands/TargetCommands.h"

#include <tuple>
#include <utility>

namespace {

// Result of the log methods, which involve no exchange.
constexpr CommandStatus kDone{CommandStatus::kOk, 0};

// Grid of a spectrum readout, nm.
constexpr double kSpectrumFirstNm = 380.0;
constexpr double kSpectrumLastNm = 780.0;
constexpr double kSpectrumStepNm = 1.0;
// Both ends of the grid count: (780 - 380) / 1 + 1 = 401.
constexpr std::size_t kSpectrumPoints = 401;

constexpr CommandStatus kUnparsable{CommandStatus::kFailed, CommandStatus::kUnparsableReply};

// The first four characters of whatever reply `command` received; empty when none was.
std::string ReceivedStatusText(const CommandMEAS& command)
{
    MeasResult received;
    command.GetParsedResult(received);
    return received.statusText;
}

}  // namespace

// m_executor is declared before the other pointers and is therefore built first, while the
// parameters still hold their values. Declaring it after them would hand it pointers that have
// already been moved from.
VQ7700DeviceQuery::VQ7700DeviceQuery(std::shared_ptr<AbstractConnection> connection,
                                     std::shared_ptr<ConnectionMutex> mutex,
                                     std::shared_ptr<AbstractConnectionSpec> portSpec)
    : m_executor(std::make_unique<CommandExecutor>(connection, mutex, portSpec)),
      m_connection(std::move(connection)),
      m_mutex(std::move(mutex)),
      m_portSpec(std::move(portSpec))
{
}

// call_once lets several threads ask at the same time and makes later callers wait for the first
// answer. If the first call cannot read the connection kind, the factor stays 1 for the life of
// the object.
int VQ7700DeviceQuery::GetTimeoutFactor()
{
    std::call_once(m_timeoutFactorOnce, [this] {
        int kind = -1;
        if (!m_connection || m_connection->GetKind(kind) != 0 || kind != kSerialConnection) return;
        // A null port specification or one of another type gives a null pointer here, and the
        // factor stays 1.
        const auto* serial = dynamic_cast<const CommPortSpec*>(m_portSpec.get());
        if (serial != nullptr && serial->baudRate == kSlowBaudRate) m_timeoutFactor = 2;
    });
    return m_timeoutFactor;
}

CommandStatus VQ7700DeviceQuery::ClearComCommandLog()
{
    m_executor->ClearLog();
    return kDone;
}

CommandStatus VQ7700DeviceQuery::GetComCommandLog(std::vector<std::shared_ptr<VQX::AbstractComCommand>>& log)
{
    // The entries are moved from, so this relies on GetLog handing over a copy; with a reference
    // to the log itself, reading it would empty its entries.
    for (VQX::ComCommand& entry : m_executor->GetLog())
        log.push_back(std::make_shared<VQX::ComCommand>(std::move(entry)));
    return kDone;
}

CommandStatus VQ7700DeviceQuery::ExecuteComCommand(const std::string& text, std::string& reply)
{
    CommandCommon command(text);
    CommandCommonResult result;
    const CommandStatus status = Execute(command, result);
    if (!status.IsOk()) return status;
    // Removes one CR at most; CRs within the reply stay. A failed exchange returns earlier and
    // leaves `reply` as it was.
    if (!result.reply.empty() && result.reply.back() == kCarriageReturn) result.reply.pop_back();
    reply = std::move(result.reply);
    return status;
}

CommandStatus VQ7700DeviceQuery::MeasureStart(int& measurementTime, std::string& code)
{
    CommandMEAS command(CommandMEAS::kStart);
    MeasResult result;
    const CommandStatus status = Execute(command, result);
    // Set before the status is looked at, so that a refusal such as "ER17" reaches the caller as
    // text too.
    code = ReceivedStatusText(command);
    if (status.IsOk()) measurementTime = result.measurementTime;
    return status;
}

CommandStatus VQ7700DeviceQuery::MeasureStatus(std::string& code)
{
    // The start command serves only as the parser of the completion reply here; ExecuteReceiveOnly
    // does not send it.
    CommandMEAS command(CommandMEAS::kStart);
    // The poll time-out has to be in place before the wait begins. It comes from a virtual method,
    // so a model can wait for a different time.
    command.SetTimeout(MeasurePollTimeoutMs());
    MeasResult result;
    const CommandStatus status = m_executor->ExecuteReceiveOnly(command, result, GetTimeoutFactor());
    code = ReceivedStatusText(command);
    return status;
}

int VQ7700DeviceQuery::MeasurePollTimeoutMs() const { return CommandMEAS::kPollTimeoutMs; }

CommandStatus VQ7700DeviceQuery::CancelMeasurement()
{
    CommandMEAS command(CommandMEAS::kCancel);
    MeasResult result;
    // An OK may be the reply of a measurement that completed just before the cancel;
    // MeasurementStatusAfterCancel tells the two cases apart.
    return Execute(command, result);
}

CommandStatus VQ7700DeviceQuery::MeasurementStatusAfterCancel(bool& refusalQueued)
{
    // If the read gets {kRefused, 17}, that reply belonged to the cancel, and one more receive
    // without sending collects the read's own reply. Skipping it would shift each later reply by
    // one.
    return StatusAfterCancel<CommandMEDR>(refusalQueued);
}

CommandStatus VQ7700DeviceQuery::DarkMeasure(int& measurementTime)
{
    CommandDMES command;
    DmesResult result;
    const CommandStatus status = Execute(command, result);
    if (status.IsOk()) measurementTime = result.measurementTime;
    return status;
}

CommandStatus VQ7700DeviceQuery::DarkMeasureStatus()
{
    CommandDMES command;
    // Follows the pattern of MeasureStatus, but with a fixed poll time-out that models do not
    // override.
    command.SetTimeout(CommandDMES::kPollTimeoutMs);
    DmesResult result;
    return m_executor->ExecuteReceiveOnly(command, result, GetTimeoutFactor());
}

CommandStatus VQ7700DeviceQuery::GetDarkResult(VQX::DarkMeasInfo& info)
{
    CommandDMDR command;
    DmdrResult result;
    const CommandStatus status = Execute(command, result);
    if (!status.IsOk()) return status;
    VQX::DarkMeasInfo read;
    // The first value is the validity flag and only 1 means valid. The parameters start at the
    // second value, hence the offset of one in the loop.
    read.valid = result.values[0] == 1;
    for (std::size_t i = 0; i < read.parameters.size(); ++i) read.parameters[i] = result.values[i + 1];
    read.value = result.realValue;
    info = read;
    return status;
}

CommandStatus VQ7700DeviceQuery::PreliminaryMeasure(int first, int second, int& x, int& y)
{
    CommandPMES command(first, second);
    PmesResult result;
    const CommandStatus status = Execute(command, result);
    if (!status.IsOk()) return status;
    // The numbering crosses over: the reply gives y before x.
    x = result.value2;
    y = result.value1;
    return status;
}

CommandStatus VQ7700DeviceQuery::ReadMeasurementData(VQX::MeasurementResult& measurement)
{
    CommandMEDR command(CommandMEDR::kInformation, 0, 1);
    MedrResult result;
    const CommandStatus status = Execute(command, result);
    if (!status.IsOk()) return status;
    FillConditions(result.information, measurement);
    return status;
}

void VQ7700DeviceQuery::FillConditions(std::span<const int> values, VQX::MeasurementResult& measurement)
{
    // Ties the record layout to the reply: 13 conditions and 6 extended ones make 19 values.
    // Changing either array without the other count stops the build instead of shifting values.
    static_assert(VQX::ConditionKey::Count + std::tuple_size_v<decltype(measurement.extendedConditions)> ==
                  kMeasurementInfoCount);
    // A shorter list leaves the measurement untouched rather than half filled; values beyond the
    // count are ignored.
    if (values.size() < static_cast<std::size_t>(kMeasurementInfoCount)) return;
    for (int key = 0; key < VQX::ConditionKey::Count; ++key)
        measurement.conditions[key] = values[static_cast<std::size_t>(key)];
    for (std::size_t i = 0; i < measurement.extendedConditions.size(); ++i)
        measurement.extendedConditions[i] = values[VQX::ConditionKey::Count + i];
}

CommandStatus VQ7700DeviceQuery::ReadSpectralData(VQX::SpectralData& spectrum)
{
    CommandMEDR command(CommandMEDR::kSpectrum, 1, 0);
    MedrResult result;
    CommandStatus status;
    for (int attempt = 0; attempt < kSpectrumReadAttempts; ++attempt) {
        // Only the code is compared, so a refusal or failed exchange with the same number is
        // repeated as well. After the last attempt its status stands.
        status = Execute(command, result);
        if (status.code != CommandMEDR::kRetryableReply) break;
    }
    // An OK reply is used even when its code asked for a retry each time: its values parsed.
    if (!status.IsOk()) return status;
    // Anything but one value per grid point cannot be laid on the grid.
    if (result.spectralValues.size() != kSpectrumPoints) return kUnparsable;
    spectrum.startWavelength = kSpectrumFirstNm;
    spectrum.endWavelength = kSpectrumLastNm;
    spectrum.step = kSpectrumStepNm;
    // The grid is overwritten but the values are appended, so they match only if the caller's
    // vector was empty: then element 170 belongs to 380 + 170 = 550 nm.
    spectrum.values.insert(spectrum.values.end(), result.spectralValues.begin(), result.spectralValues.end());
    return status;
}

int VQ7700DeviceQuery::ColorDataBlock(int colorSpace, int observer)
{
    // The same numbering is used for the target colour reads and writes, so a change there affects
    // both.
    return ColorDataNumber(colorSpace, observer);
}

CommandStatus VQ7700DeviceQuery::GetColorData(int colorSpace, int observer, VQX::ColorData& color)
{
    CommandMEDR command(CommandMEDR::kColor, 1, ColorDataBlock(colorSpace, observer));
    MedrResult result;
    const CommandStatus status = Execute(command, result);
    if (!status.IsOk()) return status;
    // Replaces earlier values, unlike ReadTargetColorData, which appends; the observer is recorded
    // here as well.
    color.values = std::move(result.colorValues);
    color.colorSpace = colorSpace;
    color.observer = observer;
    return status;
}

CommandStatus VQ7700DeviceQuery::GetIdentificationDetails(std::string& modelName, int& variationCode,
                                                          std::string& serialNumber)
{
    CommandIDDR command;
    IddrResult result;
    const CommandStatus status = Execute(command, result);
    if (!status.IsOk()) return status;
    // The three outputs are written together, so a caller never sees the model name of one device
    // with the serial number of another.
    modelName = std::move(result.modelName);
    variationCode = result.variationCode;
    serialNumber = std::move(result.serialNumber);
    return status;
}

CommandStatus VQ7700DeviceQuery::GetVersion(std::string& firmwareVersion)
{
    CommandVERR command;
    VerrResult result;
    const CommandStatus status = Execute(command, result);
    // The local record is not used again, so its text can be moved out instead of copied.
    if (status.IsOk()) firmwareVersion = std::move(result.firmwareVersion);
    return status;
}

CommandStatus VQ7700DeviceQuery::GetCustomNumber(std::string& customNumber)
{
    CommandCTNR command;
    CtnrResult result;
    const CommandStatus status = Execute(command, result);
    // On any other status the caller keeps its previous number, so the status has to be checked
    // before the text is used.
    if (status.IsOk()) customNumber = std::move(result.customNumber);
    return status;
}
