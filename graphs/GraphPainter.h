#pragma once

// The line graphs' renderer: picture building blocks in logical pixels of the graph widget, the
// axis texts, the empty trend frame, and axis scaling. Pictures are drawn into off-screen images at
// the screen's device pixel ratio; GUI thread only.

#include "app/records/MeasRecords.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

// The rectangle data are plotted in, in logical pixels from the picture's top-left corner.
struct PlotArea {
    PlotArea() = default;
    PlotArea(int left, int top, int right, int bottom)
        : right(right), left(left), bottom(bottom), top(top), width(right - left), height(bottom - top)
    {
    }
    bool operator==(const PlotArea&) const = default;

    int right = 0;
    int left = 0;
    int bottom = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

namespace GraphPainter {

// Picture building blocks. Plot fractions (fx, fy): fx 0 is the left edge, 1 the right edge; fy 0
// is the bottom edge, 1 the top edge.

// (int)(width * d) x (int)(height * d) pixels at the screen's device pixel ratio d, RGB888, filled
// with the background.
QImage NewGraphImage(int width, int height, const QColor& background);
// The UI font family at the pixel size.
QFont GraphFont(int pixelSize);
QPoint ToPixel(const PlotArea& area, double fx, double fy);
void DrawLine(QPainter& painter, const QPen& pen, const PlotArea& area, double fx1, double fy1,
              double fx2, double fy2);
// Polyline of the values scaled from min over span, clamped to the plot area, first and last point
// one pixel inside the vertical edges. Fewer than two values draw nothing.
void DrawSeries(QPainter& painter, const QPen& pen, const PlotArea& area, const std::vector<double>& values,
                double min, double span);
// The points DrawSeries joins: those of the values in order, of each pixel column only the first,
// lowest, highest and last, which draw the same picture as all of them.
std::vector<QPoint> SeriesPoints(const PlotArea& area, const std::vector<double>& values, double min, double span);
// The same scaled from 0 up to max.
void DrawSeriesFromZero(QPainter& painter, const QPen& pen, const PlotArea& area,
                        const std::vector<double>& values, double max);
void DrawPlotFrame(QPainter& painter, const PlotArea& area);
// Text centred horizontally on fx, on the baseline.
void DrawTextAtFraction(QPainter& painter, const QFont& font, const QString& text, const PlotArea& area,
                        double fx, int baselineY, const QColor& colour);
// Text starting at (int)x on the baseline.
void DrawTextAtX(QPainter& painter, const QFont& font, const QString& text, double x, int baselineY,
                 const QColor& colour);
// Value labels left (right) of the plot area, the first at the top edge, the last at the bottom.
void DrawLeftTickLabels(QPainter& painter, const QStringList& labels, const PlotArea& area, const QColor& colour);
void DrawRightTickLabels(QPainter& painter, const QStringList& labels, const PlotArea& area, const QColor& colour);
// Vertical titles, reading bottom to top, centred on the plot area's height.
void DrawLeftAxisTitle(QPainter& painter, const PlotArea& area, const QString& title, const QColor& colour);
void DrawRightAxisTitle(QPainter& painter, const PlotArea& area, const QString& title, int imageWidth,
                        const QColor& colour);
// One line sample and label per series above the plot area, right to left from the right edge,
// 75 px apart, baseline 16.
void DrawLegend(QPainter& painter, const QStringList& labels, const PlotArea& area, const std::vector<QPen>& pens,
                const QColor& colour);

// Colours for a background: text black on a light (HSV value >= 0.5), white on a dark one;
// contrast black when the luma exceeds 127.5, else white.
QColor TextColor(const QColor& background);
QColor ContrastColor(const QColor& background);

// The colour-value kinds of a colour space, left-axis group first; empty for an unknown space.
std::vector<int> ColorSpaceValueIndices(int colorSpace);
// One pen per value kind of the colour space.
std::vector<QPen> SeriesPens(int colorSpace, const QColor& background);
QStringList LegendLabels(int colorSpace, int cmf, bool illuminance);
// "label[unit]" (or the label alone) of each kind of one axis group, joined with ",".
QString AxisTitle(bool leftAxis, int colorSpace, int cmf, bool illuminance, bool siUnits);
// The multiples of step between from and to, ascending; none for a step below 1.
std::vector<int> TickValues(int from, int to, int step);
// count value labels from max (entry 0, the top) down to min. numberFormat 0 is fixed-point,
// 1 exponential.
QStringList TickLabels(double min, double max, int count, int numberFormat, int kind);
QString FormatTickValue(double value, int kind, bool fixed, int decimals);

// The frame of the trend graph: background, plot fill, axis title "No.", grid, measurement numbers
// (withNumbers), frame and, with withTitlesAndLegend, the axis titles and legend of the colour space.
struct TrendFrame {
    int width = 0;
    int height = 0;
    int count = 0;
    bool withNumbers = false;
    int gridRows = 5;
    PlotArea area;
    QColor background;
    QColor plotAreaColor;
    bool withTitlesAndLegend = false;
    int colorSpace = 1;
    int cmf = 0;
    bool illuminance = false;
    bool siUnits = true;
};
QPixmap DrawTrendFrame(const TrendFrame& frame);

// Axis scaling.

// Tick step for an axis whose largest value is `a`.
int CalcTickStep(int a);

// Rounds min down and max up to multiples of the tick step of max, both truncated to integers.
void RoundRangeToTickStep(double& min, double& max);

// min becomes floor(k * min) / k, max becomes ceil(k * max) / k.
void RoundRangeToPrecision(double& min, double& max, int k);

// The spectrum graph's data for one result: invalid and negative values become 0, and the value
// axis is rounded outward to the tick step of the largest value scaled by 100000.
App::SpectrumGraphData MakeSpectrumGraphData(const App::MeasurementResult& result);

} // namespace GraphPainter
