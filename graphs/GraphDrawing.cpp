/*
 * Paints the parts of a graph picture with QPainter and works out the texts, pens and ticks that
 * go with them. Callers pass a PlotArea, and positions inside it are mostly fractions from 0 to 1,
 * with 0 at the left and at the bottom, turned into pixels here. DrawTrendFrame joins the parts
 * into a finished background with grid, numbers, titles and legend; the curves come from
 * DrawSeries and DrawSeriesFromZero, which paint on a painter handed to them. Legend, pens and
 * axis titles all read the same colour-space table, which keeps their order in step.
 */
#include "graphs/GraphPainter.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"
#include "common/CommonUtilLabels.h"
#include "common/CommonUtilLook.h"
#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "graphs/GraphConstants.h"

#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace GraphPainter {

namespace {

// These are logical pixels: the image from NewGraphImage carries the device pixel ratio, and the
// painter scales by it.
constexpr int GraphFontPixelSize = 14;
constexpr int TickLabelGap = 10;
constexpr int AxisTitleInset = 24;
constexpr int AxisTitleMargin = 2;            // pixels kept free at both ends of an axis title
constexpr int MinimumAxisTitlePixelSize = 10;
constexpr int LegendBaseline = 16;
constexpr int LegendSampleLength = 15;
constexpr int LegendSpacing = 75;

int RoundHalfAway(double value)
{
    return static_cast<int>(std::lround(value));
}

// Drawing never aborts a render: a failure is logged and the rest of the picture is still built.
template <typename Draw>
void Guarded(const char* operation, Draw&& draw)
{
    // Only exceptions derived from std::exception stop here; others pass through. Painter settings
    // made before the failure stay in force.
    try {
        draw();
    } catch (const std::exception& error) {
        DebugLogger::Log(QStringLiteral("GraphPainter::%1: %2")
                             .arg(QLatin1StringView(operation), QString::fromLocal8Bit(error.what())),
                         LogCategory::ErrorLog);
    }
}

// The polyline of values already turned into fractions of the plot height by `fraction`. Of the
// points that fall into one pixel column only the first, the lowest, the highest and the last are
// kept: the column's vertical strokes between them cover all the others, so the picture is the same
// and a long series costs the plot's width, not its length.
template <typename Fraction>
std::vector<QPoint> ScaledSeriesPoints(const PlotArea& area, const std::vector<double>& values, Fraction&& fraction)
{
    // 64-bit, so that width times index below cannot overflow an int on a long series.
    const auto n = static_cast<long long>(values.size());
    std::vector<QPoint> points;
    // One value makes no line, and the x formula would divide by n - 1 = 0.
    if (n < 2)
        return points;
    points.reserve(static_cast<std::size_t>(std::min<long long>(n, 4LL * (area.width + 1))));
    // The column being gathered: its first point is already in `points`.
    long long lowIndex = 0;
    long long highIndex = 0;
    QPoint low, high, last;
    long long lastIndex = -1;
    long long firstIndex = -1;
    // Finishes the gathered column. The lowest and highest points are added in the order they
    // occurred, so the strokes follow the data, and either is skipped when it is also the first or
    // last point. If neither moved from the first point, both indices equal firstIndex and only
    // the last point is added.
    const auto closeColumn = [&] {
        if (lastIndex == firstIndex)
            return;
        const bool lowFirst = lowIndex < highIndex;
        const std::pair<long long, QPoint> inner[] = {{lowFirst ? lowIndex : highIndex, lowFirst ? low : high},
                                                      {lowFirst ? highIndex : lowIndex, lowFirst ? high : low}};
        for (const auto& [index, point] : inner) {
            if (index != firstIndex && index != lastIndex)
                points.push_back(point);
        }
        points.push_back(last);
    };
    for (long long i = 0; i < n; ++i) {
        // Values outside the axis range are pinned to the top or bottom edge instead of leaving
        // the plot.
        const double f = std::clamp(fraction(values[static_cast<size_t>(i)]), 0.0, 1.0);
        // Entries are spread evenly from edge to edge: width 300 and 4 values give offsets 0, 100,
        // 200 and 300, and the two outer ones then move one pixel inwards. With 3001 values x
        // advances one pixel every ten values, so inner columns gather ten points and keep four at
        // most.
        int x = static_cast<int>(area.left + (static_cast<long long>(area.width) * i) / (n - 1));
        if (x <= area.left)
            x = area.left + 1;
        else if (x >= area.right)
            x = area.right - 1;
        const QPoint point(x, RoundHalfAway(area.bottom - area.height * f));
        // Until the first point is stored, last is only a default QPoint, so firstIndex has to be
        // tested before it is compared.
        if (firstIndex < 0 || x != last.x()) {
            if (firstIndex >= 0)
                closeColumn();
            points.push_back(point);
            firstIndex = lastIndex = lowIndex = highIndex = i;
            low = high = last = point;
            continue;
        }
        // Screen y grows downwards: the lowest value has the largest y.
        if (point.y() > low.y()) {
            low = point;
            lowIndex = i;
        }
        if (point.y() < high.y()) {
            high = point;
            highIndex = i;
        }
        last = point;
        lastIndex = i;
    }
    // The loop closes a column only when x changes, so the final one is still open here.
    closeColumn();
    return points;
}

void DrawPolyline(QPainter& painter, const QPen& pen, const std::vector<QPoint>& points)
{
    if (points.size() < 2)
        return;
    painter.setPen(pen);
    std::vector<QLine> lines;
    lines.reserve(points.size() - 1);
    // n points give n - 1 separate segments, each starting where the one before it ended.
    for (std::size_t i = 1; i < points.size(); ++i)
        lines.emplace_back(points[i - 1], points[i]);
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

void DrawTickLabels(QPainter& painter, const QStringList& labels, const PlotArea& area, const QColor& colour,
                    bool left)
{
    const QFont font = GraphFont(GraphFontPixelSize);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(colour);
    const auto n = labels.size();
    // Labels run from the top edge down, so the first belongs to the axis maximum. Five labels on
    // a height of 300 lie 75 pixels apart; a single label gets step 0, which avoids dividing by
    // zero.
    const int step = n > 1 ? area.height / static_cast<int>(n - 1) : 0;
    float y = static_cast<float>(area.top);
    for (const QString& label : labels) {
        const QRect bounds = metrics.boundingRect(label);
        // Left labels end ten pixels before the plot area and right ones start ten pixels after
        // it.
        const float x = left ? static_cast<float>(area.left - TickLabelGap - bounds.width())
                             : static_cast<float>(area.right + TickLabelGap);
        // drawText takes the baseline, so half the text height is added to centre the label on its
        // tick.
        painter.drawText(static_cast<int>(x), static_cast<int>(y + bounds.height() * 0.5f), label);
        y += static_cast<float>(step);
    }
}

void DrawAxisTitle(QPainter& painter, const PlotArea& area, const QString& title, const QColor& colour,
                   bool left, int imageWidth)
{
    // The title runs along the picture's height: a smaller font, down to a floor, where it would not
    // fit, and cut with an ellipsis only below that floor.
    QFont font = GraphFont(GraphFontPixelSize);
    const QPaintDevice* device = painter.device();
    // The device height is in physical pixels and is brought back to logical ones: 480 at ratio 2
    // gives 240, less two margins of 2, so 236. A painter without a device sets no limit.
    const int room = device ? static_cast<int>(device->height() / device->devicePixelRatioF()) - 2 * AxisTitleMargin
                            : std::numeric_limits<int>::max();
    // Tries 14 down to 11 and stops at the first size that fits; if none does, the font is left at
    // 10.
    for (int size = GraphFontPixelSize; size > MinimumAxisTitlePixelSize
                                        && QFontMetrics(font).horizontalAdvance(title) > room;)
        font.setPixelSize(--size);
    const QString shown = QFontMetrics(font).horizontalAdvance(title) > room
                              ? QFontMetrics(font).elidedText(title, Qt::ElideRight, std::max(room, 0))
                              : title;
    const QRect bounds = QFontMetrics(font).boundingRect(shown);
    // The shift and rotation below would otherwise apply to everything painted later.
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    // After the turn by -90 degrees the text runs upwards from its start, so it starts half its
    // length below the middle. With top 40, height 200 and a text 80 long, it starts at 180 and
    // ends at 100.
    float y = static_cast<float>(area.top) + static_cast<float>(area.height) * 0.5f
              + static_cast<float>(bounds.width()) * 0.5f;
    // Kept inside the picture when the plot area sits off its centre.
    if (device) {
        const float bottom = static_cast<float>(AxisTitleMargin + room);
        // The inner min keeps the lower bound from exceeding the upper one, which std::clamp
        // requires; that would happen with a text longer than the room.
        y = std::clamp(y, std::min(bottom, static_cast<float>(AxisTitleMargin + bounds.width())), bottom);
    }
    const float x = left ? static_cast<float>(AxisTitleInset)
                         : static_cast<float>(imageWidth - AxisTitleInset) - static_cast<float>(bounds.height()) * 0.5f;
    painter.translate(x, y);
    painter.rotate(-90.0);
    painter.drawText(0, 0, shown);
    painter.restore();
}

const GraphConstants::AxisGroups* FindAxisGroups(int colorSpace)
{
    // The pointer leads into the constant table and must not be freed. A colour space without a
    // row, such as 6, gives null.
    const auto it = GraphConstants::ColorSpaceValueTable.find(colorSpace);
    return it == GraphConstants::ColorSpaceValueTable.end() ? nullptr : &it->second;
}

} // namespace

QImage NewGraphImage(int width, int height, const QColor& background)
{
    // The buffer has physical pixels while painting uses logical ones: 300 by 200 at ratio 1.5
    // allocates 450 by 300. The ratio must be set before a painter is opened on the image, or the
    // drawing would not be scaled.
    const double ratio = FormatUtil::GetDevicePixelRatio();
    QImage image(static_cast<int>(width * ratio), static_cast<int>(height * ratio), QImage::Format_RGB888);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    return image;
}

QFont GraphFont(int pixelSize)
{
    QFont font(CommonUtil::GetUiFontFamily(), -1, -1, false);
    // A size in pixels replaces the default point size, so text does not grow with the screen's
    // DPI setting and the fixed offsets used here keep fitting.
    font.setPixelSize(pixelSize);
    return font;
}

QPoint ToPixel(const PlotArea& area, double fx, double fy)
{
    // y is measured up from the bottom because screen y grows downwards. With left 50, width 200,
    // bottom 240 and height 200, the fractions 0.25 and 0.75 give the pixel 100, 90.
    return {RoundHalfAway(area.left + area.width * fx), RoundHalfAway(area.bottom - area.height * fy)};
}

void DrawLine(QPainter& painter, const QPen& pen, const PlotArea& area, double fx1, double fy1, double fx2,
              double fy2)
{
    Guarded("DrawLine", [&] {
        painter.setPen(pen);
        painter.drawLine(ToPixel(area, fx1, fy1), ToPixel(area, fx2, fy2));
    });
}

std::vector<QPoint> SeriesPoints(const PlotArea& area, const std::vector<double>& values, double min, double span)
{
    // On an axis from 100 to 300 the value 250 becomes 0.75. A span of 0, as for a range of 0 to
    // 0, puts the whole series on the bottom edge instead of dividing by zero.
    return ScaledSeriesPoints(area, values, [&](double v) { return span != 0.0 ? (v - min) / span : 0.0; });
}

void DrawSeries(QPainter& painter, const QPen& pen, const PlotArea& area, const std::vector<double>& values,
                double min, double span)
{
    Guarded("DrawSeries", [&] { DrawPolyline(painter, pen, SeriesPoints(area, values, min, span)); });
}

void DrawSeriesFromZero(QPainter& painter, const QPen& pen, const PlotArea& area,
                        const std::vector<double>& values, double max)
{
    Guarded("DrawSeriesFromZero", [&] {
        // The axis starts at 0 here, so only the maximum is needed; a maximum of 0 gives a flat
        // line at the bottom.
        DrawPolyline(painter, pen,
                     ScaledSeriesPoints(area, values, [&](double v) { return max != 0.0 ? v / max : 0.0; }));
    });
}

void DrawPlotFrame(QPainter& painter, const PlotArea& area)
{
    const QPen pen(QBrush(GraphConstants::FrameColor), 1.0, Qt::SolidLine);
    DrawLine(painter, pen, area, 0, 0, 0, 1);
    DrawLine(painter, pen, area, 1, 0, 1, 1);
    DrawLine(painter, pen, area, 0, 0, 1, 0);
    DrawLine(painter, pen, area, 0, 1, 1, 1);
}

void DrawTextAtFraction(QPainter& painter, const QFont& font, const QString& text, const PlotArea& area,
                        double fx, int baselineY, const QColor& colour)
{
    painter.setFont(font);
    const int width = QFontMetrics(font).boundingRect(text).width();
    // The text is centred on the fraction, while baselineY is already a pixel position and is used
    // as it is.
    const int x = RoundHalfAway(area.left + area.width * fx) - static_cast<int>(width * 0.5);
    painter.setPen(colour);
    painter.drawText(QPoint(x, baselineY), text);
}

void DrawTextAtX(QPainter& painter, const QFont& font, const QString& text, double x, int baselineY,
                 const QColor& colour)
{
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPoint(static_cast<int>(x), baselineY), text);
}

