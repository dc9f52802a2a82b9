// Target channels 1 to 20: colour values under data numbers, a spectrum of 401 points and an ID.
// Writes take effect at once; there is no commit. Items never written answer "ER20".

#include "simulator/CommandTable.h"
#include "simulator/WireValues.h"

namespace {

using namespace vqsim;

// A longer ID is refused with kOutOfRange, not cut to fit.
constexpr std::size_t kMaxTargetIdLength = 10;
constexpr std::size_t kMaxColorValues = 32;

// The same test guards reading, writing, erasing and selecting, so a changed range holds for all
// of them.
bool ValidTargetChannel(int channel) { return channel >= 1 && channel <= 20; }

// Data numbers of colour kinds 0..4 for either observer (1..5, 11..15) and of kinds 5 and 6 (100, 101).
bool ValidDataNumber(int number)
{
    return (number >= 1 && number <= 5) || (number >= 11 && number <= 15) || number == 100 || number == 101;
}

// Returns null for a channel without an entry and creates none, unlike the operator[] in Write;
// the pointer refers into the map itself.
const TargetChannel* FindChannel(const InstrumentState& state, int channel)
{
    auto it = state.targets.find(channel);
    return it == state.targets.end() ? nullptr : &it->second;
}

// "TGDR," channel ",1,1," block / ",2,1," data number / ",3".
std::string Read(const Request& request, const InstrumentState& state)
{
    int channel = 0, kind = 0, sub = 0, number = 0;
    if (!request.Int(0, channel) || !request.Int(1, kind))
        return kInvalidCommand;
    if (kind == 3) {
        if (!request.Expect(2))
            return kInvalidCommand;
        if (!ValidTargetChannel(channel))
            return kOutOfRange;
        const TargetChannel* target = FindChannel(state, channel);
        // A channel may exist through a spectrum or colour write alone, so the ID needs its own
        // test besides the channel.
        return target && target->id ? "OK00," + *target->id : std::string(kNoData);
    }
    // The form is checked before the ranges, so a malformed request for channel 99 answers
    // kInvalidCommand rather than kOutOfRange.
    if ((kind != 1 && kind != 2) || !request.Expect(4) || !request.Int(2, sub) || sub != 1 || !request.Int(3, number))
        return kInvalidCommand;
    if (!ValidTargetChannel(channel))
        return kOutOfRange;
    const TargetChannel* target = FindChannel(state, channel);
    if (kind == 1) {
        // Only single blocks are read here; block 0 is out of range.
        if (number < 1 || number > 4)
            return kOutOfRange;
        if (!target || target->spectrum.empty())
            return kNoData;
        return "OK00" + HexList(SpectrumBlock(target->spectrum, number, state.model.spectrumBlocks));
    }
    if (!ValidDataNumber(number))
        return kOutOfRange;
    // Must come before at() below, which throws for a number that the channel does not hold.
    if (!target || !target->colour.contains(number))
        return kNoData;
    return "OK00" + HexList(target->colour.at(number));
}

// "TGDS,1,0," channel "," point "," value / "TGDS,1,1," channel "," data number {"," value} /
// "TGDS,0,3," channel "," id.
std::string Write(const Request& request, InstrumentState& state)
{
    int group = 0, kind = 0, channel = 0;
    if (!Ints(request, 0, {&group, &kind, &channel}))
        return kInvalidCommand;
    if (group == 0 && kind == 3) {
        // A minimum and not an exact count: the ID is taken from parameter 3 onwards, and further
        // parameters are not refused.
        if (request.parameters.size() < 4)
            return kInvalidCommand;
        std::string id = TextFrom(request, 3);
        if (!ValidTargetChannel(channel) || id.size() > kMaxTargetIdLength)
            return kOutOfRange;
        // The operator[] creates a missing channel, so it comes after the checks; a refused write
        // leaves no empty channel behind.
        state.targets[channel].id = std::move(id);
        return "OK00";
    }
    if (group != 1 || (kind != 0 && kind != 1))
        return kInvalidCommand;
    if (kind == 0) {
        int point = 0;
        float value = 0;
        if (!request.Expect(5) || !request.Int(3, point) || !HexFloatAt(request, 4, value))
            return kInvalidCommand;
        if (!ValidTargetChannel(channel) || point < 0 || point >= kSpectrumPoints)
            return kOutOfRange;
        std::vector<float>& spectrum = state.targets[channel].spectrum;
        // The first write fills the spectrum to full length with zeros, later ones leave its size
        // alone. One written point therefore makes all blocks readable, with 0 at the others.
        spectrum.resize(kSpectrumPoints, 0.0f);
        spectrum[static_cast<std::size_t>(point)] = value;
        return "OK00";
    }
    int number = 0;
    if (!request.Int(3, number))
        return kInvalidCommand;
    // Relies on the check of parameter 3 above: with fewer than four parameters the unsigned
    // subtraction would wrap round. "TGDS,1,1,5,100,a,b" has six parameters and so two values.
    std::vector<float> values(request.parameters.size() - 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!HexFloatAt(request, i + 4, values[i]))
            return kInvalidCommand;
    if (!ValidTargetChannel(channel) || !ValidDataNumber(number) || values.size() > kMaxColorValues)
        return kOutOfRange;
    // Replaces the whole list under this number. It is reached only when every value has parsed,
    // so a bad value leaves the old list intact.
    state.targets[channel].colour[number] = std::move(values);
    return "OK00";
}

} // namespace

VQSIM_COMMAND_FAMILY(Target)
{
    // Defaults put the selection back to channel 1 and leave the stored target data alone.
    table.AddDefaults([](InstrumentState& state) { state.targetChannel = 1; });
    table.Add("TGAD", ClearsAll(&InstrumentState::targets));
    table.Add("TGDD", ErasesOne(&InstrumentState::targets, ValidTargetChannel));
    // Selecting does not require the channel to hold data. TGDR and TGDS name their own channel
    // and ignore this selection.
    table.Add("TGSL", WithOneInt(ValidTargetChannel, [](InstrumentState& state, int channel) {
        state.targetChannel = channel;
    }));
    table.Add("TGSR", ReplyOfState([](const InstrumentState& state) {
        return "OK00," + std::to_string(state.targetChannel);
    }));
    table.Add("TGDR", [](const Request& request, Context& context) { return Read(request, context.State()); });
    table.Add("TGDS", [](const Request& request, Context& context) { return Write(request, context.State()); });
}
