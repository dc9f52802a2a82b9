/*
 * Maps chromaticity coordinates to pixels of a square diagram. MappingForSide derives the plot
 * frame and scale factors from a side in device pixels, and SetupDiagramGeometry passes it a size
 * multiplied by the device pixel ratio. The ToPixel functions only read that mapping; the scaled
 * ones divide by a ratio to return to device-independent positions.
 */
#include "graphs/ChromaMapping.h"

#include "common/FormatUtil.h"

#include <cmath>
#include <limits>

namespace Chroma {

namespace {

// A whole number held within the int range; a value that is not finite gives 0.
int ClampToInt(double whole)
{
    // NaN would pass both comparisons below, and converting it to int is undefined.
    if (!std::isfinite(whole))
        return 0;
    if (whole <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (whole >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(whole);
}

double Finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

double AxisMaximum(bool uv)
{
    return uv ? 0.7 : 0.85;
}

DiagramMapping MappingForSide(int side, bool uv, double ratio)
{
    DiagramMapping m;
    // Integer percentages: side 400 gives left 40, top 20, right 380, bottom 360, so 340 pixels
    // span 0.85 in x,y, or 400 per unit.
    m.left = side * 10 / 100;
    m.top = side * 5 / 100;
    m.right = side * 95 / 100;
    m.bottom = side * 90 / 100;
    m.width = m.right - m.left;
    m.height = m.bottom - m.top;
    m.xMax = AxisMaximum(uv);
    m.xMin = 0.0;
    m.yMax = AxisMaximum(uv);
    m.yMin = 0.0;
    m.xSpan = m.xMax - m.xMin;
    m.ySpan = m.yMax - m.yMin;
    m.pixelsPerUnitX = m.width / m.xSpan;
    m.pixelsPerUnitY = m.height / m.ySpan;
    // A side of 0 or 1 leaves a zero-width frame, hence the guard.
    m.unitsPerPixelX = m.width != 0 ? m.xSpan / m.width : 0.0;
    m.unitsPerPixelY = m.height != 0 ? m.ySpan / m.height : 0.0;
    m.ratio = ratio;
    return m;
}

DiagramMapping SetupDiagramGeometry(int size, bool uv)
{
    const double ratio = FormatUtil::GetDevicePixelRatio();
    return MappingForSide(static_cast<int>(size * ratio), uv, ratio);
}

QPoint ToPixel(const DiagramMapping& mapping, double x, double y)
{
    const double column = mapping.left + (Finite(x) - mapping.xMin) * mapping.pixelsPerUnitX;
    // Rows grow downward: at side 400, y = 0.329 gives 360 - 131.6 = 228.4, floored to 228.
    const double row = mapping.bottom - (Finite(y) - mapping.yMin) * mapping.pixelsPerUnitY;
    return {ClampToInt(std::floor(column)), ClampToInt(std::floor(row))};
}

QPoint ToPixelScaledBy(const DiagramMapping& mapping, double x, double y, double ratio)
{
    const bool inRange = std::isfinite(x) && std::isfinite(y) && x >= 0.0 && y >= 0.0 && x <= mapping.xMax
                         && y <= mapping.yMax;
    // One bad coordinate sends the whole point to the axes' origin, not to the nearest edge.
    const QPoint device = inRange ? ToPixel(mapping, x, y) : ToPixel(mapping, 0.0, 0.0);
    if (!std::isfinite(ratio) || ratio <= 0.0)
        return device;
    return {ClampToInt(std::trunc(device.x() / ratio)), ClampToInt(std::trunc(device.y() / ratio))};
}

QPoint ToPixelScaled(const DiagramMapping& mapping, double x, double y)
{
    return ToPixelScaledBy(mapping, x, y, mapping.ratio);
}

} // namespace Chroma
