/*
 * Reads and saves the program's settings as one JSON object. The constructor chooses the file to
 * read: the per-user one, or the one in the program folder when the first is absent. A save takes
 * two steps in a fixed order: the settings go to a temporary file, and that file then replaces the
 * real one; a step that fails leaves its reason for SaveFailure. The static language lookup may
 * run before the full read and hands it the parsed object through a variable shared by the whole
 * process and guarded by a mutex.
 */
#include "config/AppSetupInfoConfig.h"

#include "common/CommonUtilLanguage.h"
#include "common/CommonUtilPaths.h"
#include "config/JsonFile.h"
#include "config/JsonUtil.h"
#include "config/CalcSettingsJson.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

namespace {


// The start reads the settings file for its language before anything else, then reads it whole:
// the second read takes what the first one parsed, as long as the file is still the one read.
struct SettingsFileStamp {
    // Stays -1 for a missing file, which tells it from an empty file of size 0.
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const SettingsFileStamp&) const = default;
};

SettingsFileStamp StampOf(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? SettingsFileStamp{info.size(), info.lastModified()} : SettingsFileStamp{};
}

struct EarlyRead {
    QString path;
    SettingsFileStamp stamp;
    QJsonObject root;
};

// Guards earlyRead. Keeping and taking both hold it across the comparison of the stamps and the
// change that follows.
std::mutex earlyReadMutex;
std::optional<EarlyRead> earlyRead;

void KeepEarlyRead(const QString& path, const SettingsFileStamp& before, const QJsonObject& root)
{
    const std::lock_guard lock(earlyReadMutex);
    // Equal stamps before and after the parse mean the object belongs to the file as it is now. If
    // the file had 900 bytes before and has 950 now, nothing is kept. The size test shuts out a
    // missing file, whose two empty stamps would be equal as well.
    if (before.size >= 0 && StampOf(path) == before)
        earlyRead = EarlyRead{path, before, root};
    else
        earlyRead.reset();
}

// Once only: a later read reads the file.
bool TakeEarlyRead(const QString& path, QJsonObject& root)
{
    const std::lock_guard lock(earlyReadMutex);
    if (!earlyRead)
        return false;
    // The path is compared too, so a config that reads from another folder does not get this
    // object.
    const bool same = earlyRead->path == path && StampOf(path) == earlyRead->stamp;
    if (same)
        root = std::move(earlyRead->root);
    // Dropped on a mismatch as well, since an outdated object is of no use to later calls. After
    // false, root is unchanged and the caller reads the file into it.
    earlyRead.reset();
    return same;
}

// These spellings are part of the file format. They are compared exactly, including case, so a
// changed one would make the read of existing files fail.
const QString EnglishText = QStringLiteral("English");
const QString JapaneseText = QStringLiteral("Japanese");
const QString ChineseText = QStringLiteral("Chinese");

// An unknown text returns false and leaves language as it was, so a default set by the caller
// survives.
bool LanguageFromText(const QString& text, App::Language& language)
{
    if (text == EnglishText)
        language = App::Language::English;
    else if (text == ChineseText)
        language = App::Language::Chinese;
    else if (text == JapaneseText)
        language = App::Language::Japanese;
    else
        return false;
    return true;
}

QString LanguageText(App::Language language)
{
    switch (language) {
    case App::Language::English:
        return EnglishText;
    case App::Language::Japanese:
        return JapaneseText;
    case App::Language::Chinese:
        return ChineseText;
    }
    return {};
}

// Each element as a number; anything else reads as 0.
std::vector<double> NumbersOf(const QJsonArray& array)
{
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(array.size()));
    // No element is skipped, so positions stay as in the file: 1, "a", 3 gives 1, 0, 3.
    for (const QJsonValue& element : array)
        values.push_back(element.toDouble());
    return values;
}

QJsonArray CmfArray(const std::vector<App::CmfEntry>& list)
{
    QJsonArray array;
    // The name passed here is the key that ReadCmfEntry fetches, so the two have to change
    // together.
    for (const App::CmfEntry& entry : list)
        array.append(CalcSettingsJson::CmfToObject(entry, QStringLiteral("standard")));
    return array;
}

// The fetches of one read: each step logs its own message and the read stops at the first failure.
class Fetcher {
public:
    using LogFunction = void (*)(const char*, const QString&, int);

    Fetcher(const QJsonObject& object, LogFunction log) : object_(object), log_(log) {}

