#pragma once

// The background image of the chromaticity graph: the spectral locus closed by the line of
// purples, filled with colours, with grid, axis labels and wavelength ticks.

#include "graphs/ChromaMapping.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace Chroma {

// Where a diagram's texts were drawn, in device pixels of its image.
struct DiagramLabels
{
    std::vector<QRect> axis;        // the grid's numbers
    std::vector<QRect> wavelength;  // the wavelength labels, in the order of their ticks (empty: not drawn)
};

// The diagram of `size` device-independent pixels drawn for the device pixel ratio `ratio`, for
// observer 0 or 1; x,y or, with uv, u',v'. Reads only its arguments and constant tables, so it may
// run on any thread. A null pixmap for an observer other than 0 and 1, a size or ratio that give
// no pixel, or an image too large to allocate. The texts of a diagram larger than the unzoomed one
// (400) keep the unzoomed text size; the wavelength labels stay inside the frame. When `labels` is
// given it receives where the texts were drawn. Without `wavelengthTexts` the ticks are drawn
// without their texts (a view draws them with DrawWavelengthTexts where it shows them).
QPixmap RenderDiagramPixmap(int observer, const QColor& background, int size, double ratio,
                            const QString& fontFamily, const QLocale& locale, bool showGrid,
                            bool showWavelengthTicks, bool uv, DiagramLabels* labels = nullptr,
                            bool wavelengthTexts = true);

struct WavelengthTick
{
    int wavelength;    // nm
    QPointF locus;     // the locus point
    QPointF end;       // the outer end, on the locus normal
    bool labelled;
};

// Where the grid's numbers sit in an image of the mapping, in its pixels: the baseline of the row
// under the frame and the right edge of the column left of it.
int AxisNumberBaseline(const DiagramMapping& mapping, bool uv);
int AxisNumberRight(const DiagramMapping& mapping);

// The axes of a diagram image as the view pins them: the frame in the image's device-independent
// pixels, the values at its edges, the step of the image's own grid, and where the image's own
// numbers lie (under the frame down to `rowBottom`, left of it from `columnLeft`).
struct PinnedAxes
{
    QRectF plot;
    double xMin = 0.0;
    double xMax = 1.0;
    double yMin = 0.0;
    double yMax = 1.0;
    double step = 0.1;
    bool labelAtYMin = true; // the vertical axis has a number at its lower end
    QString xTitle;
    QString yTitle;
    double rowBottom = 0.0;
    double columnLeft = 0.0;
};

// The pinned axes of the x,y or u',v' diagram of `size` device-independent pixels. GUI thread only.
PinnedAxes DiagramPinnedAxes(int size, bool uv);

// The step of the pinned numbers: the image's grid step, or a half, a fifth or a tenth of it
// while a visible span of `visibleSpan` pixels would show fewer than four numbers and the finer
// numbers stay `minGap` pixels apart.
double PinnedStep(const PinnedAxes& axes, double visibleSpan, double minGap);

// Zoomed in, the image's own axis numbers scroll out of view, or too few of them are left in view:
// the numbers of the visible part of the axes (and the axis titles and the frame's edge) are drawn
// along the bottom and left edges of `visible` (image coordinates) on strips of `back`, each where
// the image has its value, at the step PinnedStep gives; a finer step also gets dotted grid lines
// between the image's own. Nothing while the image's own numbers are in view at its own step.
// Returns the rectangles of the texts drawn.
std::vector<QRectF> DrawPinnedAxes(QPainter& painter, const QRectF& visible, const PinnedAxes& axes,
                                   const QColor& back, const QString& fontFamily, const QLocale& locale);

// The part of the plot that `visible` shows and the strips DrawPinnedAxes would draw leave free
// (empty when none).
QRectF PinnedPlotArea(const QRectF& visible, const PinnedAxes& axes, const QString& fontFamily,
                      const QLocale& locale);

// The ticks along the locus: at 420 nm, every 5 nm from 450 to 630 nm and at 680 nm, 0.02 × the
// axis maximum long at multiples of 10 nm and half that otherwise. Empty for an unknown observer.
std::vector<WavelengthTick> WavelengthTicks(int observer, bool uv);

// One labelled wavelength tick: the line from the tick end to the locus point and the text beside
// the tick end, on the side the tick points to. Both points are chromaticities of the mapping. A
// text that would cover one of the keepClear rectangles (pixels: other labels), the keepOutOf area
// (the locus) or leave `within` (pixels; by default the painter's device) moves to the nearest
// place that clears them, outward or across the tick, by at most three text heights (across by at
// most one and a half). Where no such place is left (the locus too near the edge of `within`) it
// moves inward instead, off its own tick, across the locus point as far as the text's width and
// two heights, and may then cover the locus: there it is drawn on a box of the inverse of
// `colour` (the diagram's background), so the locus's colours do not show through it. Labels keep
// a gap of a sixth of their height (2 pixels at least) from the keepClear rectangles. A text that
// fits nowhere whole is not drawn. Returns the text's rectangle in pixels (empty for an empty text
// or one not drawn).
QRect DrawWavelengthLabel(QPainter& painter, const DiagramMapping& mapping, const QColor& colour,
                          const QFont& font, const QPointF& tickEnd, const QPointF& locusPoint,
                          const QString& text, const std::vector<QRect>& keepClear = {},
                          const QPainterPath& keepOutOf = {}, const QRect& within = {});

// The texts of the wavelength ticks of the diagram of `size` device-independent pixels (observer,
// variant), for a view whose painter draws in the image's device-independent pixels: each
// labelled tick whose locus point lies inside `within` gets its text placed as by
// DrawWavelengthLabel, inside `within`, clear of the locus, of `keepClear` and of the other texts,
// in `colour` at the text size of the image. The texts that fit beside their own ticks are placed
// first, so that one moved away from its tick does not take another's place. The tick lines are
// the image's. Returns the texts' rectangles, in the order of the labelled ticks (empty: not drawn).
std::vector<QRect> DrawWavelengthTexts(QPainter& painter, int observer, int size, bool uv, const QColor& colour,
                                       const QString& fontFamily, const QRect& within,
                                       const std::vector<QRect>& keepClear = {});

// The octant 0 .. 8 (0 = right, counter-clockwise in 45° steps, 8 = right again) of the direction
// from the locus point to the tick end, in chromaticity units.
int LabelOctant(const QPointF& tickEnd, const QPointF& locusPoint);

} // namespace Chroma
