// The process-wide user table before any object was given one. Kept in a binary of its own so
// that no other test has set the table first.

#include <gtest/gtest.h>

#include <vector>

#include "chromalyx/Chromalyx.h"

TEST(ChromalyxProcess, UserFunctionsStartAtZero)
{
    Chromalyx c;
    ASSERT_EQ(c.SetColorMatchingObservationField(CMF_USER), 0);
    const std::vector<double> spectrum(CHROMALYX_SPECTRUM_POINTS, 1.0);
    ASSERT_EQ(c.SetMeasurementData(&spectrum, DATA_TYPE_SPECTRAL_RADIANCE), 0);
    std::vector<double> xyz;
    ASSERT_EQ(c.GetXYZ(&xyz), 0);
    EXPECT_EQ(xyz, (std::vector<double>{0, 0, 0}));

    // The table given to another object, which is gone by now, stays.
    {
        tagVQColorMatchingData table = {};
        table.yBar[0] = 1;
        table.km = 2;
        Chromalyx other;
        ASSERT_EQ(other.SetColorMatchingUserTable(&table), 0);
    }
    xyz.clear();
    ASSERT_EQ(c.GetXYZ(&xyz), 0);
    EXPECT_EQ(xyz, (std::vector<double>{0, 2, 0}));
}
