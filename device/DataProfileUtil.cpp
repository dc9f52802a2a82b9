/*
 * Turns a device profile given as JSON text into an App::DataProfile. ParseDataProfile parses the
 * text once and passes the root object to the getters, which build typed key paths with Step and
 * Path, read through Lookup and share helpers for lists and ranges. Apart from the date value and
 * the feature flags, a getter marks its item unsupported first and supported only after the last
 * required field, so a value counts only when that flag is true. Failures are logged and stay
 * local to their item. Options and baud rates are appended, so the profile should come in fresh.
 */
#include "device/DataProfileUtil.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"
#include "config/JsonUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cctype>
#include <charconv>
#include <initializer_list>
#include <string>
#include <system_error>

namespace {

using Kind = JsonValueKind;

JsonKeyPathItem Step(const char* key, Kind kind)
{
    return {QString::fromLatin1(key), kind};
}

// Works on a copy, so one base can serve several siblings: from channelInfo/memoryChannel/channel
// come the paths ending in min and in max, and the base stays unchanged.
JsonKeyPath Path(const JsonKeyPath& base, std::initializer_list<JsonKeyPathItem> tail)
{
    JsonKeyPath path = base;
    path.insert(path.end(), tail.begin(), tail.end());
    return path;
}

bool Lookup(const QJsonObject& object, const JsonKeyPath& path, QJsonValue& value)
{
    return JsonUtil::GetValueByPath(object, path, value);
}

// "DataProfileUtil::<function><suffix>" as a warning.
void Warn(const char* function, const char* suffix)
{
    DebugLogger::Log(QStringLiteral("DataProfileUtil::") + QLatin1StringView(function) + QLatin1StringView(suffix),
                     LogCategory::WarningLog);
}

// A value that is no array gives an empty list. An element that is no string becomes an empty
// string instead of being dropped, so the count and positions match the array.
std::vector<QString> Strings(const QJsonValue& value)
{
    std::vector<QString> strings;
    const QJsonArray array = value.toArray();
    strings.reserve(static_cast<std::size_t>(array.size()));
    for (const QJsonValue& element : array)
        strings.push_back(element.toString());
    return strings;
}

// Walks an array of objects that each need "name" and "id"; extra reads the rest of an element.
// Elements read before a failing one stay in the list.
template <typename Item, typename Extra>
bool ReadNamedElements(const QJsonArray& array, const char* function, std::vector<Item>& items, Extra extra)
{
    // An empty array is a success with nothing added. New elements go behind those already in
    // items, which is not cleared.
    for (const QJsonValue& element : array) {
        // An element that is no object turns into an empty object here and so fails at name.
        const QJsonObject object = element.toObject();
        QJsonValue value;
        // A fresh item per element keeps the fields of one from showing up in the next.
        Item item;
        if (!Lookup(object, {Step("name", Kind::String)}, value)) {
            Warn(function, ": failed to get name");
            return false;
        }
        item.name = value.toString();
        if (!Lookup(object, {Step("id", Kind::Double)}, value)) {
            Warn(function, ": failed to get id");
            return false;
        }
        // toInt gives 0 for a number with a fraction: 3 and 3.0 read as 3, 2.5 as 0.
        item.id = value.toInt();
        // extra logs its own failure. It runs before the push, so an element that fails here is
        // not added half read.
        if (!extra(object, item))
            return false;
        items.push_back(std::move(item));
    }
    return true;
}

// Serves as the extra step for lists whose elements have only name and id to read.
bool NoExtra(const QJsonObject&, App::ProfileOption&)
{
    return true;
}

bool ReadNameIdList(const QJsonObject& root, const JsonKeyPath& path, const char* function,
                    const char* arrayMessage, App::ProfileOptionList& list)
{
    // Cleared first so that each early return below leaves the list unsupported, even when some
    // options were already added.
    list.supported = false;
    QJsonValue value;
    if (!Lookup(root, path, value)) {
        Warn(function, arrayMessage);
        return false;
    }
    if (!ReadNamedElements(value.toArray(), function, list.options, NoExtra))
        return false;
    list.supported = true;
    return true;
}

// min, max and, when asked, pitch of the object at base, as doubles.
bool ReadBounds(const QJsonObject& root, const JsonKeyPath& base, const char* function, App::IntervalRange& range,
                bool withPitch)
{
    QJsonValue value;
    if (!Lookup(root, Path(base, {Step("min", Kind::Double)}), value)) {
        Warn(function, ": failed to get min");
        return false;
    }
    // Stored at once: after a failure at max the new min stays in range, so callers must go by
    // their supported flag and not by the numbers.
    range.min = value.toDouble();
    if (!Lookup(root, Path(base, {Step("max", Kind::Double)}), value)) {
        Warn(function, ": failed to get max");
        return false;
    }
    range.max = value.toDouble();
    // Without withPitch the key is not read and range.pitch keeps the value it had.
    if (withPitch) {
        if (!Lookup(root, Path(base, {Step("pitch", Kind::Double)}), value)) {
            Warn(function, ": failed to get pitch");
            return false;
        }
        range.pitch = value.toDouble();
    }
    return true;
}

// withPitch makes pitch required: if it is missing, the whole range counts as unsupported although
// min and max were read.
bool ReadRange(const QJsonObject& root, const char* key, const char* function, App::ProfileRange& info,
               bool withPitch)
{
    info.supported = false;
    if (!ReadBounds(root, {Step(key, Kind::Object)}, function, info.range, withPitch))
        return false;
    info.supported = true;
    return true;
}

// "channelInfo"/<group>/"channel"/"min" and "max" as ints.
bool ReadChannelRange(const QJsonObject& root, const char* group, const char* function, const char* minMessage,
                      const char* maxMessage, App::ProfileIntRange& info)
{
    info.supported = false;
    // min and max share these three steps; group alone tells the memory channels from the target
    // color channels.
    const JsonKeyPath base{Step("channelInfo", Kind::Object), Step(group, Kind::Object), Step("channel", Kind::Object)};
    QJsonValue value;
    if (!Lookup(root, Path(base, {Step("min", Kind::Int)}), value)) {
        Warn(function, minMessage);
        return false;
    }
    info.min = value.toInt();
    if (!Lookup(root, Path(base, {Step("max", Kind::Int)}), value)) {
        Warn(function, maxMessage);
        return false;
    }
    info.max = value.toInt();
    // Reached only with both ends read, so a supported range never has just one of them.
    info.supported = true;
    return true;
}

// strtod's reading without its locale: leading white space, an optional sign, the longest number.
bool ReadNumber(const std::string& text, double& value)
{
    std::size_t begin = 0;
    // The cast matters: isspace is undefined for a negative char, which a byte of non-ASCII UTF-8
    // text can be.
    while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    // from_chars accepts a minus sign but no plus, so a plus is skipped by hand.
    const bool plus = begin < text.size() && text[begin] == '+';
    if (plus)
        ++begin;
    const char* first = text.data() + begin;
    const char* last = text.data() + text.size();
    // After the skipped plus, from_chars would accept the minus and "+-5" would read as -5; it is
    // refused here.
    if (plus && first != last && *first == '-')
        return false;
    value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Text after the number is ignored, which ParseIntervalRange relies on: "10)" gives 10. Empty
    // text or a number too large for a double gives false, with value left at 0.
    return error == std::errc() && end != first;
}

} // namespace

