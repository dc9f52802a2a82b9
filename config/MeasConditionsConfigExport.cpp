// Export of the application's measurement conditions with the colour-calculation settings to a
// file of the user's choosing, and the import of such a file.
#include "config/MeasConditionsConfig.h"

#include "config/ConfigValidationUtil.h"
#include "config/JsonUtil.h"
#include "config/SafeFileWriter.h"
#include "config/CalcSettingsJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The upper bound of the cmfStandard range check, which must hold before the number is cast to the
// enum.
constexpr int HighestCmfStandard = static_cast<int>(App::CmfStandard::User);
// A limit of its own besides the length of the list: with six white points, index 4 is still
// refused.
constexpr int HighestWhitePointIndex = 3;

// Tests presence and kind together, so once it returns true the callers convert the value without
// a further check.
bool Has(const QJsonObject& object, const char* key, JsonValueKind kind, QJsonValue& value)
{
    return JsonUtil::GetValueByPath(object, {{QLatin1StringView(key), kind}}, value);
}

} // namespace

// Collects and checks all members in locals and assigns entry only at the end, so a false return
// leaves the caller's entry as it was.
bool MeasConditionsConfig::ParseSelectedCmfFromJson(const QJsonValue& value, App::CmfEntry& entry)
{
    // A value that is not an object becomes an empty one here, and the first member check then
    // refuses it.
    const QJsonObject object = value.toObject();
    QJsonValue standard, name, x, y, z, km;
    if (!Has(object, "cmfStandard", JsonValueKind::Int, standard)
        || !Has(object, "name", JsonValueKind::String, name)
        || !Has(object, "X", JsonValueKind::DoubleArray, x) || !Has(object, "Y", JsonValueKind::DoubleArray, y)
        || !Has(object, "Z", JsonValueKind::DoubleArray, z) || !Has(object, "km", JsonValueKind::Double, km))
        return false;
    // A standard outside the known ones, or a user function that is not a full spectrum, would
    // reach the colour calculation.
    const int standardValue = standard.toInt();
    if (standardValue < 0 || standardValue > HighestCmfStandard)
        return false;
    App::CmfEntry parsed;
    parsed.standard = static_cast<App::CmfStandard>(standardValue);
    parsed.name = name.toString();
    // Dropped elements shorten the vector: a user function with 401 elements in X, one of them a
    // string, arrives with 400 and is refused below.
    parsed.X = JsonUtil::ArrayToVector(x.toArray());
    parsed.Y = JsonUtil::ArrayToVector(y.toArray());
    parsed.Z = JsonUtil::ArrayToVector(z.toArray());
    parsed.km = km.toDouble();
    // Only a user function has its arrays checked; for the other standards their lengths are not
    // looked at here.
    if (parsed.standard == App::CmfStandard::User && !ConfigValidationUtil::IsUserCmfUsable(parsed))
        return false;
    entry = std::move(parsed);
    return true;
}

// One bad element refuses the whole list, and the caller's list is then unchanged. An empty array
// gives true and an empty list; the import refuses that later, because no index can designate an
// entry of it.
bool MeasConditionsConfig::ParseWhitePointListFromJson(const QJsonValue& value,
                                                       std::vector<App::WhitePointEntry>& list)
{
    std::vector<App::WhitePointEntry> parsed;
    for (const QJsonValue& element : value.toArray()) {
        const QJsonObject object = element.toObject();
        // Upper and lower case matter: "X" and "x" are separate members of the same object, as are
        // "Y" and "y".
        QJsonValue type, name, X, Y, Z, x, y;
        if (!Has(object, "type", JsonValueKind::Int, type) || !Has(object, "name", JsonValueKind::String, name)
            || !Has(object, "X", JsonValueKind::Double, X) || !Has(object, "Y", JsonValueKind::Double, Y)
            || !Has(object, "Z", JsonValueKind::Double, Z) || !Has(object, "x", JsonValueKind::Double, x)
            || !Has(object, "y", JsonValueKind::Double, y))
            return false;
        App::WhitePointEntry entry;
        entry.type = static_cast<App::WhitePointType>(type.toInt());
        entry.name = name.toString();
        entry.X = X.toDouble();
        entry.Y = Y.toDouble();
        entry.Z = Z.toDouble();
        entry.x = x.toDouble();
        entry.y = y.toDouble();
        parsed.push_back(CalcSettingsJson::RoundedWhitePoint(entry));
    }
    list = std::move(parsed);
    return true;
}

