/*
 * Keeps the measurement conditions of one instrument in JSON files whose names are built from its
 * product name and firmware version, so without a device the paths are empty and file reads,
 * writes and deletes return false. On loading, the device profile first marks which items are
 * supported, and the parser then stores values for those. On saving, supported items that are
 * invalid get defaults, the document goes to a temporary file, and the overwrite and delete calls
 * finish the job in that order. The read and write sides share the same mode tests and have to
 * change together.
 */
#include "config/MeasConditionsConfig.h"

#include "common/CommonUtilPaths.h"
#include "config/JsonFile.h"
#include "config/JsonUtil.h"
#include "config/SettingsUtil.h"

#include <QFile>
#include <QJsonArray>

#include <cmath>
#include <limits>

namespace {

// Placeholders stored in an item whose JSON value is null because the current mode gives it no
// number; the item itself still counts as valid.
constexpr int NoIntegrationTime = std::numeric_limits<int>::max();
constexpr double NoFrequency = std::numeric_limits<double>::max();

// Which conditions object is read: the application form also has the angle, frame and darkless
// modes.
enum class Form { Application, Instrument };

using LogFunction = void (*)(const char*, const QString&, int);

// Reads the items of one conditions object; every failure logs under the method's name.
class ItemReader {
public:
    // The object is held by value, so a reader can be built from a temporary such as
    // value.toObject(); the method text is a bare pointer and must outlive the reader.
    ItemReader(const QJsonObject& object, const char* method, LogFunction log)
        : object_(object), method_(method), log_(log)
    {
    }

    bool Fail(const char* message) const
    {
        log_(method_, QLatin1StringView(message), LogCategory::WarningLog);
        return false;
    }

    bool Has(const char* key, JsonValueKind kind, QJsonValue& value) const
    {
        return JsonUtil::GetValueByPath(object_, {{QLatin1StringView(key), kind}}, value);
    }

    // A supported integer item: the key must hold a number.
    bool Int(const char* key, const char* message, App::ValidPair<int>& item) const
    {
        // An unsupported item counts as success and keeps its value, whatever the file holds under
        // the key.
        if (!item.valid)
            return true;
        QJsonValue value;
        if (!Has(key, JsonValueKind::Int, value))
            return Fail(message);
        // The kind test lets through any JSON number, and Qt's toInt() gives 0 for one that is not
        // whole: 3 is read as 3, 2.5 as 0.
        item = {true, value.toInt()};
        return true;
    }

    // An item that holds a number when the mode gives it one, else must be null.
    template <typename T>
    bool NumberOrNull(const char* key, const char* message, bool numberApplies, T absent,
                      App::ValidPair<T>& item) const
    {
        if (!item.valid)
            return true;
        QJsonValue value;
        // The caller decides this from a mode read earlier. A number where null is due is refused,
        // as is null where a number is due, so a file whose mode and values disagree fails to
        // load.
        if (numberApplies) {
            if (!Has(key, JsonValueKind::Double, value))
                return Fail(message);
            if constexpr (std::is_same_v<T, int>)
                item = {true, value.toInt()};
            else
                item = {true, value.toDouble()};
            return true;
        }
        if (!Has(key, JsonValueKind::Null, value))
            return Fail(message);
        item = {true, absent};
        return true;
    }

