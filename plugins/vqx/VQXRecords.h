#pragma once

// Plain records passed by value and by reference through the plug-in interface.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace VQX {

// Result of every interface operation. 0 is success, 1..999 a warning that still delivers a
// result, 1000 and above a failure; category holds warning (1, 2, 4) or failure (16..128) flags.
struct RetCode
{
    int code = 0;
    int category = 0;

    bool operator==(const RetCode&) const = default;
};

// Four-level version, most significant first.
struct VersionNumber
{
    int major = 0;
    int minor = 0;
    int revision = 0;
    int build = 0;

    bool operator==(const VersionNumber&) const = default;
};

// One instrument found by the device search; handed back unchanged to Connect.
struct DeviceInfo
{
    std::string portName;         // "COM3"; raw USB devices "COM<index>"
    std::string pluginTypeName;   // model family, e.g. "VQ-7700"
    std::string productName;
    std::string serialNumber;     // identifies the instrument
    std::string firmwareVersion;  // "3.01.0000" form
    std::string customNumber;
    int variationCode = 0;
    int portNumber = 0;           // COM port number, or raw USB index counted from 0
    int connectionKind = 0;       // 0 serial port, 1 raw USB

    bool operator==(const DeviceInfo&) const = default;
};

// Colorimetric values of one colour space.
struct ColorData
{
    int colorSpace = 0;           // 0..6
    int observer = 0;             // 0 or 1
    std::vector<double> values;   // in the order the instrument sends them

    bool operator==(const ColorData&) const = default;
};

// Spectrum on a regular wavelength grid (nm).
struct SpectralData
{
    double startWavelength = 0.0;
    double endWavelength = 0.0;
    double step = 0.0;
    std::vector<double> values;

    bool operator==(const SpectralData&) const = default;
};

// One measurement as the instrument reports it.
struct MeasurementResult
{
    std::string startResponseCode;         // first four characters of the start reply, "OK00" form
    std::string finishResponseCode;        // first four characters of the completion reply
    ColorData colorData;
    SpectralData spectralData;
    std::map<int, int> conditions;         // keys 0..12, see ConditionKey
    std::array<int, 6> extendedConditions{}; // condition readout fields 14..19, in order

    bool operator==(const MeasurementResult&) const = default;
};

// Keys of MeasurementResult::conditions.
namespace ConditionKey {
inline constexpr int SpeedMode = 0;
inline constexpr int SyncMode = 1;
inline constexpr int IntegrationTime = 2;       // microseconds
inline constexpr int BuiltInNdFilter = 3;
inline constexpr int CloseUpLens = 4;
inline constexpr int ExternalNdFilter = 5;
inline constexpr int MeasurementAngle = 6;
inline constexpr int UserCalibrationChannel = 7;
inline constexpr int OptionalAccessory = 8;
inline constexpr int FrameMode = 9;
inline constexpr int DarklessMode = 10;
inline constexpr int SyncFrequency = 11;        // hundredths of a hertz
inline constexpr int NegativeValueMode = 12;
inline constexpr int Count = 13;
} // namespace ConditionKey

// Outcome of a dark measurement.
struct DarkMeasInfo
{
    bool valid = false;
    double value = 0.0;
    std::array<int, 6> parameters{};

    bool operator==(const DarkMeasInfo&) const = default;
};

// Result of a synchronisation-frequency scan or a vertical-sync detection.
struct SyncFrequency
{
    double frequency = 0.0;         // Hz; written only for an OK reply
    std::string responseCode;       // first four characters of the reply, whenever one arrived

    bool operator==(const SyncFrequency&) const = default;
};

struct Date
{
    int year = 0;
    int month = 0;
    int day = 0;

    bool operator==(const Date&) const = default;
};

struct DateTime
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const DateTime&) const = default;
};

// Called once per asynchronous measurement, on a plug-in thread, with a copy of the result, the
// final result code and the registered context.
using MeasurementCompletionCallback = std::function<void(MeasurementResult, RetCode, void*)>;

// Called once per asynchronous dark measurement with the final result code and the context.
using DarkMeasurementCompletionCallback = std::function<void(RetCode, void*)>;

} // namespace VQX