    bool Get(const JsonKeyPath& path, const char* message, QJsonValue& value) const
    {
        if (JsonUtil::GetValueByPath(object_, path, value))
            return true;
        // The method name is fixed, so failures inside the list entries are logged under the full
        // read too.
        log_("ReadFromAppSetupInfoFile", QLatin1StringView(message), LogCategory::WarningLog);
        return false;
    }
    // Fetches the value and stores it converted; false after the message when it fails.
    template <typename T, typename Convert>
    bool Take(const JsonKeyPath& path, const char* message, T& out, Convert convert) const
    {
        QJsonValue value;
        if (!Get(path, message, value))
            return false;
        // Assigned after a successful fetch only, so a missing key leaves the target with its
        // earlier content.
        out = convert(value);
        return true;
    }
    bool Int(const JsonKeyPath& path, const char* message, int& out) const
    {
        // The conversion itself reports no failure: toInt turns a number with a fraction, such as
        // 2.5, into 0.
        return Take(path, message, out, [](const QJsonValue& v) { return v.toInt(); });
    }
    bool Double(const JsonKeyPath& path, const char* message, double& out) const
    {
        return Take(path, message, out, [](const QJsonValue& v) { return v.toDouble(); });
    }
    bool String(const JsonKeyPath& path, const char* message, QString& out) const
    {
        return Take(path, message, out, [](const QJsonValue& v) { return v.toString(); });
    }
    bool Bool(const JsonKeyPath& path, const char* message, bool& out) const
    {
        return Take(path, message, out, [](const QJsonValue& v) { return v.toBool(); });
    }
    bool Numbers(const JsonKeyPath& path, const char* message, std::vector<double>& out) const
    {
        return Take(path, message, out, [](const QJsonValue& v) { return NumbersOf(v.toArray()); });
    }
    bool Color(const char* key, const char* message, std::uint8_t& out) const
    {
        // Fetched into an int first, because a direct cast to 8 bits would wrap: 300 would become
        // 44. Clamped, 300 gives 255 and -5 gives 0.
        int value = 0;
        if (!Int({{QStringLiteral("colorWindow"), JsonValueKind::Object},
                  {QLatin1StringView(key), JsonValueKind::Int}},
                 message, value))
            return false;
        out = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
        return true;
    }

private:
    // Held by value, so a Fetcher does not depend on the lifetime of the object it was built from.
    // Qt shares the data of JSON objects, which keeps the copy cheap.
    QJsonObject object_;
    LogFunction log_;
};

JsonKeyPath Key(const char* key, JsonValueKind kind)
{
    return {{QLatin1StringView(key), kind}};
}

// A path of two steps, first the enclosing object and then the key inside it, as in calcSettings
// and selectedCmfIndex. Key above builds the path of one step for the top level.
JsonKeyPath InObject(const char* object, const char* key, JsonValueKind kind)
{
    return {{QLatin1StringView(object), JsonValueKind::Object}, {QLatin1StringView(key), kind}};
}

bool ReadCmfEntry(const Fetcher& fetch, App::CmfEntry& entry)
{
    int standard = 0;
    if (!fetch.Int(Key("standard", JsonValueKind::Int), ": failed to get cmf standard", standard))
        return false;
    // The file holds the number of the enumerator, so renumbering CmfStandard would change the
    // meaning of existing files.
    entry.standard = static_cast<App::CmfStandard>(standard);
    // The chain stops at the first fetch that fails, so one failure gives one log line. The entry
    // is then half filled, and the caller drops it.
    return fetch.String(Key("name", JsonValueKind::String), ": failed to get cmf name", entry.name)
        && fetch.Numbers(Key("X", JsonValueKind::DoubleArray), ": failed to get cmf X", entry.X)
        && fetch.Numbers(Key("Y", JsonValueKind::DoubleArray), ": failed to get cmf Y", entry.Y)
        && fetch.Numbers(Key("Z", JsonValueKind::DoubleArray), ": failed to get cmf Z", entry.Z)
        && fetch.Double(Key("km", JsonValueKind::Double), ": failed to get cmf km", entry.km);
}

