#pragma once

#include "app/records/DeviceRecords.h"
#include "plugins/vqx/VQXRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace VQX {
class ISensor;
}

// One call per instrument operation: the one place that calls a plug-in's capability interfaces.
// Every operation takes the device record last, holds it and its sensor until it returns, and
// returns the plug-in's result unchanged. Results the program gives itself:
//   NotOffered    the record has no sensor, or the plug-in lacks the operation's interface;
//   UnknownHandle the record holds no device handle (never connected), for every operation but
//                 Connect.
// Neither calls the plug-in, logs or touches an out-parameter. After a plug-in call the debug log
// gets "DeviceCommUtil::<operation>" with the device's last command exchanges (category 3).
// No operation takes a lock; call them from any one thread per device.
namespace DeviceCommUtil {

using Device = std::shared_ptr<App::DeviceInfo>;

inline constexpr VQX::RetCode NotOffered{9999, 0};
inline constexpr VQX::RetCode NoPlugin{9000, 0};
inline constexpr VQX::RetCode UnknownHandle{2002, 0};
// The plug-in's result of a command whose reply did not come within its time-out.
inline constexpr VQX::RetCode NoReply{2015, 0};

// The exit of a termination signal must not hang on an instrument that stopped answering: no
// reply is waited for longer than this (LimitReplyTime), and once one call got no reply every
// later call but Disconnect answers NoReply at once, unsent.
inline constexpr int ExitReplyLimitMs = 1000;
// Bounds every reply wait of the plug-ins that offer it (0 lifts the bound). Any thread: it only
// reads the list, which the caller keeps unchanged.
void LimitReplyTime(const std::vector<std::shared_ptr<VQX::ISensor>>& plugins, int milliseconds);

// A result has failed when its code is 1000 or more or its category has a bit of 0xF0.
constexpr bool IsFailed(const VQX::RetCode& result)
{
    return result.code >= 1000 || (result.category & 0xF0) != 0;
}

// Exactly NotOffered: the instrument does not offer the operation.
constexpr bool IsNotOffered(const VQX::RetCode& result)
{
    return result.code == NotOffered.code && result.category == NotOffered.category;
}

// Connection. Connect stores a new handle pointer in the record when the code is 0 (whatever the
// category) and logs only then; Disconnect logs the device's description first and keeps the
// record's handle.
VQX::RetCode Connect(int remoteMode, Device device);
VQX::RetCode Disconnect(Device device);
VQX::RetCode GetDataProfile(std::string& json, Device device);
VQX::RetCode GetRemoteMode(int& mode, Device device);
VQX::RetCode SetRemoteModeSettings(int mode, Device device);

// Asynchronous measurement. MeasureAsync and the two registrations write no log line.
VQX::RetCode MeasureAsync(int& expectedTimeSecs, Device device);
VQX::RetCode CancelMeasureAsync(Device device);
VQX::RetCode RegisterMeasurementCompletionCallback(VQX::MeasurementCompletionCallback callback,
                                                   void* context, Device device);
VQX::RetCode DarkMeasureAsync(int& expectedTimeSecs, Device device);
VQX::RetCode CancelDarkMeasureAsync(Device device);
VQX::RetCode RegisterDarkMeasurementCompletionCallback(VQX::DarkMeasurementCompletionCallback callback,
                                                       void* context, Device device);
VQX::RetCode GetDarkResult(VQX::DarkMeasInfo& info, Device device);

// Pre-measurement, synchronisation and the instrument's measure button.
VQX::RetCode PreliminaryMeasure(int& result1, int& result2, int speedMode, int inNdFilter, Device device);
VQX::RetCode ScanSyncFrequency(VQX::SyncFrequency& result, Device device);
VQX::RetCode GetExternalSyncFrequency(double& frequency, Device device);
VQX::RetCode EnableHardwareMeasureButton(bool enable, Device device);
VQX::RetCode GetHardwareMeasureButtonPressedState(bool& pressed, Device device);

// Measurement data stored on the instrument.
VQX::RetCode GetStoredMeasurementData(VQX::MeasurementResult& result, int index, Device device);
VQX::RetCode DeleteAllStoredMeasurementData(Device device);

} // namespace DeviceCommUtil
