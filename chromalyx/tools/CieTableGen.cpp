// Writes the constant tables of chromalyx/CieTables.h as C++ source, from the CIE colour-matching
// function tables in a data folder (CSV "nm,x,y,z", one row per nanometre):
//   - the colour-matching functions at 380 .. 780 nm, copied digit for digit from the CSV text
//     (zero where a table starts later);
//   - the spectral locus at 360 .. 701 nm, x = x̄ / (x̄ + ȳ + z̄), y = ȳ / (x̄ + ȳ + z̄), in full
//     double precision, from the 1931 2° and 1964 10° functions;
//   - the isotemperature lines at 0 .. 640 mired from Planck's law (c2 = 1.4388e-2 m·K), summed
//     over the 5 nm rows of the same functions from 380 to 830 nm, given to six decimals.
//
// usage: CieTableGen <data folder> <output file>
// Exits non-zero with a message on stderr when a table is missing or damaged.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kSpectrumFirstNm = 380;
constexpr int kSpectrumLastNm = 780;
constexpr int kLocusFirstNm = 360;
constexpr int kLocusLastNm = 701;
constexpr int kIsoFirstNm = 380;
constexpr int kIsoLastNm = 830;
constexpr int kIsoStepNm = 5;
constexpr int kIsoRows = 65;
constexpr double kC2 = 1.4388e-2;  // second radiation constant, m·K

struct CmfRow {
    int nm = 0;
    std::string text[3];  // the published digits, as written in the file
    double value[3] = {0, 0, 0};
};

struct CmfTable {
    std::string name;
    std::vector<CmfRow> rows;  // consecutive nanometres

    const CmfRow* at(int nm) const
    {
        if (rows.empty() || nm < rows.front().nm || nm > rows.back().nm)
            return nullptr;
        return &rows[static_cast<size_t>(nm - rows.front().nm)];
    }
};

bool parseDouble(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parseInt(const std::string& text, int& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ','))
        fields.push_back(field);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

bool readCmf(const std::string& path, CmfTable& table, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string where = path + ":" + std::to_string(lineNo) + ": ";
        if (lineNo == 1) {
            if (line != "nm,x,y,z") {
                error = where + "header \"nm,x,y,z\" expected";
                return false;
            }
            continue;
        }
        if (line.empty())
            continue;
        const std::vector<std::string> fields = splitFields(line);
        if (fields.size() != 4) {
            error = where + "four fields expected";
            return false;
        }
        CmfRow row;
        if (!parseInt(fields[0], row.nm)) {
            error = where + "bad wavelength \"" + fields[0] + "\"";
            return false;
        }
        if (!table.rows.empty() && row.nm != table.rows.back().nm + 1) {
            error = where + "wavelength " + fields[0] + " does not follow "
                    + std::to_string(table.rows.back().nm);
            return false;
        }
        for (int k = 0; k < 3; ++k) {
            row.text[k] = fields[static_cast<size_t>(k + 1)];
            if (!parseDouble(row.text[k], row.value[k])) {
                error = where + "bad value \"" + row.text[k] + "\"";
                return false;
            }
        }
        table.rows.push_back(row);
    }
    if (table.rows.empty()) {
        error = path + ": no rows";
        return false;
    }
    return true;
}

std::string shortest(double v)
{
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, ec == std::errc() ? ptr : buf);
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

