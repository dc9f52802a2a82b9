#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "plugins/common/profile/JNode.h"
#include "plugins/common/profile/DataProfileWriter.h"

namespace {

// The host program switches the process to the user's locale; a decimal comma there must not
// reach the profile text, whose range texts are split at their first comma.
class DecimalCommaLocale : public testing::Test {
protected:
    void SetUp() override
    {
#ifdef PROFILE_TEST_LOCPATH
        setenv("LOCPATH", PROFILE_TEST_LOCPATH, 1);
#endif
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
            if (std::setlocale(LC_ALL, name))
                return;
        GTEST_SKIP() << "no locale with a decimal comma is available";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(DecimalCommaLocale, IsInEffect)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    EXPECT_STREQ(text, "0,5");
}

TEST_F(DecimalCommaLocale, LeavesRangeTextsAndNumbersWithADecimalPoint)
{
    EXPECT_EQ(DataProfileWriter::MakeRangeText(0.5, 2.0, false, true), "(0.500000, 2.000000]");
    auto root = JNode::MakeDouble("min", 0.8);
    root->AddSibling(JNode::MakeDouble("pitch", 0.01));
    EXPECT_EQ(JNodeToText(root), "{\n    \"min\": 0.8,\n    \"pitch\": 0.01\n}");
}

} // namespace
