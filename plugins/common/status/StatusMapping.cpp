/*
 * Turns the status of one instrument exchange into a result code by table lookup. The status type
 * selects one of a model's three maps, the status code selects the entry, and a fall-back for that
 * type covers codes the map lacks. The maps are built on first use as function-local constants and
 * stay unchanged, so references to them remain valid between calls.
 */
#include "plugins/common/status/StatusMapping.h"

namespace {

constexpr int kLostLineTransportCode = 214;

// Returns a reference into the map or to the fall-back itself, so a temporary passed as fall-back
// would dangle.
const VQX::RetCode& Lookup(const RetCodeMap& map, int code, const VQX::RetCode& fallback)
{
    const auto it = map.find(code);
    return it == map.end() ? fallback : it->second;
}

RetCodeMap MakeTransportCodeMap()
{
    RetCodeMap map;
    // Gives 208 the value {2008, 0} and 216 {2016, 0}. The loop also fills 214, so the special
    // entry must be written after it.
    for (int code = 208; code <= 216; ++code) map[code] = {code + 1800, 0};
    // A lost line (hung up, device gone) is an instrument that no longer answers, which the
    // program's loss handling knows as the instrument's "ER00".
    map[kLostLineTransportCode] = {1000, 16};
    return map;
}

StatusCodeMaps MakeVQ7700Maps()
{
    StatusCodeMaps maps;
    maps.okCodeMap = {{0, {0, 0}}, {7, {7, 1}}, {8, {8, 2}}};
    for (int code = 21; code <= 27; ++code) maps.okCodeMap[code] = {code, 4};

    // Error number and category; the result code is 1000 + the error number.
    const std::pair<int, int> errors[] = {
        {0, 16},  {2, 64},  {5, 16},  {10, 32}, {17, 16}, {20, 64},  {30, 64},  {31, 64},  {32, 64},
        {34, 64}, {51, 64}, {52, 64}, {71, 64}, {81, 128}, {82, 128}, {83, 128}, {84, 128},
    };
    // Error 51 with category 64, for example, becomes {1051, 64}.
    for (const auto& [error, category] : errors) maps.errorCodeMap[error] = {1000 + error, category};
    for (int error = 90; error <= 99; ++error) maps.errorCodeMap[error] = {1000 + error, 16};

    maps.transportCodeMap = SharedTransportCodeMap();
    return maps;
}

}  // namespace

VQX::RetCode ToRetCode(const CommandStatus& status, const StatusCodeMaps& maps)
{
    switch (status.type) {
    case CommandStatus::kOk:
        return Lookup(maps.okCodeMap, status.code, PluginRetCode::kOtherWarning);
    case CommandStatus::kRefused:
        return Lookup(maps.errorCodeMap, status.code, PluginRetCode::kOtherInstrumentError);
    // Every type other than OK and refused counts as a transport failure.
    default:
        return Lookup(maps.transportCodeMap, status.code, PluginRetCode::kOtherTransportFailure);
    }
}

const RetCodeMap& SharedTransportCodeMap()
{
    static const RetCodeMap map = MakeTransportCodeMap();
    return map;
}

const StatusCodeMaps& VQ7700StatusCodeMaps()
{
    static const StatusCodeMaps maps = MakeVQ7700Maps();
    return maps;
}