bool MeasConditionsConfig::ExportAppMeasSettingsToFile(QString path, App::DeviceInfo device,
                                                       App::ApplicationMeasConditions conditions,
                                                       App::CalcSettings calcSettings,
                                                       SafeFileWriter::Error* error)
{
    static constexpr char method[] = "ExportAppMeasSettingsToFile";
    // Only logs and returns false; the caller's error is filled separately before each use.
    const auto fail = [&path](const char* text) {
        LogMethod(method, QLatin1StringView(text) + path, LogCategory::WarningLog);
        return false;
    };
    // Checked before the file is touched, so an existing file stays as it was.
    if (calcSettings.selectedCmfIndex < 0
        || static_cast<std::size_t>(calcSettings.selectedCmfIndex) >= calcSettings.cmfList.size()) {
        // The writer has not run yet, so the reason is put together here instead of being taken
        // from it.
        if (error != nullptr)
            *error = {SafeFileWriter::Error::Write,
                      QStringLiteral("cannot write %1: no colour-matching function chosen").arg(path)};
        return fail(": failed to write to export file ");
    }

    QJsonObject calc;
    // Only the chosen function is exported, not the list or its index. With index 2 of five
    // functions, the file holds that one, and the import makes it a list of one with index 0.
    calc.insert(QStringLiteral("selectedCMF"),
                CalcSettingsJson::CmfToObject(calcSettings.cmfList[static_cast<std::size_t>(calcSettings.selectedCmfIndex)],
                                              QStringLiteral("cmfStandard")));
    // The list goes out whole and in order, so the selected index written next keeps its meaning
    // in the file.
    calc.insert(QStringLiteral("whitePoint"), CalcSettingsJson::WhitePointsToArray(calcSettings.whitePointList));
    calc.insert(QStringLiteral("selectedWhitePointIndex"), calcSettings.selectedWhitePointIndex);
    QJsonObject deviceInfo;
    deviceInfo.insert(QStringLiteral("type"), QString::fromStdString(device.description.productName));
    deviceInfo.insert(QStringLiteral("fwVersion"), QString::fromStdString(device.description.firmwareVersion));
    QJsonObject root;
    root.insert(QStringLiteral("calcSetting"), calc);
    root.insert(QStringLiteral("condition"), AppMeasSettingsToJson(conditions.measSettings));
    root.insert(QStringLiteral("deviceInfo"), deviceInfo);

    // Written whole or not at all: a failed write leaves any previous file untouched.
    SafeFileWriter::Error failure;
    // The writer reads the temporary file back and compares it with these bytes before renaming it
    // over the path.
    if (SafeFileWriter::WriteThroughTemp(path, QJsonDocument(root).toJson(QJsonDocument::Indented), &failure))
        return true;
    if (error != nullptr)
        *error = failure;
    // The log separates only opening from everything later; a failed write and a failed
    // replacement share the second text, and the exact reason goes to the caller through error.
    if (failure.kind == SafeFileWriter::Error::Open)
        return fail(": failed to open file ");
    return fail(": failed to write to export file ");
}

// Meaningful after an import that gave errorCode 1. An import refused for its contents (errorCode
// 2) leaves it in its reset state.
SafeFileWriter::Error MeasConditionsConfig::ImportFailure()
{
    return importFailure_;
}

