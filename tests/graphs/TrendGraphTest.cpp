// The trend graph: the empty picture below three measurements, measurement numbers and grid by
// count, the series, labels and titles of each colour space, data changes without a redraw until
// the ranges are refreshed, export and language change.

#include "GraphTestSupport.h"

#include "app/records/Language.h"
#include "common/UiTexts.h"
#include "graphs/TrendGraph.h"

namespace {

constexpr int GraphWidth = 1000;
constexpr int GraphHeight = 300;

// A measurement whose 16 trend values are given by slot.
App::MeasurementResult Measurement(const std::array<double, 16>& values)
{
    // Every slot is marked valid, and fields other than colorValues keep their defaults, so a test
    // depends on nothing but the sixteen numbers.
    App::MeasurementResult result;
    for (std::size_t i = 0; i < values.size(); ++i)
        result.colorValues[i] = {values[i], true};
    return result;
}

// X, Y, Z, Lv, Lv[fL], x, y, u', v', Tcp, duv, λd, Pe, L*, a*, b*: every series near the top of its
// axis, so that the lower plot shows only the grid.
App::MeasurementResult Typical(double scale = 1.0)
{
    // Only the five tristimulus and luminance values take the scale; the other eleven stay fixed,
    // so their curves are flat across a filled graph.
    return Measurement({95 * scale, 100 * scale, 75 * scale, 50 * scale, 14.6 * scale, 0.45, 0.41, 0.25, 0.52,
                        2900, 0.015, 585, 90, 95, 55, 56});
}

// A difference of up to 23 per channel passes, so pen pixels slightly blended with the background
// still count: for red 0xFF, 232 to 255 is accepted.
bool IsColour(QColor c, const QColor& expected)
{
    return std::abs(c.red() - expected.red()) < 24 && std::abs(c.green() - expected.green()) < 24
           && std::abs(c.blue() - expected.blue()) < 24;
}

// The tests put data in with Fill, take a snapshot with Picture and look for colours in regions
// around the plot. The regions are worked out from GetPlotArea at the call and are in logical
// pixels; code that cuts a QImage directly has to multiply by the device pixel ratio first.
class TrendGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        graph.resize(GraphWidth, GraphHeight);
        graph.show();
    }
    // Appends to what is already there, so a test that runs through several counts must call Clear
    // first. The scale grows by 0.01 per measurement: Fill(4) stores Lv as 50, 50.5, 51 and 51.5.
    // The closing RefreshRanges is what brings the new values into the picture.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            graph.AddValue(Typical(1.0 + 0.01 * i));
        graph.RefreshRanges();
    }
    QImage Picture() const { return graph.Pixmap().toImage(); }
    // Two pixels are left out on all four sides so that whatever lies on the edge of the plot area
    // is not taken for a curve.
    QRectF Plot() const
    {
        const PlotArea& a = graph.GetPlotArea();
        return {a.left + 2.0, a.top + 2.0, a.width - 4.0, a.height - 4.0};
    }
    // Begins at x = 30, right of the strip searched for the axis title, and stops 2 pixels short
    // of the plot area: with its left edge at 105 this covers x 30 to 103.
    QRectF LeftLabels() const { return {30, 0, graph.GetPlotArea().left - 32.0, GraphHeight - 40.0}; }
    QRectF RightLabels() const
    {
        return {graph.GetPlotArea().right + 2.0, 20, 80, GraphHeight - 60.0};
    }
    // Reaches 20 pixels past both ends of the plot area, because a number set at the first or last
    // measurement can stick out sideways.
    QRectF Numbers() const
    {
        const PlotArea& a = graph.GetPlotArea();
        return {a.left - 20.0, a.bottom + 2.0, a.width + 40.0, 16};
    }
    QRectF Legend() const { return {0, 0, static_cast<double>(GraphWidth), graph.GetPlotArea().top - 2.0}; }
    // Takes a fresh snapshot on each call, so the answer follows a setter called just before; an
    // image saved earlier would not.
    bool AnyIn(const QRectF& r, const QColor& c) const
    {
        return AnyPixel(Picture(), r, [&](QColor p) { return IsColour(p, c); });
    }

    // Built anew for each test, with no measurements and Lv,x,y as the colour space; several tests
    // count on that start.
    App::TrendGraph graph{nullptr};
};

