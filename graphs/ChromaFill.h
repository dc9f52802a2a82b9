#pragma once

// The display colouring of the chromaticity diagram: the colour of one pixel inside the spectral
// locus or on its outline, from the chromaticity the pixel stands for.

#include "graphs/ChromaMapping.h"

namespace Chroma {

struct FillParameters
{
    double whiteX;       // centre of the brightness bump
    double whiteY;
    double matrix[3][3]; // rows R, G, B over X, Y, Z
    double gain;
};

extern const FillParameters kFillParametersXY;
extern const FillParameters kFillParametersUV;

struct Rgb
{
    int r;
    int g;
    int b;
    bool operator==(const Rgb&) const = default;
};

// The colour of the pixel at (column, row) of an image with that mapping, each channel 0 .. 255;
// inside selects the inside constants, else those of the outline.
Rgb FillColor(const FillParameters& parameters, const DiagramMapping& mapping, int column, int row,
              bool inside);

} // namespace Chroma
