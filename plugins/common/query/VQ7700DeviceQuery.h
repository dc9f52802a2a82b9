#pragma once

#include "plugins/common/command/CommandExecutor.h"
#include "plugins/common/commands/TargetCommands.h"
#include "plugins/vqx/VQXComCommand.h"
#include "plugins/vqx/VQXRecords.h"

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class SyncFrequencyMeasureCommand;

// Per-device command layer: one method per instrument operation. Each method runs its command
// exchanges through the executor and returns the status of the last one; out-parameters are written
// only after an OK status unless a method says otherwise. Nothing is cached and no range is checked.
// The virtual methods are those whose exchanges differ between instrument models.
class VQ7700DeviceQuery {
public:
    // Reply time-outs are doubled on a serial connection at this rate.
    static constexpr int kSlowBaudRate = 600;
    // Executions of the spectrum read while the instrument answers with code 2.
    static constexpr int kSpectrumReadAttempts = 3;

    VQ7700DeviceQuery(std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
                      std::shared_ptr<AbstractConnectionSpec> portSpec);
    virtual ~VQ7700DeviceQuery() = default;
    VQ7700DeviceQuery(const VQ7700DeviceQuery&) = delete;
    VQ7700DeviceQuery& operator=(const VQ7700DeviceQuery&) = delete;

    // 2 for a serial connection at 600 baud, else 1; worked out on the first call only.
    int GetTimeoutFactor();

    CommandExecutor& GetExecutor() { return *m_executor; }

    // Command log: the exchanges since the last clearing, oldest first. Both always return {0, 0}.
    CommandStatus ClearComCommandLog();
    // Appends a new copy of each logged exchange; `log` is not cleared first.
    CommandStatus GetComCommandLog(std::vector<std::shared_ptr<VQX::AbstractComCommand>>& log);

    // Sends `text` and CR as it is; `reply` receives the whole reply without its CR.
    CommandStatus ExecuteComCommand(const std::string& text, std::string& reply);

    // Measurement: the start reply gives its time in seconds. `code` receives the reply's first four
    // characters whatever the status, or an empty text when nothing was received.
    CommandStatus MeasureStart(int& measurementTime, std::string& code);
    // Waits one poll time-out for the completion reply of a started measurement; sends nothing.
    // Type 2 with the transport's "no reply yet" code while the measurement runs.
    CommandStatus MeasureStatus(std::string& code);
    CommandStatus CancelMeasurement();
    // After a cancel answered "OK00", which a completion also reads: the instrument's measurement
    // status (the information form of MEDR). `refusalQueued` is set when the cancel's own reply,
    // an ER17 (nothing to cancel) that followed a completion, came in its place; the read's own
    // reply is then taken too. Otherwise the status is that of the read: OK with the data of a
    // completed measurement, or the refusal of an instrument that holds no result. The read is the
    // model's own MEDR, so that its information reply parses.
    virtual CommandStatus MeasurementStatusAfterCancel(bool& refusalQueued);

    // Dark measurement: started, then polled for its completion reply like a measurement.
    CommandStatus DarkMeasure(int& measurementTime);
    CommandStatus DarkMeasureStatus();
    CommandStatus GetDarkResult(VQX::DarkMeasInfo& info);

    // Preliminary measurement with the caller's two parameters; x is the reply's second value, y its first.
    CommandStatus PreliminaryMeasure(int first, int second, int& x, int& y);

    // Measurement data. ReadMeasurementData writes only the conditions and extended conditions.
    virtual CommandStatus ReadMeasurementData(VQX::MeasurementResult& result);
    // 380 to 780 nm in steps of 1 nm; the values are appended to `spectrum`. The read is repeated,
    // up to three executions, while the status code is 2.
    virtual CommandStatus ReadSpectralData(VQX::SpectralData& spectrum);
    // One colour space (0..6) for one observer (0..1); the values are replaced.
    CommandStatus GetColorData(int colorSpace, int observer, VQX::ColorData& color);
    // Block number of the colour read of `colorSpace` and `observer`.
    static int ColorDataBlock(int colorSpace, int observer);

    // Identification.
    CommandStatus GetIdentificationDetails(std::string& modelName, int& variationCode, std::string& serialNumber);
    CommandStatus GetVersion(std::string& firmwareVersion);
    CommandStatus GetCustomNumber(std::string& customNumber);

