// The line-graph renderer: axis texts, colours, images and the drawn shapes, checked on pixels
// away from text.

#include "GraphTestSupport.h"

#include "common/UiTexts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Checks the line-graph renderer in two ways: text and number helpers are compared with tables,
// and drawings are made into images whose pixels are searched for expected colours. Positions are
// given in logical pixels, while images carry the screen's device pixel ratio, so search
// rectangles leave some room for rounding. The two fixtures hold a plot area and a Draw helper
// that returns a finished image. The environment registered here belongs to GoogleTest, which
// deletes it, and is in place before the first test runs.
const auto* const englishTexts = ::testing::AddGlobalTestEnvironment(new EnglishTextsEnvironment);

QStringList Labels(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

TEST(TickValues, MultiplesOfTheStepInEitherDirection)
{
    // Ticks start at the first multiple inside the range and come out ascending even when the ends
    // are swapped: 380 to 780 by 100 gives 400 to 700. A range holding no multiple gives an empty
    // list, and so does a step of zero or below.
    const struct {
        int from, to, step;
        std::vector<int> ticks;
    } cases[] = {
        {380, 780, 100, {400, 500, 600, 700}},
        {780, 380, 100, {400, 500, 600, 700}},
        {400, 800, 100, {400, 500, 600, 700, 800}},
        {-250, 250, 100, {-200, -100, 0, 100, 200}},
        {5, 5, 5, {5}},
        {1, 9, 10, {}},
        {380, 780, 0, {}},
        {380, 780, -100, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphPainter::TickValues(c.from, c.to, c.step), c.ticks) << c.from << " " << c.to << " " << c.step;
}

TEST(TickLabels, EdgeCasesOfTheLabelList)
{
    // Labels run from the maximum down to the minimum, and a zero is written as a bare "0" in
    // either number format. An empty range gets "1" at the top, "0" at the bottom and blanks
    // between. A count of 1 yields one blank label, a count of 0 no label.
    const struct {
        double min, max;
        int count, numberFormat, kind;
        QStringList labels;
    } cases[] = {
        {0, 0, 3, 0, 3, Labels({"1", "", "0"})},
        {0, 0, 5, 1, 15, Labels({"1", "", "", "", "0"})},
        {0, 10, 3, 0, 3, Labels({"10.00", "5.00", "0"})},
        {2, 10, 3, 0, 3, Labels({"10.00", "6.00", "2.00"})},
        {0, 1, 3, 0, 4, Labels({"1.00", "0.50", "0"})},
        {0, 1500, 3, 1, 3, Labels({"1.50e+03", "7.50e+02", "0"})},
        {0, 5, 1, 0, 3, Labels({""})},
        {0, 5, 0, 0, 3, QStringList()},
        // Spectral values: 2 decimals, 4 decimals below (count - 1) * 0.01, the exponent form
        // below (count - 1) * 0.0001.
        {0, 1, 5, 0, 15, Labels({"1.00", "0.75", "0.50", "0.25", "0"})},
        {0, 0.02, 5, 0, 15, Labels({"0.0200", "0.0150", "0.0100", "0.0050", "0"})},
        {0, 0.0002, 5, 0, 15, Labels({"2.00e-04", "1.50e-04", "1.00e-04", "5.00e-05", "0"})},
        {0, 0.02, 5, 1, 15, Labels({"2.00e-02", "1.50e-02", "1.00e-02", "5.00e-03", "0"})},
    };
    // For kind 15 with five labels the limits are 4 * 0.01 = 0.04 and 4 * 0.0001 = 0.0004. A
    // maximum of 1 therefore keeps two decimals, 0.02 gets four, and 0.0002 falls below both
    // limits and turns to the exponent form.
    for (const auto& c : cases) {
        EXPECT_EQ(GraphPainter::TickLabels(c.min, c.max, c.count, c.numberFormat, c.kind), c.labels)
            << c.min << " " << c.max << " " << c.count << " " << c.kind;
    }
}

TEST(FormatTickValue, DecimalsCutAndLongTextsInExponentForm)
{
    // Large numbers are first cut to four significant digits and then measured: 12345678 becomes
    // 12350000 with eight characters and stays, 123456789 would need nine and becomes 1.23e+08.
    // With `fixed` false, kinds 3 and 15 use the exponent form, while kind 4 does not.
    const struct {
        double value;
        int kind;
        bool fixed;
        int decimals;
        const char* text;
    } cases[] = {
        {1234.4, 3, true, 2, "1234"},
        {0.12345, 4, true, 2, "0.12"},
        {0.12345, 4, false, 2, "0.12"},   // chromaticity keeps fixed-point
        {0.0123, 15, true, 4, "0.0123"},
        {123456, 0, true, 2, "123500"},
        {12345678, 0, true, 2, "12350000"},  // 8 characters: kept
        {-1234567, 0, true, 2, "-1235000"},  // the minus sign does not count
        {123456789, 0, true, 2, "1.23e+08"}, // 9 characters
        {1500, 3, false, 2, "1.50e+03"},
        {0.0003, 15, false, 4, "3.00e-04"},
        {6504.4, 8, true, 2, "6504"},
        {-0.0123, 9, true, 2, "-0.01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphPainter::FormatTickValue(c.value, c.kind, c.fixed, c.decimals), QString::fromUtf8(c.text))
            << c.value << " kind " << c.kind;
}

TEST(AxisTitle, LabelsWithUnitsPerColourSpace)
{
    // The unit depends on three inputs together: siUnits chooses between cd/m² and fL, illuminance
    // replaces these by lx and fcd, and the nonzero cmf in the table turns the title into a plain
    // Y. A colour space without a title on the asked side gives an empty text.
    const struct {
        bool left;
        int colorSpace, cmf;
        bool illuminance, siUnits;
        const char* title;
    } cases[] = {
        {true, 1, 0, false, true, "Lv[cd/m²]"},
        {false, 1, 0, false, true, "x,y"},
        {true, 1, 0, false, false, "Lv[fL]"},
        {true, 2, 0, true, true, "Ev[lx]"},
        {true, 2, 0, true, false, "Ev[fcd]"},
        {true, 1, 2, false, true, "Y"},  // a relative Y has no unit
        {true, 0, 0, false, true, "X,Y,Z"},
        {false, 0, 0, false, true, ""},
        {true, 3, 0, false, true, "Tcp[K]"},
        {false, 3, 0, false, true, "duv"},
        {true, 4, 0, false, true, "λd[nm]"},
        {false, 4, 0, false, true, "Pe[%]"},
        {false, 5, 0, false, true, "a*,b*"},
        {true, 9, 0, false, true, "Absolute value"},
        {true, 6, 0, false, true, ""},
        {false, -1, 0, false, true, ""},
    };
    // The superscript two and the lambda take several bytes in UTF-8, so the literals have to be
    // decoded as such before comparing.
    for (const auto& c : cases)
        EXPECT_EQ(GraphPainter::AxisTitle(c.left, c.colorSpace, c.cmf, c.illuminance, c.siUnits), QString::fromUtf8(c.title))
            << c.colorSpace << (c.left ? " left" : " right");
}

TEST(SeriesHelpers, KindsPensAndLegendLabelsOfAColourSpace)
{
    // The indices drive which series a colour space shows. Their number varies, three for space 5
    // and one for space 9, and a space without values gives an empty list instead of an error.
    EXPECT_EQ(GraphPainter::ColorSpaceValueIndices(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(GraphPainter::ColorSpaceValueIndices(5), (std::vector<int>{12, 13, 14}));
    EXPECT_EQ(GraphPainter::ColorSpaceValueIndices(9), (std::vector<int>{15}));
    EXPECT_TRUE(GraphPainter::ColorSpaceValueIndices(7).empty());
    EXPECT_EQ(GraphPainter::LegendLabels(1, 0, false), Labels({"Lv", "x", "y"}));
    EXPECT_EQ(GraphPainter::LegendLabels(1, 0, true), Labels({"Ev", "x", "y"}));
    EXPECT_TRUE(GraphPainter::LegendLabels(8, 0, false).isEmpty());

    // The luminance follows the background; the others keep their colours.
    const auto onBlack = GraphPainter::SeriesPens(1, Qt::black);
    // The pens come in the order of the legend labels, here Lv, x, y, so index 0 is the one that
    // changes between the two backgrounds.
    const auto onWhite = GraphPainter::SeriesPens(1, Qt::white);
    // The sizes are asserted first because the checks below index into both vectors.
    ASSERT_EQ(onBlack.size(), 3u);
    ASSERT_EQ(onWhite.size(), 3u);
    EXPECT_EQ(onBlack[0].color(), QColor(Qt::white));
    EXPECT_EQ(onWhite[0].color(), QColor(Qt::black));
    // x is checked on black and y on white, so neither background is left with the luminance
    // alone.
    EXPECT_EQ(onBlack[1].color(), QColor(0xFF, 0x44, 0xE6));
    EXPECT_EQ(onWhite[2].color(), QColor(0x2C, 0xF8, 0x54));
    const auto xyz = GraphPainter::SeriesPens(0, Qt::black);
    ASSERT_EQ(xyz.size(), 3u);
    EXPECT_EQ(xyz[0].color(), QColor(0xFF, 0x48, 0x79));
    EXPECT_EQ(xyz[1].color(), QColor(0x00, 0xDB, 0x49));
    EXPECT_EQ(xyz[2].color(), QColor(0x00, 0xAF, 0xEF));
    // A square cap reaches half the pen width beyond the end point, one pixel for this pen. The
    // pixel tests further down use flat caps for that reason.
    for (const QPen& pen : onBlack) {
        EXPECT_DOUBLE_EQ(pen.widthF(), 2.0);
        EXPECT_EQ(pen.style(), Qt::SolidLine);
        EXPECT_EQ(pen.capStyle(), Qt::SquareCap);
        EXPECT_EQ(pen.joinStyle(), Qt::BevelJoin);
    }
}

TEST(GraphColours, TextAndContrastColoursAtTheirThresholds)
{
    // The two greys put the switch of both functions between 127 and 128. Pure blue and (200, 0,
    // 0) tell the functions apart: the strongest channel is above the threshold and gives black
    // text, while the weighted brightness is low and gives a white contrast colour.
    const struct {
        QColor background;
        QColor text;
        QColor contrast;
    } cases[] = {
        {QColor(127, 127, 127), Qt::white, Qt::white},
        {QColor(128, 128, 128), Qt::black, Qt::black},
        {QColor(0, 0, 255), Qt::black, Qt::white},   // bright hue, dark luma
        {QColor(200, 0, 0), Qt::black, Qt::white},
        {QColor(255, 255, 0), Qt::black, Qt::black},
        {QColor(0, 0, 0), Qt::white, Qt::white},
        {QColor(255, 255, 255), Qt::black, Qt::black},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GraphPainter::TextColor(c.background), c.text) << c.background.name().toStdString();
        EXPECT_EQ(GraphPainter::ContrastColor(c.background), c.contrast) << c.background.name().toStdString();
    }
}

TEST(GraphConstants, ColoursOfTheLineGraphs)
{
    EXPECT_EQ(GraphConstants::DefaultGraphBackground, QColor(0, 0, 0));
    EXPECT_EQ(GraphConstants::DarkPlotAreaColor, QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(GraphConstants::AxisTitleColor, QColor(0x34, 0x98, 0xB4));
    EXPECT_EQ(GraphConstants::FrameColor, QColor(0x70, 0x70, 0x70));
    EXPECT_EQ(GraphConstants::GridColor, QColor(0x8A, 0x87, 0x87));
    EXPECT_EQ(GraphConstants::PeakMarkerColor, QColor(0xFF, 0x48, 0x79));
    // Kinds 0 to 15 less the three absent ones make 13. Kind 3, the luminance, can have no fixed
    // pen because its colour follows the background.
    EXPECT_EQ(GraphConstants::SeriesPenTable.size(), 13u);
    EXPECT_EQ(GraphConstants::SeriesPenTable.count(3), 0u);
    EXPECT_EQ(GraphConstants::SeriesPenTable.count(12), 0u);
    EXPECT_EQ(GraphConstants::SeriesPenTable.count(15), 0u);
}

TEST(NewGraphImage, SizeTruncatedAtTheScreenRatio)
{
    const double d = FormatUtil::GetDevicePixelRatio();
    EXPECT_DOUBLE_EQ(d, ExpectedDevicePixelRatio());
    const QImage image = GraphPainter::NewGraphImage(101, 51, QColor(10, 20, 30));
    // The cast drops the fraction: at a ratio of 1.5, 101 x 51 becomes 151 x 76 and not 152 x 77.
    EXPECT_EQ(image.size(), QSize(static_cast<int>(101 * d), static_cast<int>(51 * d)));
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), d);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 20, 30));
    // The last pixel shows that the fill reaches the far corner even where the size was truncated.
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(10, 20, 30));
}

TEST(ToPixel, FractionsRoundHalfAwayFromZero)
{
    // The arguments are the four edges, left, top, right and bottom, not a position with a size;
    // width and height are their differences.
    const PlotArea area(10, 20, 111, 71);  // width 101, height 51
    EXPECT_EQ(area.width, 101);
    EXPECT_EQ(area.height, 51);
    // The vertical fraction counts upwards from the bottom edge, while pixel rows count downwards,
    // so 0 lands on 71 and 1 on 20.
    EXPECT_EQ(GraphPainter::ToPixel(area, 0, 0), QPoint(10, 71));
    EXPECT_EQ(GraphPainter::ToPixel(area, 1, 1), QPoint(111, 20));
    EXPECT_EQ(GraphPainter::ToPixel(area, 0.5, 0.5), QPoint(61, 46));  // 60.5 and 45.5
    EXPECT_EQ(PlotArea(), PlotArea(0, 0, 0, 0));
}

// Series drawn on black with a thin flat pen, so that each pixel row or column tells one point.
class SeriesDrawing : public ::testing::Test {
protected:
    QImage Draw(const std::function<void(QPainter&, const QPen&)>& draw, double penWidth = 1.0)
    {
        QImage image = GraphPainter::NewGraphImage(120, 70, Qt::black);
        QPainter painter(&image);
        // The flat cap ends the stroke exactly at its end point, which the edge checks need. A
        // width of 0 is Qt's cosmetic pen, one device pixel wide at any ratio.
        draw(painter, QPen(QBrush(Qt::red), penWidth, Qt::SolidLine, Qt::FlatCap));
        // The painter has to be finished before the image is handed back, because the return value
        // is made before the local painter is destroyed.
        painter.end();
        return image;
    }
    const PlotArea area{10, 10, 110, 60};
    const QColor red{Qt::red};
};

TEST_F(SeriesDrawing, ValuesBeyondTheRangeRunAlongTheEdges)
{
    // All three values exceed the maximum of 1, so the line must lie on the top edge at y = 10.
    // Red is expected between 9 and 11 and nowhere above or below.
    const QImage above = Draw([&](QPainter& p, const QPen& pen) {
        GraphPainter::DrawSeries(p, pen, area, {5.0, 7.0, 5.0}, 0.0, 1.0);
    });
    EXPECT_TRUE(AnyPixelOf(above, QRectF(50, 9, 20, 2), red));
    EXPECT_FALSE(AnyPixelOf(above, QRectF(0, 0, 120, 9), red));
    EXPECT_FALSE(AnyPixelOf(above, QRectF(0, 11, 120, 59), red));

    // This variant takes only a maximum; its minimum is 0, so negative values end up on the bottom
    // edge at y = 60.
    const QImage below = Draw([&](QPainter& p, const QPen& pen) {
        GraphPainter::DrawSeriesFromZero(p, pen, area, {-3.0, -1.0, -2.0}, 10.0);
    });
    EXPECT_TRUE(AnyPixelOf(below, QRectF(50, 59, 20, 2), red));
    EXPECT_FALSE(AnyPixelOf(below, QRectF(0, 0, 120, 59), red));
    EXPECT_FALSE(AnyPixelOf(below, QRectF(0, 61, 120, 9), red));
}

TEST_F(SeriesDrawing, EndPointsSitOnePixelInsideTheVerticalEdges)
{
    // A one-device-pixel pen: the ends at 11 and 109 stay clear of the edges 10 and 110 (to a
    // third of a pixel at ratio 1.5).
    const QImage image = Draw([&](QPainter& p, const QPen& pen) {
        GraphPainter::DrawSeries(p, pen, area, {0.0, 1.0}, 0.0, 1.0);
    }, 0.0);
    EXPECT_FALSE(AnyPixelOf(image, QRectF(0, 0, 10.6, 70), red));
    EXPECT_FALSE(AnyPixelOf(image, QRectF(109.8, 0, 11, 70), red));
    // The line climbs from (11, 60) to (109, 10), about half a pixel per column, so its first and
    // last columns stay within these low rectangles.
    EXPECT_TRUE(AnyPixelOf(image, QRectF(11, 57, 2, 4), red));
    EXPECT_TRUE(AnyPixelOf(image, QRectF(107, 9, 2, 4), red));
}

TEST_F(SeriesDrawing, ZeroSpanDrawsOnTheBottomEdgeAndFewerThanTwoValuesNothing)
{
    // With a span of 0 there is nothing to divide by, and the fraction is taken as 0 instead.
    const QImage flat = Draw([&](QPainter& p, const QPen& pen) {
        GraphPainter::DrawSeries(p, pen, area, {3.0, 3.0, 3.0}, 3.0, 0.0);
    });
    EXPECT_TRUE(AnyPixelOf(flat, QRectF(50, 59, 20, 2), red));

    // A line needs two points, and the spacing is divided by the number of values less one, so
    // both drawing functions must leave an empty series and a single value alone.
    for (const std::vector<double>& values : {std::vector<double>{}, std::vector<double>{0.5}}) {
        const QImage image = Draw([&](QPainter& p, const QPen& pen) {
            GraphPainter::DrawSeries(p, pen, area, values, 0.0, 1.0);
            GraphPainter::DrawSeriesFromZero(p, pen, area, values, 1.0);
        });
        EXPECT_FALSE(AnyPixelOf(image, QRectF(0, 0, 120, 70), red)) << values.size();
    }
}

// Every point joined to the next, as a series was drawn before points were thinned to the columns.
QImage DrawEveryPoint(QImage image, const QPen& pen, const PlotArea& area, const std::vector<double>& values,
                      double min, double span)
{
    // Needs at least two values, since n - 1 is a divisor below; the shortest case passed in has
    // exactly two. The wide type keeps the product of width and index from overflowing for long
    // series.
    const auto n = static_cast<long long>(values.size());
    std::vector<QLine> lines;
    QPoint previous;
    for (long long i = 0; i < n; ++i) {
        // Clamping keeps values outside the range on the edges, and a zero span puts the point on
        // the bottom edge.
        const double f = std::clamp(span != 0.0 ? (values[static_cast<std::size_t>(i)] - min) / span : 0.0, 0.0, 1.0);
        // The division drops the fraction, so many values share a column. In an area from 105 to
        // 677, the first point would fall on 105 and the last on 677; clamping moves them to 106
        // and 676, clear of the frame.
        const int x = std::clamp(static_cast<int>(area.left + (static_cast<long long>(area.width) * i) / (n - 1)),
                                 area.left + 1, area.right - 1);
        // For a bottom of 310, a height of 280 and a fraction of 0.25 the row is 310 - 70 = 240.
        const QPoint point(x, static_cast<int>(std::lround(area.bottom - area.height * f)));
        if (i > 0)
            lines.emplace_back(previous, point);
        previous = point;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    painter.end();
    return image;
}

// Pixels lit in `a` (a channel above half) with no pixel lit at all in `b` within one logical pixel.
int FarLitPixels(const QImage& a, const QImage& b)
{
    // One logical pixel in device pixels, rounded up: a ratio of 1.5 gives a reach of 2.
    const int reach = static_cast<int>(std::ceil(a.devicePixelRatio()));
    int far = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Looking at green is enough because the caller draws a green pen on black.
            if (qGreen(a.pixel(x, y)) <= 127)
                continue;
            bool near = false;
            // The window is cut at the borders of `b`, and both loops stop at the first lit pixel.
            // Any light counts here, while `a` needs more than half, so faint antialiased edges
            // cannot cause a miss.
            for (int v = std::max(0, y - reach); v <= std::min(b.height() - 1, y + reach) && !near; ++v)
                for (int u = std::max(0, x - reach); u <= std::min(b.width() - 1, x + reach) && !near; ++u)
                    near = qGreen(b.pixel(u, v)) > 0;
            far += near ? 0 : 1;
        }
    }
    return far;
}

