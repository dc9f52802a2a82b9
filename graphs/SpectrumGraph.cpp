/*
 * Draws one measurement's spectrum as a widget picture, with a right-click menu attached. Redraw
 * builds that picture in two passes: SpectrumFrame paints the background, grid, wavelength axis
 * and colour bar, then DrawDataPicture lays the curve, value labels and peak marker over it.
 * Without values only the frame is shown, over a default wavelength range. Both passes place
 * things through the plot area that resizeEvent computes, so the widget needs its size before a
 * picture can come out right.
 */
#include "graphs/SpectrumGraph.h"

#include "common/FormatUtil.h"
#include "common/UiTexts.h"
#include "graphs/GraphConstants.h"

#include <QPainter>
#include <QRect>
#include <QResizeEvent>

namespace App {

namespace {

constexpr int FontPixelSize = 14;
// The offsets count down from the plot's bottom edge: wavelength numbers at 16, the title at 37,
// the colour bar from 48 to 64. The 64 equals marginBottom, so the bar ends exactly
// PlotBottomReserve above the widget's lower edge.
constexpr int WavelengthTitleOffset = 37;
constexpr int WavelengthNumberOffset = 16;
constexpr int ColorBarOffset = 48;
constexpr int ColorBarHeight = 16;
constexpr int HorizontalGridLines = 7;
constexpr int ValueLabelCount = 5;
constexpr int WavelengthFormatCode = 2;
constexpr int SpectrumColorSpace = 9;

// The fraction of the axis start .. end at the wavelength; 0 on an axis without extent.
double AxisFraction(double wavelength, int start, int end)
{
    // The wavelength is a double, so this is no integer division: 480 on an axis of 380 .. 780
    // gives 0.25.
    return start == end ? 0.0 : (wavelength - start) / (end - start);
}

QString ValueTitle()
{
    return GraphPainter::AxisTitle(true, SpectrumColorSpace, 0, false, true);
}

} // namespace

SpectrumGraph::SpectrumGraph(QWidget* parent) : BaseLineGraph(parent), contextMenu(this)
{
    colorBar = QPixmap(colorBarPath);
    showPeak = true;
    // With this policy Qt emits customContextMenuRequested on a right click; under the default
    // policy the connection below would not fire.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, &contextMenu, &GraphContextMenu::showGraphContextMenu);
}

void SpectrumGraph::SetSpectrum(const SpectrumGraphData& spectrum)
{
    data = spectrum;
    RedrawWhenShown();
}

void SpectrumGraph::Clear()
{
    data = SpectrumGraphData{};
    Redraw();
}

// Stores the format without redrawing, unlike SetNumberFormat; a picture already on screen keeps
// its labels until the next redraw.
void SpectrumGraph::InitNumberFormat(const DisplayNumberFormat& format)
{
    numberFormat = format;
}

void SpectrumGraph::SetNumberFormat(const DisplayNumberFormat& format)
{
    if (format == numberFormat)
        return;
    numberFormat = format;
    Redraw();
}

void SpectrumGraph::SetShowPeak(bool show)
{
    if (show == showPeak)
        return;
    showPeak = show;
    Redraw();
}

void SpectrumGraph::Retranslate()
{
    contextMenu.Retranslate();
    Redraw();
}

GraphContextMenu* SpectrumGraph::ContextMenu()
{
    return &contextMenu;
}

void SpectrumGraph::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    // Set before the base class handler runs, so that anything drawn from there on uses the new
    // area. A widget 800 wide and 600 high gets a plot from 104 to 760 across, and from 16 to 536
    // less PlotBottomReserve down.
    plotArea = PlotArea(marginLeft, marginTop, size.width() - marginRight,
                        size.height() - marginBottom - GraphConstants::PlotBottomReserve);
    BaseLineGraph::resizeEvent(event);
}

void SpectrumGraph::Redraw()
{
    if (width() <= 0 || height() <= 0)
        return;
    if (data.values.empty()) {
        ShowPixmap(SpectrumFrame(emptyStartWavelength, emptyEndWavelength, false, true));
        return;
    }
    // Truncated once here, so that the grid and the peak marker are placed on the same
    // whole-number axis.
    const int start = static_cast<int>(data.startWavelength);
    const int end = static_cast<int>(data.endWavelength);
    QPixmap picture = SpectrumFrame(start, end, true, false);
    DrawDataPicture(picture, start, end);
    ShowPixmap(picture);
}

