#pragma once

// Filling a measurement result from the measurement service's reports, step by step as a single
// sub-measurement runs. The texts come from the caller's services (reply-code table, condition
// texts, colour-matching-function names), so that the rules here stay free of them.

#include "app/records/DeviceRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace App {

// A condition number the instrument did not report.
inline constexpr int NoConditionValue = 2147483647;

struct ResultFillServices
{
    // The status text for the result's two reply texts.
    std::function<QString(const QString& firstReply, const QString& secondReply)> describeReply;
    // The display text of one condition item; the caller's text for a missing item when absent.
    std::function<QString(const std::map<int, int>& conditions, int item)> conditionText;
    // The display name of the colour-matching-function entry at an index.
    std::function<QString(int index, const CalcSettings& settings)> cmfName;
};

// At the request: a new result with the instrument's names and the time of the request.
std::shared_ptr<MeasurementResult> BeginMeasurementResult(const DeviceInfo& device, TimeStamp requestTime);

// The instrument's first response reported an error.
void SetFirstResponseFailed(MeasurementResult& result, const QString& errorText);

// The instrument reported completion with data after `elapsed` since the request.
void SetCompleted(MeasurementResult& result, std::chrono::microseconds elapsed);

// Warning flags of a result code: 21 to 27 are the bit set code - 20 (bit 0 warm-up, bit 1 time
// elapsed, bit 2 temperature); any other code clears all three.
std::map<QString, bool> StatusFlagsFromCode(int code);

// Status text and flags from the plug-in's result; for a completed result also the instrument's
// colour values, or else its spectrum.
void TakePluginResult(MeasurementResult& result, const MeasResultPayload& payload,
                      const ResultFillServices& services);

// The plug-in's conditions, with the application's internal sync frequency (hundredths of a hertz)
// added when the instrument did not report one.
std::map<int, int> ConditionsWithSyncFrequency(const std::map<int, int>& conditions,
                                               const MeasConditions& appConditions);

// The value of a condition item, NoConditionValue when absent.
int ConditionNumber(const std::map<int, int>& conditions, int item);

// The calculation settings and measurement conditions of a completed result.
void FillResultInfo(MeasurementResult& result, const VQX::MeasurementResult& pluginResult,
                    const ApplicationMeasConditions& appConditions, const CalcSettings& calcSettings,
                    const ResultFillServices& services);

// The calculated colour values; the last of them is the peak wavelength (0 when not valid).
void SetColorValues(MeasurementResult& result, const ColorValues& values);

} // namespace App