DataProfileUtil::DataProfileUtil(QObject* parent) : QObject(parent)
{
}

// Returns false only when there is no usable root object. After that it returns true however many
// items fail, so a caller has to test the supported flag of what it uses.
bool DataProfileUtil::ParseDataProfile(const QString& text, App::DataProfile& profile)
{
    // A syntax error, a root that is an array and an empty object {} all end up as an empty
    // object, so one test covers them.
    const QJsonObject root = QJsonDocument::fromJson(text.toUtf8()).object();
    if (root.isEmpty()) {
        Warn("ParseDataProfile", ": The jsonValue profile json string is invalid");
        return false;
    }
    // Adds a second warning to the getter's own and names the item. When "observer" is missing,
    // GetNameIdList logs only that it got no array; this one tells which key it was.
    const auto item = [](bool read, const char* message) {
        if (!read)
            Warn("ParseDataProfile", message);
    };
    // On failure only supported changes; the target keeps the text it had.
    const auto textItem = [&](const char* key, App::ProfileText& target, const char* message) {
        QJsonValue value;
        target.supported = Lookup(root, {Step(key, Kind::String)}, value);
        if (target.supported)
            target.value = value.toString();
        item(target.supported, message);
    };
    // For lists directly below the root; nested ones, such as the display backlight, have their
    // own getters.
    const auto listItem = [&](const char* key, App::ProfileOptionList& list, const char* message) {
        item(GetNameIdList(root, QString::fromLatin1(key), list), message);
    };
    App::ChannelInfo& channels = profile.channelInfo;

    textItem("type", profile.type, ": failed to get type");
    textItem("model", profile.model, ": failed to get model");
    textItem("firmwareVersion", profile.firmwareVersion, ": failed to get fw version");
    {
        QJsonValue value;
        profile.variationCode.supported = Lookup(root, {Step("variationCode", Kind::Int)}, value);
        if (profile.variationCode.supported)
            profile.variationCode.value = value.toInt();
        item(profile.variationCode.supported, ": failed to get variation code");
    }
    // Each getter runs as an argument, before item sees its result, and writes its own part of
    // profile. A failure in one therefore does not stop the next, and their order sets only the
    // order of the log.
    item(GetMemoryChannelInfo(root, channels.memoryChannel), ": failed to get memory channel info");
    item(GetUserCalibChannelInfo(root, channels.userCalibrationChannel), ": failed to get user calib channel info");
    item(GetCloseupChannelInfo(root, channels.closeUp), ": failed to get close up channel info");
    item(GetNdFilterChannelInfo(root, channels.ndFilter), ": failed to get ND Filter channel info");
    item(GetTargetColorChannelInfo(root, channels.targetColorChannel), ": failed to get target color channel info");
    item(GetSpeedModeList(root, profile.speedMode), ": failed to get speed mode");
    item(GetPreMeasurement(root, profile.preMeasurement), ": failed to get pre measurement");
    listItem("builtinNDMode", profile.builtinNDMode, ": failed to get builtin ND mode");
    item(GetIntegrationTimeList(root, profile.integrationTime), ": failed to get integration time");
    item(GetSyncModeList(root, profile.syncMode), ": failed to get sync mode");
    item(GetSyncFrequencyList(root, profile.syncFrequency), ": failed to get sync frequency");
    // A model without these ranges sends no key for them: the item is not offered, and no fault.
    const auto hasKey = [&root](const char* key) { return root.contains(QLatin1StringView(key)); };
    // Set here because the getter, which otherwise does it, is not called when the key is absent.
    profile.verticalSyncSignal.supported = false;
    if (hasKey("verticalSyncSignal"))
        item(GetVerticalSyncSignal(root, profile.verticalSyncSignal), ": failed to get vertical synce signal");
    profile.emissionFrequency.supported = false;
    if (hasKey("emissionFrequency"))
        item(GetEmissionFrequency(root, profile.emissionFrequency), ": failed to get emission frequency");
    item(GetExternalVoltage(root, profile.externalVoltage), ": failed to get external voltage");
    item(GetWaveLengthInfo(root, profile.wavelength), ": failed to get wavelength");
    listItem("frameMode", profile.frameMode, ": failed to get single frame mode");
    listItem("darklessMode", profile.darklessMode, ": failed to get darkless mode");
    listItem("measurementAngle", profile.measurementAngle, ": failed to get measurement angle");
    listItem("closeupLens", profile.closeupLens, ": failed to get close up lens");
    // The list at the root; channelInfo/ndFilter, read above into channels.ndFilter, is a separate
    // entry with a coefficient range.
    listItem("ndFilter", profile.ndFilter, ": failed to get ND Filter");
    listItem("optionalAccessories", profile.optionalAccessories, ": failed to get optional accessories");
    item(GetDisplayBacklightList(root, profile.displayBacklight), ": failed to get display backlight");
    item(GetDisplayBacklightAtMeasList(root, profile.displayBacklightAtMeas), ": failed to get display backlight at meas");
    listItem("displayBrightnessMode", profile.displayBrightnessMode, ": failed to get display brightness mode");
    listItem("colorSpaceMode", profile.colorSpaceMode, ": failed to get color space mode");
    listItem("colorimetricValueMode", profile.colorimetricValueMode, ": failed to get color value mode");
    listItem("displayNumberFormat", profile.displayNumberFormat, ": failed to get display number format");
    listItem("displayDataInRemoteMode", profile.displayDataInRemoteMode, ": failed to get display data in remote mode");
    listItem("observer", profile.observer, ": failed to get observer");
    listItem("cmf", profile.cmf, ": failed to get color matching function");
    listItem("minusValue", profile.minusValue, ": failed to get minus value");
    listItem("calibrationReminding", profile.calibrationReminding, ": failed to get calibration reminding");
    listItem("finderShutter", profile.finderShutter, ": failed to get finder shutter");
    item(GetDateValue(root, profile), ": failed to get date value ");
    listItem("init", profile.init, ": failed to get init");
    listItem("brightnessUnit", profile.brightnessUnit, ": failed to get brightness unit");
    item(GetRs232cBaudrateList(root, profile.rs232cBaudrate), ": failed to get rs232 baud rate");
    listItem("rsPowerSupply", profile.rsPowerSupply, ": failed to get rs power supply");
    item(GetSupportedFeatures(root, profile.supportedFeatures), ": failed to get supported features");
    return true;
}

