// The spectrum graph: the empty frame, the data picture with its value labels and peak marker,
// setters that redraw only for a new value, the colour bar, export and language change.

#include "GraphTestSupport.h"

#include "app/records/Language.h"
#include "common/UiTexts.h"
#include "graphs/SpectrumGraph.h"

#include <QSignalSpy>

#include <cmath>

namespace {

// The variable exists only so that the registration runs during static initialisation, before the
// tests start. GoogleTest takes ownership of the environment and deletes it, so it must come from
// new and must not be deleted here.
const auto* const englishTexts = ::testing::AddGlobalTestEnvironment(new EnglishTextsEnvironment);

constexpr int GraphWidth = 1000;
constexpr int GraphHeight = 300;

// A spectrum of 401 values, 380 .. 780 nm, shaped as a bell around the peak.
App::MeasurementResult Measurement(double peakValue, double peakNm)
{
    App::MeasurementResult result;
    result.startWavelength = 380;
    result.endWavelength = 780;
    result.wavelengthStep = 1;
    result.peakWavelength = peakNm;
    // Both ends are included, which gives 401 values. The curve falls to 1/e, about 37 %, at 60 nm
    // from the peak. A peak between two samples, such as 555.7, is missed by a negligible amount:
    // at 556 the factor is exp(-0.000025).
    for (int nm = 380; nm <= 780; ++nm)
        result.spectrum.push_back(peakValue * std::exp(-std::pow((nm - peakNm) / 60.0, 2)));
    return result;
}

// The upper limit on green keeps out the white curve and labels, the lower limit on blue keeps out
// pure red. The ranges are wide because blending at the edges of the marker shifts its colour.
bool IsPeakPink(QColor c)
{
    return c.red() > 200 && c.green() < 140 && c.blue() > 70 && c.blue() < 170;
}

class SpectrumGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        graph.resize(GraphWidth, GraphHeight);
        graph.show();
    }
    // Returns a picture of the current state. A copy taken before a setter call does not follow
    // the change, so tests fetch it again after each one.
    QImage Picture() const { return graph.Pixmap().toImage(); }
    // The logical x of a wavelength on the 380 .. 780 axis.
    double X(double nm) const
    {
        // The plot area is read on every call, so the result is right after a resize too. 480 nm,
        // for example, is the fraction 100 / 400 = 0.25 of the axis.
        const PlotArea& a = graph.GetPlotArea();
        return GraphPainter::ToPixel(a, (nm - 380) / 400.0, 0).x();
    }
    // The fraction counts upwards: 0 is the bottom edge of the plot and 1 the top.
    double Y(double fy) const { return GraphPainter::ToPixel(graph.GetPlotArea(), 0, fy).y(); }

    App::SpectrumGraph graph{nullptr};
};

TEST_F(SpectrumGraphTest, PlotAreaFollowsTheSize)
{
    EXPECT_EQ(graph.GetPlotArea(), PlotArea(104, 16, GraphWidth - 40, GraphHeight - 82));
    EXPECT_EQ(graph.Pixmap().deviceIndependentSize().toSize(), QSize(GraphWidth, GraphHeight));
    EXPECT_DOUBLE_EQ(graph.Pixmap().devicePixelRatio(), ExpectedDevicePixelRatio());
    // The graph is already visible, so the new size applies at once: 600 - 40 = 560 and 250 - 82 =
    // 168.
    graph.resize(600, 250);
    EXPECT_EQ(graph.GetPlotArea(), PlotArea(104, 16, 560, 168));
    EXPECT_EQ(graph.Pixmap().deviceIndependentSize().toSize(), QSize(600, 250));
    // qt_metacast looks up a class by its name and returns null if the graph's meta-object code
    // does not know it. Inheriting from the interface in C++ alone would not show this.
    EXPECT_NE(graph.qt_metacast("BitmapGenerator"), nullptr);
}

// Works without the fixture, whose SetUp resizes the graph and so would replace the placeholder.
TEST(SpectrumGraph, PlaceholderUntilTheFirstResize)
{
    App::SpectrumGraph graph(nullptr);
    EXPECT_EQ(graph.Pixmap().deviceIndependentSize().toSize(), QSize(2000, 1000));
    EXPECT_TRUE(graph.ShowPeak());
    EXPECT_EQ(graph.NumberFormat(), App::DisplayNumberFormat::FixedPoint);
    EXPECT_TRUE(graph.Data().values.empty());
}