    // The frame and darkless modes: read when supported; otherwise tolerated when absent or a
    // number, and refused when anything else.
    bool OptionalInt(const char* key, const char* message, const char* invalidMessage,
                     App::ValidPair<int>& item) const
    {
        if (item.valid)
            return Int(key, message, item);
        const auto member = object_.constFind(QLatin1StringView(key));
        // The number is ignored here and the item stays invalid. The writer puts 0 under these
        // keys when the item is not valid, and this branch lets such a file load again.
        if (member == object_.constEnd() || member.value().isDouble())
            return true;
        return Fail(invalidMessage);
    }

private:
    QJsonObject object_;
    const char* method_;
    LogFunction log_;
};

// The valid flags must be set from the device profile beforehand, as they choose what is read.
// syncMode and speedMode come before frequency and integrationTimeUsec, because their values
// decide whether a number or null is expected. The first failure stops the reading and leaves the
// items before it already changed.
bool ReadConditions(const ItemReader& read, Form form, App::MeasConditions& c, bool angleRequired)
{
    if (!read.Int("userCalCh", ": failed to get userCalCh", c.userCalCh)
        || !read.Int("syncMode", ": failed to get syncMode", c.syncMode))
        return false;
    // Where the angle is not required, a missing key or one of another kind gives 0 instead of
    // failing; where it is required, both are refused.
    if (form == Form::Application && c.angle.valid) {
        QJsonValue value;
        if (read.Has("angle", JsonValueKind::Int, value))
            c.angle = {true, value.toInt()};
        else if (angleRequired)
            return read.Fail(": failed to get angle");
        else
            c.angle = {true, 0};
    }
    // The operands of || run left to right, so a supported speedMode holds the value from the file
    // by the time IsIntegrationTimeEditable() looks at it. Moving it further down would test the
    // old value.
    if (!read.Int("speedMode", ": failed to get speedMode", c.speedMode)
        || !read.NumberOrNull("integrationTimeUsec", ": failed to get integrationTimeUs",
                              SettingsUtil::IsIntegrationTimeEditable(c.speedMode.value),
                              NoIntegrationTime, c.integrationTimeUsec)
        || !read.NumberOrNull("frequency", ": failed to get frequency",
                              SettingsUtil::IsMode1(c.syncMode.value), NoFrequency, c.frequency))
        return false;
    if (form == Form::Application
        && !read.OptionalInt("intgMode", ": failed to get intgMode",
                             ": intgMode is not found or has an invalid value", c.intgMode))
        return false;
    if (!read.Int("inNdFilter", ": failed to get inNdFilter", c.inNdFilter))
        return false;
    if (form == Form::Application
        && !read.OptionalInt("darklessMode", ": failed to get darklessMode",
                             ": darklessMode is not found or has an invalid value", c.darklessMode))
        return false;
    return true;
}

void InsertIfValid(QJsonObject& object, const char* key, const App::ValidPair<int>& item)
{
    if (item.valid)
        object.insert(QLatin1StringView(key), item.value);
}

// The entries common to both forms, in the order of the application form.
void InsertModeDependent(QJsonObject& object, const App::MeasConditions& c)
{
    // These use the same mode tests as ReadConditions(), and both keys are written even when the
    // item is invalid. If the mode has no number, null goes out although the item may hold a
    // placeholder or an old value.
    object.insert(QStringLiteral("integrationTimeUsec"),
                  SettingsUtil::IsIntegrationTimeEditable(c.speedMode.value)
                      ? QJsonValue(c.integrationTimeUsec.value)
                      : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("frequency"), SettingsUtil::IsMode1(c.syncMode.value)
                                                   ? QJsonValue(c.frequency.value)
                                                   : QJsonValue(QJsonValue::Null));
}

QJsonArray ListSettingsArray(const std::map<int, App::ListColumnSetting>& list)
{
    QJsonArray array;
    for (const auto& [id, column] : list) {
        QJsonObject entry;
        entry.insert(QStringLiteral("id"), id);
        entry.insert(QStringLiteral("pos"), column.pos);
        // JSON has no NaN or infinity and Qt would write null, which the reader refuses as a
        // width; 0 is written instead. Fractions are cut off: 152.7 becomes 152.
        entry.insert(QStringLiteral("width_pt"),
                     std::isfinite(column.widthPt) ? std::trunc(column.widthPt) : 0.0);
        array.append(entry);
    }
    return array;
}

bool RemoveFile(const QString& path)
{
    // Also false when the file does not exist, so false after a delete need not mean that
    // something was left behind.
    return !path.isEmpty() && QFile::remove(path);
}

} // namespace

MeasConditionsConfig::MeasConditionsConfig() : MeasConditionsConfig(CommonUtil::GetAppDataPath()) {}

// The folder is put in front of the file name as plain text, so it has to end with a path
// separator.
MeasConditionsConfig::MeasConditionsConfig(const QString& folder) : folder_(folder) {}

void MeasConditionsConfig::SetDeviceInfo(std::shared_ptr<App::DeviceInfo> device)
{
    // Paths and support flags are worked out from this device at each call. Setting another device
    // between the steps of a save could send the later steps to that device's files; a null
    // pointer leaves no file names.
    device_ = std::move(device);
}

// Turns a device text into part of a file name: characters other than ASCII letters, digits, dot,
// underscore, hyphen and space become underscores, so a slash cannot lead into another folder.
// "A/B:1" gives "A_B_1". Different names can meet in one file, as "A/B" and "A:B" do. Nothing, "."
// and ".." give an empty text, which leaves the device without file names.
QString MeasConditionsConfig::SafeNamePart(const QString& part)
{
    QString safe = part;
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' || u == u'-' || u == u' ';
        if (!allowed)
            c = u'_';
    }
    if (safe.isEmpty() || safe == QLatin1StringView(".") || safe == QLatin1StringView(".."))
        return {};
    return safe;
}

