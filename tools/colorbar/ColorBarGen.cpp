// Build-time tool: the spectrum graph's colour bar. Each column is the colour of its wavelength,
// 380 to 780 nm across the image, from the CIE 1931 2° colour-matching functions in sRGB: negative
// (out-of-gamut) components clipped, all columns scaled by the largest component of the bar, then
// gamma-encoded. Usage: lumivo_colorbar <cie1931_2deg.csv> <output.png>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int BarWidth = 2976;
constexpr int BarHeight = 32;
constexpr double FirstNm = 380.0;
constexpr double LastNm = 780.0;

using Xyz = std::array<double, 3>;

// The rows nm -> x̄ȳz̄ of the table; empty when a row cannot be read.
std::map<int, Xyz> ReadTable(const char* path)
{
    std::ifstream in(path);
    std::map<int, Xyz> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.rfind("nm", 0) == 0)
            continue;
        std::istringstream fields(line);
        std::string nm, x, y, z;
        if (!std::getline(fields, nm, ',') || !std::getline(fields, x, ',') || !std::getline(fields, y, ',')
            || !std::getline(fields, z, ','))
            return {};
        try {
            rows[std::stoi(nm)] = {x.empty() ? 0.0 : std::stod(x), y.empty() ? 0.0 : std::stod(y),
                                   z.empty() ? 0.0 : std::stod(z)};
        } catch (const std::exception&) {
            return {};
        }
    }
    return rows;
}

// x̄ȳz̄ at a wavelength, linear between the 1 nm rows.
Xyz At(const std::map<int, Xyz>& table, double nm)
{
    const int low = static_cast<int>(std::floor(nm));
    const double t = nm - low;
    const Xyz& a = table.at(low);
    const Xyz& b = t > 0.0 ? table.at(low + 1) : a;
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

std::array<double, 3> LinearSrgb(const Xyz& c)
{
    return {std::max(0.0, 3.2404542 * c[0] - 1.5371385 * c[1] - 0.4985314 * c[2]),
            std::max(0.0, -0.9692660 * c[0] + 1.8760108 * c[1] + 0.0415560 * c[2]),
            std::max(0.0, 0.0556434 * c[0] - 0.2040259 * c[1] + 1.0572252 * c[2])};
}

int Encode(double linear)
{
    const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::lround(v * 255.0)), 0, 255);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumivo_colorbar <cie1931_2deg.csv> <output.png>\n");
        return 2;
    }
    const std::map<int, Xyz> table = ReadTable(argv[1]);
    if (table.empty() || !table.count(static_cast<int>(FirstNm)) || !table.count(static_cast<int>(LastNm))) {
        std::fprintf(stderr, "lumivo_colorbar: %s is not a CIE table covering 380 to 780 nm\n", argv[1]);
        return 1;
    }

    // Column c covers [c, c + 1) / BarWidth of the wavelength axis and takes its centre's colour.
    std::vector<std::array<double, 3>> columns(BarWidth);
    double largest = 0.0;
    for (int c = 0; c < BarWidth; ++c) {
        const double nm = FirstNm + (LastNm - FirstNm) * (c + 0.5) / BarWidth;
        columns[static_cast<std::size_t>(c)] = LinearSrgb(At(table, nm));
        for (double v : columns[static_cast<std::size_t>(c)])
            largest = std::max(largest, v);
    }
    if (!(largest > 0.0)) {
        std::fprintf(stderr, "lumivo_colorbar: %s holds no colour\n", argv[1]);
        return 1;
    }

    QImage image(BarWidth, BarHeight, QImage::Format_RGB32);
    for (int c = 0; c < BarWidth; ++c) {
        const auto& rgb = columns[static_cast<std::size_t>(c)];
        const QRgb pixel = qRgb(Encode(rgb[0] / largest), Encode(rgb[1] / largest), Encode(rgb[2] / largest));
        for (int y = 0; y < BarHeight; ++y)
            image.setPixel(c, y, pixel);
    }

    // Written through a ".tmp" sibling so that an interrupted build never leaves half a file.
    const QString target = QString::fromLocal8Bit(argv[2]);
    const QString tmp = target + QStringLiteral(".tmp");
    if (!image.save(tmp, "PNG")) {
        std::fprintf(stderr, "lumivo_colorbar: cannot write %s\n", qPrintable(tmp));
        QFile::remove(tmp);
        return 1;
    }
    if (QFile::exists(target) && !QFile::remove(target)) {
        std::fprintf(stderr, "lumivo_colorbar: cannot replace %s\n", qPrintable(target));
        QFile::remove(tmp);
        return 1;
    }
    if (!QFile::rename(tmp, target)) {
        std::fprintf(stderr, "lumivo_colorbar: cannot rename %s\n", qPrintable(tmp));
        QFile::remove(tmp);
        return 1;
    }
    return 0;
}
