// The observer tables, the pixel mapping, the fill colours and the rendered chromaticity diagram.

#include "graphs/ChromaDiagram.h"
#include "graphs/ChromaFill.h"
#include "graphs/ChromaTables.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <limits>
#include <set>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Converts to RGB32 so that pixel() gives opaque values that compare exactly with qRgb(). The
// defaults let a test name only the options it varies.
QImage Render(const QColor& background, int size, double ratio, bool uv, bool grid = true, bool ticks = true,
              const QLocale& locale = QLocale::c(), int observer = 0)
{
    return Chroma::RenderDiagramPixmap(observer, background, size, ratio, QStringLiteral("DejaVu Sans"), locale,
                                       grid, ticks, uv)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Compares without the alpha byte. A null area, the default, stands for the whole image. QRect's
// bottom() and right() are the last row and column inside it, so both loops include them.
int CountPixels(const QImage& image, QRgb colour, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    int n = 0;
    for (int row = area.top(); row <= area.bottom(); ++row)
        for (int column = area.left(); column <= area.right(); ++column)
            n += (image.pixel(column, row) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
    return n;
}

// ---- observer tables ----

TEST(ObserverTables, PublishedRowsAtFullPrecision)
{
    // The rows are 1 nm apart and start at 360 nm, so the wavelength minus 360 is the index: 555
    // nm is row 195.
    const Chroma::CmfRow r1931 = Chroma::Cie1931Table[555 - 360];
    EXPECT_EQ(r1931.wavelength, 555);
    // Compared exactly, not within a tolerance, so a table value rounded to fewer digits fails.
    EXPECT_EQ(r1931.xBar, 0.5120501);
    EXPECT_EQ(r1931.yBar, 1.0);
    EXPECT_EQ(r1931.zBar, 0.005749999);
    const Chroma::CmfRow r1964 = Chroma::Cie1964Table[555 - 360];
    EXPECT_EQ(r1964.wavelength, 555);
    EXPECT_EQ(r1964.xBar, 0.616053);
    EXPECT_EQ(r1964.yBar, 0.99911);
    EXPECT_EQ(r1964.zBar, 0.001091);

    for (const auto* table : {&Chroma::Cie1931Table, &Chroma::Cie1964Table}) {
        // 360 to 830 nm inclusive makes 830 - 360 + 1 = 471 rows. The checks are ASSERTs because
        // the indexing by wavelength used elsewhere depends on them, and one shifted row would
        // make all later ones fail too.
        ASSERT_EQ(table->size(), 471u);
        for (size_t i = 0; i < table->size(); ++i) {
            ASSERT_EQ((*table)[i].wavelength, 360 + static_cast<int>(i));
            ASSERT_GE((*table)[i].xBar, 0.0);
            ASSERT_GE((*table)[i].yBar, 0.0);
        }
    }
    EXPECT_EQ(Chroma::Cie1931Table.front().xBar, 0.0001299);
    EXPECT_EQ(Chroma::Cie1964Table.back().yBar, 0.0000006297);
}

TEST(ObserverTables, BlankTenDegreeZBarReadsZero)
{
    // The published 10° table leaves z̄ blank from 560 nm on.
    EXPECT_EQ(Chroma::Cie1964Table[559 - 360].zBar, 0.000047);
    // Runs through the last row, 830 nm. Together with the non-zero value at 559 nm it pins the
    // exact row at which the zeros begin.
    for (int nm = 560; nm <= 830; ++nm) {
        SCOPED_TRACE(nm);
        EXPECT_EQ(Chroma::Cie1964Table[static_cast<size_t>(nm - 360)].zBar, 0.0);
    }
}

TEST(LocusPoint, ChromaticityOfBothVariantsAndZerosOutsideTheTables)
{
    const Chroma::CmfRow r = Chroma::Cie1931Table[555 - 360];
    // x and y are the shares of xBar and yBar in the sum of all three: at 555 nm the sum is about
    // 1.5178, which gives x = 0.3374 and y = 0.6589.
    const double sum = r.xBar + r.yBar + r.zBar;
    const QPointF xy = Chroma::LocusPoint(0, 555, false);
    EXPECT_DOUBLE_EQ(xy.x(), r.xBar / sum);
    EXPECT_DOUBLE_EQ(xy.y(), r.yBar / sum);
    // The u',v' variant uses the weighted sum X + 15Y + 3Z: about 15.529 at 555 nm, so u' = 0.1319
    // and v' = 0.5796.
    const double d = r.xBar + 15 * r.yBar + 3 * r.zBar;
    const QPointF uv = Chroma::LocusPoint(0, 555, true);
    EXPECT_DOUBLE_EQ(uv.x(), 4 * r.xBar / d);
    EXPECT_DOUBLE_EQ(uv.y(), 9 * r.yBar / d);
    EXPECT_NEAR(Chroma::LocusPoint(1, 700, false).x(), 0.7204, 0.0005); // 10° locus at the red end
    EXPECT_NE(Chroma::LocusPoint(1, 555, false), xy);

    // One step past each end of both tables, two observers that do not exist, and the smallest
    // int. For the last one, computing nm - 360 before the range check would overflow. It is
    // written as a subtraction because 2147483648 does not fit an int.
    const struct
    {
        int observer;
        int nm;
    } zeros[] = {{0, 359}, {0, 831}, {1, 359}, {1, 831}, {2, 555}, {-1, 555}, {0, -2147483647 - 1}};
    for (const auto& c : zeros) {
        SCOPED_TRACE(testing::Message() << c.observer << " " << c.nm);
        for (const bool variant : {false, true})
            EXPECT_EQ(Chroma::LocusPoint(c.observer, c.nm, variant), QPointF(0, 0));
    }
    // The first and last rows belong to the range, so the limits that give zeros have to exclude
    // 360 and 830 themselves.
    EXPECT_NE(Chroma::LocusPoint(0, 360, false), QPointF(0, 0));
    EXPECT_NE(Chroma::LocusPoint(0, 830, true), QPointF(0, 0));
}

// ---- mapping ----

TEST(DiagramMapping, GeometryOfTheDataSquare)
{
    // The square leaves 10 % of the side free at the left and bottom for the axis numbers and 5 %
    // at the top and right. With 340 pixels for 0.85 units, one unit is 400 pixels and one pixel
    // 0.0025 units.
    const Chroma::DiagramMapping m = Chroma::MappingForSide(400, false, 1.0);
    EXPECT_EQ(m.left, 40);
    EXPECT_EQ(m.top, 20);
    EXPECT_EQ(m.right, 380);
    EXPECT_EQ(m.bottom, 360);
    EXPECT_EQ(m.width, 340);
    EXPECT_EQ(m.height, 340);
    EXPECT_EQ(m.xMax, 0.85);
    EXPECT_EQ(m.yMin, 0.0);
    EXPECT_DOUBLE_EQ(m.pixelsPerUnitX, 400.0);
    EXPECT_DOUBLE_EQ(m.unitsPerPixelY, 0.0025);
    EXPECT_EQ(Chroma::ToPixel(m, 0, 0), QPoint(40, 360));
    EXPECT_EQ(Chroma::ToPixel(m, 0.85, 0.85), QPoint(380, 20));
    // 0.3333 * 400 = 133.32, so the column is 40 + 133.32 = 173.32 and the row 360 - 133.32 =
    // 226.68. Both are rounded down after the offset is applied.
    EXPECT_EQ(Chroma::ToPixel(m, 0.3333, 0.3333), QPoint(173, 226));

    // An odd side tells the roundings apart: 95 % of 999 is 949.05, hence 949, whereas taking the
    // truncated margin of 49 from 999 would give 950.
    const Chroma::DiagramMapping u = Chroma::MappingForSide(999, true, 1.0); // integer truncation
    EXPECT_EQ(u.left, 99);
    EXPECT_EQ(u.top, 49);
    EXPECT_EQ(u.right, 949);
    EXPECT_EQ(u.bottom, 899);
    EXPECT_EQ(u.xMax, 0.7);
    EXPECT_EQ(Chroma::ToPixel(u, 0, 0), QPoint(99, 899));

    // The offscreen screen has ratio 1.
    const Chroma::DiagramMapping g = Chroma::SetupDiagramGeometry(400, true);
    EXPECT_EQ(g.ratio, 1.0);
    EXPECT_EQ(g.right, 380);
    EXPECT_EQ(g.yMax, 0.7);
}

TEST(DiagramMapping, ScaledPixelsAreDeviceIndependent)
{
    const Chroma::DiagramMapping m = Chroma::MappingForSide(600, false, 1.5);
    const QPoint device = Chroma::ToPixel(m, 0.3, 0.3);
    // The square is 60 to 570 pixels wide here, 510 pixels for 0.85 units, so a unit is 600 device
    // pixels and 0.3 is 180. Dividing (240, 360) by the ratio 1.5 gives the (160, 240) expected
    // next, and dividing by 2 gives (120, 180).
    EXPECT_EQ(device, QPoint(60 + 180, 540 - 180));
    EXPECT_EQ(Chroma::ToPixelScaled(m, 0.3, 0.3), QPoint(160, 240));
    EXPECT_EQ(Chroma::ToPixelScaledBy(m, 0.3, 0.3, 2.0), QPoint(120, 180));
    EXPECT_EQ(Chroma::ToPixel(m, 0.201, 0.201), QPoint(180, 419)); // floor(180.6), floor(419.4)
    EXPECT_EQ(Chroma::ToPixelScaled(m, 0.201, 0.201), QPoint(120, 279)); // truncated 120.4, 279.3
    // The upper limit still counts as inside: device pixel (570, 30) divided by 1.5 is the upper
    // right corner, not the fallback corner that values beyond the limit get.
    EXPECT_EQ(Chroma::ToPixelScaled(m, 0.85, 0.85), QPoint(380, 20));
}

TEST(DiagramMapping, PairsOutsideTheRangeOrNotFiniteGiveTheLowerLeftCorner)
{
    const Chroma::DiagramMapping m = Chroma::MappingForSide(600, false, 1.5);
    // One bad coordinate is enough to replace the whole pair: (0.9, 0.3) does not keep its valid
    // y. The fallback is the lower left corner, device pixel (60, 540), which is (40, 360) at
    // ratio 1.5 and (20, 180) at ratio 3.
    const struct
    {
        double x;
        double y;
    } cases[] = {{0.9, 0.3},  {-0.1, 0.3}, {0.3, -0.1}, {0.3, 0.86}, {kNaN, 0.3}, {0.3, kNaN},
                 {kInf, 0.3}, {0.3, -kInf}, {kNaN, kNaN}, {1e300, -1e300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(Chroma::ToPixelScaled(m, c.x, c.y), QPoint(40, 360));
        EXPECT_EQ(Chroma::ToPixelScaledBy(m, c.x, c.y, 3.0), QPoint(20, 180));
    }
    // ToPixel itself takes a coordinate that is not finite as 0 and holds huge ones in the int range.
    EXPECT_EQ(Chroma::ToPixel(m, kNaN, 0.3), Chroma::ToPixel(m, 0.0, 0.3));
    EXPECT_EQ(Chroma::ToPixel(m, 0.3, -kInf), Chroma::ToPixel(m, 0.3, 0.0));
    // Rows grow downwards, so a hugely negative y also ends at the largest int, not the smallest.
    EXPECT_EQ(Chroma::ToPixel(m, 1e300, -1e300),
              QPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
    // A ratio that divides nothing leaves device pixels.
    EXPECT_EQ(Chroma::ToPixelScaledBy(m, 0.3, 0.3, 0.0), QPoint(240, 360));
    EXPECT_EQ(Chroma::ToPixelScaledBy(m, 0.3, 0.3, kNaN), QPoint(240, 360));
}

// ---- fill colours ----

// A mapping whose pixel (0, 0) stands for exactly (x, y).
Chroma::DiagramMapping MappingAt(double x, double y)
{
    Chroma::DiagramMapping m;
    // Column 0 stands for xMin and row 0 for yMax, since rows are counted from the top. The
    // callers ask for pixel (0, 0), so the step sizes below add nothing to the position.
    m.xMin = x;
    m.yMax = y;
    m.unitsPerPixelX = 0.01;
    m.unitsPerPixelY = 0.01;
    return m;
}

TEST(FillColor, EdgeCases)
{
    // A tolerance of 0 or 1 pins the colour. The wide ones do not: 128 around 128 admits 0 to 256,
    // so the cases with y at 0, the divisor when chromaticity is turned into tristimulus values,
    // ask for little more than a result in the channel range.
    const struct
    {
        const char* what;
        bool uv;
        double x;
        double y;
        bool inside;
        Chroma::Rgb expected;
        int tolerance;
    } cases[] = {
        {"white point, light grey", false, 0.3333, 0.3333, true, {235, 235, 235}, 1},
        {"green corner: red below 0, green above 1", false, 0.1, 0.8, true, {0, 255, 255}, 255},
        {"deep red: red above 1, green below 0", false, 0.73, 0.2, true, {255, 0, 6}, 1},
        {"far outside the locus", false, -3.0, 5.0, true, {0, 255, 0}, 0},
        {"y exactly 0, inside", false, 0.2, 0.0, true, {128, 128, 128}, 128},
        {"y exactly 0, outline", false, 0.6, 0.0, false, {128, 128, 128}, 128},
        {"y exactly 0, u',v'", true, 0.3, 0.0, true, {128, 128, 128}, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Chroma::FillParameters& p = c.uv ? Chroma::kFillParametersUV : Chroma::kFillParametersXY;
        const Chroma::Rgb rgb = Chroma::FillColor(p, MappingAt(c.x, c.y), 0, 0, c.inside);
        EXPECT_NEAR(rgb.r, c.expected.r, c.tolerance);
        EXPECT_NEAR(rgb.g, c.expected.g, c.tolerance);
        EXPECT_NEAR(rgb.b, c.expected.b, c.tolerance);
    }
    // The outline is a darker version of the inside.
    const Chroma::Rgb inside = Chroma::FillColor(Chroma::kFillParametersXY, MappingAt(0.3333, 0.3333), 0, 0, true);
    const Chroma::Rgb outline = Chroma::FillColor(Chroma::kFillParametersXY, MappingAt(0.3333, 0.3333), 0, 0, false);
    // The inside adds up to about 3 * 235 = 705, so the outline has to stay below about 352.
    EXPECT_LT(outline.r + outline.g + outline.b, (inside.r + inside.g + inside.b) / 2);
}

TEST(FillColor, ChannelsStayWithin0To255OverTheWholeImage)
{
    for (const bool uv : {false, true}) {
        const Chroma::DiagramMapping m = Chroma::MappingForSide(300, uv, 1.0);
        const Chroma::FillParameters& p = uv ? Chroma::kFillParametersUV : Chroma::kFillParametersXY;
        // Counts channels that sit exactly on a limit. If there were none, the sweep would never
        // have reached colours that need limiting, and the range checks would prove little.
        int saturated = 0;
        // Starts and ends 20 pixels outside the 300 pixel image, which adds chromaticities beyond
        // the axes, negative ones included.
        for (int row = -20; row < 320; ++row) {
            for (int column = -20; column < 320; ++column) {
                for (const bool inside : {false, true}) {
                    const Chroma::Rgb c = Chroma::FillColor(p, m, column, row, inside);
                    for (const int v : {c.r, c.g, c.b}) {
                        ASSERT_GE(v, 0) << column << "," << row;
                        ASSERT_LE(v, 255) << column << "," << row;
                        saturated += v == 0 || v == 255 ? 1 : 0;
                    }
                }
            }
        }
        EXPECT_GT(saturated, 0);
    }
}

// ---- rendering ----

TEST(RenderDiagram, XyAt400OnBlackAndWhite)
{
    for (const QColor background : {QColor(Qt::black), QColor(Qt::white)}) {
        SCOPED_TRACE(background.name().toStdString());
        const QPixmap pixmap = Chroma::RenderDiagramPixmap(0, background, 400, 1.0, QStringLiteral("DejaVu Sans"),
                                                           QLocale::c(), true, true, false);
        ASSERT_EQ(pixmap.size(), QSize(400, 400));
        EXPECT_EQ(pixmap.devicePixelRatio(), 1.0);
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb bg = background.rgb();
        for (const QPoint corner : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 399), QPoint(399, 399)})
            EXPECT_EQ(image.pixel(corner), bg);

        // Frame: the sides of the data square, solid grey.
        const QRgb grey = qRgb(100, 100, 100);
        // One point on each side of the square (rows 20 and 360, columns 40 and 380) and its lower
        // left corner.
        for (const QPoint p : {QPoint(300, 20), QPoint(40, 100), QPoint(380, 200), QPoint(300, 360), QPoint(40, 360)})
            EXPECT_EQ(image.pixel(p), grey) << p.x() << "," << p.y();
        // Dashed grid at x = 0.4 (column 200) above the locus: grey and background only.
        const QRect gridColumn(200, 21, 1, 80);
        EXPECT_GT(CountPixels(image, grey, gridColumn), 40);
        // The two counts have to fill all 80 pixels, so a blended shade between grey and
        // background, as antialiasing would leave, fails here.
        EXPECT_EQ(CountPixels(image, grey, gridColumn) + CountPixels(image, bg, gridColumn), 80);
        // Outside the locus inside the square the background stays.
        EXPECT_EQ(image.pixel(Chroma::ToPixel(Chroma::MappingForSide(400, false, 1), 0.65, 0.75)), bg);

        // The white point is light grey (the pixel's corner is (0.3325, 0.335), not the white point
        // itself); green above, blue below, red to the right.
        const Chroma::DiagramMapping m = Chroma::MappingForSide(400, false, 1.0);
        // This is pixel (173, 226), whose corner lies at 133 / 400 = 0.3325 and 134 / 400 = 0.335.
        // The exact colour expected below therefore holds for this side length only.
        const QRgb white = image.pixel(Chroma::ToPixel(m, 0.3333, 0.3333));
        EXPECT_EQ(white, qRgb(233, 236, 234));
        // For the three coloured regions only the strongest channel is checked, not exact values.
        const QRgb green = image.pixel(Chroma::ToPixel(m, 0.21, 0.63));
        EXPECT_GT(qGreen(green), qRed(green));
        EXPECT_GT(qGreen(green), qBlue(green));
        const QRgb blue = image.pixel(Chroma::ToPixel(m, 0.17, 0.05));
        EXPECT_GT(qBlue(blue), qRed(blue));
        EXPECT_GT(qBlue(blue), qGreen(blue));
        const QRgb red = image.pixel(Chroma::ToPixel(m, 0.63, 0.33));
        EXPECT_GT(qRed(red), qGreen(red));
        EXPECT_GT(qRed(red), qBlue(red));

        // No marker colour is left behind by the fill: pure blue and red appear only where they
        // are the fill colour.
        for (int row = 0; row < 400; ++row) {
            for (int column = 0; column < 400; ++column) {
                const QRgb pixel = image.pixel(column, row);
                if (pixel != qRgb(0, 0, 255) && pixel != qRgb(255, 0, 0))
                    continue;
                // The image alone does not tell whether a pixel belongs to the outline or the
                // inside, so the fill is computed both ways for the same pixel and either match
                // will do.
                const Chroma::Rgb outline = Chroma::FillColor(Chroma::kFillParametersXY, m, column, row, false);
                const Chroma::Rgb inside = Chroma::FillColor(Chroma::kFillParametersXY, m, column, row, true);
                EXPECT_TRUE(pixel == qRgb(outline.r, outline.g, outline.b) || pixel == qRgb(inside.r, inside.g, inside.b))
                    << column << "," << row;
            }
        }

        // Ticks are drawn in the inverse of the background, and only ticks use it.
        const QRgb tick = qRgb(255 - background.red(), 255 - background.green(), 255 - background.blue());
        EXPECT_GT(CountPixels(image, tick), 40);
        // The same diagram with the grid on and the ticks off. A count of 0 shows that neither the
        // fill nor the frame, grid and axis numbers use this colour, so the pixels counted above
        // come from the ticks.
        EXPECT_EQ(CountPixels(Render(background, 400, 1.0, false, true, false), tick), 0);
    }
}

TEST(RenderDiagram, OptionsLeaveOutGridAndTicks)
{
    // The three flags are uv, grid and ticks, in that order. Grey is the colour of the frame, grid
    // and axis numbers, and white that of ticks on black, so a zero count of each shows that the
    // option is really off.
    const QImage plain = Render(Qt::black, 400, 1.0, false, false, false);
    EXPECT_EQ(CountPixels(plain, qRgb(100, 100, 100)), 0);
    EXPECT_EQ(CountPixels(plain, qRgb(255, 255, 255)), 0);
    // Below and left of the square only labels are drawn.
    EXPECT_EQ(CountPixels(plain, qRgb(0, 0, 0), QRect(0, 361, 400, 39)), 400 * 39);
    // The axis numbers go away together with the grid: rows 361 to 399 below the square and
    // columns 0 to 39 to its left are pure background.
    EXPECT_EQ(CountPixels(plain, qRgb(0, 0, 0), QRect(0, 0, 40, 400)), 40 * 400);
}

// The strip below the square and the one left of it, as the labels should be drawn there.
QImage ExpectedLabelStrips(int size, bool uv, const QLocale& locale, const QColor& background)
{
    // Drawn with the same font and painter on the machine that runs the test, so the comparison
    // can be exact without depending on one stored rendering of the glyphs. Only the two strips
    // are meaningful; the square itself stays empty.
    const Chroma::DiagramMapping m = Chroma::MappingForSide(size, uv, 1.0);
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    // 3 % of the side, but never under 10 pixels: 400 gives 12, while 300 would give 9 and is
    // raised to 10.
    font.setPixelSize(std::max(10, size * 3 / 100));
    painter.setFont(font);
    painter.setPen(QColor(100, 100, 100));
    // In axis units and negative because it lies below the axis. For x,y the baseline is at 360 +
    // 0.05 * 400 = 380; for u',v' it is at 360 + 0.04 * 485.7 = 379.4, rounded down to 379.
    const double offset = uv ? -0.04 : -0.05;
    // One number for each tenth that fits on the axis: 0.0 to 0.8 where it ends at 0.85, and 0.0
    // to 0.7 where it ends at 0.7.
    const int labels = uv ? 8 : 9;
    for (int i = 0; i < labels; ++i) {
        const QString text = locale.toString(i / 10.0, 'f', 1);
        const QRect r = painter.fontMetrics().boundingRect(text);
        // Half the text width is taken off to centre the number under its grid line. The second
        // coordinate given to drawText is the baseline, not the top of the text.
        painter.drawText(Chroma::ToPixel(m, i / 10.0, 0).x() - r.width() / 2,
                         static_cast<int>(std::floor(m.bottom - offset * m.pixelsPerUnitY)), text);
        // The 0.0 is drawn under the square only. Numbers on the left end 0.01 units before the
        // frame, and a third of the text height brings the baseline down so that they look centred
        // on their line.
        if (i > 0)
            painter.drawText(static_cast<int>(std::floor(m.left - 0.01 * m.pixelsPerUnitX)) - r.width(),
                             Chroma::ToPixel(m, 0, i / 10.0).y() + r.height() / 3, text);
    }
    return image;
}

TEST(RenderDiagram, GridLabelsUnderAndLeftOfTheSquareInTheLocaleNotation)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct
    {
        bool uv;
        QLocale locale;
    } cases[] = {{false, QLocale::c()}, {true, QLocale::c()}, {false, german}, {true, german}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uv << " " << c.locale.name().toStdString());
        // The ticks are off because the expected strips contain axis numbers and nothing else.
        const QImage image = Render(Qt::white, 400, 1.0, c.uv, true, false, c.locale);
        const QImage expected = ExpectedLabelStrips(400, c.uv, c.locale, Qt::white);
        const QRect below(0, 361, 400, 39);
        const QRect left(0, 0, 40, 400);
        EXPECT_EQ(image.copy(below), expected.copy(below));
        EXPECT_EQ(image.copy(left), expected.copy(left));
        // Two empty strips would also compare equal. These two counts demand that the strip holds
        // some background and something that is not background.
        EXPECT_GT(CountPixels(image, qRgb(255, 255, 255), below), 0);
        EXPECT_LT(CountPixels(image, qRgb(255, 255, 255), below), 400 * 39);
    }
    // A decimal comma changes the labels.
    const QRect below(0, 361, 400, 39);
    EXPECT_NE(Render(Qt::white, 400, 1.0, false, true, false).copy(below),
              Render(Qt::white, 400, 1.0, false, true, false, german).copy(below));
}

TEST(RenderDiagram, UvGridStopsAt07)
{
    const QImage image = Render(Qt::black, 400, 1.0, true, true, false);
    const Chroma::DiagramMapping m = Chroma::MappingForSide(400, true, 1.0);
    const QRgb grey = qRgb(100, 100, 100);
    EXPECT_EQ(Chroma::ToPixel(m, 0.7, 0.7), QPoint(380, 20));
    EXPECT_EQ(image.pixel(300, 20), grey);   // top side of the frame at 0.7
    EXPECT_EQ(image.pixel(380, 300), grey);  // right side at 0.7
    // Vertical lines every 0.1 from 0 to 0.7: columns 40 + k * 340 / 7, none beyond the frame.
    int lines = 0;
    // Row 30 lies between the horizontal lines for 0.7 (row 20) and 0.6 (row 68) and above the
    // locus, so grey found here belongs to vertical lines. The grid is dashed, so the row also has
    // to hit a painted dash of each one.
    for (int column = 0; column < 400; ++column)
        lines += CountPixels(image, grey, QRect(column, 30, 1, 1));
    // k = 0 to 7: the two sides of the frame and six grid lines between them.
    EXPECT_EQ(lines, 8);
}

TEST(RenderDiagram, RatioScalesThePixelsNotTheLayout)
{
    const QPixmap pixmap = Chroma::RenderDiagramPixmap(0, Qt::black, 400, 1.5, QStringLiteral("DejaVu Sans"),
                                                       QLocale::c(), true, true, false);
    EXPECT_EQ(pixmap.size(), QSize(600, 600));
    EXPECT_EQ(pixmap.devicePixelRatio(), 1.5);
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(400, 400));
    const QImage image = pixmap.toImage();
    // The image was not converted here, so the alpha byte is masked off before comparing; 0x64 is
    // the grey level 100. The frame's top is at 5 % of 600, which is row 30.
    EXPECT_EQ(image.pixel(450, 30) & 0xffffff, 0x646464u); // top frame at row 30 of 600
    // QImage is addressed in device pixels, so the mapping takes the side 400 * 1.5 = 600 and
    // ToPixel is used rather than ToPixelScaled.
    const Chroma::DiagramMapping m = Chroma::MappingForSide(600, false, 1.5);
    EXPECT_NEAR(qGreen(image.pixel(Chroma::ToPixel(m, 0.3333, 0.3333))), 235, 1);
}