TEST_F(SpectrumGraphTest, EmptyGraphShowsTheFrameWithoutNumbers)
{
    const QImage image = Picture();
    const PlotArea a = graph.GetPlotArea();
    // "Wavelength[nm]" centred under the axis, "Absolute value" at the left edge.
    EXPECT_TRUE(AnyPixel(image, QRectF(a.left + a.width * 0.4, a.bottom + 24, a.width * 0.2, 16), IsTitleBlue));
    EXPECT_TRUE(AnyPixel(image, QRectF(8, a.top, 18, a.height), IsTitleBlue));
    // No wavelength numbers and no value labels.
    EXPECT_FALSE(AnyPixel(image, QRectF(a.left - 40, a.bottom + 2, a.width + 80, 18), IsWhitish));
    // The strip starts at x = 30, to the right of the vertical title, and ends 2 pixels before the
    // plot, so that neither the title nor the frame is taken for a label.
    EXPECT_FALSE(AnyPixel(image, QRectF(30, 0, a.left - 32, a.bottom + 20), IsWhitish));
    // Grid lines at 400 .. 700 nm only.
    EXPECT_EQ(VerticalGridLines(image, a, {0.06, 0.19, 0.31, 0.44, 0.56}), 4);
    for (const int nm : {400, 500, 600, 700})
        EXPECT_TRUE(AnyPixelOf(image, QRectF(X(nm) - 1, Y(0.3) - 1, 2, 2), GraphConstants::GridColor)) << nm;
    // Seven horizontal lines, odd ones dotted.
    for (int k = 1; k <= 7; ++k) {
        const double y = Y(k / 8.0);
        int columns = 0;
        int withGrid = 0;
        const double step = 1.0 / image.devicePixelRatio(); // one device column
        // Stops at 395 nm, before the vertical line at 400, so that only the horizontal line is
        // counted.
        for (double x = a.left + 5; x < X(395); x += step, ++columns)
            withGrid += AnyPixelOf(image, QRectF(x, y - 1, step, 2), GraphConstants::GridColor) ? 1 : 0;
        // Even lines must be solid, with grid colour in every column. For odd ones the share must
        // lie between one and four fifths, so both a missing and a solid line fail.
        if (k % 2 == 0)
            EXPECT_EQ(withGrid, columns) << k;
        else
            EXPECT_TRUE(withGrid > columns / 5 && withGrid < columns * 4 / 5) << k << ": " << withGrid << "/" << columns;
    }
    // Frame and plot fill.
    EXPECT_TRUE(AnyPixelOf(image, QRectF(a.left - 1, Y(0.45), 2, 1), GraphConstants::FrameColor));
    EXPECT_TRUE(AnyPixelOf(image, QRectF(a.right - 1, Y(0.45), 2, 1), GraphConstants::FrameColor));
    // 450 nm lies between the vertical lines at 400 and 500, and 0.45 between the horizontal ones
    // at 3/8 and 4/8, so this point shows plain fill.
    EXPECT_EQ(PixelAt(image, X(450), Y(0.45)).rgb(), GraphConstants::DarkPlotAreaColor.rgb());
}

