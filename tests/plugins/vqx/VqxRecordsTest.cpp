/*
 * Checks the value types of the plug-in header directly, without loading a module. The first part
 * feeds raw replies to ComCommand and compares the response code taken from each, both on the
 * class itself and through its abstract base. The second part creates each record without
 * arguments and expects empty texts and containers and zero numbers.
 */
#include "plugins/vqx/VQX.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

namespace {

struct ResponseCodeCase
{
    // Used as the test name suffix, so it may hold only letters, digits and underscores.
    const char* name;
    std::string response;
    std::string expected;
};

class ComCommandResponseCode : public ::testing::TestWithParam<ResponseCodeCase>
{
};

// The code is the text up to the first comma, and with no comma the whole reply less one closing
// carriage return. So "OK00,1,2\r" gives "OK00", and "ER10\r" gives "ER10".
TEST_P(ComCommandResponseCode, IsTheStatusBeforeTheFirstComma)
{
    const auto& c = GetParam();
    const VQX::ComCommand entry("MEAS,1\r", c.response);
    EXPECT_EQ(entry.GetResponseCode(), c.expected);
    // Reading the code leaves the logged reply as it was received.
    EXPECT_EQ(entry.GetResponse(), c.response);
}

// The edge cases fix the exact rule: "ER10\r\r" loses just one carriage return and keeps the
// other, while a reply that starts with a comma gives an empty code instead of the first field.
INSTANTIATE_TEST_SUITE_P(
    Replies, ComCommandResponseCode,
    ::testing::Values(ResponseCodeCase{"WithFields", "OK00,1,2", "OK00"},
                      ResponseCodeCase{"WithFieldsAndCr", "OK00,1,2\r", "OK00"},
                      ResponseCodeCase{"NoCommaCr", "ER10\r", "ER10"},
                      ResponseCodeCase{"NoCommaNoCr", "ER10", "ER10"},
                      ResponseCodeCase{"OnlyOneCrRemoved", "ER10\r\r", "ER10\r"},
                      ResponseCodeCase{"Empty", "", ""},
                      ResponseCodeCase{"OnlyCr", "\r", ""},
                      ResponseCodeCase{"LeadingComma", ",1,2", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the entry through the abstract type, the way a command log hands it out. An empty command
// is a valid entry and does not affect how the reply is read.
TEST(ComCommand, KeepsSentTextAndReplyThroughTheAbstractEntry)
{
    std::shared_ptr<VQX::AbstractComCommand> entry = std::make_shared<VQX::ComCommand>("IDDR\r", "OK00,VQ-7700,0,12345678\r");
    EXPECT_EQ(entry->GetCommand(), "IDDR\r");
    EXPECT_EQ(entry->GetResponse(), "OK00,VQ-7700,0,12345678\r");
    EXPECT_EQ(entry->GetResponseCode(), "OK00");

    const VQX::ComCommand receiveOnly("", "OK00\r");
    EXPECT_TRUE(receiveOnly.GetCommand().empty());
    EXPECT_EQ(receiveOnly.GetResponseCode(), "OK00");
}

// The objects are const and have no initialiser, which the language accepts only if the type has
// its own default constructor or gives its plain members initial values. Removing such a default
// can therefore stop the test from compiling.
TEST(Records, DefaultValuesAreEmpty)
{
    EXPECT_EQ(VQX::RetCode{}, (VQX::RetCode{0, 0}));
    EXPECT_EQ(VQX::VersionNumber{}, (VQX::VersionNumber{0, 0, 0, 0}));

    const VQX::MeasurementResult result;
    EXPECT_TRUE(result.startResponseCode.empty());
    EXPECT_TRUE(result.finishResponseCode.empty());
    EXPECT_TRUE(result.colorData.values.empty());
    EXPECT_TRUE(result.spectralData.values.empty());
    EXPECT_TRUE(result.conditions.empty());
    // Walks the whole array, since a single element without an initial value would be easy to
    // overlook.
    for (int v : result.extendedConditions)
        EXPECT_EQ(v, 0);

    const VQX::DarkMeasInfo dark;
    EXPECT_FALSE(dark.valid);
    EXPECT_EQ(dark.value, 0.0);
    for (int v : dark.parameters)
        EXPECT_EQ(v, 0);

    const VQX::DeviceInfo device;
    EXPECT_TRUE(device.portName.empty() && device.serialNumber.empty());
    EXPECT_EQ(device.variationCode, 0);
    EXPECT_EQ(device.portNumber, 0);
    EXPECT_EQ(device.connectionKind, 0);
}

} // namespace
