// The compiled-in tables against the published CIE data and the rows that are known by heart.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "chromalyx/CieTables.h"

using namespace chromalyx;

namespace {

// Checks the compiled-in colour tables by two routes. The colour matching functions are compared
// exactly with the CSV files of the source tree, which ReadCsv parses into a map keyed by
// wavelength. The functions, the spectral locus and the isotemperature lines are also compared
// with single rows written out here, within tolerances. Table indexes are derived from the
// wavelength or the row number, so a table shifted by one entry fails as well.
struct CsvRow {
    double x, y, z;
};

// nm -> (x̄, ȳ, z̄), parsed independently of the generator.
std::map<int, CsvRow> ReadCsv(const std::string& name)
{
    std::map<int, CsvRow> rows;
    std::ifstream in(std::string(LUMIVO_SOURCE_DIR) + "/chromalyx/data/" + name);
    std::string line;
    // The first line is read and dropped before the loop, so a data row there would be lost.
    std::getline(in, line);
    while (std::getline(in, line)) {
        char* end = nullptr;
        // strtol leaves end on the separator after the wavelength, and each strtod below starts
        // one character beyond it. In "380,0.5" end stands on the comma and the next parse begins
        // at the 0. A row therefore needs all four fields.
        const int nm = static_cast<int>(std::strtol(line.c_str(), &end, 10));
        CsvRow row;
        row.x = std::strtod(end + 1, &end);
        row.y = std::strtod(end + 1, &end);
        row.z = std::strtod(end + 1, &end);
        rows[nm] = row;
    }
    return rows;
}

struct CmfCase {
    const char* file;
    const CmfTable* table;
    int firstNm;  // first published row
};

const CmfCase kCmfCases[] = {
    {"cie1931_2deg.csv", &kCmfCie1931_2deg, 360},
    {"cie1964_10deg.csv", &kCmfCie1964_10deg, 360},
    {"cie170_2_2deg.csv", &kCmfCie170_2_2deg, 390},
    {"cie170_2_10deg.csv", &kCmfCie170_2_10deg, 390},
};

}  // namespace

TEST(CieTables, ColourMatchingFunctionsAreThePublishedValuesBitForBit)
{
    for (const CmfCase& c : kCmfCases) {
        SCOPED_TRACE(c.file);
        const std::map<int, CsvRow> csv = ReadCsv(c.file);
        // Has to come before the two checks of the ends, since an empty map has no first or last
        // element to read.
        ASSERT_FALSE(csv.empty());
        ASSERT_EQ(csv.begin()->first, c.firstNm);
        // Both ends are pinned because a wavelength missing from the map is taken as zero below; a
        // file cut short is reported here instead.
        ASSERT_EQ(csv.rbegin()->first, 830);
        for (int i = 0; i < kSpectrumPoints; ++i) {
            const int nm = kSpectrumFirstNm + i;
            const auto it = csv.find(nm);
            // Wavelengths before the first published row must be stored as zeros. For a file that
            // begins at 390 nm, 389 nm is not found and zero is expected.
            const CsvRow expected = it == csv.end() ? CsvRow{0, 0, 0} : it->second;
            // Equality without a tolerance works because both sides should be the double nearest
            // to the same decimal text.
            ASSERT_EQ(c.table->xBar[i], expected.x) << nm << " nm";
            ASSERT_EQ(c.table->yBar[i], expected.y) << nm << " nm";
            ASSERT_EQ(c.table->zBar[i], expected.z) << nm << " nm";
        }
    }
}

TEST(CieTables, KnownColourMatchingRows)
{
    struct Case {
        const CmfTable* table;
        int nm;
        double x, y, z;
    } cases[] = {
        {&kCmfCie1931_2deg, 380, 0.001368, 0.000039, 0.006450001},
        {&kCmfCie1931_2deg, 555, 0.5120501, 1.0, 0.005749999},
        {&kCmfCie1931_2deg, 780, 0.00004151, 0.00001499, 0},
        {&kCmfCie1964_10deg, 380, 0.000159952, 0.000017364, 0.000704776},
        {&kCmfCie1964_10deg, 555, 0.616053, 0.99911, 0.001091},
        {&kCmfCie170_2_2deg, 390, 0.003769647, 0.000414616, 0.0184726},
        {&kCmfCie170_2_2deg, 555, 0.5280233, 0.9994608, 0.002327186},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nm);
        // Assumes one table entry per nanometre, counted from the first wavelength of the
        // spectrum.
        const int i = c.nm - kSpectrumFirstNm;
        // Some rows are known to four significant digits only.
        EXPECT_NEAR(c.table->xBar[i], c.x, 1e-5 * c.x);
        // The tolerance is relative to the expected value, so an expected zero, such as z at 780
        // nm, must be met exactly.
        EXPECT_NEAR(c.table->yBar[i], c.y, 1e-5 * c.y);
        EXPECT_NEAR(c.table->zBar[i], c.z, 1e-5 * c.z);
    }
}