// For product "AB-1" and firmware "1.02" this gives the folder followed by "AB-1_FW1.02". An empty
// text means that there is no file name; the path methods below pass it on instead of adding a
// suffix to nothing.
QString MeasConditionsConfig::BasePath() const
{
    if (!device_)
        return {};
    const QString product = SafeNamePart(QString::fromStdString(device_->description.productName));
    const QString firmware =
        SafeNamePart(QString::fromStdString(device_->description.firmwareVersion));
    if (product.isEmpty() || firmware.isEmpty())
        return {};
    return folder_ + product + QStringLiteral("_FW") + firmware;
}

QString MeasConditionsConfig::AppFilePath() const
{
    const QString base = BasePath();
    return base.isEmpty() ? QString() : base + QStringLiteral(".json");
}

QString MeasConditionsConfig::AppTempFilePath() const
{
    const QString path = AppFilePath();
    return path.isEmpty() ? QString() : SafeFileWriter::TempPath(path);
}

QString MeasConditionsConfig::InstrumentFilePath() const
{
    const QString base = BasePath();
    return base.isEmpty() ? QString() : base + QStringLiteral("_inst.json");
}

QString MeasConditionsConfig::InstrumentTempFilePath() const
{
    const QString path = InstrumentFilePath();
    return path.isEmpty() ? QString() : SafeFileWriter::TempPath(path);
}

// Hands the path back unchanged; its use is the warning when the path is empty. The log shows the
// names as the device record has them, before characters are replaced, so the refused text can be
// seen.
QString MeasConditionsConfig::PathFor(const char* method, const QString& path) const
{
    if (path.isEmpty()) {
        const QString product = device_ ? QString::fromStdString(device_->description.productName) : QString();
        const QString firmware = device_ ? QString::fromStdString(device_->description.firmwareVersion) : QString();
        LogMethod(method,
                  device_ ? QStringLiteral(": no file name for product \"%1\" firmware \"%2\"")
                                .arg(product, firmware)
                          : QStringLiteral(": no instrument set"),
                  LogCategory::WarningLog);
    }
    return path;
}

void MeasConditionsConfig::GetMeasConditionsFromDeviceInfo(App::MeasConditions& c)
{
    static const App::DataProfile noProfile;
    const App::DataProfile& p = device_ ? device_->dataProfile : noProfile;
    // Only the valid flags change from here on; the values stay as they were. For an item marked
    // not valid, the reader stores no value and FillRequiredItems() supplies no default.
    c.userCalCh.valid = p.channelInfo.userCalibrationChannel.supported;
    c.syncMode.valid = p.syncMode.supported;
    c.angle.valid = p.measurementAngle.supported;
    c.speedMode.valid = p.speedMode.supported;
    c.integrationTimeUsec.valid = p.integrationTime.supported;
    c.luminanceUnit.valid = p.brightnessUnit.supported;
    c.frequency.valid = p.syncFrequency.supported;
    c.intgMode.valid = p.frameMode.supported;
    c.inNdFilter.valid = p.builtinNDMode.supported;
    c.darklessMode.valid = p.darklessMode.supported;
    c.negativeValue.valid = p.minusValue.supported;
    c.cmf.valid = p.cmf.supported || p.observer.supported;
    c.externalNdFilter.valid = p.ndFilter.supported;
    c.closeUpLens.valid = p.closeupLens.supported;
    c.optionalAttachment.valid = p.optionalAccessories.supported;
}

bool MeasConditionsConfig::LoadAppMeasConditions(App::ApplicationMeasConditions& conditions,
                                                 bool angleRequired)
{
    // Defaults are for a file that is not there or has no name. A file that exists but does not
    // read gives false, so the caller gets the failure and not the defaults.
    if (IsAppMeasConditionsFileFound())
        return ReadFromAppMeasConditionsFile(conditions, angleRequired);
    return GetDefaultAppMeasConditions(conditions);
}