TEST(RenderDiagram, BadArgumentsGiveANullPixmap)
{
    // Besides unknown observers and sizes or ratios that are zero, negative or not finite, the
    // last two cases fail by their product: 2000 * 100 asks for 200000 pixels a side and 1 * 0.5
    // for half a pixel.
    const struct
    {
        int observer;
        int size;
        double ratio;
    } cases[] = {{2, 400, 1.0}, {-1, 400, 1.0}, {0, 0, 1.0},  {0, -5, 1.0},   {0, 400, 0.0},
                 {0, 400, -1.0}, {0, 400, kNaN}, {0, 400, kInf}, {0, 2000, 100.0}, {0, 1, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.observer << " " << c.size << " " << c.ratio);
        EXPECT_TRUE(Chroma::RenderDiagramPixmap(c.observer, Qt::black, c.size, c.ratio, QString(), QLocale::c(), true,
                                                true, false)
                        .isNull());
    }
    // Observer 1, a side of 20 and the same empty font name are accepted, so the empty name is not
    // what made the pixmaps above null.
    EXPECT_EQ(Chroma::RenderDiagramPixmap(1, Qt::black, 20, 1.0, QString(), QLocale::c(), true, true, true).size(),
              QSize(20, 20));
}

// ---- wavelength ticks and labels ----

