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
#include <optional>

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

namespace {

// Where a wavelength text goes: the baseline's start for drawText and the rectangle it covers
// (null: nowhere), and whether it covers the locus.
struct LabelPlace
{
    QPoint origin;
    QRect rect;
    bool onLocus = false;
};

// Where the locus lies within `region` (pixels), with every pixel it touches marked, for a test
// of a whole rectangle in constant time (a table of sums).
class LocusMask
{
public:
    LocusMask(const QPainterPath& locus, const QRect& region) : region(region)
    {
        if (locus.isEmpty() || region.isEmpty())
            return;
        QImage image(region.size(), QImage::Format_Alpha8);
        image.fill(0);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.translate(-region.topLeft());
            painter.fillPath(locus, Qt::black);
        }
        const int w = region.width();
        sums.assign(static_cast<std::size_t>(w + 1) * (region.height() + 1), 0);
        for (int y = 0; y < region.height(); ++y) {
            const uchar* line = image.constScanLine(y);
            int row = 0;
            for (int x = 0; x < w; ++x) {
                row += line[x] != 0 ? 1 : 0;
                At(x + 1, y + 1) = At(x + 1, y) + row;
            }
        }
    }

    // Whether the locus touches `rect` (only its part inside the region counts).
    bool Covers(const QRect& rect) const
    {
        if (sums.empty())
            return false;
        const QRect r = rect.intersected(region).translated(-region.topLeft());
        if (r.isEmpty())
            return false;
        return At(r.right() + 1, r.bottom() + 1) - At(r.left(), r.bottom() + 1) - At(r.right() + 1, r.top())
                   + At(r.left(), r.top())
               > 0;
    }

private:
    int& At(int x, int y) { return sums[static_cast<std::size_t>(y) * (region.width() + 1) + x]; }
    int At(int x, int y) const { return sums[static_cast<std::size_t>(y) * (region.width() + 1) + x]; }

    QRect region;
    std::vector<int> sums;
};

// Offsets of up to kSearchRadius steps, nearest first (ties in a fixed order).
constexpr int kSearchRadius = 96;

const std::vector<QPoint>& NearestOffsets()
{
    static const std::vector<QPoint> offsets = [] {
        std::vector<QPoint> all;
        for (int y = -kSearchRadius; y <= kSearchRadius; ++y)
            for (int x = -kSearchRadius; x <= kSearchRadius; ++x)
                if (x * x + y * y <= kSearchRadius * kSearchRadius)
                    all.emplace_back(x, y);
        std::stable_sort(all.begin(), all.end(), [](const QPoint& a, const QPoint& b) {
            const int da = a.x() * a.x() + a.y() * a.y();
            const int db = b.x() * b.x() + b.y() * b.y();
            if (da != db)
                return da < db;
            // Vertical moves before horizontal ones, down before up, as the text's line suggests.
            if (std::abs(a.x()) != std::abs(b.x()))
                return std::abs(a.x()) < std::abs(b.x());
            return a.y() > b.y() || (a.y() == b.y() && a.x() > b.x());
        });
        return all;
    }();
    return offsets;
}