TEST_F(TrendGraphTest, PlotAreaAndEmptyPictureBelowThreeMeasurements)
{
    EXPECT_EQ(graph.GetPlotArea(), PlotArea(105, 30, GraphWidth - 123, GraphHeight - 50));
    // A non-null answer means that Qt's meta-object system accepts this name for the graph, as
    // QObject::inherits would.
    EXPECT_NE(graph.qt_metacast("BitmapGenerator"), nullptr);
    for (int count = 0; count < 3; ++count) {
        graph.Clear();
        Fill(count);
        EXPECT_EQ(graph.Count(), count);
        const QImage image = Picture();
        EXPECT_EQ(VerticalGridLines(image, graph.GetPlotArea()), 1) << count;
        // The count of one line does not say where it is; this finds the exact grid colour in a
        // strip 2 pixels wide at half the width.
        EXPECT_TRUE(AnyPixel(image, QRectF(graph.GetPlotArea().left + graph.GetPlotArea().width * 0.5 - 1, 100, 2, 10),
                             [](QColor c) { return c.rgb() == GraphConstants::GridColor.rgb(); }));
        EXPECT_FALSE(AnyPixel(image, Numbers(), IsWhitish)) << count;
        EXPECT_FALSE(AnyPixel(image, LeftLabels(), IsWhitish)) << count;
        EXPECT_FALSE(AnyPixel(image, RightLabels(), IsWhitish)) << count;
        EXPECT_FALSE(AnyPixel(image, Plot(), IsWhitish)) << count;
        // Axis titles and legend come from the colour space and not from the data, so they are
        // expected even with no measurement at all.
        EXPECT_TRUE(AnyPixel(image, QRectF(0, 0, 30, GraphHeight), IsTitleBlue)) << count;
        EXPECT_TRUE(AnyPixel(image, QRectF(GraphWidth - 40, 0, 40, GraphHeight), IsTitleBlue)) << count;
        EXPECT_TRUE(AnyIn(Legend(), QColor(0xFF, 0x44, 0xE6))) << count;
    }
}

TEST_F(TrendGraphTest, MeasurementNumbersAndGridByCount)
{
    const PlotArea& a = graph.GetPlotArea();
    // Looks in a window 8 pixels wide around the fraction fx of the plot width. The last number is
    // sought at 0.995 and not at 1.0 because it ends at the right edge instead of being centred on
    // it.
    const auto numberAt = [&](const QImage& image, double fx) {
        return AnyPixel(image, QRectF(a.left + a.width * fx - 4, a.bottom + 4, 8, 12), IsWhitish);
    };
    // Lines are the inner vertical ones. Three measurements have one between them, at the second,
    // which is also numbered. Eleven leave ten gaps and so nine inner lines, but only the first
    // and last carry numbers. At 25 the lines thin out to three.
    const struct {
        int count;
        int lines;
        std::vector<double> numbered;
        std::vector<double> blank;
    } cases[] = {
        {3, 1, {0.0, 0.5, 0.995}, {0.25, 0.75}},
        {11, 9, {0.0, 0.995}, {0.1, 0.2, 0.5, 0.8, 0.9}},
        {25, 3, {0.0, 0.995}, {0.25, 0.5, 0.75}},
    };
    for (const auto& c : cases) {
        graph.Clear();
        Fill(c.count);
        const QImage image = Picture();
        EXPECT_EQ(VerticalGridLines(image, a, {0.05, 0.15, 0.35, 0.6}), c.lines) << c.count;
        for (double fx : c.numbered)
            EXPECT_TRUE(numberAt(image, fx)) << c.count << " at " << fx;
        for (double fx : c.blank)
            EXPECT_FALSE(numberAt(image, fx)) << c.count << " at " << fx;
        // The last number ends at the right edge.
        EXPECT_FALSE(AnyPixel(image, QRectF(a.right + 1, a.bottom + 2, 7, 16), IsWhitish)) << c.count;
    }
}

