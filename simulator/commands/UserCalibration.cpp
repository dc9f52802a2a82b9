// User calibration channels 1 to 10: wavelength table (kind 0), level table (kind 1), spectral
// pairs (kind 3) and the ID (kind 2). A pair also sets the level of its point. Writes take effect
// with "UCPS,3".

#include "simulator/CalibrationItems.h"

namespace {

using namespace vqsim;

constexpr std::size_t kMaxUserCalibrationIdLength = 10;

bool ValidUserCalibrationChannel(int channel) { return channel >= 1 && channel <= 10; }

// The caller has already checked the channel; only the point is checked here.
std::string ReadPair(const CalibrationStore& store, int channel, int point)
{
    if (!ValidPoint(point))
        return kOutOfRange;
    const CalibrationData* data = store.Find(channel);
    // A channel can hold tables or an ID without pairs. Once StagePair has run, the list has its
    // full length, so an unwritten point reads as two zeros and not as missing data.
    if (!data || data->pairs.empty())
        return kNoData;
    const auto& pair = data->pairs[static_cast<std::size_t>(point)];
    return "OK00," + HexFloat(pair[0]) + "," + HexFloat(pair[1]);
}

// Changes the staged data of the channel, both its pair list and its level table, so the two stay
// in step when a pair is written.
std::string StagePair(CalibrationStore& store, int channel, int point, float first, float second)
{
    if (!ValidPoint(point))
        return kOutOfRange;
    CalibrationData& data = store.Stage(channel);
    data.pairs.resize(kSpectrumPoints, {0.0f, 0.0f});
    data.pairs[static_cast<std::size_t>(point)] = {first, second};
    // The instrument keeps the level coefficient of a pair, second / first, as its level table.
    std::vector<float>& levels = data.tables[1];
    levels.resize(kSpectrumPoints, 0.0f);
    // A pair of 2 and 3 gives level 1.5. A first value of 0 gives level 0, which keeps infinity
    // and NaN out of the table.
    levels[static_cast<std::size_t>(point)] = first != 0.0f ? second / first : 0.0f;
    return "OK00";
}

} // namespace

VQSIM_COMMAND_FAMILY(UserCalibration)
{
    table.Add("UCCR", ReadSelection(&MeasurementConditions::userCalibrationChannel));
    table.Add("UCCS", SelectChannel(&MeasurementConditions::userCalibrationChannel, ValidUserCalibrationChannel));
    table.Add("UCCD", DeleteChannel(&InstrumentState::userCalibration, ValidUserCalibrationChannel));
    table.Add("UCPR", [](const Request& request, Context& context) -> std::string {
        int kind = 0, channel = 0, point = 0;
        if (!request.Int(0, kind) || !request.Int(1, channel))
            return kInvalidCommand;
        const CalibrationStore& store = context.State().userCalibration;
        // The ID has no point number, so this kind is settled before three parameters are
        // demanded.
        if (kind == 2) {
            if (!request.Expect(2))
                return kInvalidCommand;
            return ValidUserCalibrationChannel(channel) ? ReadId(store, channel, "ER05") : kOutOfRange;
        }
        if (!request.Expect(3) || !request.Int(2, point) || kind < 0 || kind > 3)
            return kInvalidCommand;
        if (!ValidUserCalibrationChannel(channel))
            return kOutOfRange;
        // Kind 2 has returned above, so ReadPoint gets 0 or 1 here, the number of the table to
        // read.
        return kind == 3 ? ReadPair(store, channel, point) : ReadPoint(store, channel, kind, point);
    });
    // The first number does not match the kinds of UCPR throughout: 3 commits here but reads a
    // pair there, and a pair is written as form 1 with an extra value.
    table.Add("UCPS", [](const Request& request, Context& context) -> std::string {
        CalibrationStore& store = context.State().userCalibration;
        int form = 0, channel = 0, point = 0;
        if (!request.Int(0, form))
            return kInvalidCommand;
        // The commit carries no channel, so it must be handled before the channel is read.
        if (form == 3) {
            if (!request.Expect(1))
                return kInvalidCommand;
            store.Commit();
            return "OK00";
        }
        if (!request.Int(1, channel))
            return kInvalidCommand;
        if (form == 2) {
            // At least three parameters, since the ID text starts at the third and may be followed
            // by more.
            if (request.parameters.size() < 3)
                return kInvalidCommand;
            return ValidUserCalibrationChannel(channel) ? StageId(store, channel, TextFrom(request, 2), kMaxUserCalibrationIdLength) : kOutOfRange;
        }
        float value = 0, second = 0;
        if ((form != 0 && form != 1) || !request.Int(2, point) || !HexFloatAt(request, 3, value))
            return kInvalidCommand;
        // The parameter count separates a single table value from a pair: "UCPS,1,2,100,a" stages
        // a level of channel 2, "UCPS,1,2,100,a,b" a pair at the same point. Form 0 with five
        // parameters falls through to kInvalidCommand.
        if (request.Expect(4))
            return ValidUserCalibrationChannel(channel) ? StagePoint(store, channel, form, point, value) : kOutOfRange;
        if (form == 1 && request.Expect(5) && HexFloatAt(request, 4, second))
            return ValidUserCalibrationChannel(channel) ? StagePair(store, channel, point, value, second) : kOutOfRange;
        return kInvalidCommand;
    });
}