// At every zoom (sides 400 to 2000) and ratios 1 and 2, in both variants: the texts keep the size
// of the unzoomed diagram; every wavelength label lies inside the frame, clear of the other labels
// and of the axis numbers, and its pixels show the label colour; one that covers the locus (where
// the frame leaves no room beside it) is on a box of the background, so no colour of the locus
// shows in its rectangle, and few do.
TEST(RenderDiagram, LabelsKeepTheirSizeAndStayClearAtEveryZoom)
{
    for (const bool uv : {false, true})
        for (const double ratio : {1.0, 2.0}) {
            // The label rectangles are in device pixels, since they index the image directly, so
            // the reference heights are taken anew for each ratio.
            int unzoomedHeight = 0;
            int unzoomedAxisHeight = 0;
            for (const int size : {400, 480, 720, 1000, 1200, 1600, 2000}) {
                SCOPED_TRACE(testing::Message() << (uv ? "u'v' " : "xy ") << size << " x" << ratio);
                Chroma::DiagramLabels labels;
                const QImage image = Chroma::RenderDiagramPixmap(0, Qt::black, size, ratio,
                                                                 QStringLiteral("DejaVu Sans"), QLocale::c(), true,
                                                                 true, uv, &labels)
                                         .toImage()
                                         .convertToFormat(QImage::Format_RGB32);
                ASSERT_FALSE(image.isNull());
                // Each tenth is numbered on both axes except 0.0, which appears once: 9 + 8 = 17
                // for x,y and 8 + 7 = 15 for u',v'.
                EXPECT_EQ(labels.axis.size(), uv ? 15u : 17u);
                // The u',v' diagram leaves out the labels for 520 and 540 nm, hence two fewer.
                EXPECT_EQ(labels.wavelength.size(), uv ? 16u : 18u);
                // 400 has to stay first in the list of sizes: the later ones are compared with the
                // heights stored here.
                if (size == 400) {
                    unzoomedHeight = labels.wavelength.front().height();
                    unzoomedAxisHeight = labels.axis.front().height();
                }
                const Chroma::DiagramMapping m = Chroma::MappingForSide(image.width(), uv, ratio);
                // Rebuilds the outline of the locus in device pixels to find the labels that touch
                // it. closeSubpath adds the straight line from the red end back to the blue one.
                QPolygonF locusPolygon;
                for (int nm = 360; nm <= 730; ++nm) {
                    const QPointF p = Chroma::LocusPoint(0, nm, uv);
                    locusPolygon << QPointF(Chroma::ToPixel(m, p.x(), p.y()));
                }
                QPainterPath locus;
                locus.addPolygon(locusPolygon);
                locus.closeSubpath();
                for (const QRect& axis : labels.axis) {
                    EXPECT_TRUE(image.rect().contains(axis)) << "axis number at " << axis.x() << ',' << axis.y();
                    EXPECT_EQ(axis.height(), unzoomedAxisHeight);
                }
                const double a = Chroma::AxisMaximum(uv);
                // The corners are the top left (0, a) and the bottom right (a, 0). Moving each
                // inward by one pixel keeps labels off the frame line itself.
                const QRect insideFrame(Chroma::ToPixel(m, 0, a) + QPoint(1, 1),
                                        Chroma::ToPixel(m, a, 0) - QPoint(1, 1));
                std::size_t onLocus = 0;
                for (std::size_t i = 0; i < labels.wavelength.size(); ++i) {
                    const QRect& label = labels.wavelength[i];
                    SCOPED_TRACE(testing::Message() << "label " << i << " at " << label.x() << ',' << label.y());
                    ASSERT_FALSE(label.isNull());
                    EXPECT_EQ(label.height(), unzoomedHeight);
                    EXPECT_TRUE(insideFrame.contains(label));
                    onLocus += locus.intersects(QRectF(label)) ? 1 : 0;
                    int coloured = 0;
                    for (int row = label.top(); row <= label.bottom(); ++row)
                        for (int column = label.left(); column <= label.right(); ++column) {
                            const QRgb p = image.pixel(column, row);
                            // Black, white and the shades between them have three equal channels,
                            // so a pixel with unequal ones is a piece of the coloured locus
                            // showing through the label.
                            coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p) ? 1 : 0;
                        }
                    EXPECT_EQ(coloured, 0);
                    for (std::size_t j = i + 1; j < labels.wavelength.size(); ++j)
                        EXPECT_FALSE(label.intersects(labels.wavelength[j])) << "and label " << j;
                    for (const QRect& axis : labels.axis)
                        EXPECT_FALSE(label.intersects(axis)) << "and the axis number at " << axis.x() << ',' << axis.y();
                    EXPECT_GT(CountPixels(image, qRgb(255, 255, 255), label & image.rect()), 0);
                }
                // Integer division allows 18 / 4 = 4 labels on the locus for x,y and 16 / 4 = 4
                // for u',v'.
                EXPECT_LE(onLocus, labels.wavelength.size() / 4);
            }
        }
}