TEST_F(TrendGraphTest, PensLabelsAndTitlesPerColourSpace)
{
    // Three measurements are the least that give curves, so five are enough for the pens to show.
    Fill(5);
    // Lv,x,y: Lv in the contrast colour, x magenta, y green; labels on both sides.
    EXPECT_TRUE(AnyPixel(Picture(), Plot(), IsWhitish));
    EXPECT_TRUE(AnyIn(Plot(), QColor(0xFF, 0x44, 0xE6)));
    EXPECT_TRUE(AnyIn(Plot(), QColor(0x2C, 0xF8, 0x54)));
    EXPECT_TRUE(AnyPixel(Picture(), LeftLabels(), IsWhitish));
    EXPECT_TRUE(AnyPixel(Picture(), RightLabels(), IsWhitish));

    // The setter redraws by itself; no RefreshRanges is needed after a change of colour space.
    graph.SetColorSpace(App::ColorSpace::XYZ);
    const QImage xyz = Picture();
    for (const QColor& c : {QColor(0xFF, 0x48, 0x79), QColor(0x00, 0xDB, 0x49), QColor(0x00, 0xAF, 0xEF)})
        EXPECT_TRUE(AnyIn(Plot(), c)) << c.name().toStdString();
    // No XYZ series uses the contrast colour, so a whitish pixel here would be a leftover Lv
    // curve. The three series share the left axis, which is why labels and title on the right must
    // be gone.
    EXPECT_FALSE(AnyPixel(xyz, Plot(), IsWhitish));
    EXPECT_TRUE(AnyPixel(xyz, LeftLabels(), IsWhitish));
    EXPECT_FALSE(AnyPixel(xyz, RightLabels(), IsWhitish));
    EXPECT_FALSE(AnyPixel(xyz, QRectF(GraphWidth - 40, 0, 40, GraphHeight), IsTitleBlue));
    EXPECT_TRUE(AnyPixel(xyz, QRectF(0, 0, 30, GraphHeight), IsTitleBlue));

    for (const auto space : {App::ColorSpace::LvUv, App::ColorSpace::TcpDuv, App::ColorSpace::DominantWavelengthPurity,
                             App::ColorSpace::Lab}) {
        graph.SetColorSpace(space);
        const QImage image = Picture();
        EXPECT_TRUE(AnyIn(Plot(), QColor(0xFF, 0x44, 0xE6))) << static_cast<int>(space);
        EXPECT_TRUE(AnyIn(Plot(), QColor(0x2C, 0xF8, 0x54))) << static_cast<int>(space);
        EXPECT_TRUE(AnyPixel(image, LeftLabels(), IsWhitish)) << static_cast<int>(space);
        EXPECT_TRUE(AnyPixel(image, RightLabels(), IsWhitish)) << static_cast<int>(space);
        EXPECT_TRUE(AnyPixel(image, QRectF(GraphWidth - 40, 0, 40, GraphHeight), IsTitleBlue));
    }
}

TEST_F(TrendGraphTest, ForeignUnitsTakeLvFromTheSecondSlot)
{
    // Lv 50 cd/m² on 0 .. 60, 14.6 fL on 0 .. 20: the line lies at 0.83 or 0.73 of the height.
    Fill(4);
    const PlotArea& a = graph.GetPlotArea();
    // The factor 1.015 used below is the mean of the scales 1.00 to 1.03. For cd/m² it gives 50.75
    // / 60 = 0.846 of the height, for fL 14.819 / 20 = 0.741, far enough apart for a window 4
    // pixels high to tell them apart.
    const auto lvAt = [&](double f) {
        return AnyPixel(Picture(), QRectF(a.left + a.width * 0.3, a.bottom - a.height * f - 2, 10, 4), IsWhitish);
    };
    EXPECT_TRUE(lvAt(50.0 * 1.015 / 60));
    EXPECT_FALSE(lvAt(14.6 * 1.015 / 20));
    const QImage si = Picture();
    // The first argument false selects fL, the second asks for a redraw. Both the curve and its
    // axis range change without RefreshRanges.
    graph.SetLuminanceUnitFlag(false, true);
    EXPECT_FALSE(lvAt(50.0 * 1.015 / 60));
    EXPECT_TRUE(lvAt(14.6 * 1.015 / 20));
    // The pixel comparison below only proves that the title changed; this checks its wording.
    EXPECT_EQ(GraphPainter::AxisTitle(true, 1, 0, false, false), QStringLiteral("Lv[fL]"));
    const QRectF title(0, 0, 30, GraphHeight);
    const double d = si.devicePixelRatio();
    // QImage::copy counts device pixels: at a ratio of 2 the 30 x 300 title strip is 60 x 600.
    const QRect device(0, 0, static_cast<int>(30 * d), static_cast<int>(GraphHeight * d));
    EXPECT_NE(si.copy(device), Picture().copy(device));
    EXPECT_TRUE(AnyPixel(Picture(), title, IsTitleBlue));
}