    // Settings read as one integer; the value is written on an OK reply only.
    CommandStatus GetBacklightBrightnessMode(int& value);
    CommandStatus GetBrightnessUnit(int& value);
    CommandStatus GetCloseUpLens(int& value);
    CommandStatus GetColorSpaceMode(int& value);
    CommandStatus GetDarklessMode(int& value);
    CommandStatus GetDisplayFormat(int& value);
    CommandStatus GetDisplayMode(int& value);
    CommandStatus GetExternalNdFilter(int& value);
    CommandStatus GetFinderShutterStatus(int& value);
    CommandStatus GetFrameMode(int& value);
    CommandStatus GetHardwareMeasureButtonPressedState(int& value);
    CommandStatus GetIsoColorFunction(int& value);
    CommandStatus GetMeasuredValueDisplayOnRemoteMode(int& value);
    CommandStatus GetMeasurementAngle(int& value);
    CommandStatus GetNegativeValueMode(int& value);
    CommandStatus GetObserverMode(int& value);
    CommandStatus GetOptionalAccessory(int& value);
    CommandStatus GetPeriodicCalibSetting(int& value);
    CommandStatus GetPowerSupplyFromRsTerminal(int& value);
    // Asks twice and returns the status of the second exchange; the mode comes from the first OK reply.
    CommandStatus GetRemoteMode(int& value);
    CommandStatus GetRs232BaudRate(int& value);
    CommandStatus GetRsTerminalPowerFailureStatus(int& value);

    // Settings written, and actions taken, with one integer sent as it is.
    CommandStatus SetBacklightBrightnessMode(int value);
    CommandStatus SetBrightnessUnit(int value);
    CommandStatus SetCloseUpLens(int value);
    CommandStatus SetColorSpaceMode(int value);
    CommandStatus SetDarklessMode(int value);
    CommandStatus SetDisplayFormat(int value);
    CommandStatus SetDisplayMode(int value);
    CommandStatus SetExternalNdFilter(int value);
    CommandStatus SetFinderShutterStatus(int value);
    CommandStatus SetFrameMode(int value);
    CommandStatus SetIsoColorFunction(int value);
    CommandStatus SetMeasuredValueDisplayOnRemoteMode(int value);
    CommandStatus SetMeasurementAngle(int value);
    CommandStatus SetNegativeValueMode(int value);
    CommandStatus SetObserverMode(int value);
    CommandStatus SetOptionalAccessory(int value);
    CommandStatus SetPeriodicCalibSetting(int value);
    CommandStatus SetPowerSupplyFromRsTerminal(int value);
    CommandStatus SetRemoteMode(int mode);
    // Rate in bit/s.
    CommandStatus SetRs232BaudRate(int baudRate);
    // 0 disabled, 1 enabled.
    CommandStatus EnableHardwareMeasureButton(int enabled);
    CommandStatus InitializeRsBluetoothConversionAdapter(int value);
    CommandStatus ResetDataToFactoryDefaults(int scope);

    // Settings with several or real values.
    CommandStatus GetBacklightMode(int& first, int& second);
    CommandStatus SetBacklightMode(int first, int second);
    CommandStatus GetMeasurementSpeed(int& mode, int& speedValue, int& ndMode);
    CommandStatus SetMeasurementSpeed(int mode, int speedValue, int ndMode);
    // Frequency in hundredths of a hertz.
    CommandStatus GetSyncMode(int& mode, int& frequency);
    CommandStatus SetSyncMode(int mode, int frequency);
    CommandStatus GetWhitePoint(double& x, double& y);
    CommandStatus SetWhitePoint(double x, double y);
    CommandStatus GetExtInputVoltage(double& voltage);
    CommandStatus SetExtInputVoltage(double voltage);
    // Hz.
    CommandStatus GetExternalSyncFrequency(double& frequency);
    // The response code is written whatever the status (empty when nothing came); the frequency on OK.
    CommandStatus ScanSyncFrequency(VQX::SyncFrequency& result);
    CommandStatus DetectVerticalSyncSignal(double frequency, VQX::SyncFrequency& result);

    // Clock and dates.
    CommandStatus GetDeviceDateFormat(int& dateFormat, VQX::DateTime& dateTime);
    // `formatOnly` leaves the instrument's clock as it is.
    CommandStatus SetDeviceDateFormat(int dateFormat, const VQX::DateTime& dateTime, bool formatOnly);
    CommandStatus GetFactoryCalibrationDateTime(VQX::DateTime& dateTime);
    CommandStatus GetPowerOnDateTime(VQX::DateTime& dateTime);
    // `expired` is true when the instrument's flag is not 0.
    CommandStatus GetPeriodicCalibDeadline(VQX::Date& date, bool& expired);