// Sets errorCode on every path: 0 for success, 1 when the file could not be read, 2 when its
// contents were refused. The device, conditions and settings of the caller are assigned only after
// the last check, so a failed import changes none of them.
bool MeasConditionsConfig::ImportAppMeasSettingsFromFile(QString path, App::DeviceInfo& device,
                                                         App::MeasConditions& conditions,
                                                         App::CalcSettings& calcSettings,
                                                         int& errorCode, bool angleRequired)
{
    static constexpr char method[] = "ImportAppMeasSettingsFromFile";
    const auto fail = [&](int code, const char* text) {
        LogMethod(method, QLatin1StringView(text) + path, LogCategory::ErrorLog);
        errorCode = code;
        return false;
    };

    QByteArray bytes;
    SafeFileWriter::Error error;
    // Reset first, so that the reason of an earlier import is not reported for this one.
    importFailure_ = {};
    if (!SafeFileWriter::ReadWhole(path, bytes, &error)) {
        importFailure_ = error;
        if (error.kind != SafeFileWriter::Error::Read)
            return fail(1, ": failed to open file. filepath=");
        // Opened, but too large or not read.
        LogMethod(method, QStringLiteral(": ") + error.text, LogCategory::ErrorLog);
        errorCode = 1;
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Refuses malformed JSON, which gives a null document, and also valid JSON whose root is an
    // array.
    if (!document.isObject())
        return fail(2, ": Unable to parse Json file. filepath=");
    const QJsonObject root = document.object();
    // Tests presence only. A deviceInfo or calcSetting of the wrong kind turns into an empty
    // object below and fails at its first member.
    if (!root.contains(QStringLiteral("deviceInfo")) || !root.contains(QStringLiteral("calcSetting"))
        || !root.contains(QStringLiteral("condition")))
        return fail(2, ": root Object values incomplete. filepath=");

    const QJsonObject deviceInfo = root.value(QStringLiteral("deviceInfo")).toObject();
    QJsonValue type, firmware;
    if (!Has(deviceInfo, "type", JsonValueKind::String, type)
        || !Has(deviceInfo, "fwVersion", JsonValueKind::String, firmware))
        return fail(2, ": deviceInfo values incomplete. filepath=");

    const QJsonObject calc = root.value(QStringLiteral("calcSetting")).toObject();
    QJsonValue cmfValue, whitePointValue;
    if (!Has(calc, "selectedCMF", JsonValueKind::Object, cmfValue)
        || !Has(calc, "whitePoint", JsonValueKind::ObjectArray, whitePointValue))
        return fail(2, ": calcSetting values incomplete. filepath=");

    App::CmfEntry cmf;
    if (!ParseSelectedCmfFromJson(cmfValue, cmf))
        return fail(2, ": selectedCMF values incomplete. filepath=");
    std::vector<App::WhitePointEntry> whitePoints;
    if (!ParseWhitePointListFromJson(whitePointValue, whitePoints))
        return fail(2, ": whitePoint values incomplete. filepath=");

    // The index must also designate an entry of the imported list.
    const auto indexMember = calc.constFind(QStringLiteral("selectedWhitePointIndex"));
    // A missing member becomes -1 and is refused below. A present one that is not a whole number,
    // such as 2.5 or "2", reads as 0 and selects the first entry.
    const int whitePointIndex = indexMember == calc.constEnd() ? -1 : indexMember.value().toInt(0);
    // The negative test comes before the cast, which would turn -1 into a huge unsigned number.
    // With two white points, indexes 0 and 1 pass and 2 is refused.
    if (whitePointIndex < 0 || whitePointIndex > HighestWhitePointIndex
        || static_cast<std::size_t>(whitePointIndex) >= whitePoints.size())
        return fail(2, ": selected wp index invalid. filepath=");

    // Starts from the caller's conditions because the parser goes by their valid flags and reads
    // only those items; working on a copy keeps a half-parsed result away from the caller.
    App::MeasConditions parsed = conditions;
    if (!ParseMeasConditionsFromJson(root.value(QStringLiteral("condition")), parsed, angleRequired)) {
        errorCode = 2;
        return false;
    }

    // No check follows from here on. Only these two names of the device are replaced; its other
    // fields keep their values.
    device.description.productName = type.toString().toStdString();
    device.description.firmwareVersion = firmware.toString().toStdString();
    calcSettings.cmfList = {std::move(cmf)};
    // Refers to the one-entry list just built, not to a position in the list the settings were
    // exported from.
    calcSettings.selectedCmfIndex = 0;
    calcSettings.whitePointList = std::move(whitePoints);
    calcSettings.selectedWhitePointIndex = whitePointIndex;
    conditions = parsed;
    errorCode = 0;
    return true;
}
