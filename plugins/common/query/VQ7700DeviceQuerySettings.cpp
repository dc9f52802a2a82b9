/*
 * Turns typed getters and setters into exchanges with the instrument by pairing each method with
 * the command class that carries its request. Plain integer reads go through ReadInt, replies with
 * several fields or other types go through Read with a lambda that copies the fields out, and
 * writes go through Send. The methods here keep no state between calls and hand back a
 * CommandStatus, so a caller judges the outputs by that status. Arguments are passed on as given,
 * with no range check in these methods.
 */
#include "plugins/common/query/VQ7700DeviceQuery.h"

#include "plugins/common/commands/DateTimeCommands.h"
#include "plugins/common/commands/OptionalAccessoryCommands.h"
#include "plugins/common/commands/SettingCommands.h"
#include "plugins/common/commands/SettingValueCommands.h"

#include <utility>

// Instrument settings, status and clock: one exchange per method, except the remote-mode read.

CommandStatus VQ7700DeviceQuery::GetBacklightBrightnessMode(int& value) { return ReadInt<CommandDBLR>(value); }
// The integer reaches the caller as a bare code: nothing here maps it to an enum or a unit, so a
// caller has to know the numbering the instrument uses.
CommandStatus VQ7700DeviceQuery::GetBrightnessUnit(int& value) { return ReadInt<CommandLUUR>(value); }
CommandStatus VQ7700DeviceQuery::GetCloseUpLens(int& value) { return ReadInt<CommandLNSR>(value); }
CommandStatus VQ7700DeviceQuery::GetColorSpaceMode(int& value) { return ReadInt<CommandCSMR>(value); }
CommandStatus VQ7700DeviceQuery::GetDarklessMode(int& value) { return ReadInt<CommandSLMR>(value); }
CommandStatus VQ7700DeviceQuery::GetDisplayFormat(int& value) { return ReadInt<CommandDFMR>(value); }
CommandStatus VQ7700DeviceQuery::GetDisplayMode(int& value) { return ReadInt<CommandDIMR>(value); }
CommandStatus VQ7700DeviceQuery::GetExternalNdFilter(int& value) { return ReadInt<CommandNDFR>(value); }
CommandStatus VQ7700DeviceQuery::GetFinderShutterStatus(int& value) { return ReadInt<CommandFSMR>(value); }
CommandStatus VQ7700DeviceQuery::GetFrameMode(int& value) { return ReadInt<CommandVSNR>(value); }
// Enabling the button and reading whether it is pressed are separate commands:
// EnableHardwareMeasureButton sends MSWE, so its argument is not what comes back here.
CommandStatus VQ7700DeviceQuery::GetHardwareMeasureButtonPressedState(int& value)
{
    return ReadInt<CommandMKPR>(value);
}
CommandStatus VQ7700DeviceQuery::GetIsoColorFunction(int& value) { return ReadInt<CommandCMFR>(value); }
CommandStatus VQ7700DeviceQuery::GetMeasuredValueDisplayOnRemoteMode(int& value)
{
    return ReadInt<CommandRMDR>(value);
}
CommandStatus VQ7700DeviceQuery::GetMeasurementAngle(int& value) { return ReadInt<CommandSTSR>(value); }
CommandStatus VQ7700DeviceQuery::GetNegativeValueMode(int& value) { return ReadInt<CommandMVOR>(value); }
CommandStatus VQ7700DeviceQuery::GetObserverMode(int& value) { return ReadInt<CommandOBSR>(value); }
CommandStatus VQ7700DeviceQuery::GetOptionalAccessory(int& value) { return ReadInt<CommandACSR>(value); }
CommandStatus VQ7700DeviceQuery::GetPeriodicCalibSetting(int& value) { return ReadInt<CommandPCRR>(value); }
CommandStatus VQ7700DeviceQuery::GetPowerSupplyFromRsTerminal(int& value) { return ReadInt<CommandRPSR>(value); }
CommandStatus VQ7700DeviceQuery::GetRs232BaudRate(int& value) { return ReadInt<CommandBPSR>(value); }
CommandStatus VQ7700DeviceQuery::GetRsTerminalPowerFailureStatus(int& value) { return ReadInt<CommandRSSR>(value); }

CommandStatus VQ7700DeviceQuery::GetRemoteMode(int& value)
{
    // The instrument is asked twice; the second status is returned. The mode is taken from the
    // first reply when it was OK, else from the second, so an OK result always carries a mode.
    CommandRMTR command;
    // Each exchange gets its own result, so the second reply cannot overwrite a mode already taken
    // from the first.
    IntReadResult first;
    // The same command object serves both exchanges, and the second one runs whatever the first
    // returned.
    const CommandStatus firstStatus = Execute(command, first);
    IntReadResult second;
    const CommandStatus secondStatus = Execute(command, second);
    // If the first reply is OK with mode 1 and the second is OK with mode 0, value becomes 1. If
    // the first fails and the second is OK with 0, value becomes 0. If both fail, value keeps what
    // the caller had in it.
    if (firstStatus.IsOk())
        value = first.value;
    else if (secondStatus.IsOk())
        value = second.value;
    return secondStatus;
}