// The place of a text whose bounding rectangle at the origin is `bounds`, beside the tick from the
// locus pixel `locus` to the tick end `q`, as DrawWavelengthLabel describes. An empty `within`
// does not limit it.
LabelPlace PlaceLabel(const QRect& bounds, const QPoint& q, const QPoint& locus, int octant, const QRect& within,
                      const std::vector<QRect>& keepClear, const QPainterPath& keepOutOf,
                      bool nearOnly = false, const LocusMask* shared = nullptr)
{
    const int w = bounds.width();
    const int h = bounds.height();
    int x = q.x();
    int y = q.y();
    switch (octant) {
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
    const double dx = q.x() - locus.x();
    const double dy = q.y() - locus.y();
    const double length = std::hypot(dx, dy);
    const double ux = length > 0.0 ? dx / length : 0.0;
    const double uy = length > 0.0 ? dy / length : 0.0;
    // One step of the search: a pixel of a text 14 pixels high (the unzoomed diagram's), more for a
    // larger text.
    const int unit = std::max(1, static_cast<int>(std::lround(h / 14.0)));
    // On the tick's side: moved by up to three lines, outward or across the tick. Inward: as far as
    // across the locus point by the text's width.
    const double sideReach = nearOnly ? h / 2.0 : 3.0 * h;
    const double inwardReach = std::min<double>(kSearchRadius * unit, length + w + 2.0 * h);
    // Across the tick by a line and a half at most: farther along the locus the text would stand
    // beside another tick.
    const double sideways = length > 0.0 ? 1.5 * h : sideReach;
    // Labels keep a little room between them, so that two never read as one.
    const int gap = std::max(2, h / 6);
    // The locus around the tick, as far as the search reaches (or the caller's of the whole area).
    std::optional<LocusMask> own;
    if (shared == nullptr && !keepOutOf.isEmpty()) {
        const int reach = static_cast<int>(std::ceil(nearOnly ? sideReach : std::max(sideReach, inwardReach))) + w + h;
        QRect region(q - QPoint(reach, reach), q + QPoint(reach, reach));
        if (!within.isEmpty())
            region = region.intersected(within);
        own.emplace(keepOutOf, region);
    }
    const LocusMask* mask = shared != nullptr ? shared : own ? &*own : nullptr;
    // The tick's pixels but the last two at its end, beside which the text starts.
    std::vector<QPoint> tick;
    for (int i = 0, n = static_cast<int>(std::ceil(length)); i <= n - 2; ++i) {
        const double t = n > 0 ? static_cast<double>(i) / n : 0.0;
        tick.emplace_back(static_cast<int>(std::lround(locus.x() + t * dx)),
                          static_cast<int>(std::lround(locus.y() + t * dy)));
    }
    // Whether the text drawn at (left, baseline) would leave `within`, cover a label, its own tick or
    // (unless allowed) the locus.
    const auto blocked = [&](const QRect& shown, bool locusAllowed) {
        if (!within.isEmpty() && !within.contains(shown))
            return true;
        // A pixel beyond the outline too: the image's outline is drawn a pixel wide right and below it.
        if (!locusAllowed && mask != nullptr && mask->Covers(shown.adjusted(-1, -1, 1, 1)))
            return true;
        if (std::any_of(tick.begin(), tick.end(), [&](const QPoint& p) { return shown.contains(p); }))
            return true;
        const QRect spaced = shown.adjusted(-gap, -gap, gap, gap);
        return std::any_of(keepClear.begin(), keepClear.end(),
                           [&](const QRect& other) { return spaced.intersects(other); });
    };
    // The nearest free place: on the tick's side, then inward clear of the locus, then inward on it
    // (with `nearOnly`, only within half a line of the first place).
    for (const int phase : {0, 1, 2}) {
        if (nearOnly && phase > 0)
            break;
        const double reach = phase == 0 ? sideReach : std::max(sideReach, inwardReach);
        const double reachSquared = reach * reach;
        for (const QPoint& step : NearestOffsets()) {
            const QPoint offset = step * unit;
            const double x2 = static_cast<double>(offset.x()) * offset.x();
            if (x2 + static_cast<double>(offset.y()) * offset.y() > reachSquared)
                break;
            const bool inward = offset.x() * ux + offset.y() * uy < -h / 4.0;
            if (inward != (phase > 0) || std::abs(offset.x() * uy - offset.y() * ux) > sideways)
                continue;
            const QPoint origin(x + offset.x(), y + offset.y());
            const QRect shown = bounds.translated(origin);
            if (!blocked(shown, phase == 2))
                return {origin, shown, phase == 2 && mask != nullptr && mask->Covers(shown.adjusted(-1, -1, 1, 1))};
        }
    }
    return {};
}

// Draws the text at its place: on a box of the inverse of `colour` where it covers the locus.
void DrawLabelText(QPainter& painter, const LabelPlace& place, const QColor& colour, const QString& text)
{
    if (place.onLocus)
        painter.fillRect(place.rect, QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue()));
    painter.setPen(SolidPen(colour));
    painter.drawText(place.origin, text);
}

QPainterPath LocusPath(const DiagramMapping& m, int observer, bool uv)
{
    QPainterPath locus;
    locus.addPolygon(QPolygonF(LocusPolygon(m, observer, uv)));
    locus.closeSubpath();
    return locus;
}

// The places of the labelled ticks' texts (a null rectangle: none), in the order of `ticks`:
// first every text that fits where its tick puts it, then the others, each at the nearest free
// place, so that a text without a place of its own does not take another's. Only ticks whose locus
// point lies inside `within` get a text. An area of a view is small enough for one mask of the
// locus over all of it; a large image's frame gets one around each tick instead.
std::vector<LabelPlace> PlaceLabels(const std::vector<WavelengthTick>& ticks, const DiagramMapping& m,
                                    const QFontMetrics& metrics, const QRect& within, std::vector<QRect> keepClear,
                                    const QPainterPath& locus)
{
    constexpr qint64 kSharedMaskPixels = 2000000;
    std::optional<LocusMask> shared;
    if (qint64(within.width()) * within.height() <= kSharedMaskPixels)
        shared.emplace(locus, within);
    std::vector<LabelPlace> places(ticks.size());
    std::vector<bool> pending(ticks.size(), false);
    for (const bool nearOnly : {true, false}) {
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const WavelengthTick& tick = ticks[i];
            const QPoint point = Pixel(m, tick.locus);
            if (!tick.labelled || !within.contains(point) || (!nearOnly && !pending[i]))
                continue;
            const LabelPlace place =
                PlaceLabel(metrics.boundingRect(QString::number(tick.wavelength)), Pixel(m, tick.end), point,
                           LabelOctant(tick.end, tick.locus), within, keepClear, locus, nearOnly,
                           shared ? &*shared : nullptr);
            pending[i] = place.rect.isNull();
            if (!place.rect.isNull()) {
                places[i] = place;
                keepClear.push_back(place.rect);
            }
        }
    }
    return places;
}

