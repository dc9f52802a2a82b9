/*
 * Collects measurements and plots the series that belong to the chosen colour space as trend
 * lines. Adding or removing values does not repaint; RefreshRanges has to follow, to recompute the
 * axis ranges and request the redraw. With too few entries Redraw shows just a frame with titles
 * and legend, otherwise DrawDataPicture lays lines, labels, titles and legend over a numbered
 * frame. PlotOf decides which slots, scaling and labels a colour space gets, and the same colour
 * space number selects pens, titles and legend.
 */
#include "graphs/TrendGraph.h"

#include "common/FormatUtil.h"
#include "graphs/GraphConstants.h"

#include <QPainter>
#include <QResizeEvent>

#include <vector>

namespace App {

namespace {

constexpr int TrendValueLabelCount = 3;

// Slots of GraphData::series.
enum Slot : int {
    // These numbers index trendData.series directly and must agree with the order in which
    // GraphData fills it; a mismatch would plot a different quantity without any error.
    SlotX = 0,
    SlotY = 1,
    SlotZ = 2,
    SlotLv = 3,
    SlotLvOtherUnit = 4,
    SlotSmallX = 5,
    SlotSmallY = 6,
    SlotUPrime = 7,
    SlotVPrime = 8,
    SlotTcp = 9,
    SlotDuv = 10,
    SlotDominantWavelength = 11,
    SlotPurity = 12,
    SlotLStar = 13,
    SlotAStar = 14,
    SlotBStar = 15,
};

// One series of the picture: drawn from zero up to its maximum, or from its minimum over its span.
struct SeriesPlot {
    int slot;
    bool fromZero;
};

// The labels of one axis: from zero or from the slot's minimum, up to its maximum, in the kind's format.
struct AxisLabels {
    // Only the right axis may stay at -1: DrawDataPicture tests that one before using it, but
    // indexes the series with the left slot unchecked.
    int slot = -1; // none
    bool fromZero = true;
    int kind = 0;
};

// What a colour space draws; pens go to the series in order.
struct ColorSpacePlot {
    std::vector<SeriesPlot> series;
    AxisLabels left;
    AxisLabels right;
    bool titlesFollowSettings = false; // else the titles of CIE 1931, no illuminance, SI units
};

ColorSpacePlot PlotOf(int colorSpace, bool siUnits)
{
    // The two luminance units have a slot each, so changing the unit just selects the other slot
    // and needs no conversion here.
    const int lv = siUnits ? SlotLv : SlotLvOtherUnit;
    switch (colorSpace) {
    case 0:
        // The empty right axis keeps slot -1, so no right tick labels are drawn; DrawDataPicture
        // skips the right title for this space too.
        return {{{SlotX, true}, {SlotY, true}, {SlotZ, true}}, {SlotX, true, ColorValueX}, {}, false};
    case 2:
        return {{{lv, true}, {SlotUPrime, true}, {SlotVPrime, true}},
                {lv, true, ColorValueLuminance},
                {SlotUPrime, true, ColorValueUPrime},
                true};
    case 3:
        // Duv can be negative, and values below an axis that starts at zero would be clamped to
        // its edge, so both the line and its labels start from the slot's minimum.
        return {{{SlotTcp, true}, {SlotDuv, false}}, {SlotTcp, true, ColorValueTcp}, {SlotDuv, false, ColorValueDuv}, false};
    case 4:
        // Dominant wavelengths are hundreds of nanometres; measured from zero, their changes would
        // shrink to a nearly flat line, so this axis starts at the minimum.
        return {{{SlotDominantWavelength, false}, {SlotPurity, true}},
                {SlotDominantWavelength, false, ColorValueDominantWavelength},
                {SlotPurity, true, ColorValuePurity},
                false};
    case 5:
        return {{{SlotLStar, false}, {SlotAStar, false}, {SlotBStar, false}},
                {SlotLStar, false, ColorValueLStar},
                {SlotAStar, false, ColorValueAStar},
                false};
    default: // 1, and any other value
        return {{{lv, true}, {SlotSmallX, true}, {SlotSmallY, true}},
                {lv, true, ColorValueLuminance},
                {SlotSmallX, true, ColorValueSmallX},
                true};
    }
}

} // namespace

TrendGraph::TrendGraph(QWidget* parent) : BaseLineGraph(parent), contextMenu(this)
{
    trendData.Clear();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, &contextMenu, &GraphContextMenu::showGraphContextMenu);
}