void DrawLeftTickLabels(QPainter& painter, const QStringList& labels, const PlotArea& area, const QColor& colour)
{
    DrawTickLabels(painter, labels, area, colour, true);
}

void DrawRightTickLabels(QPainter& painter, const QStringList& labels, const PlotArea& area, const QColor& colour)
{
    DrawTickLabels(painter, labels, area, colour, false);
}

void DrawLeftAxisTitle(QPainter& painter, const PlotArea& area, const QString& title, const QColor& colour)
{
    // The image width matters only for the right-hand title, so 0 is passed.
    DrawAxisTitle(painter, area, title, colour, true, 0);
}

void DrawRightAxisTitle(QPainter& painter, const PlotArea& area, const QString& title, int imageWidth,
                        const QColor& colour)
{
    DrawAxisTitle(painter, area, title, colour, false, imageWidth);
}

void DrawLegend(QPainter& painter, const QStringList& labels, const PlotArea& area, const std::vector<QPen>& pens,
                const QColor& colour)
{
    const QFont font = GraphFont(GraphFontPixelSize);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    const QPen textPen(colour);
    const int lineY = static_cast<int>(LegendBaseline - metrics.height() * 0.3);
    float x = static_cast<float>(area.right);
    // Goes backwards from the right edge in slots of 75 pixels, so the entries still read in order
    // from left to right. With three pens and a right edge at 500, the samples start at 350, 425
    // and 500. The index is signed because it has to reach -1 to end the loop.
    for (auto i = static_cast<qsizetype>(pens.size()) - 1; i >= 0; --i) {
        painter.setPen(pens[static_cast<size_t>(i)]);
        painter.drawLine(static_cast<int>(x), lineY, static_cast<int>(x + LegendSampleLength), lineY);
        // A pen without a label still gets its sample line and its slot.
        if (i < labels.size()) {
            const QRect bounds = metrics.boundingRect(labels[i]);
            painter.setPen(textPen);
            // The label ends 15 pixels before its sample line begins.
            painter.drawText(static_cast<int>(x - bounds.width() - LegendSampleLength), LegendBaseline, labels[i]);
        }
        x -= LegendSpacing;
    }
}

