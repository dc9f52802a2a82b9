#pragma once

#include "app/records/SettingsRecords.h"
#include "chromalyx/ChromalyxTypes.h"

#include <QString>

#include <vector>

// Colour values of a measured spectrum through the colour library, and the look-ups of the
// colour-matching-function list. The library keeps process-wide state: one calculation at a time.
namespace ColorCalcUtil {

// Spectrum: 401 values, 380 to 780 nm. Runs every step even after a failure; `errors` collects the
// text of each failed step in order and `values` gets the library's 19 results whatever happened.
// True when no step failed.
bool CalculateColorValues(const std::vector<double>& spectrum, const App::CalcSettings& settings, bool irradiance,
                          tagVQMultipleOutputData& values, std::vector<QString>& errors);

// False for an index outside the list.
bool GetCmfTypeAt(int index, const std::vector<App::CmfEntry>& list, int& standard);
// The display name of the entry's standard; empty for an index outside the list.
QString GetCmfNameAt(int index, const std::vector<App::CmfEntry>& list);
// 0 to 3: the standard's UI text; 4: the name of the list's fifth entry; else the invalid-data text.
QString GetCmfTypeName(int standard, const std::vector<App::CmfEntry>& list);

} // namespace ColorCalcUtil

// White-point list look-ups, conversions between x, y and X, Y, Z, and the ranges of a user
// white point. Component numbers: 1 x, 2 y, 3 X, 5 Z, any other Y.
namespace WhitePointUtil {

QString GetTypeName(int type);
bool GetTypeAt(int index, const std::vector<App::WhitePointEntry>& list, int& type);
// The position of the first entry of the type, else -1.
int IndexOfType(std::vector<App::WhitePointEntry> list, int type);
double GetComponent(App::WhitePointEntry entry, int component);
// x and y within 0.2 .. 0.45 and rounded to 4 decimals; X and Z at least 0, Y within 0 .. 99999,
// all three rounded to 3 decimals. Stores the value in the entry and returns it.
double SetComponentClamped(App::WhitePointEntry& entry, int component, double value);

double CalcX(double X, double Y, double Z);
double CalcY(double X, double Y, double Z);
double XFromxyY(double x, double y, double Y);
double ZFromxyY(double x, double y, double Y);

} // namespace WhitePointUtil
