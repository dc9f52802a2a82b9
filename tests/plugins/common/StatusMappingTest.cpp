/*
 * Checks how an instrument's reply status becomes the return code handed to the caller. Two tests
 * feed type and code pairs straight into ToRetCode, and another starts one step earlier, with
 * ParseStatus reading the reply text. The type picks one of three maps: 0 the OK map, 1 the error
 * map, other values the transport map. A code absent from its map falls back to a catch-all result
 * for that map, so the maps passed in decide which codes keep their own number.
 */
#include "plugins/common/protocol/ProtocolText.h"
#include "plugins/common/status/StatusMapping.h"

#include <gtest/gtest.h>

namespace {

struct MappingCase {
    CommandStatus status;
    VQX::RetCode expected;
};

// Names the failing row in a trace: type 1 with code 33 prints as "{1, 33}".
std::string Describe(const CommandStatus& status)
{
    return "{" + std::to_string(status.type) + ", " + std::to_string(status.code) + "}";
}

}  // namespace

TEST(StatusMapping, EveryInstrumentStatusOfModelA)
{
    // In the rows for known codes, OK codes keep their number, error codes gain 1000 and transport
    // codes gain 1800, so 208 becomes 2008. Transport code 214 breaks the pattern and shares its
    // result with error code 0.
    const MappingCase cases[] = {
        // OK replies: success and warnings.
        {{0, 0}, {0, 0}},
        {{0, 7}, {7, 1}},
        {{0, 8}, {8, 2}},
        {{0, 21}, {21, 4}}, {{0, 22}, {22, 4}}, {{0, 23}, {23, 4}}, {{0, 24}, {24, 4}},
        {{0, 25}, {25, 4}}, {{0, 26}, {26, 4}}, {{0, 27}, {27, 4}},
        // Error replies.
        {{1, 0}, {1000, 16}},
        {{1, 2}, {1002, 64}},
        {{1, 5}, {1005, 16}},
        {{1, 10}, {1010, 32}},
        {{1, 17}, {1017, 16}},
        {{1, 20}, {1020, 64}},
        {{1, 30}, {1030, 64}}, {{1, 31}, {1031, 64}}, {{1, 32}, {1032, 64}}, {{1, 34}, {1034, 64}},
        {{1, 51}, {1051, 64}}, {{1, 52}, {1052, 64}},
        {{1, 71}, {1071, 64}},
        {{1, 81}, {1081, 128}}, {{1, 82}, {1082, 128}}, {{1, 83}, {1083, 128}}, {{1, 84}, {1084, 128}},
        {{1, 90}, {1090, 16}}, {{1, 91}, {1091, 16}}, {{1, 92}, {1092, 16}}, {{1, 93}, {1093, 16}},
        {{1, 94}, {1094, 16}}, {{1, 95}, {1095, 16}}, {{1, 96}, {1096, 16}}, {{1, 97}, {1097, 16}},
        {{1, 98}, {1098, 16}}, {{1, 99}, {1099, 16}},
        // Failed exchanges.
        {{2, 208}, {2008, 0}}, {{2, 209}, {2009, 0}}, {{2, 210}, {2010, 0}}, {{2, 211}, {2011, 0}},
        {{2, 212}, {2012, 0}}, {{2, 213}, {2013, 0}}, {{2, 215}, {2015, 0}},
        {{2, 214}, {1000, 16}},  // the line hung up or the device went away: no response
        {{2, 216}, {2016, 0}},
        // Codes outside the tables.
        {{0, 15}, {999, 1}},
        {{0, 99}, {999, 1}},   // OK without a readable code
        {{0, 1}, {999, 1}},
        {{1, 33}, {1999, 16}},
        {{1, 1}, {1999, 16}},
        {{2, 207}, {2999, 0}},
        {{2, 1}, {2999, 0}},   // an unparsable reply
        {{2, 217}, {2999, 0}},
        {{5, 215}, {2015, 0}},  // any other kind is a failed exchange
        {{-1, 0}, {2999, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.status));
        EXPECT_EQ(ToRetCode(c.status, VQ7700StatusCodeMaps()), c.expected);
    }
    // The rows above name 10 OK, 27 error and 9 transport codes found in the maps. Pinning the
    // sizes makes an entry added without a row fail here.
    EXPECT_EQ(VQ7700StatusCodeMaps().okCodeMap.size(), 10u);
    EXPECT_EQ(VQ7700StatusCodeMaps().errorCodeMap.size(), 27u);
    EXPECT_EQ(VQ7700StatusCodeMaps().transportCodeMap.size(), 9u);
}

TEST(StatusMapping, RepliesAsTheyArriveOnTheWire)
{
    struct Case {
        const char* reply;
        VQX::RetCode expected;
    };
    // Two unreadable digits count as code 99, and the type then decides the outcome. The error map
    // has an entry for 99, giving 1099, while the OK map has none, giving 999. An empty reply ends
    // as an error with code 99, and "0," still reads as 0.
    const Case cases[] = {
        {"OK00,1,2\r", {0, 0}},
        {"OK07\r", {7, 1}},
        {"ER17\r", {1017, 16}},
        {"ER05\r", {1005, 16}},
        {"OKAB\r", {999, 1}},
        {"ERxx\r", {1099, 16}},
        {"", {1099, 16}},
        {"OK0,5\r", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        CommandStatus status;
        ParseStatus(c.reply, status);
        EXPECT_EQ(ToRetCode(status, VQ7700StatusCodeMaps()), c.expected);
    }
}

TEST(StatusMapping, AModelBringsItsOwnMaps)
{
    // A model with fewer OK and error codes and the shared transport codes.
    StatusCodeMaps maps;
    maps.okCodeMap = {{0, {0, 0}}};
    maps.errorCodeMap = {{0, {1000, 16}}, {99, {1099, 16}}};
    maps.transportCodeMap = SharedTransportCodeMap();

    // Error 31 has its own entry in the VQ7700 maps but not in these, so here it takes the
    // fallback 1999.
    const MappingCase cases[] = {
        {{0, 0}, {0, 0}},      {{0, 7}, {999, 1}},     {{1, 0}, {1000, 16}},
        {{1, 31}, {1999, 16}}, {{1, 99}, {1099, 16}}, {{2, 215}, {2015, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.status));
        EXPECT_EQ(ToRetCode(c.status, maps), c.expected);
    }
    // With empty maps even {0, 0} ends as a warning: success is an entry of the OK map and is not
    // built into ToRetCode.
    const StatusCodeMaps none;
    EXPECT_EQ(ToRetCode({0, 0}, none), PluginRetCode::kOtherWarning);
    EXPECT_EQ(ToRetCode({1, 0}, none), PluginRetCode::kOtherInstrumentError);
    EXPECT_EQ(ToRetCode({2, 208}, none), PluginRetCode::kOtherTransportFailure);
}