// Reads interval text such as "[0.001,10)": min 0.001 included, max 10 not included. The brackets
// must be the very first and last characters, as outer blanks are not trimmed. Fields are written
// step by step, so after a false result range may be partly changed.
bool DataProfileUtil::ParseIntervalRange(const QString& text, App::IntervalRange& range)
{
    if (text.startsWith(u'[')) {
        range.isMinIncluded = true;
    } else if (text.startsWith(u'(')) {
        range.isMinIncluded = false;
    } else {
        Warn("ParseIntervalRange", ": failed to get isMinIncluded");
        return false;
    }
    if (text.endsWith(u']')) {
        range.isMaxIncluded = true;
    } else if (text.endsWith(u')')) {
        range.isMaxIncluded = false;
    } else {
        Warn("ParseIntervalRange", ": failed to get isMaxIncluded");
        return false;
    }
    // The first comma is the separator, so the numbers must use a decimal point.
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0) {
        Warn("ParseIntervalRange", ": failed to get intervalRange, comma not found");
        return false;
    }
    double min = 0.0;
    double max = 0.0;
    // The first character is a bracket, so comma is at least 1 and the length at least 0. In
    // "[0.001,10)" the comma is at position 6 and mid(1, 5) is "0.001".
    const bool minRead = ReadNumber(text.mid(1, comma - 1).toStdString(), min);
    range.min = min;
    // The closing bracket stays in this text and ReadNumber stops in front of it. Both ends are
    // read even if the first fails, and a failed one is stored as 0. A bad number is not logged
    // here; the callers in this file warn when they get false.
    const bool maxRead = ReadNumber(text.mid(comma + 1).toStdString(), max);
    range.max = max;
    return minRead && maxRead;
}