QColor TextColor(const QColor& background)
{
    // valueF is the strongest of the three channels, not the perceived brightness. Pure blue has
    // the value 1 and gets the dark text, although ContrastColor picks white for it.
    return background.valueF() >= 0.5 ? GraphConstants::DarkTextColor : GraphConstants::LightTextColor;
}

QColor ContrastColor(const QColor& background)
{
    // The weights add up to 1000, so the result stays within 0 to 255 and 127.5 is the middle.
    // Grey 128 gives black and grey 127 white; pure blue reaches only about 29 and gives white.
    const float luma = (299.0f * static_cast<float>(background.red()) + 587.0f * static_cast<float>(background.green())
                        + 114.0f * static_cast<float>(background.blue()))
                       / 1000.0f;
    return luma > 127.5f ? QColor(Qt::black) : QColor(Qt::white);
}

std::vector<int> ColorSpaceValueIndices(int colorSpace)
{
    const auto* groups = FindAxisGroups(colorSpace);
    if (groups == nullptr)
        return {};
    // Left kinds first, then right ones. SeriesPens and LegendLabels both walk this list, so entry
    // i means the same kind in each; colour space 5 gives 12, 13, 14.
    std::vector<int> kinds = groups->left;
    kinds.insert(kinds.end(), groups->right.begin(), groups->right.end());
    return kinds;
}

