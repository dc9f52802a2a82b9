/*
 * Turns colour-matching entries and white points into JSON values, and rounds the coordinates of a
 * white point. The functions share no state and check nothing. Enums go out as their integer
 * values and numbers as they are held, so a caller that wants rounded coordinates applies
 * RoundedWhitePoint itself.
 */
#include "config/CalcSettingsJson.h"

#include "common/FormatUtil.h"
#include "config/JsonUtil.h"

#include <QJsonObject>

namespace CalcSettingsJson {

QJsonObject CmfToObject(const App::CmfEntry& entry, const QString& standardKey)
{
    QJsonObject object;
    // Inserting an existing key replaces its value, so `standardKey` must differ from the keys
    // below or the standard is lost.
    object.insert(standardKey, static_cast<int>(entry.standard));
    object.insert(QStringLiteral("name"), entry.name);
    object.insert(QStringLiteral("X"), JsonUtil::VectorToArray(entry.X));
    object.insert(QStringLiteral("Y"), JsonUtil::VectorToArray(entry.Y));
    object.insert(QStringLiteral("Z"), JsonUtil::VectorToArray(entry.Z));
    object.insert(QStringLiteral("km"), entry.km);
    return object;
}

QJsonArray WhitePointsToArray(const std::vector<App::WhitePointEntry>& list)
{
    QJsonArray array;
    for (const App::WhitePointEntry& entry : list) {
        QJsonObject object;
        object.insert(QStringLiteral("type"), static_cast<int>(entry.type));
        object.insert(QStringLiteral("name"), entry.name);
        object.insert(QStringLiteral("X"), entry.X);
        object.insert(QStringLiteral("Y"), entry.Y);
        object.insert(QStringLiteral("Z"), entry.Z);
        object.insert(QStringLiteral("x"), entry.x);
        object.insert(QStringLiteral("y"), entry.y);
        array.append(object);
    }
    return array;
}

App::WhitePointEntry RoundedWhitePoint(App::WhitePointEntry entry)
{
    // A user entry with X 95.04712 and x 0.312713 becomes 95.047 and 0.3127. The chromaticities
    // are rounded on their own, not recomputed from the rounded X, Y and Z.
    const bool user = entry.type == App::WhitePointType::User;
    const int tristimulus = user ? 3 : 17;
    const int chromaticity = user ? 4 : 17;
    entry.X = FormatUtil::RoundToDecimals(entry.X, tristimulus);
    entry.Y = FormatUtil::RoundToDecimals(entry.Y, tristimulus);
    entry.Z = FormatUtil::RoundToDecimals(entry.Z, tristimulus);
    entry.x = FormatUtil::RoundToDecimals(entry.x, chromaticity);
    entry.y = FormatUtil::RoundToDecimals(entry.y, chromaticity);
    return entry;
}

} // namespace CalcSettingsJson
