/*
 * Turns one pixel of the chromaticity diagram into a display colour. FillColor undoes the image
 * mapping to get the pixel's two chart coordinates, raises the brightness near the white point
 * with a Gaussian bump, builds X, Y and Z from them, and sends each matrix row's result through
 * Smooth and ToChannel. No state is kept, so equal arguments give equal colours.
 */
#include "graphs/ChromaFill.h"

#include <cmath>

namespace Chroma {

const FillParameters kFillParametersXY = {
    0.3333,
    0.3333,
    {{2.3655, -0.8971, -0.4683}, {-0.5151, 1.4264, 0.0887}, {0.0052, -0.0144, 1.0089}},
    1.0,
};

// The white point is the u',v' image of the x,y one.
const FillParameters kFillParametersUV = {
    0.2105163429654192,
    0.47366177167219325,
    {{1.8655, 0.8971, -1.3683}, {-0.8151, 1.5064, 0.0287}, {0.9552, -0.2644, 1.2089}},
    0.75,
};

namespace {

struct PixelKind
{
    double sigma;
    double bumpGain;
    double scale;
};

constexpr PixelKind kOutline{0.02, 0.05, 0.5};
constexpr PixelKind kInside{0.115, 0.33, 1.25};

// Limits to 0 .. 1 and smooths; a value that is not a number gives 0.
double Smooth(double c)
{
    if (c >= 1.0)
        return 1.0;
    if (!(c > 0.0))
        return 0.0;
    return c * c * (3.0 - 2.0 * c);
}

int ToChannel(double c)
{
    return static_cast<int>(std::lround(c * 255.0));
}

} // namespace

Rgb FillColor(const FillParameters& parameters, const DiagramMapping& mapping, int column, int row,
              bool inside)
{
    const double x = (column - mapping.left) * mapping.unitsPerPixelX + mapping.xMin;
    double y = mapping.yMax - (row - mapping.top) * mapping.unitsPerPixelY;
    const double z = 1.0 - x - y;
    const PixelKind& kind = inside ? kInside : kOutline;
    const double dx = x - parameters.whiteX;
    const double dy = y - parameters.whiteY;
    const double twoSigma2 = 2.0 * kind.sigma * kind.sigma;
    // The bump peaks at the white point: for an inside pixel of the x,y diagram Y is there (0.33 +
    // 0.3333) times 1.25, about 0.83.
    const double Y = (std::exp(-dy * dy / twoSigma2 - dx * dx / twoSigma2) * kind.bumpGain + y) * kind.scale;
    // Keeps the divisions below finite; z and Y already hold the real y.
    if (y == 0.0)
        y = 1.0;
    const double X = x / y * Y;
    const double Z = z / y * Y;
    double channel[3];
    for (int c = 0; c < 3; ++c) {
        const double* m = parameters.matrix[c];
        channel[c] = Smooth(parameters.gain * (m[0] * X + m[1] * Y + m[2] * Z));
    }
    return {ToChannel(channel[0]), ToChannel(channel[1]), ToChannel(channel[2])};
}

} // namespace Chroma