std::vector<QPen> SeriesPens(int colorSpace, const QColor& background)
{
    std::vector<QPen> pens;
    for (const int kind : ColorSpaceValueIndices(colorSpace)) {
        const auto it = GraphConstants::SeriesPenTable.find(kind);
        // A kind without a pen of its own is drawn in black or white. Colour space 1 on black
        // gives white for kind 3, then magenta and light green for 4 and 5.
        pens.push_back(it != GraphConstants::SeriesPenTable.end() ? it->second
                                                                   : GraphConstants::MakeSeriesPen(ContrastColor(background)));
    }
    return pens;
}

QStringList LegendLabels(int colorSpace, int cmf, bool illuminance)
{
    QStringList labels;
    for (const int kind : ColorSpaceValueIndices(colorSpace))
        labels << CommonUtil::GetColorValueLabel(kind, cmf, illuminance);
    return labels;
}

QString AxisTitle(bool leftAxis, int colorSpace, int cmf, bool illuminance, bool siUnits)
{
    const auto* groups = FindAxisGroups(colorSpace);
    if (groups == nullptr)
        return {};
    QStringList parts;
    // An empty group, such as the right one of colour space 9, yields an empty title.
    for (const int kind : leftAxis ? groups->left : groups->right) {
        const QString label = CommonUtil::GetColorValueLabel(kind, cmf, illuminance);
        const QString unit = CommonUtil::GetColorValueUnitLabel(kind, cmf, illuminance, siUnits);
        parts << (unit.isEmpty() ? label : MAIN_LBL_WITH_UNIT_FORMAT.arg(label, unit));
    }
    return parts.join(GraphConstants::AxisTitleSeparator);
}