QJsonObject MeasConditionsConfig::AppMeasSettingsToJson(const App::MeasConditions& c)
{
    QJsonObject object;
    InsertIfValid(object, "userCalCh", c.userCalCh);
    InsertIfValid(object, "syncMode", c.syncMode);
    InsertIfValid(object, "angle", c.angle);
    InsertIfValid(object, "speedMode", c.speedMode);
    InsertModeDependent(object, c);
    // Written as 0 when the item is not valid, unlike syncMode or inNdFilter, which are then left
    // out; darklessMode below follows the same rule. OptionalInt() accepts that number on reading.
    object.insert(QStringLiteral("intgMode"), c.intgMode.valid ? c.intgMode.value : 0);
    InsertIfValid(object, "inNdFilter", c.inNdFilter);
    object.insert(QStringLiteral("darklessMode"), c.darklessMode.valid ? c.darklessMode.value : 0);
    return object;
}

QJsonObject MeasConditionsConfig::InstrumentMeasSettingsToJson(const App::MeasConditions& c)
{
    QJsonObject object;
    InsertIfValid(object, "userCalCh", c.userCalCh);
    InsertIfValid(object, "syncMode", c.syncMode);
    InsertIfValid(object, "speedMode", c.speedMode);
    InsertModeDependent(object, c);
    InsertIfValid(object, "inNdFilter", c.inNdFilter);
    return object;
}

bool MeasConditionsConfig::WriteTempFile(const char* method, const QString& path, const QJsonObject& root)
{
    if (PathFor(method, path).isEmpty())
        return false;
    SafeFileWriter::Error error;
    if (JsonFile::WriteObject(path, root, &error))
        return true;
    if (error.kind == SafeFileWriter::Error::Open)
        LogMethod(method, QStringLiteral(": failed to open file ") + path, LogCategory::WarningLog);
    else
        LogMethod(method, QStringLiteral(": ") + error.text, LogCategory::WarningLog);
    return false;
}

// Compares the caller's record with two fresh ones: the flags of the first tell what the device
// supports, the second holds the defaults. An item changes if it is supported and invalid, so such
// a syncMode becomes {true, NoSync}. A valid item stays, even if the device does not support it.
void MeasConditionsConfig::FillRequiredItems(App::MeasConditions& c)
{
    App::MeasConditions required;
    GetMeasConditionsFromDeviceInfo(required);
    App::MeasConditions defaults;
    GetDefaultMeasConditions(defaults);
    using IntItem = App::ValidPair<int> App::MeasConditions::*;
    // Pointers to members let one loop treat the int items alike; frequency is a double and is
    // handled after it. Items that are not written to the files, such as luminanceUnit, are not
    // listed. A new int item that the reader requires belongs here too.
    static constexpr IntItem items[] = {
        &App::MeasConditions::userCalCh,  &App::MeasConditions::syncMode,
        &App::MeasConditions::angle,      &App::MeasConditions::speedMode,
        &App::MeasConditions::integrationTimeUsec, &App::MeasConditions::intgMode,
        &App::MeasConditions::inNdFilter, &App::MeasConditions::darklessMode,
    };
    for (const IntItem item : items) {
        if ((required.*item).valid && !(c.*item).valid)
            c.*item = defaults.*item;
    }
    if (required.frequency.valid && !c.frequency.valid)
        c.frequency = defaults.frequency;
}

bool MeasConditionsConfig::WriteToAppMeasConditionsTempFile(App::ApplicationMeasConditions conditions)
{
    // An item the reader requires of this instrument is never dropped: an invalid one is written
    // with its default, or the next start would refuse the file and lose every setting in it.
    FillRequiredItems(conditions.measSettings);
    if (device_ && device_->dataProfile.displayDataInRemoteMode.supported && !conditions.showDataOnInstrument.valid)
        conditions.showDataOnInstrument = {true, 0};
    QJsonObject root;
    root.insert(QStringLiteral("measSettings"), AppMeasSettingsToJson(conditions.measSettings));
    root.insert(QStringLiteral("listSettings"), ListSettingsArray(conditions.listSettings));
    // Held as an int but stored as a JSON boolean, the kind the reader demands; a value of 2 comes
    // back as 1.
    if (conditions.showDataOnInstrument.valid)
        root.insert(QStringLiteral("showDataOnInstrument"), conditions.showDataOnInstrument.value != 0);
    return WriteTempFile("WriteToAppMeasConditionsTempFile", AppTempFilePath(), root);
}

bool MeasConditionsConfig::WriteToInstrumentMeasConditionsTempFile(App::MeasConditions conditions)
{
    FillRequiredItems(conditions);
    QJsonObject root;
    root.insert(QStringLiteral("measSettings"), InstrumentMeasSettingsToJson(conditions));
    return WriteTempFile("WriteToInstrumentMeasConditionsTempFile", InstrumentTempFilePath(), root);
}