bool ReadWhitePoint(const Fetcher& fetch, App::WhitePointEntry& entry)
{
    int type = 0;
    if (!fetch.Int(Key("type", JsonValueKind::Int), ": failed to get whitePointType", type))
        return false;
    entry.type = static_cast<App::WhitePointType>(type);
    // Upper and lower case matter here: X and x are two separate keys that fill two separate
    // fields.
    return fetch.String(Key("name", JsonValueKind::String), ": failed to get whitePointName", entry.name)
        && fetch.Double(Key("X", JsonValueKind::Double), ": failed to get whitePointX", entry.X)
        && fetch.Double(Key("Y", JsonValueKind::Double), ": failed to get whitePointY", entry.Y)
        && fetch.Double(Key("Z", JsonValueKind::Double), ": failed to get whitePointZ", entry.Z)
        && fetch.Double(Key("x", JsonValueKind::Double), ": failed to get whitePointx", entry.x)
        && fetch.Double(Key("y", JsonValueKind::Double), ": failed to get whitePointy", entry.y);
}

QJsonArray CalcSettingsArray(const QJsonObject& root, const char* key)
{
    // A missing object or key, or one of another type, ends as an empty array. The loops over it
    // then do nothing, so an absent list is no failure, unlike an absent single value.
    return root.value(QLatin1StringView("calcSettings")).toObject().value(QLatin1StringView(key)).toArray();
}

} // namespace

AppSetupInfoConfig::AppSetupInfoConfig()
    : AppSetupInfoConfig(CommonUtil::GetAppDataPath(), CommonUtil::GetAppDirPath())
{
}

AppSetupInfoConfig::AppSetupInfoConfig(const QString& perUserFolder, const QString& programFolder)
    : folderPath(perUserFolder), readFolderPath(perUserFolder)
{
    // QFile::exists follows links, so a link that leads nowhere counts as absent and the program
    // folder gets its turn.
    if (QFile::exists(perUserFolder + fileName)) {
        fileFound = true;
    } else if (!programFolder.isEmpty() && QFile::exists(programFolder + fileName)) {
        // Only the folder to read from changes; folderPath keeps the per-user folder.
        readFolderPath = programFolder;
        fileFound = true;
    }
    // A link that leads to no file reads as no file, but the user is told why: the save goes
    // through it.
    const QByteArray path = QFile::encodeName(perUserFolder + fileName);
    struct stat st {};
    // lstat looks at the link itself and stat at what it leads to, so success of the first and
    // failure of the second mark a link that cannot be followed. The link test has to come before
    // stat, which uses the same structure.
    if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.constData(), &st) != 0) {
        // errno still holds the reason stat failed, such as a missing target or a loop of links.
        // It is turned into text at once, because the calls below may overwrite it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QByteArray target(PATH_MAX, '\0');
        // readlink writes no terminating zero and returns the number of bytes. A target of 12
        // bytes is cut to 12 below, and a failure, which returns -1, leaves an empty target.
        const ssize_t length = ::readlink(path.constData(), target.data(), target.size() - 1);
        target.truncate(length > 0 ? length : 0);
        // One arg call with all three texts replaces the markers in a single pass, so a path that
        // itself contains %2 is not altered.
        fileProblem = QStringLiteral("%1 -> %2: %3").arg(QFile::decodeName(path), QFile::decodeName(target), reason);
    }
}

// Each caller passes its own name for the log line, which tells the early language lookup from the
// full read.
bool AppSetupInfoConfig::ReadRoot(const char* method, QJsonObject& root) const
{
    return JsonFile::ReadObjectOrLog(ReadFilePath(), root, QStringLiteral(": open file failed "),
                                     [method](const QString& text) { LogMethod(method, text, LogCategory::WarningLog); });
}

