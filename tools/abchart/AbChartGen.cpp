// Draws the chromaticity graph's a*b* chart images into a folder:
// ab_<black|white>_graph_<R>_<M>p.png for R in {100, 200} and the ten magnifications M. Each is
// N x N pixels (N = 4 M) at 120 dpi: the plane -R .. R inside a frame inset by the margin of M, a
// dashed grid at multiples of R/2, tick labels, the axis titles and a hue disc of radius 100.
// Usage: lumivo_abchartgen <output folder>

#include "app/records/ChromaRecords.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Renders one picture per combination of background, range and magnification. main pairs each
// magnification with the margin at the same index, DrawChart returns the finished image without
// touching the disk, and HueOf supplies the disc's colours. Painting goes from the bottom layer
// up: background, disc, grid, frame, then text. The first image that cannot be written ends the
// run, and those already done stay in the folder.
constexpr const auto& kMags = App::Chroma::Magnifications;
constexpr const auto& kMargins = App::Chroma::AbMargins;
// Qt stores image density per metre: 120 / 0.0254 is about 4724.4, which DrawChart rounds to 4724.
constexpr double kDotsPerMeter = 120.0 / 0.0254;

// Hue of an a*b* direction: +a* red, +b* yellow, -a* green, -b* blue.
double HueOf(double a, double b)
{
    double angle = std::atan2(b, a) * 180.0 / M_PI;
    // atan2 gives -180 to 180 degrees; the shift makes it 0 to 360, which the quarter tests below
    // rely on.
    if (angle < 0)
        angle += 360.0;
    // Each quarter turn is scaled linearly so that the axes land on HSV hues 0, 60, 120 and 240.
    // For a = 0, b = -100 the angle is 270 and the hue 240; an angle of 225 gives 120 + 45 * 120 /
    // 90 = 180.
    if (angle < 90.0)
        return angle * 60.0 / 90.0;
    if (angle < 180.0)
        return 60.0 + (angle - 90.0) * 60.0 / 90.0;
    if (angle < 270.0)
        return 120.0 + (angle - 180.0) * 120.0 / 90.0;
    return 240.0 + (angle - 270.0) * 120.0 / 90.0;
}

// The margin is in pixels and must stay below 2 * mag, or no plane is left and w, a divisor below,
// is not positive.
QImage DrawChart(bool black, int range, int mag, int margin)
{
    const int n = 4 * mag;
    QImage image(n, n, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(std::lround(kDotsPerMeter)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(kDotsPerMeter)));
    const QColor backgroundColour = black ? QColor(0, 0, 0) : QColor(255, 255, 255);
    const QColor lineColour = black ? QColor(180, 180, 180) : QColor(64, 64, 64);
    const QColor gridColour = black ? QColor(120, 120, 120) : QColor(150, 150, 150);
    image.fill(backgroundColour);

    const int w = n - 2 * margin;
    // With n = 400, margin = 40 and range = 100, w is 320 and one pixel spans 0.625 units.
    const double unitsPerPixel = 2.0 * range / w;
    // The hue disc, pixel by pixel: saturation grows with the radius, so it lightens inward.
    for (int py = margin; py < n - margin; ++py) {
        // Taken at the pixel's centre (+ 0.5). Rows run downward while b grows upward, hence the
        // subtraction from range.
        const double b = range - (py + 0.5 - margin) * unitsPerPixel;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        for (int px = margin; px < n - margin; ++px) {
            const double a = (px + 0.5 - margin) * unitsPerPixel - range;
            const double radius = std::hypot(a, b);
            // Pixels outside the disc keep the background. The disc touches the frame at range 100
            // and spans half of it at 200.
            if (radius > 100.0)
                continue;
            const double saturation = 0.85 * radius / 100.0;
            line[px] = QColor::fromHsvF(static_cast<float>(HueOf(a, b) / 360.0), static_cast<float>(saturation),
                                        black ? 0.85f : 0.95f)
                           .rgb();
        }
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const auto toX = [&](double a) { return margin + (a + range) * w / (2.0 * range); };
    // Flipped like the disc's rows, so grid and labels line up with the colours: toY(range) is
    // margin, toY(-range) is n - margin.
    const auto toY = [&](double b) { return n - (margin + (b + range) * w / (2.0 * range)); };

    QPen grid(gridColour, 1, Qt::DashLine);
    painter.setPen(grid);
    for (int k = -1; k <= 1; ++k) {
        const double v = k * range / 2.0;
        painter.drawLine(QPointF(toX(v), margin), QPointF(toX(v), n - margin));
        painter.drawLine(QPointF(margin, toY(v)), QPointF(n - margin, toY(v)));
    }
    painter.setPen(QPen(lineColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(margin, margin, w, w));

    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Sized in pixels, so text follows the image size and not its dpi; the minimum keeps small
    // charts legible.
    font.setPixelSize(std::max(8, n / 40));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int gap = std::max(3, n / 100);
    for (int k = -2; k <= 2; ++k) {
        const int v = k * range / 2;
        const QString text = QString::number(v);
        const int tw = metrics.horizontalAdvance(text);
        painter.drawText(QPointF(toX(v) - tw / 2.0, n - margin + gap + metrics.ascent()), text);
        // The lowest b* label is left out, as the a* axis already labels that corner.
        if (k > -2)
            painter.drawText(QPointF(margin - gap - tw, toY(v) + metrics.ascent() / 2.0 - 1), text);
    }
    QFont titleFont = font;
    titleFont.setPixelSize(std::max(9, n * 3 / 100));
    titleFont.setItalic(true);
    painter.setFont(titleFont);
    const QFontMetrics titleMetrics(titleFont);
    const QString aTitle = QStringLiteral("a*");
    painter.drawText(QPointF(n / 2.0 - titleMetrics.horizontalAdvance(aTitle) / 2.0,
                             n - margin + 2 * gap + metrics.height() + titleMetrics.ascent()),
                     aTitle);
    // Rotated about its own anchor, the title reads upward, centred on the image's height.
    painter.save();
    painter.translate(gap + titleMetrics.ascent(), n / 2.0);
    painter.rotate(-90);
    const QString bTitle = QStringLiteral("b*");
    painter.drawText(QPointF(-titleMetrics.horizontalAdvance(bTitle) / 2.0, 0), bTitle);
    painter.restore();
    painter.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform plugin when constructed; a
    // value set by the caller wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Tested after construction because QGuiApplication removes Qt's own options from argc.
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumivo_abchartgen <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "lumivo_abchartgen: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const bool black : {true, false})
        for (const int range : {100, 200})
            for (std::size_t i = 0; i < kMags.size(); ++i) {
                const QString name = QStringLiteral("%1/ab_%2_graph_%3_%4p.png")
                                         .arg(folder, black ? QStringLiteral("black") : QStringLiteral("white"))
                                         .arg(range)
                                         .arg(kMags[i]);
                // Written beside the final name, then renamed over it.
                const QString temporary = name + QStringLiteral(".tmp");
                QFile::remove(temporary);
                // The format is named because ".tmp" does not tell it. QFile::rename does not
                // overwrite, so the old image is removed, but only once the new one is saved.
                if (!DrawChart(black, range, kMags[i], kMargins[i]).save(temporary, "PNG")
                    || (QFile::exists(name) && !QFile::remove(name)) || !QFile::rename(temporary, name)) {
                    std::fprintf(stderr, "lumivo_abchartgen: cannot write %s\n", qPrintable(name));
                    return 1;
                }
            }
    return 0;
}
