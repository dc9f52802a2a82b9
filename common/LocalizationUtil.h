#pragma once

// Translations, the UI text globals and the program's number locale.
//
// Every user-visible text is a translation key with one QString global of the same name
// (common/UiTexts.h, generated from resources/lang/texts.tsv). The globals are empty until the
// first successful LoadLocalizationResource and hold the loaded language's texts afterwards.

#include "app/records/Language.h"

#include <QLocale>
#include <QString>

#include <span>

class QCoreApplication;

// Shown for a value that is absent or out of range; never translated.
inline const QString NoValueText = QStringLiteral("----");

// Loads the language's translation (":/lang/App_en_US.qm", "App_ja_JP.qm" or "App_zh_CN.qm"; any
// value other than Japanese and Chinese gives English) into the one application translator,
// installs it and refills every UI text global, then installs Qt's own translation of the language
// (LocalizationUtil::LoadQtTranslation). True only when loading and installing succeeded;
// on false the globals keep the texts of the last successful load. GUI thread only.
bool LoadLocalizationResource(QCoreApplication* application, App::Language language);

namespace LocalizationUtil {

// One UI text global and its key.
struct UiTextEntry {
    const char* key;
    QString* text;
};

// Every key of the text table with its global, in table order (generated).
std::span<const UiTextEntry> UiTextEntries();

// Sets every UI text global to QObject::tr of its key. Called by LoadLocalizationResource.
void LoadTranslatedTexts();

// A copy of a UI text global, safe on any thread while the GUI thread reloads the texts (code off
// the GUI thread reads the globals only through this).
QString UiText(const QString& global);

// ":/lang/" and the file name of the language's translation.
QString TranslationFilePath(App::Language language);

// Qt's own catalogue of the language ("qtbase_ja.qm", "qtbase_zh_CN.qm") in the Qt installation's
// translations folder (Debian: qt6-translations-l10n); empty for English, whose texts are Qt's
// source texts.
QString QtTranslationFilePath(App::Language language);

// Replaces the installed Qt translation by the language's (none for English). False, with the Qt
// texts left in English, when the catalogue cannot be loaded. GUI thread only.
bool LoadQtTranslation(QCoreApplication* application, App::Language language);

// The steps of LoadLocalizationResource after the file is chosen: load the file into the
// application translator, install it, refill the globals.
bool LoadTranslationFile(QCoreApplication* application, const QString& path);

// The path of the last translation loaded and installed (empty before the first). GUI thread only.
QString LoadedTranslationPath();

// A copy of the program locale: the locale of the system's first UI language (English when the
// system lists none), without group separators. Fixed for the whole run; it is also the default
// locale (QLocale()).
QLocale DefaultLocale();

// The program locale rule applied to a list of UI languages.
QLocale LocaleOfUiLanguages(const QStringList& uiLanguages);

// The locale's text of the value (QLocale::toString) with "0" inserted after a leading sign
// until the text has at least minLength characters. Infinity and NaN are not padded.
QString FormatLocaleNumber(double value, char format, int precision, int minLength);
QString FormatLocaleNumber(const QLocale& locale, double value, char format, int precision,
                           int minLength);

// Every "." replaced by the program locale's decimal point (texts built with "." and then shown).
QString ToLocaleDecimal(const QString& text);
QString ToLocaleDecimal(const QLocale& locale, const QString& text);

// Every decimal point of the program locale replaced by "." (texts typed by the user).
QString FromLocaleDecimal(const QString& text);
QString FromLocaleDecimal(const QLocale& locale, const QString& text);

// The manual of the language in the program folder: "manual/lumivo_v10_instruction_jpn.pdf" for
// Japanese, "_chi" for Chinese and "_eng" for any other value, after CommonUtil::GetAppDirPath.
// An installed program's manuals are in the manual folder of the install (LUMIVO_MANUAL_DIR from
// the program's folder) when that folder exists.
QString GetManualPath(App::Language language);
QString GetManualPath(App::Language language, const QString& programFolder);

} // namespace LocalizationUtil
