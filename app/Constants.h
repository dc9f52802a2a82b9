#pragma once

#include "app/LogCategory.h"

#include <QByteArray>
#include <QColor>
#include <QLatin1StringView>
#include <QString>

#include <list>

// Program-wide constants.
//
// The texts the debug log and the per-user folder need are constant-initialised, so code that runs
// during static initialisation in any file may use them. The others are built during static
// initialisation in Constants.cpp, in the order of this file; code that runs before main in
// another file must not read them.

// Per-user folder and debug log.
inline constexpr char AppDataSubFolderText[] = "VARENTO/Lumivo/";
extern const QString AppDataSubFolder;
// CommonUtil::GetAppDataPath(): the folder is made on the first call, not when the library loads
// (an answer to --version leaves nothing behind).
QString AppDataPath();
inline constexpr QLatin1StringView DebugFolderName("debug");
QString DebugFolderPath(); // AppDataPath() + "/" + DebugFolderName
inline constexpr QLatin1StringView LogPathSeparator("/");
inline constexpr QLatin1StringView LogFilePrefix("debug_");
inline constexpr QLatin1StringView LogFileTimeFormat("yyyyMMddHHmmss");
inline constexpr QLatin1StringView LogFileSuffix(".log");
inline constexpr QLatin1StringView LogFilePattern("debug_*.log");
inline constexpr QLatin1StringView LogLineTimeFormat("yyyy-MM-dd HH:mm:ss:zzz");

// Program version, shown as major.minor.build with at least two and four digits: 1.10.0007. The
// numbers are the build's project version, the newest entry's of packaging/changelog.
inline constexpr int SoftwareVersionMajor = LUMIVO_VERSION_MAJOR;
inline constexpr int SoftwareVersionMinor = LUMIVO_VERSION_MINOR;
inline constexpr int SoftwareVersionBuild = LUMIVO_VERSION_BUILD;

// File names, separators and texts.
extern const QString MeasFilePrefix;
extern const QString SpectrumGraphName;
extern const QString TrendGraphName;
extern const QString ChromaticityGraphName;
extern const QString ReadDataFilePrefix;
extern const QString NoSerialText;
extern const QString FileTimeStampFormat;
extern const QString PngFileFilter;
extern const QString FileSelectPathSeparator;
extern const QString UserCalibDecimalSuffix;
extern const QString LineBreak;
extern const QString CommaSeparator;
extern const QString TabSeparator;
extern const QByteArray Utf8ByteOrderMark;  // EF BB BF

// Unit names.
extern const QString UnitCandelaPerSquareMetre;
extern const QString UnitFootLambert;
extern const QString UnitLux;
extern const QString UnitFootCandle;

// Graph colours.
extern const QString GraphBackgroundBlackText;
extern const QString GraphBackgroundDarkText;
extern const QColor GraphBackgroundBlack;
extern const QColor GraphBackgroundDark;
extern const QColor ChromaDiagramGrey;

// Object-name prefixes of the per-channel widgets (prefix + channel number).
extern const QString ChannelEditButtonPrefix;
extern const QString ChannelLabelPrefix;
extern const QString ChannelIdEditPrefix;

// Input checks (each accepts the empty text; readers build their own pattern objects) and the
// model limits of the device list. One copy per file that includes this header.
const QString IdCharsRegex = QStringLiteral("[0-9a-zA-Z_]*");
const QString HexDigitsRegex = QStringLiteral("[0-9a-fA-F]*");
const QString DigitsRegex = QStringLiteral("[0-9]*");
const QString PrintableNoCommaRegex = QStringLiteral("[ -+--~]*");
const QString ForbiddenIdCharRegex = QStringLiteral("[!|#|$|'|,|;|{|||}]");
const QString ChannelIdRegex = QStringLiteral("((?![!#$',;{|}])[ -+--~])*");
const QString MinFirmwareVersionVQ5500 = QStringLiteral("3.01.0000");
const QString ModelNameVQ5500 = QStringLiteral("VQ-5500");

// Result-code messages: empty at start, filled on first use by the result-code message lookup.
struct RetCodeMessageEntry {
    QString message;
    int code = 0;
};
extern std::list<RetCodeMessageEntry> RetCodeMessageTable;