// root need not be the top of the profile: GetDateValue passes its own object to read dateFormat.
bool DataProfileUtil::GetNameIdList(const QJsonObject& root, const QString& key, App::ProfileOptionList& list) const
{
    return ReadNameIdList(root, {JsonKeyPathItem(key, Kind::ObjectArray)}, "GetNameIdList",
                          ": failed to get json array", list);
}

bool DataProfileUtil::GetMemoryChannelInfo(const QJsonObject& root, App::ProfileIntRange& info) const
{
    return ReadChannelRange(root, "memoryChannel", "GetMemoryChannelInfo", ": failed to get memory channel min",
                            ": failed to get memory channel max", info);
}

bool DataProfileUtil::GetTargetColorChannelInfo(const QJsonObject& root, App::ProfileIntRange& info) const
{
    return ReadChannelRange(root, "targetColorChannel", "GetTargetColorChannelInfo",
                            ": failed to get target color channel min", ": failed to get target color channel max",
                            info);
}

// Reads channel, level, wave and types in that order and stops at the first failure. Fields read
// before it keep their new values while supported stays false.
bool DataProfileUtil::GetUserCalibChannelInfo(const QJsonObject& root, App::UserCalibrationChannelInfo& info) const
{
    constexpr const char* function = "GetUserCalibChannelInfo";
    info.supported = false;
    const JsonKeyPath group{Step("channelInfo", Kind::Object), Step("userCalibrationChannel", Kind::Object)};
    const JsonKeyPath channel = Path(group, {Step("channel", Kind::Object)});
    // level gives its ends as two numbers, whereas wave below is one interval text for
    // ParseIntervalRange, which also says whether the ends belong to the range.
    const JsonKeyPath level = Path(group, {Step("coefficient", Kind::Object), Step("level", Kind::Object)});
    QJsonValue value;
    if (!Lookup(root, Path(channel, {Step("min", Kind::Int)}), value)) {
        Warn(function, ": failed to get user calib channel min");
        return false;
    }
    info.channelMin = value.toInt();
    if (!Lookup(root, Path(channel, {Step("max", Kind::Int)}), value)) {
        Warn(function, ": failed to get user calib channel max");
        return false;
    }
    info.channelMax = value.toInt();
    if (!Lookup(root, Path(level, {Step("min", Kind::Double)}), value)) {
        Warn(function, ": failed to get user calib level coefficient min");
        return false;
    }
    info.level.min = value.toDouble();
    if (!Lookup(root, Path(level, {Step("max", Kind::Double)}), value)) {
        Warn(function, ": failed to get user calib level coefficient max");
        return false;
    }
    info.level.max = value.toDouble();
    if (!Lookup(root,
                Path(group, {Step("coefficient", Kind::Object), Step("wave", Kind::Object), Step("range", Kind::String)}),
                value)) {
        Warn(function, ": failed to get user calib wave coefficient range");
        return false;
    }
    if (!ParseIntervalRange(value.toString(), info.wave)) {
        Warn(function, ": failed to parse user calib wave coefficient range");
        return false;
    }
    if (!Lookup(root, Path(group, {Step("type", Kind::ObjectArray)}), value)) {
        Warn(function, ": failed to get user calib type json array");
        return false;
    }
    // No warning here, since ReadNamedElements has already logged which field failed.
    if (!ReadNamedElements(value.toArray(), function, info.types, NoExtra))
        return false;
    info.supported = true;
    return true;
}