    // Deletions and storing, one exchange each.
    CommandStatus DeleteCloseupLensCalibrationData();
    CommandStatus DeleteExternalNdFilterCalibrationData(int filter);
    CommandStatus DeleteOptionalAccessoryCalibrationData(int channel);
    CommandStatus DeleteUserCalibData(int channel);
    CommandStatus DeleteTargetData(int channel);
    CommandStatus DeleteAllTargetData();
    CommandStatus DeleteStoredMeasurementData(int number);
    virtual CommandStatus DeleteAllStoredMeasurementData();
    CommandStatus StoreMeasurementData(int number);

    // Selected channels.
    CommandStatus GetUserCalibChannel(int& channel);
    CommandStatus SetUserCalibChannel(int channel);
    CommandStatus GetTargetChannel(int& channel);
    CommandStatus SetTargetChannel(int channel);

    // Calibration tables are read point by point, 0 to 400 (380 to 780 nm), one exchange each; the
    // values are appended to the caller's vector and a failure ends the read with what came so far.
    // Writes send one exchange per element and commit only when every element was accepted; a failed
    // write leaves what was sent uncommitted. Dates and IDs are written and committed the same way.
    CommandStatus GetCloseupLensChannelDate(VQX::Date& date);
    CommandStatus GetCloseupLensChannelId(std::string& id);
    CommandStatus GetCloseupLensLevelCalibration(int level, std::vector<double>& values);
    CommandStatus SetCloseupLensChannelDate(const VQX::Date& date);
    CommandStatus SetCloseupLensChannelId(const std::string& id);
    CommandStatus SetCloseupLensLevelCalibration(int level, const std::vector<double>& values);

    CommandStatus GetExternalNdFilterChannelDate(int filter, VQX::Date& date);
    CommandStatus GetExternalNdFilterChannelId(int filter, std::string& id);
    CommandStatus GetExternalNdFilterLevelCalibration(int level, int filter, std::vector<double>& values);
    CommandStatus SetExternalNdFilterChannelDate(int filter, const VQX::Date& date);
    CommandStatus SetExternalNdFilterChannelId(int filter, const std::string& id);
    CommandStatus SetExternalNdFilterLevelCalibration(int level, int filter, const std::vector<double>& values);

    CommandStatus GetOptionalAccessoryChannelDate(int channel, VQX::Date& date);
    CommandStatus GetOptionalAccessoryChannelId(int channel, std::string& id);
    CommandStatus GetOptionalAccessoryLevelCalibration(int channel, int level, std::vector<double>& values);
    CommandStatus GetOptionalAccessoryWavelengthCalibration(int channel, int level, std::vector<double>& values);
    CommandStatus SetOptionalAccessoryChannelDate(int channel, const VQX::Date& date);
    CommandStatus SetOptionalAccessoryChannelId(int channel, const std::string& id);
    CommandStatus SetOptionalAccessoryLevelCalibration(int channel, int level, const std::vector<double>& values);
    CommandStatus SetOptionalAccessoryWavelengthCalibration(int channel, int level,
                                                            const std::vector<double>& values);

    CommandStatus GetUserCalibChannelId(int channel, std::string& id);
    CommandStatus GetUserLevelCalibration(int channel, std::vector<double>& values);
    CommandStatus GetUserWavelengthCalibration(int channel, std::vector<double>& values);
    CommandStatus GetUserCalibrationSpectralData(int channel, std::vector<double>& first, std::vector<double>& second);
    CommandStatus SetUserCalibChannelId(int channel, const std::string& id);
    CommandStatus SetUserLevelCalibration(int channel, const std::vector<double>& values);
    CommandStatus SetUserWavelengthCalibration(int channel, const std::vector<double>& values);
    // One exchange per point, each with the pair first[i], second[i]; tables of unequal length send
    // nothing and fail as an unsendable request.
    CommandStatus SetUserCalibrationSpectralData(int channel, const std::vector<double>& first,
                                                 const std::vector<double>& second);

    // Target data take effect without a commit.
    CommandStatus GetTargeChannelId(int channel, std::string& id);
    // Appends the values and sets the colour space; the observer field is left as it is.
    virtual CommandStatus GetTargetColorData(int channel, int colorSpace, int observer, VQX::ColorData& color);
    // Four blocks appended in order; the wavelength grid is left as it is.
    CommandStatus GetTargetSpectralData(int channel, VQX::SpectralData& spectrum);
    CommandStatus SetTargetChannelId(int channel, const std::string& id);
    virtual CommandStatus SetTargetColorData(int channel, int colorSpace, int observer,
                                             const VQX::ColorData& color);
    // One exchange per value; {0, 0} once every value was accepted.
    CommandStatus SetTargetSpectralData(int channel, const VQX::SpectralData& spectrum);

