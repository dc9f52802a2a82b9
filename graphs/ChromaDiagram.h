#pragma once

// The background image of the chromaticity graph: the spectral locus closed by the line of
// purples, filled with colours, with grid, axis labels and wavelength ticks.

#include "graphs/ChromaMapping.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace Chroma {

// The diagram of `size` device-independent pixels drawn for the device pixel ratio `ratio`, for
// observer 0 or 1; x,y or, with uv, u',v'. Reads only its arguments and constant tables, so it may
// run on any thread. A null pixmap for an observer other than 0 and 1, a size or ratio that give
// no pixel, or an image too large to allocate.
QPixmap RenderDiagramPixmap(int observer, const QColor& background, int size, double ratio,
                            const QString& fontFamily, const QLocale& locale, bool showGrid,
                            bool showWavelengthTicks, bool uv);

struct WavelengthTick
{
    int wavelength;    // nm
    QPointF locus;     // the locus point
    QPointF end;       // the outer end, on the locus normal
    bool labelled;
};

// The ticks along the locus: at 420 nm, every 5 nm from 450 to 630 nm and at 680 nm, 0.02 × the
// axis maximum long at multiples of 10 nm and half that otherwise. Empty for an unknown observer.
std::vector<WavelengthTick> WavelengthTicks(int observer, bool uv);

// One labelled wavelength tick: the line from the tick end to the locus point and the text beside
// the tick end, on the side the tick points to. Both points are chromaticities of the mapping. A
// text that would cover one of the keepClear rectangles (pixels: the grid's labels) moves up or
// down by the least that clears them, by at most two text heights.
void DrawWavelengthLabel(QPainter& painter, const DiagramMapping& mapping, const QColor& colour,
                         const QFont& font, const QPointF& tickEnd, const QPointF& locusPoint,
                         const QString& text, const std::vector<QRect>& keepClear = {});

// The octant 0 .. 8 (0 = right, counter-clockwise in 45° steps, 8 = right again) of the direction
// from the locus point to the tick end, in chromaticity units.
int LabelOctant(const QPointF& tickEnd, const QPointF& locusPoint);

} // namespace Chroma