namespace {

// "channelInfo"/<group>: the coefficient range text and, per listed key, a string array of
// "capability" with its message.
struct CapabilityList {
    const char* key;
    const char* message;
    // Points at a vector in the caller's info; it is not owned, and its content is replaced once
    // the array is read.
    std::vector<QString>* target;
};

bool ReadCoefficientChannel(const QJsonObject& root, const char* group, const char* function,
                            const char* rangeMessage, const char* parseMessage,
                            std::initializer_list<CapabilityList> lists, App::CoefficientChannelInfo& info)
{
    info.supported = false;
    const JsonKeyPath base{Step("channelInfo", Kind::Object), Step(group, Kind::Object)};
    QJsonValue value;
    if (!Lookup(root, Path(base, {Step("coefficient", Kind::Object), Step("range", Kind::String)}), value)) {
        Warn(function, rangeMessage);
        return false;
    }
    if (!DataProfileUtil::ParseIntervalRange(value.toString(), info.coefficientRange)) {
        Warn(function, parseMessage);
        return false;
    }
    // Handled in the order given, so a failure in one list leaves the targets of the later ones as
    // they were.
    for (const CapabilityList& list : lists) {
        if (!Lookup(root, Path(base, {Step("capability", Kind::Object), Step(list.key, Kind::StringArray)}), value)) {
            Warn(function, list.message);
            return false;
        }
        *list.target = Strings(value);
    }
    info.supported = true;
    return true;
}

} // namespace