// The setters name only the command class; Send receives the arguments in the order written here,
// so that order has to match what the command class expects.
CommandStatus VQ7700DeviceQuery::SetBacklightBrightnessMode(int value) { return Send<CommandDBLS>(value); }
CommandStatus VQ7700DeviceQuery::SetBrightnessUnit(int value) { return Send<CommandLUUS>(value); }
CommandStatus VQ7700DeviceQuery::SetCloseUpLens(int value) { return Send<CommandLNSS>(value); }
CommandStatus VQ7700DeviceQuery::SetColorSpaceMode(int value) { return Send<CommandCSMS>(value); }
CommandStatus VQ7700DeviceQuery::SetDarklessMode(int value) { return Send<CommandSLMS>(value); }
CommandStatus VQ7700DeviceQuery::SetDisplayFormat(int value) { return Send<CommandDFMS>(value); }
CommandStatus VQ7700DeviceQuery::SetDisplayMode(int value) { return Send<CommandDIMS>(value); }
CommandStatus VQ7700DeviceQuery::SetExternalNdFilter(int value) { return Send<CommandNDFS>(value); }
CommandStatus VQ7700DeviceQuery::SetFinderShutterStatus(int value) { return Send<CommandFSMS>(value); }
CommandStatus VQ7700DeviceQuery::SetFrameMode(int value) { return Send<CommandVSNS>(value); }
CommandStatus VQ7700DeviceQuery::SetIsoColorFunction(int value) { return Send<CommandCMFS>(value); }
CommandStatus VQ7700DeviceQuery::SetMeasuredValueDisplayOnRemoteMode(int value) { return Send<CommandRMDS>(value); }
CommandStatus VQ7700DeviceQuery::SetMeasurementAngle(int value) { return Send<CommandSTSS>(value); }
CommandStatus VQ7700DeviceQuery::SetNegativeValueMode(int value) { return Send<CommandMVOS>(value); }
CommandStatus VQ7700DeviceQuery::SetObserverMode(int value) { return Send<CommandOBSS>(value); }
CommandStatus VQ7700DeviceQuery::SetOptionalAccessory(int value) { return Send<CommandACSS>(value); }
CommandStatus VQ7700DeviceQuery::SetPeriodicCalibSetting(int value) { return Send<CommandPCRS>(value); }
CommandStatus VQ7700DeviceQuery::SetPowerSupplyFromRsTerminal(int value) { return Send<CommandRPSS>(value); }
CommandStatus VQ7700DeviceQuery::SetRemoteMode(int mode) { return Send<CommandRMTS>(mode); }
CommandStatus VQ7700DeviceQuery::SetRs232BaudRate(int baudRate) { return Send<CommandBPSS>(baudRate); }
// The parameter is an int rather than a bool and is not normalised here, so the command gets
// exactly the number passed in.
CommandStatus VQ7700DeviceQuery::EnableHardwareMeasureButton(int enabled) { return Send<CommandMSWE>(enabled); }
CommandStatus VQ7700DeviceQuery::InitializeRsBluetoothConversionAdapter(int value) { return Send<CommandBTIS>(value); }
CommandStatus VQ7700DeviceQuery::ResetDataToFactoryDefaults(int scope) { return Send<CommandINIT>(scope); }

// Both outputs are assigned only inside the lambda, from one reply, so they belong together; if
// Read does not call the lambda they keep their earlier values.
CommandStatus VQ7700DeviceQuery::GetBacklightMode(int& first, int& second)
{
    return Read(CommandBALR(), [&](const BacklightReadResult& result) {
        first = result.firstValue;
        second = result.secondValue;
    });
}

CommandStatus VQ7700DeviceQuery::SetBacklightMode(int first, int second) { return Send<CommandBALS>(first, second); }

CommandStatus VQ7700DeviceQuery::GetMeasurementSpeed(int& mode, int& speedValue, int& ndMode)
{
    return Read(CommandSPMR(), [&](const SpeedModeReadResult& result) {
        mode = result.mode;
        speedValue = result.speedValue;
        ndMode = result.ndMode;
    });
}

// All three values travel in one command. To change just one of them, read the current set with
// GetMeasurementSpeed and pass the other two back unchanged.
CommandStatus VQ7700DeviceQuery::SetMeasurementSpeed(int mode, int speedValue, int ndMode)
{
    return Send<CommandSPMS>(mode, speedValue, ndMode);
}