void TrendGraph::AddValue(const MeasurementResult& result)
{
    trendData.AddResult(result);
    // entryCount is maintained by this class alongside the series, and Redraw relies on it to
    // choose between the empty frame and the data picture.
    ++trendData.entryCount;
}

void TrendGraph::RemoveValueAt(int index)
{
    // Counted down only when RemoveAt reports success, so an index it rejects leaves the count as
    // it was.
    if (trendData.RemoveAt(index))
        --trendData.entryCount;
}

void TrendGraph::RemoveFirstValues(int count)
{
    // Subtracts the number RemoveFirst returns, not the one asked for, so the count stays right
    // when the two differ.
    trendData.entryCount -= trendData.RemoveFirst(count);
}

void TrendGraph::RefreshRanges()
{
    // Must come before the redraw, because the lines and tick labels read axisMin, axisMax and
    // axisSpan. Keeping it out of AddValue and the removals lets a batch of changes pay for it
    // once.
    trendData.ComputeRanges();
    RedrawWhenShown();
}

void TrendGraph::Clear()
{
    trendData.Clear();
    Redraw();
}

void TrendGraph::InitColorSpace(const ColorSpace& space)
{
    colorSpace = static_cast<int>(space);
}

void TrendGraph::SetColorSpace(const ColorSpace& space)
{
    if (static_cast<int>(space) == colorSpace)
        return;
    colorSpace = static_cast<int>(space);
    Redraw();
}

void TrendGraph::SetCmf(const CmfStandard& standard, bool redraw)
{
    // An unchanged value returns before the redraw flag is looked at, so passing true does not
    // force a repaint. With false the picture stays out of date until something else redraws it,
    // which lets several settings change for a single repaint.
    if (static_cast<int>(standard) == cmf)
        return;
    cmf = static_cast<int>(standard);
    if (redraw)
        Redraw();
}

void TrendGraph::SetIlluminanceMode(bool on, bool redraw)
{
    if (on == illuminanceMode)
        return;
    illuminanceMode = on;
    if (redraw)
        Redraw();
}

void TrendGraph::SetLuminanceUnitFlag(bool si, bool redraw)
{
    if (si == siUnits)
        return;
    siUnits = si;
    if (redraw)
        Redraw();
}

void TrendGraph::InitNumberFormat(const DisplayNumberFormat& format)
{
    numberFormat = format;
}

void TrendGraph::SetNumberFormat(const DisplayNumberFormat& format, bool redraw)
{
    if (format == numberFormat)
        return;
    numberFormat = format;
    if (redraw)
        Redraw();
}

void TrendGraph::Retranslate()
{
    contextMenu.Retranslate();
    Redraw();
}

GraphContextMenu* TrendGraph::ContextMenu()
{
    return &contextMenu;
}

void TrendGraph::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    // Like the spectrum's plot area, this has to be current before the base class handles the
    // event.
    plotArea = PlotArea(marginLeft, marginTop, size.width() - marginRight,
                        size.height() - marginBottom - GraphConstants::PlotBottomReserve);
    BaseLineGraph::resizeEvent(event);
}

void TrendGraph::Redraw()
{
    if (width() <= 0 || height() <= 0)
        return;
    GraphPainter::TrendFrame frame = TrendFrameOf(width(), height());
    if (trendData.entryCount < minimumCount) {
        // The frame draws titles and legend itself here, because DrawDataPicture, which otherwise
        // adds them, is not run for this picture.
        frame.withTitlesAndLegend = true;
        frame.colorSpace = colorSpace;
        frame.cmf = cmf;
        frame.illuminance = illuminanceMode;
        frame.siUnits = siUnits;
        ShowPixmap(GraphPainter::DrawTrendFrame(frame));
        return;
    }
    frame.count = trendData.entryCount;
    frame.withNumbers = true;
    QPixmap picture = GraphPainter::DrawTrendFrame(frame);
    DrawDataPicture(picture);
    ShowPixmap(picture);
}

