#pragma once

#include "app/records/Language.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class QApplication;

namespace CommonUtil {

// The application style sheet: the main sheet, the font-size sheet of the current UI font (the
// smaller set while the Chinese UI font is active) and the common font sheet. A sheet that cannot
// be read contributes nothing.
QString LoadStyleSheet();

// The UI font family for the stored language, or the system language when none is stored. Sets
// the Chinese-font flag for Chinese and clears it otherwise.
QString ChooseUiFontFamily(std::optional<App::Language> storedLanguage);

// Sets the application font to the chosen family, or to the default family when the chosen one
// is not installed; the family actually used becomes the current UI font family.
void ApplyAppFont(const std::shared_ptr<QApplication>& application,
                  std::optional<App::Language> storedLanguage);

QString GetUiFontFamily();
bool IsChineseUiFontActive();

// Registers the program's own display font; a missing file is ignored.
void RegisterAppFont();

// Makes the program icon (":/icons/lumivo.svg") the window icon of every top-level window that sets
// none of its own, those made without a parent included.
void ApplyAppIcon();

// Pixel sizes of the normal set mapped to the smaller set while the Chinese UI font is active.
int AdjustFontSize(int pixelSize);

// The current UI font at the largest pixel size, from startPixelSize down to 1, at which the text
// word-wrapped to rect's width is no taller than maxHeight. Never below 1 px.
QFont FitFontToRect(const QRect& rect, int maxHeight, int startPixelSize, const QString& text);

// The "/u" start-up switch.
void SetUsUnitSwitch(bool on);
bool GetUsUnitSwitch();
// True when any argument (the program name included) is exactly "/u".
bool HasUsUnitArgument(int argc, const char* const* argv);

} // namespace CommonUtil

namespace StyleUtil {

QString BackgroundColorStyle(int r, int g, int b);
QString BlackBackgroundStyle();
QString ComboHoverStyleLight();
QString ComboHoverStyleDark();
QString HighlightLabelStyle();
QString NormalLabelStyle();
QString ScrollBarHandleStyle();

} // namespace StyleUtil