TEST(CieTables, Cie170_2FunctionsAreZeroBefore390nm)
{
    for (const CmfTable* table : {&kCmfCie170_2_2deg, &kCmfCie170_2_10deg}) {
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(table->xBar[i], 0.0);
            EXPECT_EQ(table->yBar[i], 0.0);
            EXPECT_EQ(table->zBar[i], 0.0);
        }
        // Index 10 is 390 nm, the first published row, so the zeros must stop exactly there.
        EXPECT_GT(table->zBar[10], 0.0);
    }
}

TEST(CieTables, KnownSpectralLocusPoints)
{
    struct Case {
        const LocusPoint* locus;
        int nm;
        double x, y;
    } cases[] = {
        {kLocus2deg, 360, 0.17556023175572394, 0.005293837011448581},
        {kLocus2deg, 550, 0.3016037993957512, 0.6923077623715742},
        {kLocus2deg, 699, 0.7346900454441518, 0.26530995455584816},
        {kLocus2deg, 700, 0.7346900904285925, 0.2653099095714075},
        {kLocus2deg, 701, 0.7346900904285925, 0.2653099095714075},
        {kLocus10deg, 360, 0.18221808014911464, 0.019978378378378382},
        {kLocus10deg, 550, 0.3472959375972994, 0.6500899660783639},
        {kLocus10deg, 699, 0.7203537844597521, 0.2796462155402478},
        {kLocus10deg, 700, 0.720357558170147, 0.279642441829853},
        {kLocus10deg, 701, 0.7203590942298378, 0.27964090577016215},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nm);
        // The locus has its own first wavelength, so its index must not be taken from
        // kSpectrumFirstNm.
        const LocusPoint& p = c.locus[c.nm - kLocusFirstNm];
        EXPECT_NEAR(p.x, c.x, 1e-6);
        EXPECT_NEAR(p.y, c.y, 1e-6);
    }
}

TEST(CieTables, KnownIsotemperatureRows)
{
    struct Case {
        int n;
        double u2, v2, t2, u10, v10, t10;
    } cases[] = {
        {1, 0.180046, 0.263577, -4.09562, 0.177107, 0.265867, -3.15533},
        {2, 0.180638, 0.265948, -3.9133, 0.177827, 0.268099, -3.03964},
        {11, 0.190312, 0.293293, -2.08544, 0.189114, 0.294169, -1.77276},
        {21, 0.211423, 0.323126, -0.981592, 0.212334, 0.32323, -0.898173},
        {31, 0.240097, 0.34308, -0.484439, 0.242622, 0.343034, -0.466469},
        {41, 0.272179, 0.354069, -0.229137, 0.275373, 0.354072, -0.23059},
        {51, 0.305053, 0.359066, -0.088284, 0.307827, 0.359157, -0.094068},
        {61, 0.33725, 0.360513, -0.008564, 0.338593, 0.360722, -0.013809},
        {65, 0.349746, 0.360483, 0.012722, 0.350279, 0.360752, 0.008108},
    };
    // The slopes are steep near infinite temperature; 1e-3 there is a fraction of a mired.
    constexpr double kUv = 3e-5;
    // The slope t gets a wider tolerance than the coordinates, as it reaches about -4 in the first
    // rows while u and v stay below 1.
    constexpr double kSlope = 1e-3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // Row numbers count from 1 and array indexes from 0. Row 11 is element 10 and must hold 10
        // * 10 = 100 mired, that is 10000 K.
        const IsotemperatureRow& r2 = kIsotemperature2deg[c.n - 1];
        const IsotemperatureRow& r10 = kIsotemperature10deg[c.n - 1];
        EXPECT_EQ(r2.index, c.n);
        EXPECT_EQ(r2.mired, 10 * (c.n - 1));
        EXPECT_EQ(r10.mired, 10 * (c.n - 1));
        EXPECT_NEAR(r2.u, c.u2, kUv);
        EXPECT_NEAR(r2.v, c.v2, kUv);
        EXPECT_NEAR(r2.t, c.t2, kSlope);
        EXPECT_NEAR(r10.u, c.u10, kUv);
        EXPECT_NEAR(r10.v, c.v10, kUv);
        EXPECT_NEAR(r10.t, c.t10, kSlope);
    }
    for (const IsotemperatureRow* table : {kIsotemperature2deg, kIsotemperature10deg}) {
        // Reads the element just after the counted rows: each array holds one more entry, whose
        // index and mired value of -1 mark the end.
        const IsotemperatureRow& end = table[kIsotemperatureRows];
        EXPECT_EQ(end.index, -1);
        EXPECT_EQ(end.mired, -1);
        EXPECT_EQ(end.u, 0.0);
        EXPECT_EQ(end.v, 0.0);
        EXPECT_EQ(end.t, 0.0);
    }
}