std::string sixDecimals(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

std::string literal(const std::string& published)
{
    return published.find_first_of(".eE") == std::string::npos ? published + ".0" : published;
}

void writeCmf(std::ostream& out, const char* symbol, const CmfTable& table)
{
    out << "const CmfTable " << symbol << " = {  // " << table.name << "\n";
    for (int k = 0; k < 3; ++k) {
        out << "    {";
        for (int nm = kSpectrumFirstNm; nm <= kSpectrumLastNm; ++nm) {
            const CmfRow* row = table.at(nm);
            out << ((nm - kSpectrumFirstNm) % 8 == 0 ? "\n        " : " ")
                << (row ? literal(row->text[k]) : std::string("0.0")) << ",";
        }
        out << "\n    },\n";
    }
    out << "};\n\n";
}

void writeLocus(std::ostream& out, const char* symbol, const CmfTable& table)
{
    out << "const LocusPoint " << symbol << "[kLocusPoints] = {  // " << table.name << "\n";
    for (int nm = kLocusFirstNm; nm <= kLocusLastNm; ++nm) {
        const CmfRow* row = table.at(nm);
        const double sum = row->value[0] + row->value[1] + row->value[2];
        out << "    {" << shortest(row->value[0] / sum) << ", " << shortest(row->value[1] / sum)
            << "},  // " << nm << "\n";
    }
    out << "};\n\n";
}

// CIE 1960 (u, v) of the Planckian radiator at `mired` and t = -(dv/dmired) / (du/dmired).
// The spectrum is scaled by the reciprocal temperature, which leaves chromaticity unchanged and
// has a finite limit (proportional to λ^-4) at 0 mired.
void planckianRow(const CmfTable& table, int mired, double& u, double& v, double& t)
{
    const double m = mired * 1e-6;  // 1/T in 1/K
    double X = 0, Y = 0, Z = 0, dX = 0, dY = 0, dZ = 0;
    for (int nm = kIsoFirstNm; nm <= kIsoLastNm; nm += kIsoStepNm) {
        const CmfRow* row = table.at(nm);
        const double lambda = nm * 1e-9;
        const double a = kC2 / lambda;
        double s, ds;  // m / (exp(a m) - 1) and its derivative by m
        if (mired == 0) {
            s = 1.0 / a;
            ds = -0.5;
        } else {
            const double e = std::exp(a * m);
            const double em1 = std::expm1(a * m);
            s = m / em1;
            ds = (em1 - m * a * e) / (em1 * em1);
        }
        const double w = std::pow(lambda, -5.0);
        X += w * s * row->value[0];
        Y += w * s * row->value[1];
        Z += w * s * row->value[2];
        dX += w * ds * row->value[0];
        dY += w * ds * row->value[1];
        dZ += w * ds * row->value[2];
    }
    const double D = X + 15 * Y + 3 * Z;
    const double dD = dX + 15 * dY + 3 * dZ;
    u = 4 * X / D;
    v = 6 * Y / D;
    const double du = 4 * (dX * D - X * dD) / (D * D);
    const double dv = 6 * (dY * D - Y * dD) / (D * D);
    t = -dv / du;
}

void writeIsotemperature(std::ostream& out, const char* symbol, const CmfTable& table)
{
    out << "const IsotemperatureRow " << symbol << "[kIsotemperatureRows + 1] = {  // "
        << table.name << "\n";
    for (int n = 1; n <= kIsoRows; ++n) {
        double u, v, t;
        planckianRow(table, 10 * (n - 1), u, v, t);
        out << "    {" << n << ", " << 10 * (n - 1) << ", " << sixDecimals(u) << ", "
            << sixDecimals(v) << ", " << sixDecimals(t) << "},\n";
    }
    out << "    {-1, -1, 0.0, 0.0, 0.0},\n};\n\n";
}

bool covers(const CmfTable& table, int firstNm, int lastNm, std::string& error)
{
    if (table.at(firstNm) && table.at(lastNm))
        return true;
    error = table.name + ": needs rows from " + std::to_string(firstNm) + " to "
            + std::to_string(lastNm) + " nm";
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data folder> <output file>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::string outPath = argv[2];

    const char* files[4] = {"cie1931_2deg.csv", "cie1964_10deg.csv", "cie170_2_2deg.csv",
                            "cie170_2_10deg.csv"};
    CmfTable tables[4];
    std::string error;
    for (int i = 0; i < 4; ++i) {
        tables[i].name = files[i];
        if (!readCmf(dir + "/" + files[i], tables[i], error)) {
            std::fprintf(stderr, "CieTableGen: %s\n", error.c_str());
            return 1;
        }
    }
    // The 170-2 tables may start late (their functions are zero before); all must reach 780 nm.
    bool ok = covers(tables[0], kLocusFirstNm, kIsoLastNm, error)
              && covers(tables[1], kLocusFirstNm, kIsoLastNm, error)
              && covers(tables[2], tables[2].rows.front().nm, kSpectrumLastNm, error)
              && covers(tables[3], tables[3].rows.front().nm, kSpectrumLastNm, error);
    if (!ok) {
        std::fprintf(stderr, "CieTableGen: %s\n", error.c_str());
        return 1;
    }

    std::ostringstream out;
    out << "// Generated by chromalyx/tools/CieTableGen.cpp from chromalyx/data/. Do not edit.\n\n"
        << "#include \"chromalyx/CieTables.h\"\n\nnamespace chromalyx {\n\n";
    writeCmf(out, "kCmfCie1931_2deg", tables[0]);
    writeCmf(out, "kCmfCie1964_10deg", tables[1]);
    writeCmf(out, "kCmfCie170_2_2deg", tables[2]);
    writeCmf(out, "kCmfCie170_2_10deg", tables[3]);
    writeLocus(out, "kLocus2deg", tables[0]);
    writeLocus(out, "kLocus10deg", tables[1]);
    writeIsotemperature(out, "kIsotemperature2deg", tables[0]);
    writeIsotemperature(out, "kIsotemperature10deg", tables[1]);
    out << "}  // namespace chromalyx\n";

    const std::string tmpPath = outPath + ".tmp";
    {
        std::ofstream file(tmpPath, std::ios::binary | std::ios::trunc);
        file << out.str();
        file.close();
        if (!file) {
            std::fprintf(stderr, "CieTableGen: cannot write %s\n", tmpPath.c_str());
            std::remove(tmpPath.c_str());
            return 1;
        }
    }
    if (std::rename(tmpPath.c_str(), outPath.c_str()) != 0) {
        std::fprintf(stderr, "CieTableGen: cannot replace %s\n", outPath.c_str());
        std::remove(tmpPath.c_str());
        return 1;
    }
    return 0;
}