    // A measurement stored on the instrument: its spectrum is appended to the spectral values, then its
    // conditions and the information reply's first four characters are written.
    virtual CommandStatus GetStoredMeasurementData(int number, VQX::MeasurementResult& result);

protected:
    // Reply time-out of one wait for the completion reply of a measurement.
    virtual int MeasurePollTimeoutMs() const;

    // Target colour values through the read and write commands of the model.
    template <class ReadCommand>
    CommandStatus ReadTargetColorData(int channel, int colorSpace, int observer, VQX::ColorData& color);
    template <class WriteCommand>
    CommandStatus WriteTargetColorData(int channel, int colorSpace, int observer, const VQX::ColorData& color);

    template <class Command>
    CommandStatus Execute(Command& command, typename Command::ResultType& result)
    {
        return m_executor->Execute(command, result, GetTimeoutFactor());
    }

    // MeasurementStatusAfterCancel with the information form of the model's MEDR command.
    template <class MedrCommand>
    CommandStatus StatusAfterCancel(bool& refusalQueued)
    {
        constexpr int kNothingToCancel = 17;
        MedrCommand command(MedrCommand::kInformation, 0, 1);
        typename MedrCommand::ResultType result;
        const CommandStatus status = Execute(command, result);
        refusalQueued = status == CommandStatus{CommandStatus::kRefused, kNothingToCancel};
        if (!refusalQueued) return status;
        typename MedrCommand::ResultType own;
        return m_executor->ExecuteReceiveOnly(command, own, GetTimeoutFactor());
    }

    // Execute as a callable, for the exchange loops.
    auto Executor()
    {
        return [this](auto& command, auto& result) { return Execute(command, result); };
    }

    // One read exchange; `take` gets the parsed record of an OK reply and nothing else does.
    template <class Command, class Take>
    CommandStatus Read(Command&& command, Take take)
    {
        typename std::remove_reference_t<Command>::ResultType result;
        const CommandStatus status = Execute(command, result);
        if (status.IsOk()) take(result);
        return status;
    }

    // One exchange of a read that carries one integer, written to `value` on OK.
    template <class Command>
    CommandStatus ReadInt(int& value)
    {
        return Read(Command(), [&value](const auto& result) { value = result.value; });
    }

    // One exchange of a command whose reply is the status alone.
    template <class Command, class... Args>
    CommandStatus Send(Args&&... args)
    {
        Command command(std::forward<Args>(args)...);
        typename Command::ResultType result;
        return Execute(command, result);
    }

private:
    // A synchronisation-frequency measurement: the response code whatever the status, the frequency on OK.
    CommandStatus MeasureSyncFrequency(SyncFrequencyMeasureCommand& command, VQX::SyncFrequency& out);

    // Measurement conditions 0..12 and the six extended ones from the first 19 integers of a readout.
    static void FillConditions(std::span<const int> values, VQX::MeasurementResult& measurement);

    std::once_flag m_timeoutFactorOnce;
    int m_timeoutFactor = 1;
    std::unique_ptr<CommandExecutor> m_executor;
    std::shared_ptr<AbstractConnection> m_connection;
    std::shared_ptr<ConnectionMutex> m_mutex;
    std::shared_ptr<AbstractConnectionSpec> m_portSpec;
};

template <class ReadCommand>
CommandStatus VQ7700DeviceQuery::ReadTargetColorData(int channel, int colorSpace, int observer, VQX::ColorData& color)
{
    return Read(ReadCommand(ReadCommand::kColorData, channel, ColorDataNumber(colorSpace, observer)),
                [&](const auto& result) {
                    color.values.insert(color.values.end(), result.colorValues.begin(), result.colorValues.end());
                    color.colorSpace = colorSpace;
                });
}

template <class WriteCommand>
CommandStatus VQ7700DeviceQuery::WriteTargetColorData(int channel, int colorSpace, int observer,
                                                      const VQX::ColorData& color)
{
    std::vector<float> values;
    values.reserve(color.values.size());
    for (double value : color.values) values.push_back(static_cast<float>(value));
    return Send<WriteCommand>(WriteCommand::kColorData, channel, ColorDataNumber(colorSpace, observer),
                              std::move(values));
}