TEST(SeriesPoints, ALongSeriesIsDrawnAsEveryPointWouldBeFromTheColumnsAlone)
{
    const PlotArea area(105, 30, 677, 310);  // the trend graph's plot area in an 800 x 374 widget
    const auto series = [](int n, double (*value)(int)) {
        std::vector<double> values(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            values[static_cast<std::size_t>(i)] = value(i);
        return values;
    };
    // The lengths are chosen around the area's 572 columns: 40000 values put about 70 in each,
    // 1143 about two, and 300 leave columns without a point. The steps run through 1.5, 0 and 1,
    // so the first level has to be clamped to the top edge.
    const struct {
        const char* name;
        std::vector<double> values;
    } cases[] = {
        {"noise", series(40000, [](int i) { return 0.5 + 0.4 * std::sin(i * 12.9898) * std::cos(i * 0.0007); })},
        {"drift", series(40000, [](int i) { return i / 40000.0 + 0.02 * ((i * 7919) % 13) / 13.0; })},
        {"steps beyond the range", series(25000, [](int i) { return (i / 3000) % 3 == 0 ? 1.5 : ((i / 3000) % 3 - 1.0); })},
        {"constant", series(40000, [](int) { return 0.25; })},
        {"two a column", series(1143, [](int i) { return (i % 5) / 4.0; })},
        {"fewer than the columns", series(300, [](int i) { return (i % 7) / 6.0; })},
        {"two", series(2, [](int i) { return i * 1.0; })},
    };
    const QPen pen = GraphConstants::MakeSeriesPen(Qt::green);
    // The limit checked at the end of each round is 4 * 572 = 2288 points for the long series and
    // the series' own length for the short ones.
    for (const auto& c : cases) {
        const QImage blank = GraphPainter::NewGraphImage(800, 374, Qt::black);
        // The copy shares its pixels with `blank` until painting starts and then detaches, so
        // `blank` stays black for the second drawing and both have the same size and ratio.
        QImage drawn = blank;
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing, true);
        GraphPainter::DrawSeries(painter, pen, area, c.values, 0.0, 1.0);
        painter.end();
        const QImage every = DrawEveryPoint(blank, pen, area, c.values, 0.0, 1.0);
        if (drawn.devicePixelRatio() == 1.0) {
            EXPECT_TRUE(drawn == every) << c.name;
        } else {
            // At other ratios the rasterizer's edges of a long stroke and of its short pieces differ
            // slightly: every lit pixel of each picture lies within a logical pixel of one of the other.
            EXPECT_EQ(FarLitPixels(drawn, every), 0) << c.name;
            // The comparison works in one direction only, so it is made again with the images
            // swapped; otherwise strokes missing from `drawn` would go unnoticed.
            EXPECT_EQ(FarLitPixels(every, drawn), 0) << c.name;
        }
        // At most four points a column, whatever the length.
        EXPECT_LE(GraphPainter::SeriesPoints(area, c.values, 0.0, 1.0).size(),
                  std::min<std::size_t>(c.values.size(), 4 * static_cast<std::size_t>(area.width)))
            << c.name;
    }
}

