#pragma once

#include "app/records/SettingsRecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

// Colour-matching entries and the white-point list as the settings and export files hold them, and
// the rounding applied when a white point is read back.
namespace CalcSettingsJson {

// "name", "X", "Y", "Z", "km" and the standard under `standardKey` (the files differ in that name).
QJsonObject CmfToObject(const App::CmfEntry& entry, const QString& standardKey);

// One object per entry, in list order: "type", "name", "X", "Y", "Z", "x", "y".
QJsonArray WhitePointsToArray(const std::vector<App::WhitePointEntry>& list);

// The user white point (type 3) to 3 decimals in X, Y, Z and 4 in x, y; other types to 17.
App::WhitePointEntry RoundedWhitePoint(App::WhitePointEntry entry);

} // namespace CalcSettingsJson