std::vector<int> TickValues(int from, int to, int step)
{
    std::vector<int> ticks;
    if (step < 1)
        return ticks;
    // The two ends may come in either order. 64-bit values let the last increment pass the largest
    // int without overflow.
    const long long last = std::max(from, to);
    // Moves by one until the first multiple of step is found, then by whole steps. From 7 to 32
    // with step 10 it tests 7, 8, 9 and 10, then gives 10, 20, 30; from -25 to 10 it gives -20,
    // -10, 0, 10.
    for (long long v = std::min(from, to); v <= last; v += ticks.empty() ? 1 : step) {
        if (v % step == 0)
            ticks.push_back(static_cast<int>(v));
    }
    return ticks;
}

QStringList TickLabels(double min, double max, int count, int numberFormat, int kind)
{
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels << QString();
    // Also keeps count - 1 from being zero in the division below.
    if (count <= 1)
        return labels;
    // A range of 0 to 0 has no scale to divide, so only the ends are labelled and the labels
    // between them stay blank.
    if (min == 0.0 && max == 0.0) {
        labels.first() = QStringLiteral("1");
        labels.last() = QStringLiteral("0");
        return labels;
    }
    const double step = (max - min) / (count - 1);
    bool fixed = numberFormat == 0;
    int decimals = 2;
    // Small spectral values need more digits, or neighbouring ticks would read alike at two
    // decimals. With five labels the limits are 0.04 and 0.0004: a maximum of 0.02 gets four
    // decimals, and one below 0.0004 leaves fixed notation.
    if (kind == ColorValueSpectralAbsolute && numberFormat == 0 && max < (count - 1) * 0.01) {
        if (max >= (count - 1) * 0.0001)
            decimals = 4;
        else
            fixed = false;
    }
    // Counts down from the maximum, matching DrawTickLabels, which starts at the top. A range of 0
    // to 100 with five labels gives 100, 75, 50, 25, 0.
    double value = max;
    for (int i = 0; i < count; ++i) {
        labels[i] = FormatTickValue(value, kind, fixed, decimals);
        value -= step;
    }
    // Repeated subtraction can leave a tiny remainder instead of zero, so the last label is
    // written outright.
    if (min == 0.0)
        labels.last() = QStringLiteral("0");
    return labels;
}

QString FormatTickValue(double value, int kind, bool fixed, int decimals)
{
    constexpr int ExponentCode = 8;
    constexpr qsizetype MaxLength = 8;
    if ((kind <= ColorValueLuminance || kind == ColorValueSpectralAbsolute) && !fixed)
        return FormatUtil::FormatSignificant(value, ExponentCode);
    QString text = FormatUtil::FormatByItemDigits(value, kind);
    // The text is searched for the locale's own decimal sign, which may be a comma. Without one
    // there are no decimals to cut.
    const QString point = LocalizationUtil::DefaultLocale().decimalPoint();
    const qsizetype pointAt = text.indexOf(point);
    const qsizetype fraction = pointAt < 0 ? 0 : text.size() - pointAt - point.size();
    // Surplus digits are cut off, not rounded: 12.3456 with two decimals becomes 12.34.
    if (fraction > decimals)
        text.chop(fraction - decimals);
    const QString minus = LocalizationUtil::DefaultLocale().negativeSign();
    // The minus sign does not count towards the limit, but the decimal point does. -12345.67 has
    // eight characters without its sign and stays; 123456.78 has nine and changes to the
    // significant-digits form.
    const qsizetype length = text.size() - (text.contains(minus) ? minus.size() : 0);
    return length > MaxLength ? FormatUtil::FormatSignificant(value, ExponentCode) : text;
}