CommandStatus VQ7700DeviceQuery::GetSyncMode(int& mode, int& frequency)
{
    return Read(CommandSCMR(), [&](const SyncModeReadResult& result) {
        mode = result.mode;
        frequency = result.frequency;
    });
}

// Mode and frequency go out together, so a caller that changes only the mode still has to supply a
// frequency.
CommandStatus VQ7700DeviceQuery::SetSyncMode(int mode, int frequency) { return Send<CommandSCMS>(mode, frequency); }

CommandStatus VQ7700DeviceQuery::GetWhitePoint(double& x, double& y)
{
    return Read(CommandCWPR(), [&](const WhitePointReadResult& result) {
        x = result.x;
        y = result.y;
    });
}

// The coordinates are handed over as double; rounding to single precision is done only for the
// calibration and target tables, not here.
CommandStatus VQ7700DeviceQuery::SetWhitePoint(double x, double y) { return Send<CommandCWPS>(x, y); }

CommandStatus VQ7700DeviceQuery::GetExtInputVoltage(double& voltage)
{
    // The reply holds a double, which ReadInt cannot deliver, so even this single value takes the
    // lambda route.
    return Read(CommandESVR(), [&](const VoltageReadResult& result) { voltage = result.voltage; });
}

CommandStatus VQ7700DeviceQuery::SetExtInputVoltage(double voltage) { return Send<CommandESVS>(voltage); }

CommandStatus VQ7700DeviceQuery::GetExternalSyncFrequency(double& frequency)
{
    return Read(CommandEXTR(), [&](const ExternalSyncReadResult& result) { frequency = result.frequencyHz; });
}

// Shared by ScanSyncFrequency and DetectVerticalSyncSignal, which differ only in the command they
// build. The command comes in by reference because it is used again after the exchange, to fetch
// the status text.
CommandStatus VQ7700DeviceQuery::MeasureSyncFrequency(SyncFrequencyMeasureCommand& command, VQX::SyncFrequency& out)
{
    const CommandStatus status = Read(command, [&](const SyncFrequencyMeasureResult& result) {
        // This is the only place the frequency is written. When the lambda is not called, the old
        // frequency stays in out although responseCode below is replaced, so check the status
        // before using it.
        out.frequency = result.frequency;
    });
    // The command keeps the status text of any reply that came, also of one that did not parse.
    SyncFrequencyMeasureResult received;
    // Has to follow Read, since the command has no reply to hand out before the exchange.
    command.GetParsedResult(received);
    out.responseCode = std::move(received.statusText);
    // The caller gets the status of the exchange itself; fetching the text afterwards does not
    // alter it.
    return status;
}

CommandStatus VQ7700DeviceQuery::ScanSyncFrequency(VQX::SyncFrequency& result)
{
    // A named variable is needed because MeasureSyncFrequency takes a non-const reference, which
    // cannot bind to a temporary.
    CommandMLSF command;
    return MeasureSyncFrequency(command, result);
}

CommandStatus VQ7700DeviceQuery::DetectVerticalSyncSignal(double frequency, VQX::SyncFrequency& result)
{
    // The frequency passed in only shapes the request; the one reported back goes to
    // result.frequency.
    CommandMVSF command(frequency);
    return MeasureSyncFrequency(command, result);
}

CommandStatus VQ7700DeviceQuery::GetDeviceDateFormat(int& dateFormat, VQX::DateTime& dateTime)
{
    // Format and clock come from the same reply, so they describe the same moment.
    return Read(CommandBDTR(), [&](const DateFormatReadResult& result) {
        dateFormat = result.dateFormat;
        dateTime = result.dateTime;
    });
}

CommandStatus VQ7700DeviceQuery::SetDeviceDateFormat(int dateFormat, const VQX::DateTime& dateTime, bool formatOnly)
{
    // A dateTime has to be supplied even when formatOnly is true: all three arguments go to the
    // command, and this method does not choose between them.
    return Send<CommandBDTS>(dateFormat, dateTime, formatOnly);
}

CommandStatus VQ7700DeviceQuery::GetFactoryCalibrationDateTime(VQX::DateTime& dateTime)
{
    return Read(CommandDTCR(), [&](const DateTimeReadResult& result) { dateTime = result.dateTime; });
}

CommandStatus VQ7700DeviceQuery::GetPowerOnDateTime(VQX::DateTime& dateTime)
{
    return Read(CommandPOTR(), [&](const DateTimeReadResult& result) { dateTime = result.dateTime; });
}

CommandStatus VQ7700DeviceQuery::GetPeriodicCalibDeadline(VQX::Date& date, bool& expired)
{
    return Read(CommandPCDR(), [&](const CalibrationDeadlineReadResult& result) {
        date = result.date;
        // Collapses the numeric flag to a bool: 0 gives false, while 1, 2 or a negative number
        // gives true.
        expired = result.flag != 0;
    });
}