// Fills setupInfo step by step, so after false it holds a mix of new and earlier values and should
// not be used as a complete set of settings.
bool AppSetupInfoConfig::ReadFromAppSetupInfoFile(App::AppSetupInfo& setupInfo)
{
    QJsonObject root;
    // The object kept by GetLanguageFromConfig is tried first; the file is opened only when there
    // is none or it no longer matches.
    if (!TakeEarlyRead(ReadFilePath(), root) && !ReadRoot("ReadFromAppSetupInfoFile", root))
        return false;
    const Fetcher fetch(root, &LogMethod);

    int number = 0;
    if (!fetch.Int(Key("dateFormat", JsonValueKind::Int), ": failed to get dateformat", number))
        return false;
    // Stored as the enumerator's number, the same cast that ToJson makes in the other direction,
    // so the numbers of both format enumerations have to stay as they are.
    setupInfo.dateFormat = static_cast<App::DateFormat>(number);
    if (!fetch.Int(Key("numberFormat", JsonValueKind::Int), ": failed to get numberFormat", number))
        return false;
    setupInfo.numberFormat = static_cast<App::DisplayNumberFormat>(number);
    QString language;
    if (!fetch.String(Key("language", JsonValueKind::String), ": failed to get language", language))
        return false;
    // An unknown language ends the read just as a missing key does, but adds no log line.
    if (!LanguageFromText(language, setupInfo.language))
        return false;

    App::CalcSettings& calc = setupInfo.calcSettings;
    // Entries are appended to what the list already holds, here and for the white points below. So
    // setupInfo has to come in with empty lists: filled by GetDefaultAppSetupInfo before, it would
    // keep those four entries in front of the ones from the file.
    for (const QJsonValue& element : CalcSettingsArray(root, "cmf")) {
        App::CmfEntry entry;
        if (!ReadCmfEntry(Fetcher(element.toObject(), &LogMethod), entry))
            return false;
        calc.cmfList.push_back(std::move(entry));
    }
    for (const QJsonValue& element : CalcSettingsArray(root, "whitePoint")) {
        App::WhitePointEntry entry;
        if (!ReadWhitePoint(Fetcher(element.toObject(), &LogMethod), entry))
            return false;
        calc.whitePointList.push_back(CalcSettingsJson::RoundedWhitePoint(std::move(entry)));
    }

    App::IntervalMeasConditions& interval = setupInfo.intervalMeasConditions;
    // The order of the operands is the order of reading. The first key that fails decides the
    // message, and the fields after it are not touched.
    return fetch.Int(InObject("calcSettings", "selectedCmfIndex", JsonValueKind::Int),
                     ": failed to get selectedCmfIndex", calc.selectedCmfIndex)
        && fetch.Int(InObject("calcSettings", "selectedWhitePointIndex", JsonValueKind::Int),
                     ": failed to get selectedWhitePointIndex", calc.selectedWhitePointIndex)
        && fetch.Bool(InObject("intervalMeasConditions", "isEnabled", JsonValueKind::Bool),
                      ": failed to get intervalMeasConditions isEnabled", interval.isEnabled)
        && fetch.Int(InObject("intervalMeasConditions", "measurementTimes", JsonValueKind::Int),
                     ": failed to get intervalMeasConditions measTimes", interval.measurementTimes)
        && fetch.Int(InObject("intervalMeasConditions", "intervalSec", JsonValueKind::Int),
                     ": failed to get intervalMeasConditions intervalSec", interval.intervalSec)
        && fetch.Bool(Key("matrixConversion", JsonValueKind::Bool), ": failed to get MatrixConversion",
                      setupInfo.matrixConversion)
        && fetch.String(Key("lastFileSelectPath", JsonValueKind::String),
                        ": failed to get lastFileSelectPath", setupInfo.lastFileSelectPath)
        && fetch.Int(Key("averagingTimes", JsonValueKind::Int), ": failed to get averagingTimes",
                     setupInfo.averagingTimes)
        && fetch.Color("r", ": failed to get colorWindowSetting r", setupInfo.colorWindowRgb.red)
        && fetch.Color("g", ": failed to get colorWindowSetting g", setupInfo.colorWindowRgb.green)
        && fetch.Color("b", ": failed to get colorWindowSetting b", setupInfo.colorWindowRgb.blue);
}

