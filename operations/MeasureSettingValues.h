#pragma once

#include "app/records/SettingsRecords.h"

#include <algorithm>

// Value helpers shared by the parts of the measure-setting operation.
namespace MeasureSettingValues {

// Within [low, high]; the upper bound wins for a range given the wrong way round.
inline double Clamp(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

inline bool SameCmf(const App::CmfEntry& a, const App::CmfEntry& b)
{
    return a.standard == b.standard && a.name == b.name && a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.km == b.km;
}

} // namespace MeasureSettingValues