bool MeasConditionsConfig::ReadRoot(const char* method, const QString& path, QJsonObject& root) const
{
    if (PathFor(method, path).isEmpty())
        return false;
    return JsonFile::ReadObjectOrLog(path, root, QStringLiteral(": failed to open file "),
                                     [method](const QString& text) { LogMethod(method, text, LogCategory::WarningLog); });
}

bool MeasConditionsConfig::ParseMeasConditionsFromJson(const QJsonValue& value,
                                                       App::MeasConditions& conditions,
                                                       bool angleRequired)
{
    const ItemReader read(value.toObject(), "ParseMeasConditionsFromJson", &LogMethod);
    return ReadConditions(read, Form::Application, conditions, angleRequired);
}

bool MeasConditionsConfig::ReadFromAppMeasConditionsFile(App::ApplicationMeasConditions& out,
                                                         bool angleRequired)
{
    static constexpr char method[] = "ReadFromAppMeasConditionsFile";
    QJsonObject root;
    if (!ReadRoot(method, AppFilePath(), root))
        return false;
    const ItemReader read(root, method, &LogMethod);

    QJsonValue list;
    // ObjectArray checks for an array, not for what it holds. An element that is no object turns
    // into an empty one below and fails at its id.
    if (!read.Has("listSettings", JsonValueKind::ObjectArray, list))
        return read.Fail(": failed to get list setting");
    for (const QJsonValue& element : list.toArray()) {
        const ItemReader column(element.toObject(), method, &LogMethod);
        QJsonValue id;
        QJsonValue pos;
        QJsonValue width;
        if (!column.Has("id", JsonValueKind::Int, id))
            return read.Fail(": failed to get list id");
        if (!column.Has("pos", JsonValueKind::Int, pos))
            return read.Fail(": failed to get list pos");
        if (!column.Has("width_pt", JsonValueKind::Double, width))
            return read.Fail(": failed to get list width");
        // Entries are added to what the map already holds, and a repeated id overwrites: with pos
        // 3 and later pos 5 for id 418, 5 remains. A failure further on leaves them in place, so
        // the record is complete only on true.
        out.listSettings[id.toInt()] = {pos.toInt(), width.toDouble()};
    }

    // Has to come before the parsing, which stores the items marked here as supported.
    GetMeasConditionsFromDeviceInfo(out.measSettings);
    QJsonValue settings;
    if (!read.Has("measSettings", JsonValueKind::Object, settings))
        return read.Fail(": failed to get measSettings");
    if (!ParseMeasConditionsFromJson(settings, out.measSettings, angleRequired))
        return false;

    if (device_ && device_->dataProfile.displayDataInRemoteMode.supported) {
        QJsonValue show;
        if (!read.Has("showDataOnInstrument", JsonValueKind::Bool, show))
            return read.Fail(": failed to get showDataOnInstrument");
        out.showDataOnInstrument.value = show.toBool() ? 1 : 0;
    }
    return true;
}

bool MeasConditionsConfig::ReadFromInstrumentMeasConditionsFile(App::MeasConditions& out)
{
    static constexpr char method[] = "ReadFromInstrumentMeasConditionsFile";
    out = App::MeasConditions{};
    QJsonObject root;
    if (!ReadRoot(method, InstrumentFilePath(), root))
        return false;
    GetMeasConditionsFromDeviceInfo(out);
    // A missing measSettings gives an empty object, so the failure is logged for the first item
    // the reader requires instead of for measSettings.
    const ItemReader read(root.value(QStringLiteral("measSettings")).toObject(), method, &LogMethod);
    return ReadConditions(read, Form::Instrument, out, false);
}

bool MeasConditionsConfig::OverWriteMeasConditionFile(const QString& tempPath, const QString& filePath)
{
    static constexpr char method[] = "OverWriteMeasConditionFile";
    if (PathFor(method, tempPath).isEmpty())
        return false;
    const JsonFile::ReplaceResult result = JsonFile::ReplaceFromTemp(tempPath, filePath);
    switch (result.status) {
    case JsonFile::ReplaceStatus::Ok:
        return true;
    case JsonFile::ReplaceStatus::TempOpenFailed:
        LogMethod(method, QStringLiteral(": failed to open file ") + tempPath, LogCategory::WarningLog);
        return false;
    case JsonFile::ReplaceStatus::TempHoldsNoData:
        LogMethod(method, QStringLiteral(": temporary file holds no conditions, kept ") + filePath,
                  LogCategory::WarningLog);
        return false;
    case JsonFile::ReplaceStatus::WriteFailed:
        LogMethod(method, QStringLiteral(": ") + result.text, LogCategory::WarningLog);
        return false;
    case JsonFile::ReplaceStatus::TargetOpenFailed:
        break;
    }
    return false;
}

