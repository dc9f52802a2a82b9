/*
 * Loads the interface language and supplies the locale for number texts. LoadLocalizationResource
 * picks the file, LoadTranslationFile installs it and has LoadTranslatedTexts replace the UI text
 * globals, and then Qt's own texts follow. The globals are swapped under a lock that UiText
 * shares, so another thread should read them through UiText. The number locale is separate: it is
 * fixed once from the system's language list and does not change with the interface language.
 */
#include "common/LocalizationUtil.h"

#include "app/DebugLogger.h"
#include "common/CommonUtilPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QObject>
#include <QTranslator>

#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace {

// Runs during static initialisation for its effect alone; it registers the type under this name
// with Qt's meta-type system.
[[maybe_unused]] const int languageMetaTypeId = qRegisterMetaType<App::Language>("App::Language");

// The one application translator, reloaded for every language.
QTranslator& ApplicationTranslator()
{
    static QTranslator translator;
    return translator;
}

// Qt's own texts (file dialog, standard buttons, context menus) in the interface language.
QTranslator& QtTranslator()
{
    static QTranslator translator;
    return translator;
}

const QLocale& ProgramLocale()
{
    // Built on the first call, so static initialisers in other source files can use it whatever
    // order they run in.
    static const QLocale locale = LocalizationUtil::LocaleOfUiLanguages(QLocale::system().uiLanguages());
    return locale;
}

// Made during static initialisation, so it never follows a later change of the environment. It
// becomes the default locale at the same time, so texts written with QLocale() agree with it.
[[maybe_unused]] const bool programLocaleAtStart = [] {
    QLocale::setDefault(ProgramLocale());
    return true;
}();

} // namespace

bool LoadLocalizationResource(QCoreApplication* application, App::Language language)
{
    if (application == nullptr) {
        DebugLogger::Log(QStringLiteral("QApplication in LoadLocalizationResource is null"), LogCategory::ErrorLog);
        return false;
    }
    const QString path = LocalizationUtil::TranslationFilePath(language);
    DebugLogger::Log(QStringLiteral("Language File: ") + path, LogCategory::InfoLog);
    // Without the program's own texts the load has failed, and Qt's translation is left as it was.
    if (!LocalizationUtil::LoadTranslationFile(application, path))
        return false;
    // The result is not used: a missing Qt translation is logged but does not make the language
    // change fail.
    LocalizationUtil::LoadQtTranslation(application, language);
    return true;
}

