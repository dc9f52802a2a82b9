/*
 * Lays out and draws axis numbers at the edges of a zoomed diagram, where the image's own are out
 * of view or too coarse. DiagramPinnedAxes describes the axes of an image, and LayOutPinnedAxes
 * turns that and the visible rectangle into a number step and two strips. PinnedPlotArea and
 * DrawPinnedAxes both take their strips from that one layout, so the area reported as free and the
 * area painted over agree. Nothing is kept between calls.
 */
#include "graphs/ChromaDiagram.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

// The axis numbers a zoomed view pins at its edges.

namespace Chroma {

PinnedAxes DiagramPinnedAxes(int size, bool uv)
{
    const DiagramMapping m = SetupDiagramGeometry(size, uv);
    const double r = m.ratio > 0.0 ? m.ratio : 1.0;
    const double a = AxisMaximum(uv);
    PinnedAxes axes;
    // ToPixel answers in device pixels; the division brings the plot into device-independent ones.
    // Rows grow downward, so the corner at the axis maximum has the smaller y and becomes the top
    // of the rectangle.
    const QPointF origin = QPointF(ToPixel(m, 0.0, 0.0)) / r;
    const QPointF corner = QPointF(ToPixel(m, a, a)) / r;
    axes.plot = QRectF(origin.x(), corner.y(), corner.x() - origin.x(), origin.y() - corner.y());
    axes.xMax = a;
    axes.yMax = a;
    axes.step = 0.1;
    axes.labelAtYMin = false;
    axes.rowBottom = AxisNumberBaseline(m, uv) / r + 4.0;
    axes.columnLeft = AxisNumberRight(m) / r - 30.0;
    return axes;
}

// Tries 1/2, 1/5 and 1/10 of the image's step, and stops once four gaps fit into the visible span
// or the next step would crowd the numbers. On a plot 850 wide spanning 0.85, the step 0.1 is 100
// apart. With 240 visible and a least gap of 35, 100 is over 240 / 4 = 60 and 50 is wide enough,
// so the step becomes 0.05; 50 is no longer over 60 and the search ends.
double PinnedStep(const PinnedAxes& axes, double visibleSpan, double minGap)
{
    const double span = axes.xMax - axes.xMin;
    if (!(span > 0.0) || axes.plot.width() <= 0.0)
        return axes.step;
    const auto gap = [&](double step) { return step * axes.plot.width() / span; };
    double step = axes.step;
    for (const double divisor : {2.0, 5.0, 10.0}) {
        const double finer = axes.step / divisor;
        if (gap(step) <= visibleSpan / 4.0 || gap(finer) < minGap)
            break;
        step = finer;
    }
    return step;
}

namespace {

// What DrawPinnedAxes draws where: the step of its numbers and the strips along the bottom (row)
// and left (column) edges of the visible part.
struct PinnedLayout
{
    bool valid = false;
    double step = 0.1;
    bool finer = false;
    bool pinRow = false;
    bool pinColumn = false;
    QRectF row;
    QRectF column;
};

long FirstMultiple(double from, double step)
{
    return static_cast<long>(std::ceil(from / step - 1e-9));
}

// 0.3 / 0.1 comes out just below 3 in doubles; without the tolerance the last number of such an
// axis would be lost. An axis ending at 0.85 with step 0.1 gives 8, the number 0.8.
long LastMultiple(double to, double step)
{
    return static_cast<long>(std::floor(to / step + 1e-9));
}

QFont PinnedFont(const QString& fontFamily)
{
    QFont font(fontFamily);
    font.setPixelSize(12); // the text size of the unzoomed diagram
    return font;
}

QString PinnedNumber(const QLocale& locale, long k, double step)
{
    // Steps 0.1, 0.05, 0.02 and 0.01 give 1, 2, 2 and 2 decimals, and steps from 1 up give none.
    // The small subtraction keeps a logarithm rounded just above 2 from giving 3.
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    return locale.toString(k * step, 'f', decimals);
}

PinnedLayout LayOutPinnedAxes(const QRectF& visible, const PinnedAxes& axes, const QString& fontFamily,
                              const QLocale& locale)
{
    PinnedLayout layout;
    const double xSpan = axes.xMax - axes.xMin;
    const double ySpan = axes.yMax - axes.yMin;
    if (visible.isEmpty() || axes.plot.isEmpty() || !(xSpan > 0.0) || !(ySpan > 0.0))
        return layout;
    layout.valid = true;
    const QFont font = PinnedFont(fontFamily);
    QFont titleFont = font;
    titleFont.setItalic(true);
    const QFontMetricsF metrics(font);
    const QFontMetricsF titleMetrics(titleFont);
    const QString widestSample = locale.toString(axes.xMin < 0.0 ? -axes.xMax : axes.xMax, 'f', 2);
    // One step serves both axes, chosen for the smaller side of the visible part and measured
    // along x. The sample's width plus 8 is the least distance between neighbouring numbers.
    const double step = PinnedStep(axes, std::min(visible.width(), visible.height()),
                                   metrics.horizontalAdvance(widestSample) + 8.0);
    layout.step = step;
    layout.finer = step < axes.step * (1.0 - 1e-9);

    const double rowHeight = metrics.height() + 4.0;
    // The image has no numbers for a finer step, so the strip is needed even where the image's own
    // row is still in view.
    layout.pinRow = layout.finer || visible.bottom() < axes.rowBottom;
    if (layout.pinRow) {
        // The strip lies on the lower edge, or reaches up to just below the plot if the plot ends
        // sooner: with the visible bottom at 300, a row height of 19 and the plot ending at 250,
        // min(281, 251) puts its top at 251.
        const double top = std::clamp(std::min(visible.bottom() - rowHeight, axes.plot.bottom() + 1.0), visible.top(),
                                      visible.bottom() - rowHeight);
        layout.row = QRectF(visible.left(), top, visible.width(), visible.bottom() - top);
    }
    // Measured over the whole axis rather than the visible numbers, so the column does not change
    // its width while the view scrolls at one step.
    double widest = 0.0;
    for (long k = FirstMultiple(axes.yMin, step); k <= LastMultiple(axes.yMax, step); ++k)
        widest = std::max(widest, metrics.horizontalAdvance(PinnedNumber(locale, k, step)));
    if (!axes.yTitle.isEmpty())
        widest = std::max(widest, titleMetrics.horizontalAdvance(axes.yTitle));
    const double columnWidth = widest + 8.0;
    layout.pinColumn = layout.finer || visible.left() > axes.columnLeft;
    if (layout.pinColumn) {
        const double right = std::clamp(std::max(visible.left() + columnWidth, axes.plot.left() - 1.0),
                                        visible.left() + columnWidth, visible.right());
        layout.column = QRectF(visible.left(), visible.top(), right - visible.left(),
                               (layout.pinRow ? layout.row.top() : visible.bottom()) - visible.top());
    }
    return layout;
}

} // namespace

QRectF PinnedPlotArea(const QRectF& visible, const PinnedAxes& axes, const QString& fontFamily, const QLocale& locale)
{
    QRectF field = axes.plot.intersected(visible);
    const PinnedLayout layout = LayOutPinnedAxes(visible, axes, fontFamily, locale);
    if (!layout.valid || !field.isValid())
        return {};
    if (layout.pinRow)
        field.setBottom(std::min(field.bottom(), layout.row.top()));
    if (layout.pinColumn)
        field.setLeft(std::max(field.left(), layout.column.right()));
    // A strip may reach past the far edge of the field, which leaves nothing of it; that too gives
    // a null rectangle.
    return field.isValid() && !field.isEmpty() ? field : QRectF();
}

std::vector<QRectF> DrawPinnedAxes(QPainter& painter, const QRectF& visible, const PinnedAxes& axes,
                                   const QColor& back, const QString& fontFamily, const QLocale& locale)
{
    std::vector<QRectF> drawn;
    const PinnedLayout layout = LayOutPinnedAxes(visible, axes, fontFamily, locale);
    if (!layout.valid || (!layout.pinRow && !layout.pinColumn))
        return drawn;
    const double xSpan = axes.xMax - axes.xMin;
    const double ySpan = axes.yMax - axes.yMin;
    const QFont font = PinnedFont(fontFamily);
    QFont titleFont = font;
    titleFont.setItalic(true);
    const QFontMetricsF metrics(font);
    const QFontMetricsF titleMetrics(titleFont);
    const QColor ink(100, 100, 100);

    const auto first = FirstMultiple;
    const auto last = LastMultiple;
    const auto xAt = [&](double v) { return axes.plot.left() + (v - axes.xMin) / xSpan * axes.plot.width(); };
    const auto yAt = [&](double v) { return axes.plot.bottom() - (v - axes.yMin) / ySpan * axes.plot.height(); };
    const double step = layout.step;
    const auto number = [&](long k) { return PinnedNumber(locale, k, step); };
    const bool finer = layout.finer;
    const auto onCoarseGrid = [&](long k) {
        // With steps 0.05 and 0.1, k = 4 gives 2, a line the image has already, and k = 3 gives
        // 1.5, one to be dotted.
        const double q = k * step / axes.step;
        return std::abs(q - std::round(q)) < 1e-6;
    };
    const bool pinRow = layout.pinRow;
    const bool pinColumn = layout.pinColumn;
    const QRectF row = layout.row;
    const QRectF column = layout.column;

    painter.save();
    // The finer grid, dotted between the lines of the image's own.
    if (finer) {
        QRectF field = axes.plot.intersected(visible);
        if (pinRow)
            field.setBottom(std::min(field.bottom(), row.top()));
        if (pinColumn)
            field.setLeft(std::max(field.left(), column.right()));
        if (field.isValid()) {
            QPen dots(ink, 0.0, Qt::DotLine);
            painter.setPen(dots);
            for (long k = first(axes.xMin, step); k <= last(axes.xMax, step); ++k) {
                const double x = xAt(k * step);
                if (!onCoarseGrid(k) && x > field.left() && x < field.right())
                    painter.drawLine(QPointF(x, field.top()), QPointF(x, field.bottom()));
            }
            for (long k = first(axes.yMin, step); k <= last(axes.yMax, step); ++k) {
                const double y = yAt(k * step);
                if (!onCoarseGrid(k) && y > field.top() && y < field.bottom())
                    painter.drawLine(QPointF(field.left(), y), QPointF(field.right(), y));
            }
        }
    }
    const auto text = [&](const QFont& f, const QRectF& place, const QString& s) {
        painter.setFont(f);
        // drawText takes the baseline, so the ascent is added to the top of the rectangle.
        painter.drawText(QPointF(place.left(), place.top() + QFontMetricsF(f).ascent()), s);
        drawn.push_back(place);
    };
    const QPen framePen(ink, 1.0);
    if (pinRow) {
        painter.fillRect(row, back);
        painter.setPen(framePen);
        const double left = std::max(row.left(), axes.plot.left());
        const double right = std::min(row.right(), axes.plot.right());
        if (left < right)
            painter.drawLine(QPointF(left, row.top() + 0.5), QPointF(right, row.top() + 0.5));
        // The title goes first so that the numbers can be tested against it below; without a text
        // it stays null and blocks none.
        QRectF title;
        if (!axes.xTitle.isEmpty()) {
            const double w = titleMetrics.horizontalAdvance(axes.xTitle);
            title = QRectF(row.right() - 4.0 - w, row.top() + 2.0, w, titleMetrics.height());
            text(titleFont, title, axes.xTitle);
        }
        for (long k = first(axes.xMin, step); k <= last(axes.xMax, step); ++k) {
            const QString s = number(k);
            const double w = metrics.horizontalAdvance(s);
            const QRectF place(xAt(k * step) - w / 2.0, row.top() + 2.0, w, metrics.height());
            // A number that would be cut by an end of the strip is left out whole, as is one
            // closer than 4 to the title.
            if (place.left() < row.left() || place.right() > row.right() ||
                (!title.isNull() && place.adjusted(-4, 0, 4, 0).intersects(title)))
                continue;
            text(font, place, s);
        }
    }
    if (pinColumn) {
        painter.fillRect(column, back);
        painter.setPen(framePen);
        const double top = std::max(column.top(), axes.plot.top());
        const double bottom = std::min(column.bottom(), axes.plot.bottom());
        if (top < bottom)
            painter.drawLine(QPointF(column.right() - 0.5, top), QPointF(column.right() - 0.5, bottom));
        QRectF title;
        if (!axes.yTitle.isEmpty()) {
            const double w = titleMetrics.horizontalAdvance(axes.yTitle);
            title = QRectF(column.right() - 4.0 - w, column.top() + 2.0, w, titleMetrics.height());
            text(titleFont, title, axes.yTitle);
        }
        for (long k = first(axes.yMin, step); k <= last(axes.yMax, step); ++k) {
            // Drops the number at the lower end for axes without labelAtYMin; the 1e-9 absorbs the
            // rounding of k * step.
            if (!axes.labelAtYMin && k * step <= axes.yMin + 1e-9)
                continue;
            const QString s = number(k);
            const double w = metrics.horizontalAdvance(s);
            const QRectF place(column.right() - 4.0 - w, yAt(k * step) - metrics.height() / 2.0, w, metrics.height());
            // A number centred near the lower end could reach into the row strip, where the column
            // stops, so it is left out whole.
            if (place.top() < column.top() || place.bottom() > column.bottom() ||
                (!title.isNull() && place.adjusted(0, -2, 0, 2).intersects(title)))
                continue;
            text(font, place, s);
        }
    }
    painter.restore();
    return drawn;
}

} // namespace Chroma