TEST_F(SpectrumGraphTest, ColourBarRunsFromVioletToRedUnderTheAxis)
{
    const QPixmap& bar = graph.ColorBar();
    ASSERT_FALSE(bar.isNull());
    EXPECT_EQ(bar.size(), QSize(2976, 32));
    const QImage source = bar.toImage();
    // Maps a wavelength to a column in the middle row of the bar: 450 nm gives 70 / 400 * 2976 =
    // 520.8, so column 520. 780 nm would give 2976, one past the last column, which is why the
    // checks stop at 779.
    const auto column = [&](double nm) { return source.pixelColor(static_cast<int>((nm - 380) / 400 * 2976), 16); };
    EXPECT_GT(column(450).blue(), column(450).green());
    EXPECT_GT(column(530).green(), column(530).red());
    EXPECT_GT(column(620).red(), column(620).green() + 100);
    // The bar fades at both ends: the brightest channel there must be less than a third of that at
    // 550 nm.
    EXPECT_LT(column(381).value(), column(550).value() / 3);
    EXPECT_LT(column(779).value(), column(550).value() / 3);

    const QImage image = Picture();
    const double y = graph.GetPlotArea().bottom + 56;
    // In the picture only the order of the channels is compared, not exact colours, because the
    // bar is drawn there at another size than its source.
    const QColor blue = PixelAt(image, X(460), y);
    const QColor green = PixelAt(image, X(530), y);
    const QColor red = PixelAt(image, X(630), y);
    EXPECT_GT(blue.blue(), blue.red());
    EXPECT_GT(green.green(), green.blue());
    EXPECT_GT(red.red(), red.green());
}

TEST_F(SpectrumGraphTest, DataPictureHasNumbersLabelsCurveAndPeak)
{
    const App::SpectrumGraphData data = GraphPainter::MakeSpectrumGraphData(Measurement(0.01234, 555.7));
    // The axis ends at 0.02, because 0.01234 scaled to 1234 has step 1000 and goes up to 2000.
    // Five labels divide it into quarters, listed from the top down.
    EXPECT_EQ(GraphPainter::TickLabels(data.axisMin, data.axisMax, 5, 0, ColorValueSpectralAbsolute),
              QStringList({"0.0200", "0.0150", "0.0100", "0.0050", "0"}));
    EXPECT_EQ(FormatUtil::FormatWavelengthText(App::ColorValue{400, true}, 2), QStringLiteral("400.00"));
    EXPECT_EQ(FormatUtil::FormatWavelengthText(App::ColorValue{700, true}, 2), QStringLiteral("700.00"));
    graph.SetSpectrum(data);
    const QImage image = Picture();
    const PlotArea a = graph.GetPlotArea();

    for (const int nm : {400, 500, 600, 700})
        EXPECT_TRUE(AnyPixel(image, QRectF(X(nm) - 4, a.bottom + 4, 8, 12), IsWhitish)) << nm;
    // Numbers stand only at the full hundreds, so the space under 450 nm must be empty.
    EXPECT_FALSE(AnyPixel(image, QRectF(X(450) - 10, a.bottom + 2, 20, 16), IsWhitish));
    // Value labels at the top and the bottom edge; the title stays.
    EXPECT_TRUE(AnyPixel(image, QRectF(40, a.top - 8, a.left - 50, 16), IsWhitish));
    EXPECT_TRUE(AnyPixel(image, QRectF(40, a.bottom - 8, a.left - 50, 16), IsWhitish));
    EXPECT_TRUE(AnyPixel(image, QRectF(8, a.top, 18, a.height), IsTitleBlue));
    // The curve: white on black, its top (0.01234 of 0.02) at 555 nm.
    EXPECT_TRUE(AnyPixel(image, QRectF(X(555) - 2, Y(0.617) - 3, 4, 6), IsWhitish));
    // Well above the curve there is nothing white at the same wavelength, so the hit before it
    // comes from the curve and not from a white vertical line.
    EXPECT_FALSE(AnyPixel(image, QRectF(X(555) - 2, Y(0.9) - 3, 4, 6), IsWhitish));
    // A dotted marker at the truncated peak, 555 nm.
    int rows = 0;
    int pink = 0;
    // Samples the height in steps of one hundredth and leaves out both edges, where the frame
    // runs. More than a quarter but not all of the rows must be pink, which only a broken line
    // meets.
    for (double fy = 0.02; fy < 0.98; fy += 0.01, ++rows)
        pink += AnyPixel(image, QRectF(X(555) - 1.5, Y(fy), 3, 1), IsPeakPink) ? 1 : 0;
    EXPECT_GT(pink, rows / 4);
    EXPECT_LT(pink, rows);
    EXPECT_FALSE(AnyPixel(image, QRectF(X(558), a.top, 40, a.height), IsPeakPink));
}