// The counterpart of ReadFromAppSetupInfoFile: keys and nesting have to match the paths used
// there. A new required key has to be added on both sides, and files saved earlier will lack it.
QJsonObject AppSetupInfoConfig::ToJson(const App::AppSetupInfo& setupInfo)
{
    const App::CalcSettings& calc = setupInfo.calcSettings;
    QJsonObject calcSettings;
    calcSettings.insert(QStringLiteral("cmf"), CmfArray(calc.cmfList));
    calcSettings.insert(QStringLiteral("whitePoint"), CalcSettingsJson::WhitePointsToArray(calc.whitePointList));
    calcSettings.insert(QStringLiteral("selectedCmfIndex"), calc.selectedCmfIndex);
    calcSettings.insert(QStringLiteral("selectedWhitePointIndex"), calc.selectedWhitePointIndex);

    QJsonObject colorWindow;
    colorWindow.insert(QStringLiteral("r"), setupInfo.colorWindowRgb.red);
    colorWindow.insert(QStringLiteral("g"), setupInfo.colorWindowRgb.green);
    colorWindow.insert(QStringLiteral("b"), setupInfo.colorWindowRgb.blue);

    const App::IntervalMeasConditions& interval = setupInfo.intervalMeasConditions;
    QJsonObject intervalObject;
    intervalObject.insert(QStringLiteral("isEnabled"), interval.isEnabled);
    intervalObject.insert(QStringLiteral("measurementTimes"), interval.measurementTimes);
    intervalObject.insert(QStringLiteral("intervalSec"), interval.intervalSec);

    // QJsonObject keeps its keys sorted, so the order of these inserts does not show in the file.
    QJsonObject root;
    root.insert(QStringLiteral("dateFormat"), static_cast<int>(setupInfo.dateFormat));
    root.insert(QStringLiteral("numberFormat"), static_cast<int>(setupInfo.numberFormat));
    root.insert(QStringLiteral("language"), LanguageText(setupInfo.language));
    root.insert(QStringLiteral("calcSettings"), calcSettings);
    root.insert(QStringLiteral("colorWindow"), colorWindow);
    root.insert(QStringLiteral("intervalMeasConditions"), intervalObject);
    root.insert(QStringLiteral("averagingTimes"), setupInfo.averagingTimes);
    root.insert(QStringLiteral("matrixConversion"), setupInfo.matrixConversion);
    root.insert(QStringLiteral("lastFileSelectPath"), setupInfo.lastFileSelectPath);
    return root;
}

QString AppSetupInfoConfig::SizeProblem(const App::AppSetupInfo& setupInfo)
{
    // Serializes the settings in memory just to measure them, so a caller can ask about the size
    // before any file is touched.
    return JsonFile::SizeProblem(JsonFile::Serialized(ToJson(setupInfo)).size());
}

bool AppSetupInfoConfig::WriteToAppSetupInfoTempFile(App::AppSetupInfo setupInfo)
{
    SafeFileWriter::Error error;
    if (JsonFile::WriteObject(TempFilePath(), ToJson(setupInfo), &error))
        return true;
    saveFailure = error;
    // A failure to open the file is left out of the log here, but saveFailure has it already, so
    // the caller can still report it.
    if (error.kind != SafeFileWriter::Error::Open)
        LogMethod("WriteToAppSetupInfoTempFile", QStringLiteral(": ") + error.text, LogCategory::WarningLog);
    return false;
}

// Leaves a temporary file without content. WriteToAppSetupInfoTempFile has to fill it before
// OverWriteAppSetupInfoFile can take settings from it.
bool AppSetupInfoConfig::CreateAppSetupInfoTempFile()
{
    SafeFileWriter::Error error;
    if (SafeFileWriter::WriteWhole(TempFilePath(), {}, &error))
        return true;
    saveFailure = error;
    LogMethod("CreateAppSetupInfoTempFile", QStringLiteral(": open file failed ") + TempFilePath(),
              LogCategory::WarningLog);
    return false;
}

bool AppSetupInfoConfig::OverWriteAppSetupInfoFile()
{
    const JsonFile::ReplaceResult result = JsonFile::ReplaceFromTemp(TempFilePath(), FilePath());
    // Stored before the switch, so every failed status can be told through SaveFailure, including
    // the two that log nothing below. When the result brings no text, a sentence naming the target
    // file stands in for it.
    if (result.status != JsonFile::ReplaceStatus::Ok)
        saveFailure = {SafeFileWriter::Error::Replace,
                       result.text.isEmpty() ? QStringLiteral("cannot replace %1: the temporary file holds no settings").arg(FilePath())
                                             : result.text};
    switch (result.status) {
    case JsonFile::ReplaceStatus::Ok:
        return true;
    case JsonFile::ReplaceStatus::TempHoldsNoData:
        LogMethod("OverWriteAppSetupInfoFile",
                  QStringLiteral(": temporary file holds no settings, kept ") + FilePath(), LogCategory::WarningLog);
        return false;
    case JsonFile::ReplaceStatus::WriteFailed:
        LogMethod("OverWriteAppSetupInfoFile", QStringLiteral(": ") + result.text, LogCategory::WarningLog);
        return false;
    // Both open failures fall to the final return without a log line; their reason is in
    // saveFailure.
    case JsonFile::ReplaceStatus::TempOpenFailed:
    case JsonFile::ReplaceStatus::TargetOpenFailed:
        break;
    }
    return false;
}

