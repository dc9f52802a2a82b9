/*
 * Carries calibration and accessory requests to a plug-in through interfaces found by casting the
 * device's sensor, so an instrument may offer some operations and lack others. Simple operations
 * are one Invoke whose lambda receives the interface and the handle. The user-calibration
 * operations chain several such calls and end at the first failure, except that an empty channel
 * does not end a listing; they take the channel range and the minimum level from the device's data
 * profile. Accessory tables go through WriteLevels and ReadLevels, which repeat one call for
 * levels 0 to 2. Nothing is kept here between calls.
 */
#include "device/DeviceCommCalibration.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"
#include "device/DeviceCommCall.h"

#include <algorithm>
#include <string>

using DeviceCommUtil::detail::Cast;
using DeviceCommUtil::detail::Invoke;
using DeviceCommUtil::detail::LogExchange;
using DeviceCommUtil::detail::Logging;

namespace DeviceCommUtil {

namespace {

// One value per nanometre with both ends included: 780 - 380 + 1 = 401.
constexpr int CalibrationPoints = 401;  // 380 .. 780 nm
// Compared with RetCode::code while channels are listed, where it marks an empty channel and not
// an error.
constexpr int NoDataRegistered = 1005;

// QString::toStdString encodes as UTF-8 and QString::fromStdString decodes UTF-8, so an ID with
// non-ASCII characters keeps its text on the way out and back.
std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// Levels 0, 1, 2 in order through write(level, coefficients), stopping at the first failure, then
// one log line.
template <typename Interface, typename Write>
VQX::RetCode WriteLevels(const char* operation, const LevelCalibrationTable& table, const Device& device, Write write)
{
    // The interface is looked up once and the capability keeps the sensor alive for all three
    // writes. This does not go through Invoke, which would log after each level.
    const auto capability = Cast<Interface>(device);
    if (capability.api == nullptr)
        return NotOffered;
    // The copied pointer keeps one handle for the whole table; a reconnect that replaces the
    // device's handle between two levels cannot split the table over two handles.
    const std::shared_ptr<int> handle = device->deviceHandle;
    if (!handle)
        return UnknownHandle;
    VQX::RetCode result{0, 0};
    for (int level = 0; level < 3; ++level) {
        // The column is built afresh for each level, in ascending wavelength order. An empty table
        // still leads to a call, with an empty vector.
        result = write(*capability.api, *handle, level, ExtractCalibrationColumn(table, level));
        if (IsFailed(result))
            break;
    }
    // Placed after the loop so that a write that broke off is logged too.
    LogExchange(operation, device);
    return result;
}

// Reads levels 0, 1, 2 at wavelength index 0, logging each, stopping at the first failure.
template <typename Interface, typename Read>
VQX::RetCode ReadLevels(const char* operation, const Device& device, Read read)
{
    // Only a starting value: the loop runs at least once and replaces it.
    VQX::RetCode result = NotOffered;
    for (int level = 0; level < 3; ++level) {
        // Each level is a full Invoke, so interface and handle are looked up again every time, and
        // a missing interface or handle shows up as the result of level 0.
        result = Invoke<Interface>(operation, Logging::Logged, device, [&](Interface& api, int handle) {
            return read(api, handle, level);
        });
        if (IsFailed(result))
            break;
    }
    return result;
}

} // namespace

// Also the first step of SetUserCalibrationData, which goes on only if this does not fail.
VQX::RetCode DeleteUserCalibrationData(int channel, Device device)
{
    return Invoke<VQX::IUserCalibrationChannel>("DeleteUserCalibrationData", Logging::Logged, device,
                                                [&](VQX::IUserCalibrationChannel& api, int handle) {
        return api.DeleteUserCalibData(handle, channel);
    });
}

VQX::RetCode SetUserCalibChannelId(App::UserCalChInfo info, Device device)
{
    return Invoke<VQX::IUserCalibrationChannel>("SetUserCalibChannelId", Logging::Logged, device,
                                                [&](VQX::IUserCalibrationChannel& api, int handle) {
        return api.SetUserCalibChannelId(handle, info.channelNo, Utf8(info.id));
    });
}

bool HasUserCalibSpectralData(Device device)
{
    // The capability is a temporary, so the sensor is held just for the null test. A null device
    // gives false.
    return Cast<VQX::IUserCalibrationSpectralData>(device).api != nullptr;
}

VQX::RetCode GetCloseupLens(int& state, Device device)
{
    return Invoke<VQX::ICloseupLens>("GetCloseupLens", Logging::Logged, device, [&](VQX::ICloseupLens& api, int handle) {
        // If the plug-in fails without writing a value, the caller's variable becomes -1 and loses
        // what it held. If Invoke returns before running the lambda, for lack of the interface or
        // handle, the variable is untouched. The result code tells whether the value counts.
        int value = -1;
        const VQX::RetCode result = api.GetCloseUpLens(handle, value);
        state = value;
        return result;
    });
}

VQX::RetCode SetCloseupLens(int state, Device device)
{
    return Invoke<VQX::ICloseupLens>("SetCloseupLens", Logging::Logged, device, [&](VQX::ICloseupLens& api, int handle) {
        return api.SetCloseUpLens(handle, state);
    });
}

VQX::RetCode GetCloseupLensChannelID(QString& id, Device device)
{
    return Invoke<VQX::ICloseupLensCalibrationId>("GetCloseupLensChannelID", Logging::Logged, device,
                                                  [&](VQX::ICloseupLensCalibrationId& api, int handle) {
        // The plug-in fills a std::string, which is converted afterwards; a failed call that
        // writes nothing therefore leaves the caller with an empty ID.
        std::string text;
        const VQX::RetCode result = api.GetCloseupLensChannelId(handle, text);
        id = QString::fromStdString(text);
        return result;
    });
}

VQX::RetCode SetCloseupLensChannelID(QString id, Device device)
{
    return Invoke<VQX::ICloseupLensCalibrationId>("SetCloseupLensChannelID", Logging::Logged, device,
                                                  [&](VQX::ICloseupLensCalibrationId& api, int handle) {
        return api.SetCloseupLensChannelId(handle, Utf8(id));
    });
}

VQX::RetCode DeleteCloseupLensCalibration(Device device)
{
    return Invoke<VQX::IDeleteCloseupLensCalibrationData>("DeleteCloseupLensCalibration", Logging::Logged, device,
                                                          [&](VQX::IDeleteCloseupLensCalibrationData& api, int handle) {
        return api.DeleteCloseupLensCalibrationData(handle);
    });
}

VQX::RetCode GetExternalNdFilter(int& filter, Device device)
{
    return Invoke<VQX::IExternalNdFilter>("GetExternalNdFilter", Logging::Logged, device,
                                          [&](VQX::IExternalNdFilter& api, int handle) {
        int value = -1;
        const VQX::RetCode result = api.GetExternalNdFilter(handle, value);
        filter = value;
        return result;
    });
}

VQX::RetCode SetExternalNdFilter(int filter, Device device)
{
    return Invoke<VQX::IExternalNdFilter>("SetExternalNdFilter", Logging::Logged, device,
                                          [&](VQX::IExternalNdFilter& api, int handle) {
        return api.SetExternalNdFilter(handle, filter);
    });
}

VQX::RetCode GetExternalNdFilterChannelID(QString& id, int filter, Device device)
{
    return Invoke<VQX::IExternalNdFilterCalibrationId>("GetExternalNdFilterChannelID", Logging::Logged, device,
                                                       [&](VQX::IExternalNdFilterCalibrationId& api, int handle) {
        std::string text;
        const VQX::RetCode result = api.GetExternalNdFilterChannelId(handle, filter, text);
        id = QString::fromStdString(text);
        return result;
    });
}

VQX::RetCode SetExternalNdFilterChannelID(QString id, int filter, Device device)
{
    return Invoke<VQX::IExternalNdFilterCalibrationId>("SetExternalNdFilterChannelID", Logging::Logged, device,
                                                       [&](VQX::IExternalNdFilterCalibrationId& api, int handle) {
        return api.SetExternalNdFilterChannelId(handle, filter, Utf8(id));
    });
}

VQX::RetCode DeleteExternalNdFilterCalibration(int filter, Device device)
{
    return Invoke<VQX::IDeleteExternalNdFilterCalibrationData>(
        "DeleteExternalNdFilterCalibration", Logging::Logged, device,
        [&](VQX::IDeleteExternalNdFilterCalibrationData& api, int handle) {
            return api.DeleteExternalNdFilterCalibrationData(handle, filter);
        });
}

VQX::RetCode GetOptionalAttachment(int& accessory, Device device)
{
    return Invoke<VQX::IOptionalAccessory>("GetOptionalAttachment", Logging::Logged, device,
                                           [&](VQX::IOptionalAccessory& api, int handle) {
        int value = -1;
        const VQX::RetCode result = api.GetOptionalAccessory(handle, value);
        accessory = value;
        return result;
    });
}

VQX::RetCode SetOptionalAttachment(int accessory, Device device)
{
    return Invoke<VQX::IOptionalAccessory>("SetOptionalAttachment", Logging::Logged, device,
                                           [&](VQX::IOptionalAccessory& api, int handle) {
        return api.SetOptionalAccessory(handle, accessory);
    });
}

VQX::RetCode GetOptionalAttachmentChannelID(QString& id, int channel, Device device)
{
    return Invoke<VQX::IOptionalAccessoryCalibrationId>("GetOptionalAttachmentChannelID", Logging::Logged, device,
                                                        [&](VQX::IOptionalAccessoryCalibrationId& api, int handle) {
        std::string text;
        const VQX::RetCode result = api.GetOptionalAccessoryChannelId(handle, channel, text);
        id = QString::fromStdString(text);
        return result;
    });
}

VQX::RetCode SetOptionalAttachmentChannelID(QString id, int channel, Device device)
{
    return Invoke<VQX::IOptionalAccessoryCalibrationId>("SetOptionalAttachmentChannelID", Logging::Logged, device,
                                                        [&](VQX::IOptionalAccessoryCalibrationId& api, int handle) {
        return api.SetOptionalAccessoryChannelId(handle, channel, Utf8(id));
    });
}

VQX::RetCode GetUserCalibChannelInfo(std::vector<App::UserCalChInfo>& channels, Device device)
{
    // The list is reset before any check, so the "OFF" entry is there even when the function
    // answers NotOffered.
    channels.clear();
    channels.push_back({0, QStringLiteral("OFF")});
    // Cast also gives a null interface for a null device, so this test must stay ahead of the
    // access to device->dataProfile below.
    if (Cast<VQX::IUserCalibrationChannel>(device).api == nullptr)
        return NotOffered;
    const App::UserCalibrationChannelInfo& range = device->dataProfile.channelInfo.userCalibrationChannel;
    const int lowest = range.channelMin;
    const int highest = range.channelMax;
    // The lowest number is not queried, so a range needs at least two numbers: 0 to 0 has nothing
    // to list, while 0 to 3 queries channels 1, 2 and 3.
    if (lowest >= highest)
        return NotOffered;
    VQX::RetCode result = NotOffered;
    for (int channel = lowest + 1; channel <= highest; ++channel) {
        std::string id;
        result = Invoke<VQX::IUserCalibrationChannel>("GetUserCalibChannelInfo", Logging::Logged, device,
                                                      [&](VQX::IUserCalibrationChannel& api, int handle) {
            return api.GetUserCalibChannelId(handle, channel, id);
        });
        if (!IsFailed(result)) {
            channels.push_back({channel, QString::fromStdString(id)});
        } else if (result.code == NoDataRegistered) {
            // Turned into success so that an empty last channel does not make the whole listing
            // look failed. With channels 1 and 2 filled and 3 empty, the list holds OFF, 1 and 2
            // and the result is {0, 0}.
            result = {0, 0};
        } else {
            return result;
        }
    }
    return result;
}

// Everything is read into locals first, and the record is touched only after the last read
// succeeded; a failure on the way leaves it as it was.
VQX::RetCode GetUserCalibrationData(int channel, App::UserCalData& data, Device device)
{
    if (Cast<VQX::IUserCalibrationChannel>(device).api == nullptr)
        return NotOffered;
    std::string id;
    VQX::RetCode result = Invoke<VQX::IUserCalibrationChannel>("GetUserCalibrationData", Logging::Logged, device,
                                                               [&](VQX::IUserCalibrationChannel& api, int handle) {
        // The ID is read first, so a channel whose ID cannot be read ends the operation before any
        // coefficients are requested.
        return api.GetUserCalibChannelId(handle, channel, id);
    });
    if (IsFailed(result))
        return result;
    if (Cast<VQX::IUserCalibration>(device).api == nullptr)
        return NotOffered;
    std::vector<double> level;
    std::vector<double> wave;
    result = Invoke<VQX::IUserCalibration>("GetUserCalibrationData", Logging::Logged, device,
                                           [&](VQX::IUserCalibration& api, int handle) {
        return api.GetUserLevelCalibration(handle, channel, level);
    });
    if (IsFailed(result))
        return result;
    result = Invoke<VQX::IUserCalibration>("GetUserCalibrationData", Logging::Logged, device,
                                           [&](VQX::IUserCalibration& api, int handle) {
        return api.GetUserWavelengthCalibration(handle, channel, wave);
    });
    if (IsFailed(result))
        return result;
    std::vector<double> measured;
    std::vector<double> target;
    if (HasUserCalibSpectralData(device)) {
        result = Invoke<VQX::IUserCalibrationSpectralData>("GetUserCalibrationData", Logging::Logged, device,
                                                           [&](VQX::IUserCalibrationSpectralData& api, int handle) {
            return api.GetUserCalibrationSpectralData(handle, channel, measured, target);
        });
        if (IsFailed(result))
            return result;
    } else {
        // With a measured value of 1.0, target divided by measured equals the level coefficient: a
        // level of 1.02 becomes target 1.02 over measured 1.0.
        target = level;
        measured.assign(level.size(), 1.0);
    }

    data.profileStart = 380.0;
    data.profileEnd = 780.0;
    data.profileStep = 1.0;
    data.id = QString::fromStdString(id);
    // The shortest of the four vectors sets the limit, because the loop below indexes all of them
    // with the same i.
    const std::size_t present = std::min({level.size(), wave.size(), measured.size(), target.size()});
    // Extra values are cut off, so the last possible row is i = 400, at 780 nm.
    const std::size_t rows = std::min<std::size_t>(present, CalibrationPoints);
    // Rows are added behind existing ones; a record filled twice would hold both sets, so pass one
    // with no rows.
    for (std::size_t i = 0; i < rows; ++i)
        data.rows.push_back({380.0 + static_cast<double>(i), target[i], measured[i], level[i], wave[i]});
    data.hasCoefficients = rows == CalibrationPoints;
    // A short answer is a warning, not an error code. If the shortest vector has 350 values, the
    // rows end at 729 nm, the flag is false and the last read's successful result is still
    // returned.
    if (!data.hasCoefficients)
        DebugLogger::Log(QStringLiteral("DeviceCommUtil::GetUserCalibrationData: channel %1 gave %2 of %3 values")
                             .arg(channel)
                             .arg(rows)
                             .arg(CalibrationPoints),
                         LogCategory::WarningLog);
    return result;
}

VQX::RetCode SetUserCalibrationData(int channel, App::UserCalData data, Device device)
{
    // Erasing comes first, so a failure in a later step leaves the channel without its former
    // data.
    VQX::RetCode result = DeleteUserCalibrationData(channel, device);
    if (IsFailed(result))
        return result;
    const double minimumLevel = device->dataProfile.channelInfo.userCalibrationChannel.level.min;
    std::vector<double> level;
    std::vector<double> wave;
    std::vector<double> measured;
    std::vector<double> target;
    for (const App::UserCalRow& row : data.rows) {
        level.push_back(row.level);
        wave.push_back(row.wave);
        // The order of the tests matters: a measured value of 0 or less is caught before the
        // division. A replaced row carries its level coefficient as target over 1.0. With a
        // minimum of 0.6, target 2 and measured 4 give 0.5 and are replaced, while 3 and 4 give
        // 0.75 and are kept.
        if (row.targetSpectrum < 0 || row.measuredSpectrum <= 0
            || row.targetSpectrum / row.measuredSpectrum < minimumLevel) {
            measured.push_back(1.0);
            target.push_back(row.level);
        } else {
            measured.push_back(row.measuredSpectrum);
            target.push_back(row.targetSpectrum);
        }
    }
    result = SetUserCalibChannelId({channel, data.id}, device);
    if (IsFailed(result))
        return result;
    // Without this interface the ID is all that gets written, and the result of that write is
    // returned.
    if (Cast<VQX::IUserCalibration>(device).api == nullptr)
        return result;
    if (HasUserCalibSpectralData(device)) {
        result = Invoke<VQX::IUserCalibrationSpectralData>("SetUserCalibrationData", Logging::Logged, device,
                                                           [&](VQX::IUserCalibrationSpectralData& api, int handle) {
            // Measured goes before target. Both are vectors of double, so the compiler would not
            // notice a swap. Their length is the number of rows in the record; nothing is padded
            // or trimmed here.
            return api.SetUserCalibrationSpectralData(handle, channel, measured, target);
        });
    } else {
        result = Invoke<VQX::IUserCalibration>("SetUserCalibrationData", Logging::Logged, device,
                                               [&](VQX::IUserCalibration& api, int handle) {
            // Sends the record's level coefficients as they are; the replacement rule above
            // affects only the spectra.
            return api.SetUserLevelCalibration(handle, channel, level);
        });
    }
    if (IsFailed(result))
        return result;
    // The wave coefficients are sent in both cases, since the spectral call carries only measured
    // and target values.
    return Invoke<VQX::IUserCalibration>("SetUserCalibrationData", Logging::Logged, device,
                                         [&](VQX::IUserCalibration& api, int handle) {
        return api.SetUserWavelengthCalibration(handle, channel, wave);
    });
}

VQX::RetCode SetCloseupLensCalibration(LevelCalibrationTable table, Device device)
{
    return WriteLevels<VQX::ICloseupLensCalibration>(
        "SetCloseupLensCalibration", table, device,
        [](VQX::ICloseupLensCalibration& api, int handle, int level, const std::vector<double>& values) {
            return api.SetCloseupLensLevelCalibration(handle, level, values);
        });
}

VQX::RetCode SetExternalNdFilterCalibration(int filter, LevelCalibrationTable table, Device device)
{
    return WriteLevels<VQX::IExternalNdFilterCalibration>(
        "SetExternalNdFilterCalibration", table, device,
        [filter](VQX::IExternalNdFilterCalibration& api, int handle, int level, const std::vector<double>& values) {
            // The plug-in takes level before filter, although filter comes first in this function.
            // Both are int, so a swap would compile and write to the wrong place.
            return api.SetExternalNdFilterLevelCalibration(handle, level, filter, values);
        });
}

VQX::RetCode GetCloseupLensCalibration(Device device)
{
    return ReadLevels<VQX::ICloseupLensCalibrationWavelength>(
        "GetCloseupLensCalibration", device,
        [](VQX::ICloseupLensCalibrationWavelength& api, int handle, int level) {
            double value = 0.0;
            // The argument 0 is the wavelength index, and the value read is dropped when the
            // lambda returns; only the result code reaches the caller.
            return api.GetCloseupLensLevelCalibration(handle, level, 0, value);
        });
}

VQX::RetCode GetExternalNdFilterCalibration(int filter, Device device)
{
    return ReadLevels<VQX::IExternalNdFilterCalibrationWavelength>(
        "GetExternalNdFilterCalibration", device,
        [filter](VQX::IExternalNdFilterCalibrationWavelength& api, int handle, int level) {
            double value = 0.0;
            // Here the order is level, filter, wavelength index, three int arguments in a row that
            // the compiler cannot tell apart.
            return api.GetExternalNdFilterLevelCalibration(handle, level, filter, 0, value);
        });
}

std::vector<double> ExtractCalibrationColumn(LevelCalibrationTable table, int level)
{
    std::vector<double> column;
    column.reserve(table.size());
    // std::map iterates by ascending key, which gives the wavelength order. The range test guards
    // the index: a level of -1 cast to size_t would be a huge number. For rows {1.0, 1.1, 1.2} at
    // 380 and {0.9, 0.8, 0.7} at 381, level 1 gives {1.1, 0.8} and level 3 gives {0.0, 0.0}.
    for (const auto& [wavelength, row] : table)
        column.push_back(level >= 0 && level <= 2 ? row.levels[static_cast<std::size_t>(level)] : 0.0);
    return column;
}

} // namespace DeviceCommUtil