// Only the lens list is needed here. The temporary row lives until the call returns, which is long
// enough because the helper keeps no pointer to it.
bool DataProfileUtil::GetCloseupChannelInfo(const QJsonObject& root, App::CoefficientChannelInfo& info) const
{
    return ReadCoefficientChannel(root, "closeUp", "GetCloseupChannelInfo", ": failed to get close up coefficient range",
                                  ": failed to parse close up coefficient range",
                                  {{"closeupLens", ": failed to get close up lens", &info.options}}, info);
}

// Needs both lists, angles first; without either one the channel is unsupported.
bool DataProfileUtil::GetNdFilterChannelInfo(const QJsonObject& root, App::CoefficientChannelInfo& info) const
{
    return ReadCoefficientChannel(root, "ndFilter", "GetNdFilterChannelInfo", ": failed to get ND Filter coefficient range",
                                  ": failed to parse ND Filter coefficient range",
                                  {{"measurementAngle", ": failed to get ND Filter meas angle", &info.measurementAngles},
                                   {"ndFilter", ": failed to get ND Filter", &info.options}},
                                  info);
}

// This speedMode is an array of plain strings below capability; the root-level speedMode read by
// GetSpeedModeList is an array of objects.
bool DataProfileUtil::GetPreMeasurement(const QJsonObject& root, App::ProfilePreMeasurement& info) const
{
    info.supported = false;
    QJsonValue value;
    if (!Lookup(root,
                {Step("preMeasurement", Kind::Object), Step("capability", Kind::Object),
                 Step("speedMode", Kind::StringArray)},
                value)) {
        Warn("GetPreMeasurement", ": failed to get speed mode");
        return false;
    }
    info.capabilities = Strings(value);
    info.supported = true;
    return true;
}

bool DataProfileUtil::GetSpeedModeList(const QJsonObject& root, App::ProfileSpeedModes& list) const
{
    // constexpr lets the lambda below use the name without capturing it.
    constexpr const char* function = "GetSpeedModeList";
    list.supported = false;
    QJsonValue value;
    if (!Lookup(root, {Step("speedMode", Kind::ObjectArray)}, value)) {
        Warn(function, ": failed to get speed mode json array");
        return false;
    }
    const bool read = ReadNamedElements(value.toArray(), function, list.options,
                                        [](const QJsonObject& element, App::SpeedModeOption& mode) {
        const JsonKeyPathItem capability = Step("capability", Kind::Object);
        QJsonValue field;
        // The result is not checked: a mode without integrationTime is still accepted, whereas a
        // missing builtinNDMode ends the whole list.
        Lookup(element, {capability, Step("integrationTime", Kind::String)}, field);
        mode.integrationTime = field.toString();
        if (!Lookup(element, {capability, Step("builtinNDMode", Kind::StringArray)}, field)) {
            Warn(function, ": failed to get builtin ND Mode");
            return false;
        }
        mode.builtinNDModes = Strings(field);
        Lookup(element, {capability, Step("darklessMode", Kind::StringArray)}, field);
        mode.darklessModes = Strings(field);
        return true;
    });
    // Modes read before a failure stay in options, so only this flag tells a full list from a
    // partial one.
    list.supported = read;
    return read;
}

bool DataProfileUtil::GetSyncModeList(const QJsonObject& root, App::ProfileSyncModes& list) const
{
    constexpr const char* function = "GetSyncModeList";
    list.supported = false;
    QJsonValue value;
    if (!Lookup(root, {Step("syncMode", Kind::ObjectArray)}, value)) {
        Warn(function, ": failed to get sync mode json array");
        return false;
    }
    const bool read = ReadNamedElements(value.toArray(), function, list.options,
                                        [](const QJsonObject& element, App::SyncModeOption& mode) {
        QJsonValue field;
        // Not checked, so this list fails only through a missing array, name or id.
        Lookup(element, {Step("capability", Kind::Object), Step("syncFrequency", Kind::String)}, field);
        mode.syncFrequency = field.toString();
        return true;
    });
    list.supported = read;
    return read;
}