TEST(DrawLegend, SamplesStandRightToLeftSeventyFivePixelsApart)
{
    QImage image = GraphPainter::NewGraphImage(400, 80, Qt::black);
    const PlotArea area(50, 30, 300, 70);
    // Pure colours let each sample be told from its neighbours and from the white label text.
    const std::vector<QPen> pens{QPen(QBrush(Qt::red), 2.0, Qt::SolidLine, Qt::FlatCap),
                                 QPen(QBrush(Qt::green), 2.0, Qt::SolidLine, Qt::FlatCap),
                                 QPen(QBrush(Qt::blue), 2.0, Qt::SolidLine, Qt::FlatCap)};
    QPainter painter(&image);
    GraphPainter::DrawLegend(painter, Labels({"Lv", "x", "Z"}), area, pens, Qt::white);  // no descenders
    painter.end();

    // The samples sit above the text baseline at 16 by 0.3 of the font height; with a height of 20
    // that is 16 - 6 = 10.
    const int lineY = static_cast<int>(16 - QFontMetrics(GraphPainter::GraphFont(14)).height() * 0.3);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        // The last sample starts at the right edge of the area, 300, and the earlier ones at 225
        // and 150.
        const double x = 300 - 75 * (2 - i);
        EXPECT_TRUE(AnyPixelOf(image, QRectF(x + 2, lineY - 1.5, 11, 3), colours[i])) << i;
        EXPECT_FALSE(AnyPixelOf(image, QRectF(x + 16, 0, 4, 80), colours[i])) << i;  // 15 px long
        // The label ends left of its sample; text stays on or above the baseline 16.
        EXPECT_FALSE(AnyPixel(image, QRectF(x - 13, 0, 13, 80), IsWhitish)) << i;
        // The label is searched in the 47 pixels that end 13 pixels before its sample, the gap
        // that must stay free of text.
        EXPECT_TRUE(AnyPixel(image, QRectF(x - 60, 0, 47, 17), IsWhitish)) << i;
    }
    EXPECT_FALSE(AnyPixel(image, QRectF(0, 17.5, 400, 63), IsWhitish));
}