namespace LocalizationUtil {

QString TranslationFilePath(App::Language language)
{
    switch (language) {
    case App::Japanese: return QStringLiteral(":/lang/App_ja_JP.qm");
    case App::Chinese: return QStringLiteral(":/lang/App_zh_CN.qm");
    default: return QStringLiteral(":/lang/App_en_US.qm");
    }
}

QString QtTranslationFilePath(App::Language language)
{
    const QDir folder(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    switch (language) {
    case App::Japanese: return folder.filePath(QStringLiteral("qtbase_ja.qm"));
    case App::Chinese: return folder.filePath(QStringLiteral("qtbase_zh_CN.qm"));
    // Qt's source texts are English already, so the other languages need no file.
    default: return QString();
    }
}

bool LoadQtTranslation(QCoreApplication* application, App::Language language)
{
    QTranslator& translator = QtTranslator();
    // Removed before the path is known, so that a change to a language without a file does not
    // leave the old language in Qt's dialogs. The application must not be null here.
    application->removeTranslator(&translator);
    const QString path = QtTranslationFilePath(language);
    if (path.isEmpty())
        return true;
    if (!translator.load(path, QString(), QString(), QString()) || !application->installTranslator(&translator)) {
        DebugLogger::Log(QStringLiteral("Error loading Qt's translation ") + path, LogCategory::ErrorLog);
        return false;
    }
    return true;
}

namespace {

QString& LastLoadedPath()
{
    static QString path;
    return path;
}

} // namespace

QString LoadedTranslationPath()
{
    return LastLoadedPath();
}

bool LoadTranslationFile(QCoreApplication* application, const QString& path)
{
    QTranslator& translator = ApplicationTranslator();
    // On failure the function returns before the UI text globals and the remembered path change,
    // so both keep their last successful state.
    if (!translator.load(path, QString(), QString(), QString())) {
        DebugLogger::Log(QStringLiteral("Error loading localization file"), LogCategory::ErrorLog);
        return false;
    }
    if (!application->installTranslator(&translator)) {
        DebugLogger::Log(QStringLiteral("Error installing localization file"), LogCategory::ErrorLog);
        return false;
    }
    // Has to follow the installation, because QObject::tr asks the installed translators.
    LoadTranslatedTexts();
    LastLoadedPath() = path;
    return true;
}

namespace {

// Held exclusively while the globals are swapped, shared while one is copied on another thread.
std::shared_mutex& UiTextsMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

} // namespace

// The copy is complete before the lock is released, so a language change on another thread cannot
// swap the text halfway through it.
QString UiText(const QString& global)
{
    const std::shared_lock lock(UiTextsMutex());
    return global;
}

void LoadTranslatedTexts()
{
    // The new set is made first and then swapped in with one short pass under the texts' lock; the
    // set it replaces is kept until the next load.
    static std::vector<QString> previous;
    // Translating happens before the lock is taken, so readers wait only for the swaps.
    const auto entries = UiTextEntries();
    std::vector<QString> fresh;
    fresh.reserve(entries.size());
    for (const UiTextEntry& entry : entries)
        fresh.push_back(QObject::tr(entry.key));
    const std::unique_lock lock(UiTextsMutex());
    // Frees the texts replaced by the load before this one.
    previous.clear();
    previous.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The copy shares its characters with the global, so the replaced text stays alive after
        // the swap below.
        previous.push_back(*entries[i].text);
        entries[i].text->swap(fresh[i]);
    }
}

QLocale DefaultLocale()
{
    return ProgramLocale();
}

// Only the first language counts: a list of de-DE and en-US gives German with a decimal comma. An
// empty list gives US English.
QLocale LocaleOfUiLanguages(const QStringList& uiLanguages)
{
    QLocale locale = uiLanguages.isEmpty() ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : QLocale(uiLanguages.first());
    // The other number options are kept. Without group separators the length of an integer's text
    // is its number of digits, which FormatUtil::IntegerDigitCount relies on.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

QString FormatLocaleNumber(double value, char format, int precision, int minLength)
{
    return FormatLocaleNumber(ProgramLocale(), value, format, precision, minLength);
}

QString FormatLocaleNumber(const QLocale& locale, double value, char format, int precision, int minLength)
{
    QString text = locale.toString(value, format, precision);
    // Infinity and NaN are returned as they are, since zeros in front of them would make no
    // number.
    if (text.size() >= minLength || !std::isfinite(value))
        return text;
    qsizetype digitsStart = 0;
    for (const QString& sign : {locale.negativeSign(), locale.positiveSign()}) {
        if (!sign.isEmpty() && text.startsWith(sign)) {
            digitsStart = sign.size();
            break;
        }
    }
    // The zeros go behind the sign, and minLength counts sign and point: -1.5 with length 6
    // becomes -001.5.
    text.insert(digitsStart, QString(minLength - text.size(), u'0'));
    return text;
}

QString ToLocaleDecimal(const QString& text)
{
    return ToLocaleDecimal(ProgramLocale(), text);
}

QString ToLocaleDecimal(const QLocale& locale, const QString& text)
{
    // Replaces every point, so the text should be a single plain number; the caller's text is left
    // unchanged.
    return QString(text).replace(u'.', locale.decimalPoint());
}

QString FromLocaleDecimal(const QString& text)
{
    return FromLocaleDecimal(ProgramLocale(), text);
}

QString FromLocaleDecimal(const QLocale& locale, const QString& text)
{
    return QString(text).replace(locale.decimalPoint(), QStringLiteral("."));
}

QString GetManualPath(App::Language language)
{
    return GetManualPath(language, CommonUtil::GetAppDirPath());
}

QString GetManualPath(App::Language language, const QString& programFolder)
{
    QString name;
    switch (language) {
    case App::Japanese: name = QStringLiteral("lumivo_v10_instruction_jpn.pdf"); break;
    case App::Chinese: name = QStringLiteral("lumivo_v10_instruction_chi.pdf"); break;
    default: name = QStringLiteral("lumivo_v10_instruction_eng.pdf"); break;
    }
#ifdef LUMIVO_MANUAL_DIR
    // An empty result means there is no installed folder, and the path below the program folder is
    // used instead.
    const QString installed = CommonUtil::InstalledFolder(programFolder, QStringLiteral(LUMIVO_MANUAL_DIR));
    if (!installed.isEmpty())
        return installed + u'/' + name;
#endif
    // Nothing is put between the two parts, so programFolder has to end with a slash. Whether the
    // file exists is not checked.
    return programFolder + QStringLiteral("manual/") + name;
}

} // namespace LocalizationUtil