namespace {

// Objects below top that each need their own fields; objectMessage names the missing object.
struct SubObject {
    const char* key;
    const char* objectMessage;
};

// Tested before the fields so that a missing object is logged as such; otherwise the log would
// speak only of a missing min.
bool HasSubObject(const QJsonObject& root, const char* top, const SubObject& sub, const char* function)
{
    QJsonValue value;
    if (Lookup(root, {Step(top, Kind::Object), Step(sub.key, Kind::Object)}, value))
        return true;
    Warn(function, sub.objectMessage);
    return false;
}

} // namespace

bool DataProfileUtil::GetSyncFrequencyList(const QJsonObject& root, App::ProfileSyncFrequency& info) const
{
    constexpr const char* function = "GetSyncFrequencyList";
    info.supported = false;
    // Each row ties a key to the range it fills, so the loop writes straight into info. Internal
    // comes first; a failure in External leaves it filled while supported stays false.
    const std::pair<SubObject, App::IntervalRange*> parts[] = {
        {{"Internal", ": failed to get sync frequency internal object"}, &info.internal},
        {{"External", ": failed to get sync frequency external object"}, &info.external},
    };
    for (const auto& [sub, range] : parts) {
        // The || stops at the first failing test, so a missing object gives its own message and no
        // second one about min. The final true makes pitch required.
        if (!HasSubObject(root, "syncFrequency", sub, function)
            || !ReadBounds(root, {Step("syncFrequency", Kind::Object), Step(sub.key, Kind::Object)}, function, *range,
                           true))
            return false;
    }
    info.supported = true;
    return true;
}

// Numbers and unit are stored as sent, without conversion: min 5 with unit "ms" stays 5 and "ms",
// so code that uses the range must take the unit into account.
bool DataProfileUtil::GetIntegrationTimeList(const QJsonObject& root, App::ProfileIntegrationTime& info) const
{
    constexpr const char* function = "GetIntegrationTimeList";
    info.supported = false;
    const std::pair<SubObject, App::IntegrationTimeRange*> parts[] = {
        {{"MULTI", ": failed to get multi object"}, &info.multi},
        {{"MANUAL", ": failed to get manual object"}, &info.manual},
    };
    for (const auto& [sub, range] : parts) {
        if (!HasSubObject(root, "integrationTime", sub, function))
            return false;
        const JsonKeyPath base{Step("integrationTime", Kind::Object), Step(sub.key, Kind::Object)};
        QJsonValue value;
        if (!Lookup(root, Path(base, {Step("min", Kind::Int)}), value)) {
            Warn(function, ": failed to get min");
            return false;
        }
        range->min = value.toInt();
        if (!Lookup(root, Path(base, {Step("max", Kind::Int)}), value)) {
            Warn(function, ": failed to get max");
            return false;
        }
        range->max = value.toInt();
        if (!Lookup(root, Path(base, {Step("unit", Kind::String)}), value)) {
            Warn(function, ": failed to get unit");
            return false;
        }
        range->unit = value.toString();
    }
    info.supported = true;
    return true;
}

// The final false means pitch is neither needed nor read, here and for the emission frequency.
bool DataProfileUtil::GetVerticalSyncSignal(const QJsonObject& root, App::ProfileRange& info) const
{
    return ReadRange(root, "verticalSyncSignal", "GetVerticalSyncSignal", info, false);
}

bool DataProfileUtil::GetEmissionFrequency(const QJsonObject& root, App::ProfileRange& info) const
{
    return ReadRange(root, "emissionFrequency", "GetEmissionFrequency", info, false);
}

// The final true makes pitch required, here and for the wavelength; without it the range is
// unsupported.
bool DataProfileUtil::GetExternalVoltage(const QJsonObject& root, App::ProfileRange& info) const
{
    return ReadRange(root, "externalVoltage", "GetExternalVoltage", info, true);
}

bool DataProfileUtil::GetWaveLengthInfo(const QJsonObject& root, App::ProfileRange& info) const
{
    return ReadRange(root, "wavelength", "GetWaveLengthInfo", info, true);
}