TEST_F(TrendGraphTest, UnknownColourSpaceDrawsOnlyTheFrame)
{
    Fill(6);
    // The known colour spaces are 0 to 5, so 7 matches none. With six measurements stored, curves
    // would appear if any series were chosen.
    graph.SetColorSpace(static_cast<App::ColorSpace>(7));
    const QImage image = Picture();
    const QColor plot = GraphConstants::DarkPlotAreaColor;
    // Compares exactly, without tolerance: even a faint blended pixel of a curve would differ from
    // both the background and the grid colour.
    EXPECT_FALSE(AnyPixel(image, Plot(), [&](QColor c) {
        return c.rgb() != plot.rgb() && c.rgb() != GraphConstants::GridColor.rgb();
    }));
    EXPECT_FALSE(AnyPixel(image, LeftLabels(), IsWhitish));
    EXPECT_FALSE(AnyPixel(image, RightLabels(), IsWhitish));
    EXPECT_FALSE(AnyPixel(image, Legend(), [](QColor c) { return c.value() > 40; }));
    EXPECT_FALSE(AnyPixel(image, QRectF(0, 0, 30, GraphHeight), IsTitleBlue));
    EXPECT_FALSE(AnyPixel(image, QRectF(GraphWidth - 40, 0, 40, GraphHeight), IsTitleBlue));
    // The numbers stay.
    EXPECT_TRUE(AnyPixel(image, Numbers(), IsWhitish));
}

TEST_F(TrendGraphTest, DataChangesShowOnlyAfterRefreshRanges)
{
    Fill(4);
    // The cache key identifies a pixmap's contents, so an equal key means that nothing was redrawn
    // and a different one that it was.
    const qint64 before = graph.Pixmap().cacheKey();
    graph.AddValue(Typical(3.0));
    graph.RemoveValueAt(0);
    EXPECT_EQ(graph.Count(), 4);
    EXPECT_EQ(graph.Pixmap().cacheKey(), before);
    // The stored data changes at once: slot 3 is Lv, and 50 * 3.0 = 150. Its axis follows only
    // with the refresh, which rounds the maximum up to 200.
    EXPECT_EQ(graph.Data().series[3].values.back(), 150.0);
    graph.RefreshRanges();
    EXPECT_NE(graph.Pixmap().cacheKey(), before);
    EXPECT_EQ(graph.Data().series[3].axisMax, 200.0);

    // An index that is not an entry's changes nothing.
    for (const int index : {-1, 4, 100}) {
        // With four entries the valid indexes are 0 to 3, so 4 is the first one past the end.
        graph.RemoveValueAt(index);
        EXPECT_EQ(graph.Count(), 4) << index;
        for (const auto& s : graph.Data().series)
            EXPECT_EQ(s.values.size(), 4u) << index;
    }
    // Negative values are stored as 0; the settings' setters redraw only for new values.
    graph.AddValue(Measurement({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -0.01, -500, -1, -1, -20, -30}));
    // This holds for duv, a* and b* too, although negative values are normal for them.
    for (const auto& s : graph.Data().series)
        EXPECT_EQ(s.values.back(), 0.0);
    graph.RefreshRanges();
    const qint64 settled = graph.Pixmap().cacheKey();
    // These five calls ask for a redraw but pass the value already in force. The four after them
    // pass new values but do not ask for a redraw: the Init methods never do, and the others get
    // false.
    graph.SetColorSpace(App::ColorSpace::LvXy);
    graph.SetCmf(App::CmfStandard::Cie1931_2, true);
    graph.SetIlluminanceMode(false, true);
    graph.SetLuminanceUnitFlag(true, true);
    graph.SetNumberFormat(App::DisplayNumberFormat::FixedPoint, true);
    graph.InitColorSpace(App::ColorSpace::Lab);
    graph.InitNumberFormat(App::DisplayNumberFormat::Exponent);
    graph.SetCmf(App::CmfStandard::Cie1964_10, false);
    graph.SetIlluminanceMode(true, false);
    EXPECT_EQ(graph.Pixmap().cacheKey(), settled);
    // The same call did nothing above; now InitNumberFormat has stored Exponent, so FixedPoint is
    // a new value and the picture is redrawn.
    graph.SetNumberFormat(App::DisplayNumberFormat::FixedPoint, true);
    EXPECT_NE(graph.Pixmap().cacheKey(), settled);
    graph.Clear();
    EXPECT_EQ(graph.Count(), 0);
    for (const auto& s : graph.Data().series) {
        EXPECT_TRUE(s.values.empty());
        EXPECT_TRUE(s.sortedValues.empty());
        EXPECT_EQ(s.axisMax, 0.0);
    }
    // Clear empties the values but keeps what a series stands for. Slot and kind are different
    // numberings: slot 13 has kind 12.
    EXPECT_EQ(graph.Data().series[13].kind, 12);
}

