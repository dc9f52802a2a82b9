#include "graphs/ChromaDiagram.h"

#include "graphs/ChromaFill.h"
#include "graphs/ChromaTables.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Chroma {

namespace {

constexpr int kLocusLastNm = 730;
constexpr QRgb kOutlineMark = 0xff0000ffu; // blue
constexpr QRgb kInsideMark = 0xffff0000u;  // red
// The side of the unzoomed diagram: a zoomed one keeps its text size, so the labels stay as large
// on screen and keep clear of each other at every zoom.
constexpr int kLabelTextSide = 400;

// Pixel size of the diagram's texts for a diagram of `size` drawn at `ratio`.
int LabelPixelSize(int size, double ratio)
{
    return static_cast<int>(std::min(size, kLabelTextSide) * 3 * ratio / 100);
}

double GridLabelOffset(bool uv)
{
    return uv ? -0.04 : -0.05;
}

bool IsLabelled(int wavelength, bool uv)
{
    static constexpr int kLabelled[] = {420, 460, 470, 480, 490, 510, 520, 530, 540,
                                        550, 560, 570, 580, 590, 600, 610, 630, 680};
    if (uv && (wavelength == 520 || wavelength == 540))
        return false;
    return std::find(std::begin(kLabelled), std::end(kLabelled), wavelength) != std::end(kLabelled);
}

QPen SolidPen(const QColor& colour)
{
    return QPen(QBrush(colour), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QPoint Pixel(const DiagramMapping& m, const QPointF& p)
{
    return ToPixel(m, p.x(), p.y());
}

QPolygon LocusPolygon(const DiagramMapping& m, int observer, bool uv)
{
    QPolygon polygon;
    polygon.reserve(kLocusLastNm - kObserverFirstNm + 1);
    for (int nm = kObserverFirstNm; nm <= kLocusLastNm; ++nm)
        polygon.append(Pixel(m, LocusPoint(observer, nm, uv)));
    return polygon;
}

// Marks the outline blue and the inside red, then colours the marked pixels.
void DrawLocus(QImage& image, const DiagramMapping& m, int observer, bool uv)
{
    const QPolygon polygon = LocusPolygon(m, observer, uv);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(SolidPen(QColor(0, 0, 255)));
        painter.setBrush(Qt::red);
        painter.drawPolygon(polygon, Qt::OddEvenFill);
    }

    const double a = AxisMaximum(uv);
    const FillParameters& parameters = uv ? kFillParametersUV : kFillParametersXY;
    const int firstColumn = std::max(0, ToPixel(m, 0.0, 0.0).x());
    const int endColumn = std::min(image.width(), ToPixel(m, a, 0.0).x());
    const int firstRow = std::max(0, ToPixel(m, 0.0, a).y());
    const int endRow = std::min(image.height(), ToPixel(m, 0.0, 0.0).y());
    for (int row = firstRow; row < endRow; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = firstColumn; column < endColumn; ++column) {
            const QRgb pixel = line[column];
            if (qGreen(pixel) != 0)
                continue;
            bool inside;
            if (qBlue(pixel) != 0)
                inside = false;
            else if (qRed(pixel) != 0)
                inside = true;
            else
                continue;
            const Rgb c = FillColor(parameters, m, column, row, inside);
            line[column] = qRgb(c.r, c.g, c.b);
        }
    }
}

// Draws the grid and returns the rectangles of its labels.
std::vector<QRect> DrawGrid(QPainter& painter, const DiagramMapping& m, int size, double ratio,
                            const QString& fontFamily, const QLocale& locale, bool uv)
{
    std::vector<QRect> labels;
    const QColor grey(100, 100, 100);
    QFont font(fontFamily);
    font.setPixelSize(std::max(10, LabelPixelSize(size, ratio)));
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const QPen dashPen(QBrush(grey), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    const double a = AxisMaximum(uv);
    const int xLabelBaseline = AxisNumberBaseline(m, uv);
    const int yLabelRight = AxisNumberRight(m);

    for (double v = 0.0; v <= a; v += 0.1) {
        const QString text = locale.toString(v, 'f', 1);
        const QRect bounds = metrics.boundingRect(text);
        const QPoint bottom = ToPixel(m, v, 0.0);
        painter.setPen(dashPen);
        painter.drawLine(bottom, ToPixel(m, v, a));
        painter.setPen(SolidPen(grey));
        painter.drawText(bottom.x() - bounds.width() / 2, xLabelBaseline, text);
        labels.push_back(bounds.translated(bottom.x() - bounds.width() / 2, xLabelBaseline));
    }
    for (double v = 0.0; v <= a; v += 0.1) {
        const QPoint start = ToPixel(m, 0.0, v);
        painter.setPen(dashPen);
        painter.drawLine(start, ToPixel(m, a, v));
        if (v > 0.0) {
            const QString text = locale.toString(v, 'f', 1);
            const QRect bounds = metrics.boundingRect(text);
            painter.setPen(SolidPen(grey));
            painter.drawText(yLabelRight - bounds.width(), start.y() + bounds.height() / 3, text);
            labels.push_back(bounds.translated(yLabelRight - bounds.width(), start.y() + bounds.height() / 3));
        }
    }
    painter.setPen(SolidPen(grey));
    painter.drawLine(ToPixel(m, 0.0, 0.0), ToPixel(m, a, 0.0));
    painter.drawLine(ToPixel(m, 0.0, 0.0), ToPixel(m, 0.0, a));
    painter.drawLine(ToPixel(m, 0.0, a), ToPixel(m, a, a));
    painter.drawLine(ToPixel(m, a, 0.0), ToPixel(m, a, a));
    return labels;
}

// Draws the ticks and returns the rectangles of their labels. Each label keeps clear of the grid's
// labels, of the labels drawn before it and of the locus.
std::vector<QRect> DrawTicks(QPainter& painter, const DiagramMapping& m, int observer, const QColor& background,
                             int size, double ratio, const QString& fontFamily, bool uv,
                             const std::vector<QRect>& gridLabels)
{
    const QColor colour(255 - background.red(), 255 - background.green(), 255 - background.blue());
    QFont font(fontFamily);
    // A pixel size below 1 is not a font size; such an image is too small for legible labels anyway.
    font.setPixelSize(std::max(1, LabelPixelSize(size, ratio)));
    QPainterPath locus;
    locus.addPolygon(QPolygonF(LocusPolygon(m, observer, uv)));
    locus.closeSubpath();
    std::vector<QRect> keepClear = gridLabels;
    std::vector<QRect> labels;
    for (const WavelengthTick& tick : WavelengthTicks(observer, uv)) {
        if (tick.labelled) {
            const QRect label = DrawWavelengthLabel(painter, m, colour, font, tick.end, tick.locus,
                                                    QString::number(tick.wavelength), keepClear, locus);
            keepClear.push_back(label);
            labels.push_back(label);
        } else {
            painter.setPen(SolidPen(colour));
            painter.drawLine(Pixel(m, tick.end), Pixel(m, tick.locus));
        }
    }
    return labels;
}

} // namespace

int AxisNumberBaseline(const DiagramMapping& m, bool uv)
{
    return static_cast<int>(std::floor(m.bottom - (GridLabelOffset(uv) - m.yMin) * m.pixelsPerUnitY));
}

int AxisNumberRight(const DiagramMapping& m)
{
    return static_cast<int>(std::floor(m.left - (m.xMin + 0.01) * m.pixelsPerUnitX));
}

std::vector<WavelengthTick> WavelengthTicks(int observer, bool uv)
{
    std::vector<WavelengthTick> ticks;
    if (observer != 0 && observer != 1)
        return ticks;
    const double length = 0.02 * AxisMaximum(uv);
    QPointF previous = LocusPoint(observer, 419, uv);
    for (int nm = 420; nm <= 680; nm += 5) {
        const QPointF p = LocusPoint(observer, nm, uv);
        const double dx = p.x() - previous.x();
        const double dy = p.y() - previous.y();
        const double n = std::sqrt(dx * dx + dy * dy);
        previous = p;
        if ((nm >= 421 && nm <= 449) || (nm >= 631 && nm <= 679) || n == 0.0)
            continue;
        const double t = nm % 10 == 0 ? length : length / 2.0;
        ticks.push_back({nm, p, QPointF(p.x() - t * dy / n, p.y() + t * dx / n), IsLabelled(nm, uv)});
    }
    return ticks;
}

int LabelOctant(const QPointF& tickEnd, const QPointF& locusPoint)
{
    const double g = std::atan2(locusPoint.y() - tickEnd.y(), locusPoint.x() - tickEnd.x());
    double a = (g / std::numbers::pi + 1.0) * 180.0;
    if (a >= 360.0)
        a -= 360.0;
    return static_cast<int>((a + 22.5) / 45.0);
}

QRect DrawWavelengthLabel(QPainter& painter, const DiagramMapping& mapping, const QColor& colour,
                          const QFont& font, const QPointF& tickEnd, const QPointF& locusPoint,
                          const QString& text, const std::vector<QRect>& keepClear, const QPainterPath& keepOutOf)
{
    painter.setFont(font);
    const QRect r = painter.fontMetrics().boundingRect(text);
    painter.setPen(SolidPen(colour));
    const QPoint q = Pixel(mapping, tickEnd);
    const QPoint locus = Pixel(mapping, locusPoint);
    painter.drawLine(q, locus);
    const int w = r.width();
    const int h = r.height();
    int x = q.x();
    int y = q.y();
    switch (LabelOctant(tickEnd, locusPoint)) {
    case 2: // up
        x -= w / 2;
        y -= h / 4;
        break;
    case 3: // up left
        x -= w;
        y -= h / 4;
        break;
    case 4: // left
        x -= w;
        y += h / 3;
        break;
    case 5: // down left
        x -= w;
        y += h / 2;
        break;
    case 6: // down
        x -= w / 2;
        y += h / 3;
        break;
    case 7: // down right
    case 8: // right, below the horizontal
        y += h / 3;
        break;
    default: // 1, up right, and 0, right, above the horizontal
        y -= h / 4;
        break;
    }
    if (text.isEmpty())
        return {};
    // Whether the text drawn at (left, baseline) covers a label, the locus or the image's edge.
    const QRect image(QPoint(0, 0), painter.device() != nullptr
                                        ? QSize(painter.device()->width(), painter.device()->height())
                                        : QSize());
    const auto blocked = [&](int left, int baseline) {
        const QRect shown = r.translated(left, baseline);
        if (!image.isEmpty() && !image.contains(shown))
            return true;
        if (!keepOutOf.isEmpty() && keepOutOf.intersects(QRectF(shown)))
            return true;
        return std::any_of(keepClear.begin(), keepClear.end(), [&](const QRect& other) { return shown.intersects(other); });
    };
    // Moved up or down by the least that clears what it would cover, at most two lines; where that is
    // not enough, also outward along the tick, by up to three lines.
    const double dx = q.x() - locus.x();
    const double dy = q.y() - locus.y();
    const double length = std::hypot(dx, dy);
    const int outwardSteps = length > 0.0 ? 6 : 0;
    bool placed = false;
    for (int step = 0; step <= outwardSteps && !placed; ++step) {
        const int left = x + static_cast<int>(std::lround(step * h / 2.0 * dx / std::max(length, 1.0)));
        const int base = y + static_cast<int>(std::lround(step * h / 2.0 * dy / std::max(length, 1.0)));
        for (int shift = 0; shift <= 2 * h && !placed; ++shift) {
            for (const int candidate : {base + shift, base - shift}) {
                if (!blocked(left, candidate)) {
                    x = left;
                    y = candidate;
                    placed = true;
                    break;
                }
            }
        }
    }
    painter.drawText(x, y, text);
    return r.translated(x, y);
}

QPixmap RenderDiagramPixmap(int observer, const QColor& background, int size, double ratio,
                            const QString& fontFamily, const QLocale& locale, bool showGrid,
                            bool showWavelengthTicks, bool uv, DiagramLabels* labels)
{
    if ((observer != 0 && observer != 1) || !std::isfinite(ratio) || ratio <= 0.0 || size <= 0)
        return {};
    const double side = std::trunc(size * ratio);
    // Beyond this side the image would not be addressable by QImage.
    if (side < 1.0 || side > 32767.0)
        return {};
    const int d = static_cast<int>(side);
    QImage image(d, d, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(background.rgb());
    const DiagramMapping mapping = MappingForSide(d, uv, ratio);
    DrawLocus(image, mapping, observer, uv);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        std::vector<QRect> gridLabels;
        if (showGrid)
            gridLabels = DrawGrid(painter, mapping, size, ratio, fontFamily, locale, uv);
        std::vector<QRect> tickLabels;
        if (showWavelengthTicks)
            tickLabels = DrawTicks(painter, mapping, observer, background, size, ratio, fontFamily, uv, gridLabels);
        if (labels != nullptr)
            *labels = {std::move(gridLabels), std::move(tickLabels)};
    }
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
}

PinnedAxes DiagramPinnedAxes(int size, bool uv)
{
    const DiagramMapping m = SetupDiagramGeometry(size, uv);
    const double r = m.ratio > 0.0 ? m.ratio : 1.0;
    const double a = AxisMaximum(uv);
    PinnedAxes axes;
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

std::vector<QRectF> DrawPinnedAxes(QPainter& painter, const QRectF& visible, const PinnedAxes& axes,
                                   const QColor& back, const QString& fontFamily, const QLocale& locale)
{
    std::vector<QRectF> drawn;
    const double xSpan = axes.xMax - axes.xMin;
    const double ySpan = axes.yMax - axes.yMin;
    if (visible.isEmpty() || axes.plot.isEmpty() || !(xSpan > 0.0) || !(ySpan > 0.0))
        return drawn;
    QFont font(fontFamily);
    font.setPixelSize(12); // the text size of the unzoomed diagram
    QFont titleFont = font;
    titleFont.setItalic(true);
    const QFontMetricsF metrics(font);
    const QFontMetricsF titleMetrics(titleFont);
    const QColor ink(100, 100, 100);

    const auto first = [](double from, double step) { return static_cast<long>(std::ceil(from / step - 1e-9)); };
    const auto last = [](double to, double step) { return static_cast<long>(std::floor(to / step + 1e-9)); };
    const auto xAt = [&](double v) { return axes.plot.left() + (v - axes.xMin) / xSpan * axes.plot.width(); };
    const auto yAt = [&](double v) { return axes.plot.bottom() - (v - axes.yMin) / ySpan * axes.plot.height(); };
    const QString widestSample = locale.toString(axes.xMin < 0.0 ? -axes.xMax : axes.xMax, 'f', 2);
    const double step = PinnedStep(axes, std::min(visible.width(), visible.height()),
                                   metrics.horizontalAdvance(widestSample) + 8.0);
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    const auto number = [&](long k) { return locale.toString(k * step, 'f', decimals); };
    const bool finer = step < axes.step * (1.0 - 1e-9);
    const auto onCoarseGrid = [&](long k) {
        const double q = k * step / axes.step;
        return std::abs(q - std::round(q)) < 1e-6;
    };

    const double rowHeight = metrics.height() + 4.0;
    const bool pinRow = finer || visible.bottom() < axes.rowBottom;
    QRectF row;
    if (pinRow) {
        const double top = std::clamp(std::min(visible.bottom() - rowHeight, axes.plot.bottom() + 1.0), visible.top(),
                                      visible.bottom() - rowHeight);
        row = QRectF(visible.left(), top, visible.width(), visible.bottom() - top);
    }
    double widest = 0.0;
    for (long k = first(axes.yMin, step); k <= last(axes.yMax, step); ++k)
        widest = std::max(widest, metrics.horizontalAdvance(number(k)));
    if (!axes.yTitle.isEmpty())
        widest = std::max(widest, titleMetrics.horizontalAdvance(axes.yTitle));
    const double columnWidth = widest + 8.0;
    const bool pinColumn = finer || visible.left() > axes.columnLeft;
    QRectF column;
    if (pinColumn) {
        const double right = std::clamp(std::max(visible.left() + columnWidth, axes.plot.left() - 1.0),
                                        visible.left() + columnWidth, visible.right());
        column = QRectF(visible.left(), visible.top(), right - visible.left(),
                        (pinRow ? row.top() : visible.bottom()) - visible.top());
    }
    if (!pinRow && !pinColumn)
        return drawn;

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
            if (!axes.labelAtYMin && k * step <= axes.yMin + 1e-9)
                continue;
            const QString s = number(k);
            const double w = metrics.horizontalAdvance(s);
            const QRectF place(column.right() - 4.0 - w, yAt(k * step) - metrics.height() / 2.0, w, metrics.height());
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