// displayBacklight and displayBacklightAtMeas share a parent object but are looked up separately,
// so one can be supported without the other.
bool DataProfileUtil::GetDisplayBacklightList(const QJsonObject& root, App::ProfileOptionList& list) const
{
    return ReadNameIdList(root,
                          {Step("displayBacklightMode", Kind::Object), Step("displayBacklight", Kind::ObjectArray)},
                          "GetDisplayBacklightList", ": failed to get back light json array", list);
}

bool DataProfileUtil::GetDisplayBacklightAtMeasList(const QJsonObject& root, App::ProfileOptionList& list) const
{
    return ReadNameIdList(root,
                          {Step("displayBacklightMode", Kind::Object),
                           Step("displayBacklightAtMeas", Kind::ObjectArray)},
                          "GetDisplayBacklightAtMeasList", ": failed to get back light at meas json array", list);
}

bool DataProfileUtil::GetDateValue(const QJsonObject& root, App::DataProfile& profile) const
{
    constexpr const char* function = "GetDateValue";
    QJsonValue value;
    if (!Lookup(root, {Step("dateValue", Kind::Object)}, value)) {
        Warn(function, ": failed to get date value json object");
        return false;
    }
    const QJsonObject dateValue = value.toObject();
    // dateFormat has its own supported flag: it stays true if year fails below, although the
    // function then returns false.
    if (!GetNameIdList(dateValue, QStringLiteral("dateFormat"), profile.dateFormat)) {
        Warn(function, ": failed to get date format list");
        return false;
    }
    App::ProfileIntRange& year = profile.year;
    year.supported = false;
    const JsonKeyPathItem yearStep = Step("year", Kind::Object);
    // Asked for as Double but stored through toInt: 2000 and 2000.0 both give 2000, while a number
    // with a fraction gives 0.
    if (!Lookup(dateValue, {yearStep, Step("min", Kind::Double)}, value)) {
        Warn(function, ": failed to get min");
        return false;
    }
    year.min = value.toInt();
    if (!Lookup(dateValue, {yearStep, Step("max", Kind::Double)}, value)) {
        Warn(function, ": failed to get max");
        return false;
    }
    year.max = value.toInt();
    year.supported = true;
    return true;
}

bool DataProfileUtil::GetRs232cBaudrateList(const QJsonObject& root, App::ProfileBaudRates& list) const
{
    list.supported = false;
    QJsonValue value;
    if (!Lookup(root, {Step("rs232cBaudrate", Kind::DoubleArray)}, value)) {
        Warn("GetRs232cBaudrateList", ": failed to get rs232 baudrate json array");
        return false;
    }
    // Rates are added to what values already holds, and one that is no whole number becomes 0.
    for (const QJsonValue& rate : value.toArray())
        list.values.push_back(rate.toInt());
    list.supported = true;
    return true;
}

bool DataProfileUtil::GetSupportedFeatures(const QJsonObject& root, App::SupportedFeatures& features) const
{
    // Back to the defaults first, so nothing from an earlier profile survives, even when the
    // object is missing.
    features = {};
    QJsonValue value;
    if (!Lookup(root, {Step("supportedFeatures", Kind::Object)}, value))
        return false;
    const QJsonObject object = value.toObject();
    // Each row holds a pointer to the flag it sets, so a further feature needs only its field and
    // a row here.
    const struct {
        const char* key;
        const char* message;
        bool* flag;
    } flags[] = {
        {"volatileMemory", ": failed to get volatilize", &features.volatileMemory},
        {"measurementAngleControlling", ": failed to get measurementAngleControlling",
         &features.measurementAngleControlling},
        {"keyMeasurementPressedDetection", ": failed to get keyMeasurementPressedDetection",
         &features.keyMeasurementPressedDetection},
        {"extSyncFrequencyScan", ": failed to get extSyncFrequencyScan", &features.extSyncFrequencyScan},
    };
    for (const auto& flag : flags) {
        // A missing flag is only logged and keeps its default, and the loop goes on, so the
        // function returns true even if none was found.
        if (Lookup(object, {Step(flag.key, Kind::Bool)}, value))
            *flag.flag = value.toBool();
        else
            Warn("GetSupportedFeatures", flag.message);
    }
    return true;
}