TEST(WavelengthTicks, PlacesAndOctantsOfBothVariants)
{
    // 420, then every 5 nm from 450 to 630, then 680: 39 ticks. They are compared as a vector, so
    // the order counts and a duplicate fails.
    std::vector<int> expectedTicks{420};
    for (int nm = 450; nm <= 630; nm += 5)
        expectedTicks.push_back(nm);
    expectedTicks.push_back(680);

    // These are asked for labelled ticks only. 515 nm would fall through to 1 in the x,y version,
    // but it carries no label. Octants count anticlockwise from the right: 1 is up and right, 2
    // up, 3 up and left, 4 left, 5 down and left.
    const auto octantXy = [](int nm) { return nm <= 470 ? 5 : nm <= 510 ? 4 : nm == 520 ? 3 : 1; };
    const auto octantUv = [](int nm) { return nm <= 480 ? 5 : nm <= 510 ? 4 : 2; };
    const std::set<int> labelsXy{420, 460, 470, 480, 490, 510, 520, 530, 540, 550, 560, 570, 580, 590, 600, 610, 630, 680};
    for (const bool uv : {false, true}) {
        SCOPED_TRACE(uv);
        std::set<int> labels = labelsXy;
        if (uv) {
            labels.erase(520);
            labels.erase(540);
        }
        const std::vector<Chroma::WavelengthTick> ticks = Chroma::WavelengthTicks(0, uv);
        std::vector<int> places;
        std::set<int> labelled;
        const double a = Chroma::AxisMaximum(uv);
        for (const Chroma::WavelengthTick& tick : ticks) {
            SCOPED_TRACE(tick.wavelength);
            places.push_back(tick.wavelength);
            EXPECT_EQ(tick.locus, Chroma::LocusPoint(0, tick.wavelength, uv));
            const double length = std::hypot(tick.end.x() - tick.locus.x(), tick.end.y() - tick.locus.y());
            // Ticks at full tens are 2 % of the axis long and those in between 1 %: 0.017 and
            // 0.0085 for x,y, 0.014 and 0.007 for u',v'.
            EXPECT_NEAR(length, tick.wavelength % 10 == 0 ? 0.02 * a : 0.01 * a, 1e-12);
            if (tick.labelled) {
                labelled.insert(tick.wavelength);
                EXPECT_EQ(Chroma::LabelOctant(tick.end, tick.locus),
                          uv ? octantUv(tick.wavelength) : octantXy(tick.wavelength));
            }
        }
        EXPECT_EQ(places, expectedTicks);
        EXPECT_EQ(labelled, labels);
    }
    // An observer without a table gives no ticks at all.
    EXPECT_TRUE(Chroma::WavelengthTicks(2, false).empty());
}