bool MeasConditionsConfig::OverWriteAppMeasConditionsFile()
{
    return OverWriteMeasConditionFile(AppTempFilePath(), AppFilePath());
}

bool MeasConditionsConfig::OverWriteInstrumentMeasConditionsFile()
{
    return OverWriteMeasConditionFile(InstrumentTempFilePath(), InstrumentFilePath());
}

bool MeasConditionsConfig::DeleteAppMeasConditionsTempFile()
{
    return RemoveFile(AppTempFilePath());
}

bool MeasConditionsConfig::DeleteInstrumentMeasConditionsFile()
{
    return RemoveFile(InstrumentFilePath());
}

bool MeasConditionsConfig::DeleteInstrumentMeasConditionsTempFile()
{
    return RemoveFile(InstrumentTempFilePath());
}

bool MeasConditionsConfig::GetDefaultMeasConditions(App::MeasConditions& c)
{
    // The device is not asked: items are marked valid here even if it does not support them.
    // FillRequiredItems() therefore takes the supported set from GetMeasConditionsFromDeviceInfo()
    // and only the values from here.
    c.userCalCh = {true, 0};
    c.syncMode = {true, static_cast<int>(App::SyncMode::NoSync)};
    c.angle = {true, static_cast<int>(App::MeasAngle::Angle1_0)};
    c.speedMode = {true, static_cast<int>(App::SpeedMode::Manual)};
    c.integrationTimeUsec = {true, 5000};
    c.luminanceUnit = {true, static_cast<int>(App::LuminanceUnit::CandelaPerSquareMetre)};
    c.frequency = {true, 59.94};
    c.intgMode = {true, static_cast<int>(App::FrameMode::SingleFrame)};
    c.inNdFilter = {true, static_cast<int>(App::BuiltInNDMode::Off)};
    c.darklessMode = {true, static_cast<int>(App::DarklessMode::IntelligentDark)};
    c.negativeValue = {true, false};
    c.externalNdFilter = {true, 0};
    c.closeUpLens = {true, 0};
    c.optionalAttachment = {true, 0};
    return true;
}

bool MeasConditionsConfig::GetDefaultAppMeasConditions(App::ApplicationMeasConditions& conditions)
{
    GetDefaultMeasConditions(conditions.measSettings);
    conditions.listSettings = MakeDefaultListSettings();
    conditions.showDataOnInstrument = {true, 0};
    return true;
}

bool MeasConditionsConfig::IsInstrumentMeasConditionsFileFound()
{
    const QString path = InstrumentFilePath();
    return !path.isEmpty() && QFile::exists(path);
}

bool MeasConditionsConfig::IsAppMeasConditionsFileFound()
{
    const QString path = AppFilePath();
    return !path.isEmpty() && QFile::exists(path);
}

std::map<int, App::ListColumnSetting> MeasConditionsConfig::MakeDefaultListSettings()
{
    // Sync mode, sync frame, speed mode, dark setting, white point Y, x and y, averaging times,
    // integration time, measurement time, negative value and temperature-change warning.
    static constexpr int wideColumns[] = {418, 419, 420, 421, 425, 426, 427, 429, 430, 431, 433, 438};
    constexpr int lastColumnId = 442;
    constexpr double wideWidthPt = 152.0;
    std::map<int, App::ListColumnSetting> list;
    // Gives 443 entries, ids 0 to 442, with the id as position and width 0. The ids rise, so the
    // end is the right hint for each insertion.
    for (int id = 0; id <= lastColumnId; ++id)
        list.emplace_hint(list.end(), id, App::ListColumnSetting{id, 0.0});
    // The ids listed lie within 0 to 442, so operator[] finds an existing entry; a larger id would
    // add one whose position was not set here. Entry 418 ends as {418, 152.0}, entry 422 as {422,
    // 0.0}.
    for (int id : wideColumns)
        list[id].widthPt = wideWidthPt;
    return list;
}
