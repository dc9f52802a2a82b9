#pragma once

// Colours, pens and layout constants of the line graphs.

#include "app/Constants.h"

#include <QColor>
#include <QLatin1StringView>
#include <QMargins>
#include <QPen>
#include <QString>

#include <map>
#include <vector>

namespace GraphConstants {

// The colour texts; the QColor constants below are made from them. The two background colours
// are the program-wide graph background constants.
inline const QString& DefaultGraphBackgroundText = ::GraphBackgroundBlackText;
inline const QString& DarkPlotAreaColorText = ::GraphBackgroundDarkText;
extern const QString AxisTitleColorText;
extern const QString FrameColorText;
extern const QString GridColorText;
extern const QString PeakMarkerColorText;
extern const QString DarkTextColorText;
extern const QString LightTextColorText;

inline const QColor& DefaultGraphBackground = ::GraphBackgroundBlack;  // whole picture of a new graph
inline const QColor& DarkPlotAreaColor = ::GraphBackgroundDark;        // plot area on a dark background
extern const QColor AxisTitleColor;          // every axis title
extern const QColor FrameColor;              // edges of the plot area
extern const QColor GridColor;               // grid lines
extern const QColor PeakMarkerColor;         // the spectrum graph's peak marker
extern const QColor DarkTextColor;           // texts on a light background
extern const QColor LightTextColor;          // texts on a dark background

// The two axis groups of colour-value kinds (ColorValueKind) of a colour space.
struct AxisGroups {
    std::vector<int> left;
    std::vector<int> right;
};

// Pen of each colour-value kind that has a colour of its own. Kinds without an entry (luminance,
// L*, spectral value) are drawn in the contrast colour of the background.
extern const std::map<int, QPen> SeriesPenTable;
// Colour-value kinds of each colour space (0..5 as App::ColorSpace, 9 the spectrum).
extern const std::map<int, AxisGroups> ColorSpaceValueTable;

inline const QMargins ExportMargins(0, 0, 0, 0);
// Logical pixels kept free between the bottom margin and the plot area.
inline constexpr int PlotBottomReserve = 18;
inline constexpr QLatin1StringView AxisTitleSeparator(",");

// Width, style, cap and join of every series pen.
QPen MakeSeriesPen(const QColor& color);

} // namespace GraphConstants