TEST_F(TrendGraphTest, CloneExportsTheSamePicture)
{
    Fill(12);
    // Colour space and unit are moved off their defaults so that an export that failed to take
    // over the settings would look different.
    graph.SetColorSpace(App::ColorSpace::Lab);
    graph.SetLuminanceUnitFlag(false, true);
    const QImage onScreen = Picture();
    // An invalid colour keeps the screen's own background. Both images are brought to RGB888
    // because images of different formats do not compare equal.
    EXPECT_EQ(graph.RenderToPixmap(QColor()).convertToFormat(QImage::Format_RGB888),
              onScreen.convertToFormat(QImage::Format_RGB888));
    const QImage white = graph.RenderToPixmap(Qt::white);
    EXPECT_EQ(PixelAt(white, 3, GraphHeight - 3).rgb(), QColor(Qt::white).rgb());
    EXPECT_TRUE(AnyPixel(white, LeftLabels(), [](QColor c) { return c.value() < 60; }));
    // Exporting on white must leave the graph on screen as it was.
    EXPECT_EQ(Picture(), onScreen);
}

TEST_F(TrendGraphTest, RetranslateRedrawsInTheNewLanguage)
{
    Fill(3);
    const qint64 before = graph.Pixmap().cacheKey();
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Japanese));
    graph.Retranslate();
    EXPECT_NE(graph.Pixmap().cacheKey(), before);
    EXPECT_EQ(graph.ContextMenu()->SaveMenu()->title(), GRAPH_MENU_ITEM_SAVE_TO_FILE);
    // Without this, the check above would also pass if the text had stayed English.
    EXPECT_NE(GRAPH_MENU_ITEM_SAVE_TO_FILE, QStringLiteral("To File"));
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Chinese));
    graph.Clear();
    const QImage chinese = Picture();
    // The language belongs to the application and not to the graph, so loading English here also
    // restores it for tests that run later in the same process.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    graph.Retranslate();
    const PlotArea& a = graph.GetPlotArea();
    const double d = chinese.devicePixelRatio();
    // The strip starts 18 pixels below the plot area, just under the band of measurement numbers,
    // so the comparison rests on the title alone.
    const QRect title(static_cast<int>((a.left + a.width / 2 - 40) * d), static_cast<int>((a.bottom + 18) * d),
                      static_cast<int>(80 * d), static_cast<int>(18 * d));
    EXPECT_NE(chinese.copy(title), Picture().copy(title));
}

} // namespace