// The inside of the frame of the mapping's data square, a pixel of the ratio clear of its lines.
// The labelled ticks' texts placed together and drawn where they found room, in the painter's
// font: their rectangles in tick order (null for a text left out).
std::vector<QRect> DrawLabelTexts(QPainter& painter, const std::vector<WavelengthTick>& ticks, const DiagramMapping& m,
                                  const QRect& within, const std::vector<QRect>& keepClear,
                                  const QPainterPath& locus, const QColor& colour)
{
    std::vector<QRect> labels;
    const std::vector<LabelPlace> places = PlaceLabels(ticks, m, painter.fontMetrics(), within, keepClear, locus);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (!ticks[i].labelled)
            continue;
        if (!places[i].rect.isNull())
            DrawLabelText(painter, places[i], colour, QString::number(ticks[i].wavelength));
        labels.push_back(places[i].rect);
    }
    return labels;
}

QRect InsideFrame(const DiagramMapping& m, bool uv, double ratio)
{
    const double a = AxisMaximum(uv);
    const int gap = 1 + std::max(1, static_cast<int>(std::lround(ratio)));
    const QPoint lowerLeft = ToPixel(m, 0.0, 0.0);
    const QPoint upperRight = ToPixel(m, a, a);
    return QRect(QPoint(lowerLeft.x() + gap, upperRight.y() + gap), QPoint(upperRight.x() - gap, lowerLeft.y() - gap));
}

// Draws the ticks and, with `texts`, their labels, and returns the rectangles of the labels (one
// per labelled tick). The labels stay inside the frame, clear of the grid's labels, of each other
// and of the locus, as DrawWavelengthLabel places them.
std::vector<QRect> DrawTicks(QPainter& painter, const DiagramMapping& m, int observer, const QColor& background,
                             int size, double ratio, const QString& fontFamily, bool uv,
                             const std::vector<QRect>& gridLabels, bool texts)
{
    const QColor colour(255 - background.red(), 255 - background.green(), 255 - background.blue());
    painter.setPen(SolidPen(colour));
    const std::vector<WavelengthTick> ticks = WavelengthTicks(observer, uv);
    for (const WavelengthTick& tick : ticks)
        painter.drawLine(Pixel(m, tick.end), Pixel(m, tick.locus));
    if (!texts)
        return {};
    QFont font(fontFamily);
    // A pixel size below 1 is not a font size; such an image is too small for legible labels anyway.
    font.setPixelSize(std::max(1, LabelPixelSize(size, ratio)));
    painter.setFont(font);
    const QRect within = InsideFrame(m, uv, ratio);
    return DrawLabelTexts(painter, ticks, m, within, gridLabels, LocusPath(m, observer, uv), colour);
}

} // namespace

QRect DrawWavelengthLabel(QPainter& painter, const DiagramMapping& mapping, const QColor& colour,
                          const QFont& font, const QPointF& tickEnd, const QPointF& locusPoint,
                          const QString& text, const std::vector<QRect>& keepClear, const QPainterPath& keepOutOf,
                          const QRect& within)
{
    painter.setFont(font);
    painter.setPen(SolidPen(colour));
    const QPoint q = Pixel(mapping, tickEnd);
    const QPoint locus = Pixel(mapping, locusPoint);
    painter.drawLine(q, locus);
    if (text.isEmpty())
        return {};
    QRect area = within;
    if (area.isEmpty() && painter.device() != nullptr)
        area = QRect(0, 0, painter.device()->width(), painter.device()->height());
    const LabelPlace place = PlaceLabel(painter.fontMetrics().boundingRect(text), q, locus,
                                        LabelOctant(tickEnd, locusPoint), area, keepClear, keepOutOf);
    if (place.rect.isNull())
        return {};
    DrawLabelText(painter, place, colour, text);
    return place.rect;
}

std::vector<QRect> DrawWavelengthTexts(QPainter& painter, int observer, int size, bool uv, const QColor& colour,
                                       const QString& fontFamily, const QRect& within,
                                       const std::vector<QRect>& keepClear)
{
    std::vector<QRect> labels;
    if (within.isEmpty() || size <= 0)
        return labels;
    const DiagramMapping m = MappingForSide(size, uv, 1.0);
    QFont font(fontFamily);
    font.setPixelSize(std::max(1, LabelPixelSize(size, 1.0)));
    painter.save();
    painter.setFont(font);
    const std::vector<WavelengthTick> ticks = WavelengthTicks(observer, uv);
    labels = DrawLabelTexts(painter, ticks, m, within, keepClear, LocusPath(m, observer, uv), colour);
    painter.restore();
    return labels;
}

QPixmap RenderDiagramPixmap(int observer, const QColor& background, int size, double ratio,
                            const QString& fontFamily, const QLocale& locale, bool showGrid,
                            bool showWavelengthTicks, bool uv, DiagramLabels* labels, bool wavelengthTexts)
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
            tickLabels = DrawTicks(painter, mapping, observer, background, size, ratio, fontFamily, uv, gridLabels,
                                   wavelengthTexts);
        if (labels != nullptr)
            *labels = {std::move(gridLabels), std::move(tickLabels)};
    }
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
}

} // namespace Chroma
