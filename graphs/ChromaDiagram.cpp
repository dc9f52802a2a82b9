#include "graphs/ChromaDiagram.h"

#include "graphs/ChromaFill.h"
#include "graphs/ChromaTables.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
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

// Marks the outline blue and the inside red, then colours the marked pixels.
void DrawLocus(QImage& image, const DiagramMapping& m, int observer, bool uv)
{
    QPolygon polygon;
    polygon.reserve(kLocusLastNm - kObserverFirstNm + 1);
    for (int nm = kObserverFirstNm; nm <= kLocusLastNm; ++nm)
        polygon.append(Pixel(m, LocusPoint(observer, nm, uv)));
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
    font.setPixelSize(std::max(10, static_cast<int>(size * 3 * ratio / 100)));
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const QPen dashPen(QBrush(grey), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    const double a = AxisMaximum(uv);
    const int xLabelBaseline = static_cast<int>(std::floor(m.bottom - (GridLabelOffset(uv) - m.yMin) * m.pixelsPerUnitY));
    const int yLabelRight = static_cast<int>(std::floor(m.left - (m.xMin + 0.01) * m.pixelsPerUnitX));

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

void DrawTicks(QPainter& painter, const DiagramMapping& m, int observer, const QColor& background, int size,
               double ratio, const QString& fontFamily, bool uv, const std::vector<QRect>& gridLabels)
{
    const QColor colour(255 - background.red(), 255 - background.green(), 255 - background.blue());
    QFont font(fontFamily);
    // A pixel size below 1 is not a font size; such an image is too small for legible labels anyway.
    font.setPixelSize(std::max(1, static_cast<int>(size * 3 * ratio / 100)));
    for (const WavelengthTick& tick : WavelengthTicks(observer, uv)) {
        if (tick.labelled) {
            DrawWavelengthLabel(painter, m, colour, font, tick.end, tick.locus, QString::number(tick.wavelength),
                                gridLabels);
        } else {
            painter.setPen(SolidPen(colour));
            painter.drawLine(Pixel(m, tick.end), Pixel(m, tick.locus));
        }
    }
}

} // namespace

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

void DrawWavelengthLabel(QPainter& painter, const DiagramMapping& mapping, const QColor& colour,
                         const QFont& font, const QPointF& tickEnd, const QPointF& locusPoint,
                         const QString& text, const std::vector<QRect>& keepClear)
{
    painter.setFont(font);
    const QRect r = painter.fontMetrics().boundingRect(text);
    painter.setPen(SolidPen(colour));
    const QPoint q = Pixel(mapping, tickEnd);
    painter.drawLine(q, Pixel(mapping, locusPoint));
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
    // Moved up or down by the least that clears the labels it would cover, at most two lines.
    const auto covers = [&](int baseline) {
        const QRect shown = r.translated(x, baseline);
        return std::any_of(keepClear.begin(), keepClear.end(), [&](const QRect& other) { return shown.intersects(other); });
    };
    for (int shift = 0; shift <= 2 * h; ++shift) {
        if (!covers(y + shift)) {
            y += shift;
            break;
        }
        if (!covers(y - shift)) {
            y -= shift;
            break;
        }
    }
    painter.drawText(x, y, text);
}

QPixmap RenderDiagramPixmap(int observer, const QColor& background, int size, double ratio,
                            const QString& fontFamily, const QLocale& locale, bool showGrid,
                            bool showWavelengthTicks, bool uv)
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
        if (showWavelengthTicks)
            DrawTicks(painter, mapping, observer, background, size, ratio, fontFamily, uv, gridLabels);
    }
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
}

} // namespace Chroma
