/*
 * Sets up the program's font, icon and style sheet, and holds the US unit switch.
 * ChooseUiFontFamily decides the family and the Chinese-font flag, and ApplyAppFont then records
 * the family really used. LoadStyleSheet and AdjustFontSize read that flag and FitFontToRect reads
 * that family, so the font has to be applied before they are called, and again with a reload of
 * the sheet after a language change.
 */
#include "common/CommonUtilLook.h"

#include "common/CommonUtilLanguage.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Written and read on the GUI thread only.
bool chineseUiFontActive = false;
// Built on first use, so it does not depend on the initialisation order of other files. The
// returned reference is also how ApplyAppFont stores the new family.
QString& CurrentUiFontFamily()
{
    static QString family;
    return family;
}
// Atomic, so it can be set and read from different threads without a lock.
std::atomic<bool> usUnitSwitch{false};

// Latin-1 turns each byte into one character, so a sheet has to stay within that encoding; UTF-8
// text beyond ASCII would come out garbled.
QString ReadSheet(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

} // namespace

namespace CommonUtil {

QString LoadStyleSheet()
{
    // The order matters: between rules of equal specificity the later one wins, so the font sheets
    // can override the main sheet.
    QString sheet = ReadSheet(":/stylesheet/vq_style.qss");
    sheet += ReadSheet(chineseUiFontActive ? ":/stylesheet/fonts/font_60_style.qss"
                                           : ":/stylesheet/fonts/font_65_style.qss");
    sheet += ReadSheet(":/stylesheet/fonts/font_common_style.qss");
    return sheet;
}

QString ChooseUiFontFamily(std::optional<App::Language> storedLanguage)
{
    const App::Language language = storedLanguage ? *storedLanguage : DetectSystemLanguage();
    // Cleared first, so a change from Chinese to another language brings back the normal font
    // sizes.
    chineseUiFontActive = false;
    switch (language) {
    case App::Japanese:
        return QStringLiteral("Yu Gothic UI");
    case App::Chinese:
        chineseUiFontActive = true;
        return QStringLiteral("Microsoft YaHei");
    default:
        return QStringLiteral("Segoe UI Semibold");
    }
}

void ApplyAppFont(const std::shared_ptr<QApplication>& application,
                  std::optional<App::Language> storedLanguage)
{
    QFont font;
    QString family = ChooseUiFontFamily(storedLanguage);
    if (QFontDatabase::families().contains(family, Qt::CaseSensitive)) {
        font.setFamily(family);
    } else {
        // Replaces the missing family in the local variable too, so the recorded name matches the
        // font that is set.
        family = font.defaultFamily();
        font.setFamily(family);
    }
    CurrentUiFontFamily() = family;
    // The pointer serves only as a test that an application exists; setFont is static. Without one
    // the family is still recorded.
    if (application)
        QApplication::setFont(font);
}

QString GetUiFontFamily()
{
    return CurrentUiFontFamily();
}

bool IsChineseUiFontActive()
{
    return chineseUiFontActive;
}

void RegisterAppFont()
{
    // The display digits and the fixed-pitch face of the status rows, each under a family of its
    // own, so the same glyphs are drawn whatever fonts the system has.
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/SE_FONT_E_002.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/LumivoMono.ttf"));
}

void ApplyAppIcon()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lumivo.svg")));
}

int AdjustFontSize(int pixelSize)
{
    if (!chineseUiFontActive)
        return pixelSize;
    // Sizes not listed pass through unchanged: 16 becomes 14, but 20 stays 20.
    switch (pixelSize) {
    case 12: return 11;
    case 14: return 13;
    case 16: return 14;
    case 17: return 16;
    case 28: return 26;
    default: return pixelSize;
    }
}

// Tries sizes downwards one pixel at a time and stops at the first that fits. Only rect's width
// shapes the wrapping; the height test is against maxHeight, not rect's own height.
QFont FitFontToRect(const QRect& rect, int maxHeight, int startPixelSize, const QString& text)
{
    QFont font(GetUiFontFamily());
    int size = std::max(startPixelSize, 1);
    const QRect bounds(0, 0, std::max(rect.width(), 1), std::max(rect.height(), 1));
    for (; size > 1; --size) {
        font.setPixelSize(size);
        const QRect needed = QFontMetrics(font).boundingRect(
            bounds, Qt::AlignLeft | Qt::TextWordWrap, text);
        if (needed.height() <= maxHeight)
            break;
    }
    // Needed for size 1, which the loop never sets: starting at 3 it measures 3 and 2, and if both
    // are too tall it ends with 1 unmeasured.
    font.setPixelSize(size);
    return font;
}

void SetUsUnitSwitch(bool on)
{
    usUnitSwitch = on;
}

bool GetUsUnitSwitch()
{
    return usUnitSwitch;
}

bool HasUsUnitArgument(int argc, const char* const* argv)
{
    for (int i = 0; i < argc; ++i) {
        // Null entries are skipped because strcmp must not get one. The match is case-sensitive,
        // so "/U" does not count.
        if (argv[i] && std::strcmp(argv[i], "/u") == 0)
            return true;
    }
    return false;
}

} // namespace CommonUtil

namespace StyleUtil {

QString BackgroundColorStyle(int r, int g, int b)
{
    return QStringLiteral("background-color: rgb(%1, %2, %3); border: none").arg(r).arg(g).arg(b);
}

QString BlackBackgroundStyle()
{
    return QStringLiteral("background-color: #000000;");
}

QString ComboHoverStyleLight()
{
    return QStringLiteral(
        "QComboBox:hover { color: #E0E0E0; background: #505050; border: 1px solid #707070; }");
}

QString ComboHoverStyleDark()
{
    return QStringLiteral(
        "QComboBox:hover { color: #C0C0C0; background: #404040; border: 1px solid #707070; }");
}

QString HighlightLabelStyle()
{
    return QStringLiteral("QLabel { color : #FFD03C; } QLabel:disabled { color : #806820; }");
}

QString NormalLabelStyle()
{
    return QStringLiteral("QLabel { color : #C0C0C0; } QLabel:disabled { color : #606060; }");
}

QString ScrollBarHandleStyle()
{
    return QStringLiteral("QScrollBar::handle:vertical { min-height: 12px; }");
}

} // namespace StyleUtil