bool AppSetupInfoConfig::DeleteAppSetupInfoTempFile()
{
    // Also false when there is no temporary file, so false alone does not mean that one was left
    // behind.
    return QFile::remove(TempFilePath());
}

bool AppSetupInfoConfig::IsAppSetupInfoFileFound()
{
    // The answer dates from construction; a file saved or removed later does not change it. True
    // also when the file was found in the program folder.
    return fileFound;
}

QString AppSetupInfoConfig::FileProblem()
{
    // Set when the per-user path is a link that cannot be followed. This can go together with a
    // found file, since the one in the program folder may have been read instead.
    return fileProblem;
}

SafeFileWriter::Error AppSetupInfoConfig::SaveFailure()
{
    // Holds the last failure, and a later success does not clear it, so it is to be read right
    // after a save step has returned false.
    return saveFailure;
}

void AppSetupInfoConfig::GetDefaultAppSetupInfo(App::AppSetupInfo& setupInfo)
{
    setupInfo.dateFormat = App::DateFormat::YearMonthDay;
    setupInfo.numberFormat = App::DisplayNumberFormat::FixedPoint;
    setupInfo.language = CommonUtil::DetectSystemLanguage();

    App::CalcSettings& calc = setupInfo.calcSettings;
    // The default entries carry a standard and a name; their three lists are empty and the last
    // number is 0. The escape in the names is the degree sign.
    calc.cmfList = {
        {App::CmfStandard::Cie1931_2, QStringLiteral("CIE1931 2\u00B0"), {}, {}, {}, 0.0},
        {App::CmfStandard::Cie1964_10, QStringLiteral("CIE1964 10\u00B0"), {}, {}, {}, 0.0},
        {App::CmfStandard::Cie170_2_2, QStringLiteral("CIE170-2 2\u00B0"), {}, {}, {}, 0.0},
        {App::CmfStandard::Cie170_2_10, QStringLiteral("CIE170-2 10\u00B0"), {}, {}, {}, 0.0},
    };
    // The last two numbers of an entry follow from the three before them. For D65 2deg the sum is
    // 303.93, so 95.047 / 303.93 = 0.3127 and 100 / 303.93 = 0.329. A changed entry needs both
    // parts changed.
    calc.whitePointList = {
        {App::WhitePointType::EqualEnergy, QStringLiteral("CENTER"), 100, 100, 100, 1.0 / 3.0, 1.0 / 3.0},
        {App::WhitePointType::D65_2, QStringLiteral("D65 2deg"), 95.047, 100, 108.883, 0.3127, 0.329},
        {App::WhitePointType::D65_10, QStringLiteral("D65 10deg"), 94.811, 100, 107.304, 0.3138, 0.331},
        {App::WhitePointType::User, QStringLiteral("USER DEFINE"), 100, 100, 100, 0.3333, 0.3333},
    };
    // Both indices point at the first entry of the lists above, CIE1931 and CENTER, so reordering
    // those lists changes the default selection.
    calc.selectedCmfIndex = 0;
    calc.selectedWhitePointIndex = 0;

    setupInfo.colorWindowRgb = {255, 255, 255};
    setupInfo.intervalMeasConditions = {false, 10, 0};
    setupInfo.averagingTimes = 1;
    setupInfo.matrixConversion = false;
    setupInfo.lastFileSelectPath.clear();
}

bool AppSetupInfoConfig::GetLanguageFromConfig(App::Language& language)
{
    // Built with the default folders. The object kept below is therefore of use to a later config
    // that reads from the same path.
    const AppSetupInfoConfig config;
    QJsonObject root;
    // Has to be taken before the file is opened. Taken afterwards, it could describe a newer file
    // than the one that was parsed.
    const SettingsFileStamp before = StampOf(config.ReadFilePath());
    if (!config.ReadRoot("GetLanguageFromConfig", root))
        return false;
    // Kept before the language is looked up, so a file with a missing or unknown language still
    // spares the full read a second parse.
    KeepEarlyRead(config.ReadFilePath(), before, root);
    QJsonValue value;
    if (!JsonUtil::GetValueByPath(root, Key("language", JsonValueKind::String), value)) {
        LogMethod("GetLanguageFromConfig", QStringLiteral(": failed to get language"), LogCategory::WarningLog);
        return false;
    }
    // As with the failures above, false leaves language untouched, and the caller has to supply
    // one.
    return LanguageFromText(value.toString(), language);
}
