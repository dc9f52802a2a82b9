#pragma once

// The mapping between chromaticity and the pixels of a chromaticity diagram image.

#include <QPoint>

namespace Chroma {

struct DiagramMapping
{
    // Pixel rectangle of the data square, in device pixels.
    int right = 0;
    int left = 0;
    int bottom = 0;
    int top = 0;
    int width = 0;  // right - left
    int height = 0; // bottom - top
    // Data range.
    double xMax = 0.0;
    double xMin = 0.0;
    double yMax = 0.0;
    double yMin = 0.0;
    double xSpan = 0.0; // xMax - xMin
    double ySpan = 0.0; // yMax - yMin
    double pixelsPerUnitX = 0.0;
    double pixelsPerUnitY = 0.0;
    double unitsPerPixelX = 0.0;
    double unitsPerPixelY = 0.0;
    double ratio = 1.0; // device pixel ratio of the image
};

// Largest value of both axes: 0.85 for x,y, 0.7 for u',v'.
double AxisMaximum(bool uv);

// The mapping of an image of `side` device pixels drawn for the device pixel ratio `ratio`.
DiagramMapping MappingForSide(int side, bool uv, double ratio);

// The mapping of an image of `size` device-independent pixels at the current device pixel ratio.
// GUI thread only.
DiagramMapping SetupDiagramGeometry(int size, bool uv);

// Device pixel of a chromaticity; rows grow downward. A coordinate that is not finite maps like 0,
// and columns and rows are held within the int range.
QPoint ToPixel(const DiagramMapping& mapping, double x, double y);

// Device-independent pixel of a chromaticity: the device pixel divided by the mapping's ratio and
// truncated. A pair outside 0 .. xMax, 0 .. yMax, or not finite, gives the pixel of (0, 0).
QPoint ToPixelScaled(const DiagramMapping& mapping, double x, double y);
QPoint ToPixelScaledBy(const DiagramMapping& mapping, double x, double y, double ratio);

} // namespace Chroma
