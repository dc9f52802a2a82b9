/*
 * Builds the colours, the series pens and the lookup tables of the graphs once, as namespace
 * constants set up before main runs. Each stage reads the one above it: colours are parsed from
 * the texts, and the pen table calls MakeSeriesPen on further texts. That order holds only inside
 * this source, so a constant initialised in another source must not read these during its own
 * start-up.
 */
#include "graphs/GraphConstants.h"

#include <QBrush>

namespace GraphConstants {

// Texts first, then the colours made from them, then the tables (this file's order of
// initialisation).
const QString AxisTitleColorText = QStringLiteral("#3498B4");
const QString FrameColorText = QStringLiteral("#707070");
const QString GridColorText = QStringLiteral("#8A8787");
const QString PeakMarkerColorText = QStringLiteral("#FF4879");
const QString DarkTextColorText = QStringLiteral("#000000");
const QString LightTextColorText = QStringLiteral("#FFFFFF");

namespace {
const QString SeriesRedText = QStringLiteral("#FF4879");
const QString SeriesGreenText = QStringLiteral("#00DB49");
const QString SeriesBlueText = QStringLiteral("#00AFEF");
const QString SeriesMagentaText = QStringLiteral("#FF44E6");
const QString SeriesLightGreenText = QStringLiteral("#2CF854");
} // namespace

const QColor AxisTitleColor = QColor::fromString(AxisTitleColorText);
const QColor FrameColor = QColor::fromString(FrameColorText);
const QColor GridColor = QColor::fromString(GridColorText);
const QColor PeakMarkerColor = QColor::fromString(PeakMarkerColorText);
const QColor DarkTextColor = QColor::fromString(DarkTextColorText);
const QColor LightTextColor = QColor::fromString(LightTextColorText);

QPen MakeSeriesPen(const QColor& color)
{
    return QPen(QBrush(color, Qt::SolidPattern), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Kinds 3, 12 and 15 have no entry, and a lookup must allow for that. Magenta and light green
// repeat, yet no row of ColorSpaceValueTable holds two kinds with the same pen: row 1 pairs 4 with
// 5, row 2 pairs 6 with 7.
const std::map<int, QPen> SeriesPenTable{
    {0, MakeSeriesPen(QColor::fromString(SeriesRedText))},
    {1, MakeSeriesPen(QColor::fromString(SeriesGreenText))},
    {2, MakeSeriesPen(QColor::fromString(SeriesBlueText))},
    {4, MakeSeriesPen(QColor::fromString(SeriesMagentaText))},
    {5, MakeSeriesPen(QColor::fromString(SeriesLightGreenText))},
    {6, MakeSeriesPen(QColor::fromString(SeriesMagentaText))},
    {7, MakeSeriesPen(QColor::fromString(SeriesLightGreenText))},
    {8, MakeSeriesPen(QColor::fromString(SeriesMagentaText))},
    {9, MakeSeriesPen(QColor::fromString(SeriesLightGreenText))},
    {10, MakeSeriesPen(QColor::fromString(SeriesMagentaText))},
    {11, MakeSeriesPen(QColor::fromString(SeriesLightGreenText))},
    {13, MakeSeriesPen(QColor::fromString(SeriesMagentaText))},
    {14, MakeSeriesPen(QColor::fromString(SeriesLightGreenText))},
};

// Left kinds come before right kinds when a row is flattened, so the order here also sets the
// order of pens and legend entries. Row 5 gives 12, 13, 14. An empty right group leaves that axis
// without a title.
const std::map<int, AxisGroups> ColorSpaceValueTable{
    {0, {{0, 1, 2}, {}}},
    {1, {{3}, {4, 5}}},
    {2, {{3}, {6, 7}}},
    {3, {{8}, {9}}},
    {4, {{10}, {11}}},
    {5, {{12}, {13, 14}}},
    {9, {{15}, {}}},
};

} // namespace GraphConstants