// The trend frame on black in the trend graph's layout.
class TrendFrameDrawing : public ::testing::Test {
protected:
    QImage Draw(int count, bool withTitles)
    {
        // No colour space is set here, so the frame's default applies; the legend test expects Lv,
        // x and y from it.
        GraphPainter::TrendFrame frame;
        frame.width = 500;
        frame.height = 300;
        frame.count = count;
        // Numbers are requested from three entries on, so the smaller counts draw the bare grid.
        frame.withNumbers = count >= 3;
        frame.area = area;
        frame.background = GraphConstants::DefaultGraphBackground;
        frame.plotAreaColor = GraphConstants::DarkPlotAreaColor;
        frame.withTitlesAndLegend = withTitles;
        return GraphPainter::DrawTrendFrame(frame).toImage();
    }
    // The leading :: is needed: inside the class this member hides the free function of the same
    // name.
    int VerticalGridLines(const QImage& image) { return ::VerticalGridLines(image, area); }
    // For the 500 x 300 frame the edges are 105, 30, 377 and 250, so the area is 272 wide and 220
    // high.
    const PlotArea area{105, 30, 500 - 123, 300 - 32 - 18};
};

TEST_F(TrendFrameDrawing, FillFrameAndGrid)
{
    const QImage image = Draw(0, false);
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), ExpectedDevicePixelRatio());
    EXPECT_EQ(PixelAt(image, 3, 3), QColor(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 495, 295), QColor(0, 0, 0));
    // A spot 30 % across and 40 % up lies between the grid lines, so it shows the plain fill.
    EXPECT_EQ(PixelAt(image, area.left + area.width * 0.3, area.bottom - area.height * 0.4), QColor(0x20, 0x20, 0x20));
    EXPECT_TRUE(AnyPixelOf(image, QRectF(area.left - 1, 100, 2, 10), GraphConstants::FrameColor));
    EXPECT_TRUE(AnyPixelOf(image, QRectF(area.right - 1, 100, 2, 10), GraphConstants::FrameColor));
    EXPECT_TRUE(AnyPixelOf(image, QRectF(200, area.top - 1, 10, 2), GraphConstants::FrameColor));
    EXPECT_TRUE(AnyPixelOf(image, QRectF(200, area.bottom - 1, 10, 2), GraphConstants::FrameColor));
    // Three horizontal grid lines at the quarters.
    for (const double fy : {0.25, 0.5, 0.75}) {
        // The quarters fall on rows 195, 140 and 85.
        const double y = area.bottom - area.height * fy;
        EXPECT_TRUE(AnyPixelOf(image, QRectF(150, y - 1, 30, 2), GraphConstants::GridColor)) << fy;
    }
    // The same search at 40 % of the height must find nothing, which proves that the hits above
    // come from lines and not from a coloured area.
    EXPECT_FALSE(AnyPixelOf(image, QRectF(150, area.bottom - area.height * 0.4, 30, 2), GraphConstants::GridColor));
    EXPECT_EQ(VerticalGridLines(image), 1);
    // No titles: nothing in the title colour beside the plot area.
    EXPECT_FALSE(AnyPixel(image, QRectF(0, 0, 60, 300), IsTitleBlue));
}

