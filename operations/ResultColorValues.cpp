/*
 * Turns a spectrum into colour values through the colour library, logs each error it reports and
 * marks the values that cannot be used as invalid, either returning them or storing them in a
 * measurement result.
 */
#include "operations/ResultColorValues.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"
#include "app/records/MeasResultFill.h"
#include "device/ColorCalcUtil.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ResultColorValues {

// Compute pairs the library's entries with ColorValues by index, so both counts must agree.
static_assert(OUTPUT_COUNT == static_cast<int>(App::ColorValueCount));

App::ColorValues Compute(const std::vector<double>& spectrum, const App::CalcSettings& settings, bool irradiance,
                         const char* logName)
{
    tagVQMultipleOutputData outputs{};
    std::vector<QString> errors;
    // A failure is logged but does not end the method: each entry has its own valid flag, so the
    // values that were found are still returned.
    if (!ColorCalcUtil::CalculateColorValues(spectrum, settings, irradiance, outputs, errors)) {
        for (const QString& error : errors)
            DebugLogger::Log(QStringLiteral("%1: %2").arg(QString::fromLatin1(logName), error),
                             LogCategory::WarningLog);
    }
    App::ColorValues values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = {outputs.entry[i].value, outputs.entry[i].valid};
    // A spectrum with no value above 0 (every one 0, NaN or infinite) has no peak: the library's
    // would be its first wavelength.
    if (std::none_of(spectrum.begin(), spectrum.end(), [](double v) { return std::isfinite(v) && v > 0.0; }))
        values[static_cast<std::size_t>(App::ColorValueIndex::PeakWavelength)].valid = false;
    return values;
}

void Calculate(App::MeasurementResult& result, const App::CalcSettings& settings, bool irradiance,
               const char* logName)
{
    const std::vector<double> spectrum = result.spectrum;
    App::SetColorValues(result, Compute(spectrum, settings, irradiance, logName));
}

} // namespace ResultColorValues