QPixmap DrawTrendFrame(const TrendFrame& frame)
{
    const PlotArea& area = frame.area;
    QImage image = NewGraphImage(frame.width, frame.height, frame.background);
    QPainter painter(&image);
    const QFont font = GraphFont(GraphFontPixelSize);
    painter.setFont(font);
    // The layers go from back to front: plot area, grid, frame, then titles and legend. Filling
    // the area later would cover the grid.
    painter.fillRect(QRect(area.left, area.top, area.width, area.height), QBrush(frame.plotAreaColor, Qt::SolidPattern));

    DrawTextAtFraction(painter, font, MAIN_TREND_LBL_DATA_NUMBER, area, 0.5, area.bottom + 32,
                       GraphConstants::AxisTitleColor);

    const QPen gridPen(QBrush(GraphConstants::GridColor), 1.0, Qt::DotLine);
    // At least three positions, so n - 1 is never zero and one inner grid line is always drawn.
    const int n = std::max(frame.count, 3);
    // Below 20 positions each inner entry gets its own line, at the same fraction of the width
    // that the series points use: five entries give 0.25, 0.5 and 0.75. From 20 on, three quarter
    // lines replace them.
    if (n < 20) {
        for (int k = 1; k <= n - 2; ++k) {
            const double fx = static_cast<double>(k) / (n - 1);
            DrawLine(painter, gridPen, area, fx, 0, fx, 1);
        }
    } else {
        for (const double fx : {0.25, 0.5, 0.75})
            DrawLine(painter, gridPen, area, fx, 0, fx, 1);
    }

    if (frame.withNumbers) {
        const QColor textColour = TextColor(frame.background);
        const int baseline = area.bottom + 16;
        DrawTextAtFraction(painter, font, QStringLiteral("1"), area, 0.0, baseline, textColour);
        const QString last = QString::number(frame.count);
        // The final number ends at the right edge instead of being centred on it.
        DrawTextAtX(painter, font, last, area.right - QFontMetrics(font).boundingRect(last).width(), baseline,
                    textColour);
        // Up to ten entries the inner ones are numbered too: a count of 5 puts 2, 3 and 4 at 0.25,
        // 0.5 and 0.75. Above that only the first and last numbers appear.
        if (frame.count <= 10) {
            for (int i = 2; i <= n - 1; ++i)
                DrawTextAtFraction(painter, font, QString::number(i), area, static_cast<double>(i - 1) / (n - 1),
                                   baseline, textColour);
        }
    }

    // gridRows counts the top and bottom edges, which the frame draws. Five rows give inner lines
    // at 0.25, 0.5 and 0.75, in line with five tick labels.
    if (frame.gridRows > 2) {
        for (int k = 1; k <= frame.gridRows - 2; ++k) {
            const double fy = static_cast<double>(k) / (frame.gridRows - 1);
            DrawLine(painter, gridPen, area, 0, fy, 1, fy);
        }
    }
    // Comes after the grid, so the solid frame covers the ends of the dotted lines.
    DrawPlotFrame(painter, area);

    if (frame.withTitlesAndLegend) {
        DrawLeftAxisTitle(painter, area,
                          AxisTitle(true, frame.colorSpace, frame.cmf, frame.illuminance, frame.siUnits),
                          GraphConstants::AxisTitleColor);
        DrawRightAxisTitle(painter, area,
                           AxisTitle(false, frame.colorSpace, frame.cmf, frame.illuminance, frame.siUnits),
                           frame.width, GraphConstants::AxisTitleColor);
        DrawLegend(painter, LegendLabels(frame.colorSpace, frame.cmf, frame.illuminance), area,
                   SeriesPens(frame.colorSpace, frame.background), TextColor(frame.background));
    }
    // The painter must let go of the image before its contents are moved into the pixmap.
    painter.end();
    return QPixmap::fromImage(std::move(image));  // converts in place
}

} // namespace GraphPainter