TEST_F(TrendFrameDrawing, VerticalGridLinesFollowTheCount)
{
    // From 3 to 19 entries there is a line at each inner entry, count - 2 of them: 5 gives 3 and
    // 19 gives 17. Fewer entries leave a single line, and from 20 on the number drops to three, so
    // a long series does not fill the area with lines.
    const struct {
        int count;
        int lines;
    } cases[] = {{0, 1}, {2, 1}, {3, 1}, {5, 3}, {11, 9}, {19, 17}, {20, 3}, {25, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(VerticalGridLines(Draw(c.count, false)), c.lines) << c.count;
}

TEST_F(TrendFrameDrawing, TitlesAndLegendOfTheColourSpace)
{
    const QImage image = Draw(0, true);
    // The two strips lie left of the plot area, which starts at 105, and right of it, past 377, so
    // each axis title is found on its own side.
    EXPECT_TRUE(AnyPixel(image, QRectF(0, 0, 60, 300), IsTitleBlue));
    EXPECT_TRUE(AnyPixel(image, QRectF(440, 0, 60, 300), IsTitleBlue));
    // Legend samples of Lv (white on black), x and y, 75 px apart from the right edge.
    const int lineY = static_cast<int>(16 - QFontMetrics(GraphPainter::GraphFont(14)).height() * 0.3);
    const QColor samples[] = {Qt::white, QColor(0xFF, 0x44, 0xE6), QColor(0x2C, 0xF8, 0x54)};
    // The samples start at 227, 302 and 377. Searching 9 pixels from an offset of 3 stays within
    // their length of 15, away from the ends.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(AnyPixelOf(image, QRectF(area.right - 75 * (2 - i) + 3, lineY - 1.5, 9, 3), samples[i])) << i;
}

} // namespace