QPixmap SpectrumGraph::SpectrumFrame(int start, int end, bool withWavelengthNumbers, bool withValueTitle) const
{
    const PlotArea& area = plotArea;
    QImage image = GraphPainter::NewGraphImage(width(), height(), backgroundColor);
    QPainter painter(&image);
    const QFont font = GraphPainter::GraphFont(FontPixelSize);
    painter.setFont(font);
    painter.fillRect(QRect(area.left, area.top, area.width, area.height), QBrush(plotAreaColor, Qt::SolidPattern));

    GraphPainter::DrawTextAtFraction(painter, font, MAIN_LBL_WITH_UNIT_FORMAT.arg(MAIN_SPECTRUM_LBL_WAVELENGTH, MAIN_LBL_COMMON_UNIT_NM),
                                     area, 0.5, area.bottom + WavelengthTitleOffset, GraphConstants::AxisTitleColor);
    painter.drawPixmap(QRect(area.left, area.bottom + ColorBarOffset, area.width, ColorBarHeight), colorBar);

    const QPen gridPen(QBrush(GraphConstants::GridColor), 1.0, Qt::SolidLine);
    const QColor textColour = GraphPainter::TextColor(backgroundColor);
    // Ticks sit on multiples of the step, not at the axis start: 380 .. 780 with step 100 gives
    // 400, 500, 600 and 700, at fractions 0.05, 0.3, 0.55 and 0.8.
    for (const int tick : GraphPainter::TickValues(start, end, tickStep)) {
        const double fx = AxisFraction(tick, start, end);
        if (withWavelengthNumbers)
            GraphPainter::DrawTextAtFraction(painter, font,
                                             FormatUtil::FormatWavelengthText(ColorValue{static_cast<double>(tick), true},
                                                                              WavelengthFormatCode),
                                             area, fx, area.bottom + WavelengthNumberOffset, textColour);
        GraphPainter::DrawLine(painter, gridPen, area, fx, 0, fx, 1);
    }
    QPen rowPen = gridPen;
    for (int k = 1; k <= HorizontalGridLines; ++k) {
        // Rows lie at eighths of the height. The even ones, at 0.25, 0.5 and 0.75, are solid and
        // together with the two edges make five levels, as many as ValueLabelCount.
        const double fy = k / static_cast<double>(HorizontalGridLines + 1);
        rowPen.setStyle(k % 2 == 1 ? Qt::DotLine : Qt::SolidLine);
        GraphPainter::DrawLine(painter, rowPen, area, 0, fy, 1, fy);
    }
    GraphPainter::DrawPlotFrame(painter, area);
    // Requested for the empty picture only, since DrawDataPicture draws the same title itself and
    // would otherwise paint it a second time.
    if (withValueTitle)
        GraphPainter::DrawLeftAxisTitle(painter, area, ValueTitle(), GraphConstants::AxisTitleColor);
    // The painter must let go of the image before the image is moved from.
    painter.end();
    return QPixmap::fromImage(std::move(image)); // converts in place
}

void SpectrumGraph::DrawDataPicture(QPixmap& picture, int start, int end) const
{
    const PlotArea& area = plotArea;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const std::vector<QPen> pens = GraphPainter::SeriesPens(SpectrumColorSpace, backgroundColor);
    // front() on an empty vector is undefined, so without a pen the curve is left out while labels
    // and title still appear.
    if (!pens.empty())
        GraphPainter::DrawSeries(painter, pens.front(), area, data.values, data.axisMin, data.axisSpan);
    GraphPainter::DrawLeftTickLabels(painter,
                                     GraphPainter::TickLabels(data.axisMin, data.axisMax, ValueLabelCount,
                                                              static_cast<int>(numberFormat),
                                                              ColorValueSpectralAbsolute),
                                     area, GraphPainter::TextColor(backgroundColor));
    GraphPainter::DrawLeftAxisTitle(painter, area, ValueTitle(), GraphConstants::AxisTitleColor);

    // A peak outside the measured range, or one that is NaN, gets no marker. Inside it the peak is
    // truncated like the axis ends, so the fraction stays within 0 .. 1: 555.7 on 380 .. 780
    // becomes 555 and lands at 0.4375.
    if (showPeak && data.startWavelength <= data.peakWavelength && data.peakWavelength <= data.endWavelength) {
        const double fx = AxisFraction(static_cast<int>(data.peakWavelength), start, end);
        const QPen peakPen(QBrush(GraphConstants::PeakMarkerColor), 2.0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
        GraphPainter::DrawLine(painter, peakPen, area, fx, 0, fx, 1);
    }
    painter.end();
}

std::shared_ptr<BitmapGenerator> SpectrumGraph::Clone()
{
    // The twin has no parent widget, which leaves the shared pointer as its only owner; a parent
    // would delete it a second time. Its size is applied last, when data and settings are already
    // in place.
    auto twin = std::make_shared<SpectrumGraph>(nullptr);
    twin->data = data;
    twin->showPeak = showPeak;
    twin->numberFormat = numberFormat;
    twin->CopyLineGraphState(*this);
    twin->ResizeScaled(GraphSize(), 1.0f, 1.0f);
    return twin;
}

void SpectrumGraph::SetBackgroundColor(const QColor& color)
{
    SetLineGraphBackground(color);
}

QSize SpectrumGraph::GraphSize()
{
    return size();
}

float SpectrumGraph::ScaleX()
{
    return 1.0f;
}

float SpectrumGraph::ScaleY()
{
    return 1.0f;
}

void SpectrumGraph::ResizeScaled(QSize size, float sx, float sy)
{
    ResizeLineGraph(size, sx, sy);
}

QImage SpectrumGraph::RenderToImage()
{
    return RenderLineGraphImage();
}

} // namespace App