TEST(WavelengthTicks, OctantsOfEveryDirection)
{
    const QPointF p(0.4, 0.4);
    // The angle is rounded to the nearest multiple of 45 degrees: 22 / 45 = 0.49 gives 0 and 23 /
    // 45 = 0.51 gives 1. The result is not wrapped, so directions just below the horizontal, such
    // as 359.9 or -0.1, give 8 and remain distinct from 0.
    const struct
    {
        double degrees;
        int octant;
    } cases[] = {{0, 0}, {22, 0}, {23, 1}, {45, 1}, {90, 2}, {135, 3}, {180, 4}, {225, 5},
                 {270, 6}, {315, 7}, {337, 7}, {338, 8}, {359.9, 8}, {-0.1, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double r = c.degrees * M_PI / 180.0;
        EXPECT_EQ(Chroma::LabelOctant(p + QPointF(0.01 * std::cos(r), 0.01 * std::sin(r)), p), c.octant);
    }
}

TEST(DrawWavelengthLabel, TextSitsOnTheSideTheTickPointsTo)
{
    const Chroma::DiagramMapping m = Chroma::MappingForSide(400, false, 1.0);
    const QPointF p(0.4, 0.4);
    const QPoint q0 = Chroma::ToPixel(m, 0.4, 0.4);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    // 10 and 350 degrees both point right but fall into octants 0 and 8, which is why their text
    // lies on different sides of the tick end. Where above is false, the text only has to reach
    // below the tick end somewhere.
    const struct
    {
        double degrees;
        bool right;  // the text starts at the tick end
        bool left;   // the text ends at the tick end
        bool above;  // the text stays above the tick end
    } cases[] = {{10, true, false, true},   {45, true, false, true},  {135, false, true, true},
                 {180, false, true, false}, {225, false, true, false}, {315, true, false, false},
                 {350, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double r = c.degrees * M_PI / 180.0;
        // 0.05 units are 20 pixels at this side length, long enough to tell the tick end from the
        // locus point.
        const QPointF end = p + QPointF(0.05 * std::cos(r), 0.05 * std::sin(r));
        const QPoint q = Chroma::ToPixel(m, end.x(), end.y());
        const auto draw = [&](const QString& label) {
            QImage image(400, 400, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            Chroma::DrawWavelengthLabel(painter, m, Qt::white, font, end, p, label);
            return image;
        };
        const QImage labelled = draw(QStringLiteral("555"));
        // An empty label draws the tick alone. The pixels in which the two images differ are
        // therefore those of the text.
        const QImage tickOnly = draw(QString());
        EXPECT_EQ(tickOnly.pixel(q0), qRgb(255, 255, 255)); // the tick reaches the locus point
        EXPECT_EQ(tickOnly.pixel(q), qRgb(255, 255, 255));
        // Starts null and grows by each differing pixel, so it ends as the tight bounding box of
        // the visible glyphs, not the font's nominal text rectangle.
        QRect text;
        for (int row = 0; row < 400; ++row)
            for (int column = 0; column < 400; ++column)
                if (labelled.pixel(column, row) != tickOnly.pixel(column, row))
                    text |= QRect(column, row, 1, 1);
        ASSERT_FALSE(text.isNull());
        if (c.right) {
            EXPECT_GE(text.left(), q.x());
        }
        if (c.left) {
            EXPECT_LE(text.right(), q.x());
        }
        if (c.above) {
            EXPECT_LE(text.bottom(), q.y());
        } else {
            EXPECT_GT(text.bottom(), q.y());
        }
    }
}

// A label that would cover a grid label (the 490 nm label beside "0.3" of the x,y diagram) moves
// up or down until it clears it, and stays beside its tick.
TEST(DrawWavelengthLabel, MovesClearOfTheGridLabelsItWouldCover)
{
    const Chroma::DiagramMapping m = Chroma::MappingForSide(400, false, 1.0);
    const QPointF p(0.4, 0.4);
    const QPointF end(0.35, 0.4); // the tick points left: the text ends at the tick end
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    // Gives the bounding box of the visible text for a set of rectangles to avoid, by comparing a
    // drawing with the label and one without. Both get the same rectangles, so only the text can
    // differ.
    const auto textRect = [&](const std::vector<QRect>& keepClear) {
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::black);
        QImage tick = image;
        {
            QPainter painter(&image);
            Chroma::DrawWavelengthLabel(painter, m, Qt::white, font, end, p, QStringLiteral("490"), keepClear);
            QPainter tickPainter(&tick);
            Chroma::DrawWavelengthLabel(tickPainter, m, Qt::white, font, end, p, QString(), keepClear);
        }
        QRect text;
        for (int row = 0; row < 400; ++row)
            for (int column = 0; column < 400; ++column)
                if (image.pixel(column, row) != tick.pixel(column, row))
                    text |= QRect(column, row, 1, 1);
        return text;
    };
    // The place the text takes with nothing in its way; the obstacles below are laid out around
    // it.
    const QRect free = textRect({});
    ASSERT_FALSE(free.isNull());
    const int lineHeight = QFontMetrics(font).height();
    struct Case {
        const char* name;
        QRect grid;
        bool down;
    };
    // Each obstacle is 22 rows high and overlaps the text by two pixel rows: the first ends at
    // free.top() + 1, the second starts at free.bottom() - 1. The shortest way out is thus down
    // for the first and up for the second. They are 8 pixels wider on both sides.
    const Case cases[] = {
        {"upper half covered", QRect(free.left() - 8, free.top() - 20, free.width() + 16, 22), true},
        {"lower half covered", QRect(free.left() - 8, free.bottom() - 1, free.width() + 16, 22), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second rectangle, in the far corner, must have no influence on where the label goes.
        const QRect moved = textRect({c.grid, QRect(0, 0, 4, 4)});
        ASSERT_FALSE(moved.isNull());
        EXPECT_FALSE(moved.intersects(c.grid));
        // Only the height may change: a sideways move would detach the text from the end of its
        // tick.
        EXPECT_EQ(moved.left(), free.left());
        EXPECT_EQ(moved.top() > free.top(), c.down);
        EXPECT_LE(std::abs(moved.top() - free.top()), 2 * lineHeight);
    }
    // Rectangles it does not reach leave it where it was.
    EXPECT_EQ(textRect({QRect(0, 0, 20, 20), free.translated(0, 3 * lineHeight)}), free);
}

// A tick whose end lies at the edge of the area the text must stay in: the text moves inward, whole
// inside the area, off its own tick and near it; where the locus fills the inner side it lies on
// the locus, on a box of the background; where no place is whole it is not drawn (the tick is).
TEST(DrawWavelengthLabel, MovesInwardWhereItsSideLeavesNoRoom)
{
    const Chroma::DiagramMapping m = Chroma::MappingForSide(400, false, 1.0);
    const QPointF p(0.2, 0.4);
    const QPointF end(0.18, 0.4); // the tick points left: the text would end at the tick end
    const QPoint q = Chroma::ToPixel(m, end.x(), end.y());
    const QPoint locusPixel = Chroma::ToPixel(m, p.x(), p.y());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const int lineHeight = QFontMetrics(font).height();
    QPainterPath everythingRight; // a locus that fills all right of its point
    everythingRight.addRect(QRectF(locusPixel.x(), 0, 400 - locusPixel.x(), 400));
    const QRgb green = qRgb(0, 200, 0);
    // In the first two cases the allowed area begins 3 pixels left of the tick end, far too little
    // for a text that would end there. In the last it is only 10 rows high, too low for a line of
    // the 12 pixel font.
    const struct
    {
        const char* name;
        QRect within;
        bool locus;
        bool drawn;
    } cases[] = {
        {"edge at the tick end", QRect(QPoint(q.x() - 3, 0), QPoint(399, 399)), false, true},
        {"edge at the tick end, the locus inward", QRect(QPoint(q.x() - 3, 0), QPoint(399, 399)), true, true},
        {"no room at all", QRect(q.x() - 3, q.y() - 5, 60, 10), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        // Paints the locus area in a colour that nothing else uses, so any of it showing through
        // the label can be counted.
        if (c.locus)
            painter.fillPath(everythingRight, QColor(green));
        // Returns the rectangle the text was given, null when it was not drawn. The empty list
        // means no grid labels to avoid, and an empty path no locus.
        const QRect text = Chroma::DrawWavelengthLabel(painter, m, Qt::white, font, end, p, QStringLiteral("490"), {},
                                                       c.locus ? everythingRight : QPainterPath(), c.within);
        // Painting has to be finished before the image is read.
        painter.end();
        EXPECT_EQ(image.pixel(q), qRgb(255, 255, 255)); // the tick is drawn
        if (!c.drawn) {
            EXPECT_TRUE(text.isNull());
            continue;
        }
        ASSERT_FALSE(text.isNull());
        EXPECT_TRUE(c.within.contains(text));
        EXPECT_GT(text.right(), q.x()); // inward of the tick end
        // The move inward may also shift the text up or down, but this and the next limit keep it
        // close enough to be read as belonging to its tick.
        EXPECT_LE(std::abs(text.center().y() - q.y()), 2 * lineHeight);
        EXPECT_LE(text.left() - locusPixel.x(), 3 * lineHeight);
        // Off its own tick: no tick pixel but its end's inside the text's rectangle.
        for (int column = q.x() + 2; column < locusPixel.x(); ++column)
            EXPECT_FALSE(text.contains(column, q.y())) << column;
        EXPECT_GT(CountPixels(image, qRgb(255, 255, 255), text), 0);
        if (c.locus) {
            // The three checks belong together: the text overlaps the locus, no locus colour is
            // left inside its rectangle, and two pixels further out the colour is back, so the box
            // covers little more than the text.
            EXPECT_TRUE(everythingRight.intersects(QRectF(text)));
            EXPECT_EQ(CountPixels(image, green, text), 0); // on its box
            EXPECT_GT(CountPixels(image, green, text.adjusted(-2, -2, 2, 2)), 0);
        } else {
            EXPECT_EQ(CountPixels(image, green, text), 0);
        }
    }
}

} // namespace