TEST_F(SpectrumGraphTest, NoPeakMarkerOutsideTheRangeOrWhenSwitchedOff)
{
    const PlotArea a = graph.GetPlotArea();
    const QRectF plot(a.left, a.top, a.width, a.height);
    App::SpectrumGraphData data = GraphPainter::MakeSpectrumGraphData(Measurement(0.5, 600));
    // 780.5 shows that the range is checked before the peak is truncated: cut to 780 first, it
    // would count as inside and get a marker. 379.9 lies just below the start.
    for (const double peak : {0.0, 379.9, 780.5}) {
        data.peakWavelength = peak;
        graph.SetSpectrum(data);
        EXPECT_FALSE(AnyPixel(Picture(), plot, IsPeakPink)) << peak;
    }
    // The end of the range belongs to it, so a peak at exactly 780 nm is drawn on the right edge.
    data.peakWavelength = 780;
    graph.SetSpectrum(data);
    EXPECT_TRUE(AnyPixel(Picture(), QRectF(a.right - 3, a.top, 4, a.height), IsPeakPink));
    graph.SetShowPeak(false);
    EXPECT_FALSE(AnyPixel(Picture(), plot, IsPeakPink));
}

// With all values zero the axis has no span, so a position cannot be found by dividing by it. The
// curve must still appear, on the bottom edge.
TEST_F(SpectrumGraphTest, AllZeroSpectrumLiesOnTheBottomEdge)
{
    const App::SpectrumGraphData data = GraphPainter::MakeSpectrumGraphData(Measurement(0.0, 555));
    EXPECT_EQ(data.axisMin, 0.0);
    EXPECT_EQ(data.axisMax, 0.0);
    // For an axis without span the labels are fixed: 1 at the top, 0 at the bottom and empty texts
    // between, so the list still has five entries.
    EXPECT_EQ(GraphPainter::TickLabels(data.axisMin, data.axisMax, 5, 0, ColorValueSpectralAbsolute),
              QStringList({"1", "", "", "", "0"}));
    graph.SetSpectrum(data);
    const QImage image = Picture();
    const PlotArea a = graph.GetPlotArea();
    for (const int nm : {420, 500, 740})
        EXPECT_TRUE(AnyPixel(image, QRectF(X(nm) - 1, a.bottom - 1.5, 2, 3), IsWhitish)) << nm;
    // The area ends 4 pixels above the bottom edge, which leaves out the curve lying there.
    EXPECT_FALSE(AnyPixel(image, QRectF(a.left + 2, a.top + 2, a.width - 4, a.height - 6), IsWhitish));
    // "1" at the top, "0" at the bottom, nothing between.
    EXPECT_TRUE(AnyPixel(image, QRectF(60, a.top - 8, a.left - 64, 16), IsWhitish));
    EXPECT_TRUE(AnyPixel(image, QRectF(60, a.bottom - 8, a.left - 64, 16), IsWhitish));
    EXPECT_FALSE(AnyPixel(image, QRectF(40, a.top + 12, a.left - 44, a.height - 24), IsWhitish));
}

TEST_F(SpectrumGraphTest, SettersRedrawOnlyForANewValue)
{
    const App::SpectrumGraphData data = GraphPainter::MakeSpectrumGraphData(Measurement(0.0002, 500));
    graph.SetSpectrum(data);
    // A pixmap's cache key changes when the graph shows a new pixmap. This reveals a redraw even
    // when the new picture looks exactly like the old one.
    const auto key = [&] { return graph.Pixmap().cacheKey(); };
    qint64 before = key();
    // Both values are already the defaults, so nothing may be drawn.
    graph.SetShowPeak(true);
    graph.SetNumberFormat(App::DisplayNumberFormat::FixedPoint);
    EXPECT_EQ(key(), before);
    // InitNumberFormat only stores the format, without a redraw. That makes FixedPoint a new value
    // again for the SetNumberFormat call below, which therefore must redraw.
    graph.InitNumberFormat(App::DisplayNumberFormat::Exponent);
    EXPECT_EQ(key(), before);
    EXPECT_EQ(graph.NumberFormat(), App::DisplayNumberFormat::Exponent);
    graph.SetNumberFormat(App::DisplayNumberFormat::FixedPoint);
    EXPECT_NE(key(), before);
    before = key();
    graph.SetShowPeak(false);
    EXPECT_NE(key(), before);
    EXPECT_FALSE(graph.ShowPeak());
    before = key();
    // SetSpectrum redraws even for the data it already holds, unlike the two setters above.
    graph.SetSpectrum(data);
    EXPECT_NE(key(), before);
    graph.Clear();
    EXPECT_TRUE(graph.Data().values.empty());
    EXPECT_EQ(graph.Data().axisMax, 0.0);
    EXPECT_FALSE(AnyPixel(Picture(), QRectF(30, 0, graph.GetPlotArea().left - 32, GraphHeight), IsWhitish));
}

