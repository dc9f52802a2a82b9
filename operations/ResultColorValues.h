#pragma once

#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <vector>

namespace ResultColorValues {

// The 19 colour values of a spectrum (401 values, 380 to 780 nm) in the colour library's order; a
// value the calculation could not give is invalid. Each failed step is logged as
// "<logName>: <text>" (category 8).
App::ColorValues Compute(const std::vector<double>& spectrum, const App::CalcSettings& settings, bool irradiance,
                         const char* logName);

// Computes the 19 colour values of the result's spectrum with the calculation settings and stores
// them and the peak wavelength in the result. Values the calculation could not give are invalid;
// each failed step is logged as "<logName>: <text>" (category 8).
void Calculate(App::MeasurementResult& result, const App::CalcSettings& settings, bool irradiance,
               const char* logName);

} // namespace ResultColorValues
