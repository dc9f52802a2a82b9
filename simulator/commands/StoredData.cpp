// Measurements stored under data numbers 0 to 99. STDS keeps the last measurement; STDR reads a
// stored one back as its condition integers (kind 0: nineteen, model B eight), its spectrum
// (kind 1: block 0 whole or blocks 1 to 4; model B blocks 1 to 4 only) or, model A only, its
// colour block (kind 2, the block naming the observer 0 or 1): the observer, then Lv, X, Y, Z, x, y,
// u', v', Tcp (whole kelvin), duv, λd and Pe (%) of the stored spectrum, as decimal text. An empty
// slot answers "ER20".


#include "simulator/Colour.h"
#include "simulator/CommandTable.h"
#include "simulator/WireValues.h"

#include <cmath>
#include <cstdio>

namespace {

using namespace vqsim;

bool ValidNumber(int number) { return number >= 0 && number <= 99; }

std::string DecimalList(std::span<const float> values)
{
    std::string text;
    text.reserve(12 * values.size());
    char value[32];
    for (float v : values) {
        std::snprintf(value, sizeof value, ",%.6g", static_cast<double>(v));
        text += value;
    }
    return text;
}

std::string ColourBlockText(std::span<const float> spectrum, int observer)
{
    const ColourValues c = ComputeColour(spectrum, observer);
    std::string text = "," + std::to_string(observer);
    char value[32];
    for (double v : {c.lv, c.X, c.Y, c.Z, c.x, c.y, c.u, c.v}) {
        std::snprintf(value, sizeof value, ",%.6g", v);
        text += value;
    }
    text += "," + std::to_string(std::llround(c.tcp));
    for (double v : {c.duv, c.dominant, c.purity}) {
        std::snprintf(value, sizeof value, ",%.6g", v);
        text += value;
    }
    return text;
}

// "STDR," number "," kind "," format "," block.
std::string Read(const Request& request, const InstrumentState& state)
{
    int number = 0, kind = 0, format = 0, block = 0;
    if (!request.Expect(4) || !Ints(request, 0, {&number, &kind, &format, &block}))
        return kInvalidCommand;
    const bool colour = kind == 2 && !state.model.modelB;
    if (!ValidNumber(number) || kind < 0 || (kind > 1 && !colour))
        return kOutOfRange;
    if (colour && block != kObserver2deg && block != kObserver10deg)
        return kOutOfRange;
    auto it = state.stored.find(number);
    if (it == state.stored.end())
        return kNoData;
    const StoredMeasurement& stored = it->second;
    if (kind == 0)
        return "OK00" + IntList(ConditionsOfModel(state.model, stored.conditions));
    if (colour)
        return "OK00" + ColourBlockText(stored.spectrum, block);
    if (block < (state.model.modelB ? 1 : 0) || block > 4)
        return kOutOfRange;
    const std::span<const float> values = SpectrumBlock(stored.spectrum, block, state.model.spectrumBlocks);
    return "OK00" + (format == 0 ? DecimalList(values) : HexList(values));
}

} // namespace

VQSIM_COMMAND_FAMILY(StoredData)
{
    table.Add("STAD", ClearsAll(&InstrumentState::stored));
    table.Add("STDD", ErasesOne(&InstrumentState::stored, ValidNumber));
    table.Add("STDS", [](const Request& request, Context& context) -> std::string {
        int number = 0;
        if (std::string refusal = TakeOneInt(request, ValidNumber, number); !refusal.empty())
            return refusal;
        InstrumentState& state = context.State();
        if (!state.lastMeasurement.valid)
            return kNoData;
        state.stored[number] = StoredMeasurement {state.lastMeasurement.conditions, state.lastMeasurement.spectrum};
        return "OK00";
    });
    table.Add("STDR", [](const Request& request, Context& context) { return Read(request, context.State()); });
}