TEST_F(SpectrumGraphTest, ExportIsTheScreenPictureOnTheDefaultColours)
{
    graph.SetSpectrum(GraphPainter::MakeSpectrumGraphData(Measurement(0.3, 600)));
    // Gives the screen graph the colours of the white export, so that the two pictures can be
    // compared pixel by pixel.
    graph.SetBackgroundColor(Qt::white);
    const QImage onScreen = Picture();

    const QImage white = graph.RenderToPixmap(Qt::white);
    EXPECT_EQ(white.convertToFormat(QImage::Format_RGB888), onScreen.convertToFormat(QImage::Format_RGB888));
    EXPECT_EQ(white.format(), QImage::Format_ARGB32);
    const QImage black = graph.RenderToPixmap(Qt::black);
    const PlotArea a = graph.GetPlotArea();
    EXPECT_EQ(PixelAt(black, 3, 3).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(PixelAt(black, X(450), Y(0.45)).rgb(), GraphConstants::DarkPlotAreaColor.rgb());
    EXPECT_TRUE(AnyPixel(black, QRectF(40, a.top - 8, a.left - 50, 16), IsWhitish));
    EXPECT_EQ(PixelAt(white, X(450), Y(0.45)).rgb(), QColor(Qt::white).rgb());
    // The labels turn dark on a white background, so they are looked for by low brightness instead
    // of with IsWhitish.
    EXPECT_TRUE(AnyPixel(white, QRectF(40, a.top - 8, a.left - 50, 16), [](QColor c) { return c.value() < 60; }));
    // The graph on screen is left alone.
    EXPECT_EQ(Picture(), onScreen);
    EXPECT_EQ(graph.size(), QSize(GraphWidth, GraphHeight));
}

TEST_F(SpectrumGraphTest, RetranslateRedrawsTheAxisTextsAndTheMenu)
{
    const PlotArea a = graph.GetPlotArea();
    const QRect title(a.left, a.bottom + 20, a.width, 20);
    const QImage english = Picture();
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Japanese));
    // Loading the language does not change a picture that is already drawn; Retranslate draws it
    // again with the new texts.
    graph.Retranslate();
    const QImage japanese = Picture();
    const double d = japanese.devicePixelRatio();
    // QImage::copy works in device pixels, so the logical strip is scaled first: at ratio 2 its 20
    // rows become 40.
    const QRect device(title.topLeft() * d, title.size() * d);
    EXPECT_NE(english.copy(device), japanese.copy(device));
    EXPECT_EQ(graph.ContextMenu()->CopyMenu()->title(), QStringLiteral("クリップボードへ"));
    EXPECT_TRUE(AnyPixel(japanese, QRectF(title), IsTitleBlue));
    // The language belongs to the whole application, so it must be set back for the tests that
    // follow. The return also shows that retranslating leaves nothing behind: the picture equals
    // the first one.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    graph.Retranslate();
    EXPECT_EQ(Picture(), english);
}

TEST_F(SpectrumGraphTest, ContextMenuIsOpenedFromTheGraphsRequest)
{
    // With this policy Qt emits customContextMenuRequested instead of calling the widget's own
    // context menu handler.
    EXPECT_EQ(graph.contextMenuPolicy(), Qt::CustomContextMenu);
    // As a child of the graph, the menu is deleted together with it.
    EXPECT_EQ(graph.ContextMenu()->parent(), &graph);
    QSignalSpy copies(graph.ContextMenu(), &GraphContextMenu::broadcast_UserRequestCopyGraphPixmapToClipboardWithBgColor);
    EXPECT_TRUE(copies.isValid());
}

} // namespace
