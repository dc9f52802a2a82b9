/*
 * Builds the 401-point spectra of the simulated light source, either computed from a temperature
 * or taken from a file, and turns them into noisy readings. SourceSpectrum is the centre: it picks
 * a shape, weighs it with Luminance and rescales it to the luminance asked for, so the shapes
 * before it need only be right relative to each other. IsSendableSpectrum and MeasuredSpectrum
 * both start from its result. ReadSpectrumFile accepts a file only whole, leaving the caller's
 * values untouched on failure. In every spectrum here index i stands for 380 + i nm, which ties it
 * to the kYBar1931 table.
 */
#include "simulator/Spectrum.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string_view>

namespace vqsim {
namespace {

constexpr double kLuminousEfficacy = 683.0; // lm/W
constexpr double kSecondRadiationConstant = 1.438777e-2; // m·K

// Relative blackbody radiance at a wavelength (nm).
double Planck(double nm, double kelvin)
{
    const double metres = nm * 1e-9;
    // The constant factor of Planck's law is left out because SourceSpectrum rescales the result.
    // expm1 keeps precision where the exponent is small, at high temperatures.
    return 1.0 / (std::pow(metres, 5) * std::expm1(kSecondRadiationConstant / (metres * kelvin)));
}

struct Dip {
    double centreNm;
    double depth;
    double widthNm;
};

// Solar lines and atmospheric absorption bands that shape daylight at 1 nm resolution.
constexpr Dip kDaylightDips[] = {
    {393.4, 0.30, 1.5}, {396.8, 0.30, 1.5}, {430.8, 0.15, 2.0}, {486.1, 0.15, 1.5},
    {517.0, 0.10, 2.0}, {589.0, 0.10, 1.0}, {656.3, 0.15, 1.5}, {686.9, 0.25, 2.5},
    {720.0, 0.20, 8.0}, {760.5, 0.50, 3.0},
};

double DaylightFactor(double nm)
{
    // 0.65 at 380 nm, about 0.87 at 395 nm, then approaching 1.
    double factor = 1.0 - 0.35 * std::exp(-(nm - 380.0) / 15.0); // atmospheric fall-off in the violet
    for (const Dip& dip : kDaylightDips) {
        // Each dip is a Gaussian with widthNm as its standard deviation, so the factor at its
        // centre is 1 - depth. At 760 nm the 760.5 nm band gives z = -0.17 and leaves about 0.51
        // of the light.
        const double z = (nm - dip.centreNm) / dip.widthNm;
        factor *= 1.0 - dip.depth * std::exp(-0.5 * z * z);
    }
    return factor;
}

// Chromaticity x of the CIE daylight locus at a correlated colour temperature.
double DaylightX(double kelvin)
{
    const double t = kelvin, t2 = t * t, t3 = t2 * t;
    if (t <= 7000.0)
        return -4.6070e9 / t3 + 2.9678e6 / t2 + 0.09911e3 / t + 0.244063;
    return -2.0064e9 / t3 + 1.9018e6 / t2 + 0.24748e3 / t + 0.237040;
}

double RoundTo3(double v) { return std::round(v * 1000.0) / 1000.0; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The carriage return goes too, so files with CRLF line ends parse like the others.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool ParseDouble(std::string_view text, double& value)
{
    text = Trimmed(text);
    // from_chars takes a minus sign but not a leading plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, so "1.5x" fails. from_chars also reads "inf" and "nan",
    // which isfinite turns away.
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

} // namespace

std::vector<double> CieDaylight(double kelvin)
{
    // The locus polynomials hold only in this range, so temperatures outside it get the spectrum
    // of the nearer limit.
    const double t = std::clamp(kelvin, kLowestDaylightK, kHighestDaylightK);
    const double x = DaylightX(t);
    const double y = -3.000 * x * x + 2.870 * x - 0.275;
    const double m = 0.0241 + 0.2562 * x - 0.7341 * y;
    // At 6500 K, x is about 0.3128 and y about 0.3292, which gives m1 = -0.296 and m2 = -0.688.
    const double m1 = RoundTo3((-1.3515 - 1.7703 * x + 5.9114 * y) / m);
    const double m2 = RoundTo3((0.0300 - 31.4424 * x + 30.0717 * y) / m);
    std::vector<double> values(kSpectrumPoints);
    for (int i = 0; i < kSpectrumPoints; ++i) {
        // Point 7 (387 nm) lies between rows 1 and 2 with f = 0.4. The last point, 400, falls on
        // row 80 with f = 0; clamping next keeps it from reading a row past the table.
        const int row = std::min(i / 5, kDaylightRows - 1);
        const int next = std::min(row + 1, kDaylightRows - 1);
        const double f = (i - row * 5) / 5.0;
        double component[3];
        for (int c = 0; c < 3; ++c)
            component[c] = kDaylightComponents[row][c] * (1.0 - f) + kDaylightComponents[next][c] * f;
        values[i] = component[0] + m1 * component[1] + m2 * component[2];
    }
    return values;
}

namespace {

constexpr std::size_t kMaxSpectrumFileSize = 1 << 20;

// The whole of a regular file, opened without waiting (a FIFO is refused, not read).
bool ReadRegularFile(const std::string& path, std::string& content, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Checked on the open descriptor rather than the path, so the file tested is the one that is
    // read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        error = path + " is not a regular file";
    char piece[65536];
    while (ok) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got == 0)
            break;
        // Tested before appending, so content never grows beyond the limit even if the file gets
        // longer while being read.
        if (got < 0 || content.size() + static_cast<std::size_t>(got) > kMaxSpectrumFileSize) {
            error = got < 0 ? "cannot read " + path + ": " + std::strerror(errno) : path + " is too large";
            ok = false;
            break;
        }
        content.append(piece, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ok;
}

} // namespace

bool ReadSpectrumFile(const std::string& path, std::vector<double>& values, std::string& error)
{
    std::string content;
    if (!ReadRegularFile(path, content, error))
        return false;
    std::istringstream in(content);
    std::vector<double> read;
    double light = 0.0;
    std::string line;
    // Blank lines count too, so the number in a message matches what an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string_view text = Trimmed(line);
        if (text.empty())
            continue;
        const auto where = [&] { return path + " line " + std::to_string(number) + ": "; };
        std::string_view valueText = text;
        if (const std::size_t comma = text.find(','); comma != std::string_view::npos) {
            double nm = 0.0;
            // The wavelength due follows from the values accepted so far: after two values it is
            // 382. Lines with and without a wavelength may therefore be mixed.
            const double expected = kFirstWavelengthNm + static_cast<double>(read.size());
            if (!ParseDouble(text.substr(0, comma), nm)) {
                error = where() + "\"" + std::string(text) + "\" is not nm,value";
                return false;
            }
            if (nm != expected) {
                error = where() + std::to_string(static_cast<int>(expected)) + " nm expected";
                return false;
            }
            valueText = text.substr(comma + 1);
        }
        double value = 0.0;
        if (!ParseDouble(valueText, value)) {
            error = where() + "\"" + std::string(Trimmed(valueText)) + "\" is not a number";
            return false;
        }
        if (value < 0.0) {
            error = where() + "a negative value";
            return false;
        }
        if (value != 0.0 && value < std::numeric_limits<double>::min()) {
            error = where() + "\"" + std::string(Trimmed(valueText)) + "\" is too small a number to compute with";
            return false;
        }
        // Must come before the table lookup below, which would otherwise index past kYBar1931.
        if (read.size() == static_cast<std::size_t>(kSpectrumPoints)) {
            error = path + ": more than 401 values (380 to 780 nm in 1 nm steps)";
            return false;
        }
        light += value * kYBar1931[read.size()];
        // Tested with the efficacy included, since that product is what Luminance returns; a sum
        // that is finite by itself could still overflow there.
        if (!std::isfinite(light * kLuminousEfficacy)) {
            error = where() + "the values up to this line give more light than can be computed";
            return false;
        }
        read.push_back(value);
    }
    if (read.size() != static_cast<std::size_t>(kSpectrumPoints)) {
        error = path + ": " + std::to_string(read.size()) + " values, 401 expected (380 to 780 nm in 1 nm steps)";
        return false;
    }
    // SourceSpectrum divides by this luminance, so a spectrum with no weighted light could not be
    // scaled.
    if (!(Luminance(read) > 0.0)) {
        error = path + ": the values give no light";
        return false;
    }
    values = std::move(read);
    return true;
}

double Luminance(const std::vector<double>& spectrum)
{
    double sum = 0.0;
    const std::size_t n = std::min<std::size_t>(spectrum.size(), kSpectrumPoints);
    for (std::size_t i = 0; i < n; ++i)
        sum += spectrum[i] * kYBar1931[i];
    return kLuminousEfficacy * sum;
}

std::vector<double> SourceSpectrum(const LightSource& source)
{
    std::vector<double> values(kSpectrumPoints);
    const double kelvin = std::clamp(source.temperatureK, 500.0, 100000.0);
    if (source.shape == SpectrumShape::Daylight) {
        values = CieDaylight(kelvin);
    } else if (source.shape == SpectrumShape::Measured && source.measured.size() == values.size()) {
        values = source.measured;
    } else {
        // A Measured source whose value count is not 401 also ends up here and gets the plain
        // blackbody curve.
        for (int i = 0; i < kSpectrumPoints; ++i) {
            const double nm = kFirstWavelengthNm + i;
            values[i] = Planck(nm, kelvin);
            if (source.shape == SpectrumShape::AbsorptionLines)
                values[i] *= DaylightFactor(nm);
        }
    }
    const double unscaled = Luminance(values);
    // A negative luminance counts as 0, and a shape without light gets scale 0 instead of a
    // division by zero. A shape of luminance 200 for a source of 100 is scaled by 0.5.
    const double scale = unscaled > 0.0 ? std::max(0.0, source.luminance) / unscaled : 0.0;
    for (double& v : values)
        v *= scale;
    return values;
}

bool IsSendableSpectrum(const LightSource& source, std::string& error)
{
    bool lit = false;
    for (const double value : SourceSpectrum(source)) {
        // Checked after narrowing because single precision has the smaller range: 1e39 becomes
        // infinity and 1e-50 becomes 0.
        const float sent = static_cast<float>(value);
        if (!std::isfinite(value) || !std::isfinite(sent)) {
            error = "scaled to the luminance its values are not all finite numbers";
            return false;
        }
        lit = lit || sent > 0.0f;
    }
    // An all-zero spectrum is accepted when the source's luminance is not above 0.
    if (!lit && source.luminance > 0.0) {
        error = "scaled to the luminance no value is above 0";
        return false;
    }
    return true;
}

std::vector<float> MeasuredSpectrum(const LightSource& source, std::mt19937& random)
{
    const std::vector<double> clean = SourceSpectrum(source);
    const double peak = *std::max_element(clean.begin(), clean.end());
    const double relative = std::max(0.0, source.relativeNoise);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<float> values(clean.size());
    for (std::size_t i = 0; i < clean.size(); ++i) {
        // Two draws per point, the floor first; changing their order or number changes the spectra
        // a given seed produces. With relativeNoise 0.02 and a peak of 1, the floor deviates by
        // 0.0002 and a value of 0.5 by 0.01. Near-dark points can come out negative.
        const double floorNoise = relative * 0.01 * peak * gauss(random);
        values[i] = static_cast<float>(clean[i] * (1.0 + relative * gauss(random)) + floorNoise);
    }
    return values;
}

std::string HexFloat(float value)
{
    // Eight digits and the terminating null; 1.0f gives "3F800000".
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)));
    return text;
}

} // namespace vqsim