void TrendGraph::DrawDataPicture(QPixmap& picture) const
{
    const PlotArea& area = plotArea;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const std::vector<QPen> pens = GraphPainter::SeriesPens(colorSpace, backgroundColor);
    const QColor textColour = GraphPainter::TextColor(backgroundColor);
    const ColorSpacePlot plot = PlotOf(colorSpace, siUnits);
    const auto labelsOf = [&](const AxisLabels& axis) {
        const GraphSeries& s = trendData.series[static_cast<std::size_t>(axis.slot)];
        return GraphPainter::TickLabels(axis.fromZero ? 0.0 : s.axisMin, s.axisMax, TrendValueLabelCount,
                                        static_cast<int>(numberFormat), axis.kind);
    };

    // Pens are matched to series by position. If there are fewer pens than series, lines, tick
    // labels and titles are all left out, and only the legend call below still runs.
    if (pens.size() >= plot.series.size()) {
        for (std::size_t i = 0; i < plot.series.size(); ++i) {
            const GraphSeries& s = trendData.series[static_cast<std::size_t>(plot.series[i].slot)];
            // Each line is scaled by the range in its own slot, so quantities of very different
            // size, such as luminance and chromaticity, can share one plot area.
            if (plot.series[i].fromZero)
                GraphPainter::DrawSeriesFromZero(painter, pens[i], area, s.values, s.axisMax);
            else
                GraphPainter::DrawSeries(painter, pens[i], area, s.values, s.axisMin, s.axisSpan);
        }
        GraphPainter::DrawLeftTickLabels(painter, labelsOf(plot.left), area, textColour);
        if (plot.right.slot >= 0)
            GraphPainter::DrawRightTickLabels(painter, labelsOf(plot.right), area, textColour);

        // For spaces with fixed titles these three lines yield 0, false and true. The SI condition
        // is written the other way round from the illuminance one because its fixed value is true.
        const int titleCmf = plot.titlesFollowSettings ? cmf : 0;
        const bool titleIlluminance = plot.titlesFollowSettings && illuminanceMode;
        const bool titleSi = !plot.titlesFollowSettings || siUnits;
        GraphPainter::DrawLeftAxisTitle(
            painter, area, GraphPainter::AxisTitle(true, colorSpace, titleCmf, titleIlluminance, titleSi),
            GraphConstants::AxisTitleColor);
        // Space 0 has no right axis in PlotOf; the two places must be changed together.
        if (colorSpace != 0)
            GraphPainter::DrawRightAxisTitle(
                painter, area, GraphPainter::AxisTitle(false, colorSpace, titleCmf, titleIlluminance, titleSi),
                width(), GraphConstants::AxisTitleColor);
    }
    // The legend is given the live cmf and illuminance settings, even for spaces whose axis titles
    // ignore them.
    GraphPainter::DrawLegend(painter, GraphPainter::LegendLabels(colorSpace, cmf, illuminanceMode), area, pens,
                             textColour);
    painter.end();
}

std::shared_ptr<BitmapGenerator> TrendGraph::Clone()
{
    // The parentless twin belongs to the shared pointer alone. A display setting added to this
    // class must be copied here as well, or the twin will draw with its default.
    auto twin = std::make_shared<TrendGraph>(nullptr);
    twin->trendData = trendData;
    twin->colorSpace = colorSpace;
    twin->cmf = cmf;
    twin->illuminanceMode = illuminanceMode;
    twin->siUnits = siUnits;
    twin->numberFormat = numberFormat;
    twin->CopyLineGraphState(*this);
    twin->ResizeScaled(GraphSize(), 1.0f, 1.0f);
    return twin;
}

void TrendGraph::SetBackgroundColor(const QColor& color)
{
    SetLineGraphBackground(color);
}

QSize TrendGraph::GraphSize()
{
    return size();
}

float TrendGraph::ScaleX()
{
    // Constant 1, the same factor that Clone hands to ResizeScaled for a twin of equal size.
    return 1.0f;
}

float TrendGraph::ScaleY()
{
    return 1.0f;
}

void TrendGraph::ResizeScaled(QSize size, float sx, float sy)
{
    ResizeLineGraph(size, sx, sy);
}

QImage TrendGraph::RenderToImage()
{
    return RenderLineGraphImage();
}

} // namespace App
