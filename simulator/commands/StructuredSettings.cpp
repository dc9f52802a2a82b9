// Settings with more than one value, a real value or a value that depends on a mode: backlight
// pair (BALR, BALS), white point (CWPR, CWPS), synchronisation mode (SCMR, SCMS), speed mode
// (SPMR, SPMS), external input voltage (ESVR, ESVS), and the synchronisation frequency the
// instrument measures (EXTR, MLSF, MVSF). Integer frequencies are hundredths of a hertz.

#include "simulator/CommandTable.h"
#include "simulator/WireValues.h"

#include <cstdio>

namespace {

using namespace vqsim;

constexpr int kInternalSync = 1;

bool SpeedModeHasValue(int mode) { return mode == 2 || mode == 3 || mode == 4; }

std::string Reals(const char* format, double first, double second = 0.0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

// "BALS," first "," second: each 0 or 1.
std::string SetBacklight(const Request& request, InstrumentState& state)
{
    int first = 0, second = 0;
    if (!request.Expect(2) || !Ints(request, 0, {&first, &second}))
        return kInvalidCommand;
    if (first < 0 || first > 1 || second < 0 || second > 1)
        return kOutOfRange;
    state.structured.backlightFirst = first;
    state.structured.backlightSecond = second;
    return "OK00";
}

// "CWPS," x "," y: chromaticity coordinates inside the unit square.
std::string SetWhitePoint(const Request& request, InstrumentState& state)
{
    double x = 0, y = 0;
    if (!request.Expect(2) || !RealAt(request, 0, x) || !RealAt(request, 1, y))
        return kInvalidCommand;
    if (!(x > 0.0 && x < 1.0 && y > 0.0 && y < 1.0))
        return kOutOfRange;
    state.structured.whiteX = x;
    state.structured.whiteY = y;
    return "OK00";
}

// "SCMS," mode, and the frequency (0.5 to 200 Hz, model B 20 to 200 Hz) only in internal
// synchronisation.
std::string SetSyncMode(const Request& request, InstrumentState& state)
{
    int mode = 0, frequency = 0;
    if (!request.Int(0, mode))
        return kInvalidCommand;
    const bool internal = mode == kInternalSync;
    if (!request.Expect(internal ? 2 : 1) || (internal && !request.Int(1, frequency)))
        return kInvalidCommand;
    const int lowest = state.model.modelB ? 2000 : 50;
    if (mode < 0 || mode > 2 || (internal && (frequency < lowest || frequency > 20000)))
        return kOutOfRange;
    state.conditions.syncMode = mode;
    if (internal)
        state.conditions.syncFrequency = frequency;
    return "OK00";
}

// "SPMS," mode [",speed value"] "," ND mode. Model B: speed modes 0 to 4 and ND modes 0 to 2.
std::string SetSpeedMode(const Request& request, InstrumentState& state)
{
    int mode = 0, value = 0, nd = 0;
    if (!request.Int(0, mode))
        return kInvalidCommand;
    const bool hasValue = SpeedModeHasValue(mode);
    if (!request.Expect(hasValue ? 3 : 2) || (hasValue && !request.Int(1, value))
        || !request.Int(hasValue ? 2 : 1, nd))
        return kInvalidCommand;
    const bool valueOk = mode == 3 ? value >= 5000 && value <= 120000000 : !hasValue || (value >= 1 && value <= 16);
    const bool modelB = state.model.modelB;
    if (mode < 0 || mode > (modelB ? 4 : 6) || !valueOk || nd < 0 || nd > (modelB ? 2 : 3) || (mode == 3 && nd == 2))
        return kOutOfRange;
    MeasurementConditions& c = state.conditions;
    c.speedMode = mode;
    c.builtinNdFilter = nd;
    c.integrationTimeUs = mode == 3 ? value : 0;
    if (mode == 2 || mode == 4)
        c.integrationCount = value;
    return "OK00";
}

std::string SpeedModeReply(const InstrumentState& state)
{
    const MeasurementConditions& c = state.conditions;
    std::string text = "OK00," + std::to_string(c.speedMode);
    if (SpeedModeHasValue(c.speedMode))
        text += "," + std::to_string(c.speedMode == 3 ? c.integrationTimeUs : c.integrationCount);
    return text + "," + std::to_string(c.builtinNdFilter);
}

// "ESVS," voltage: 0.8 to 5.0 V.
std::string SetVoltage(const Request& request, InstrumentState& state)
{
    double voltage = 0;
    if (!request.Expect(1) || !RealAt(request, 0, voltage))
        return kInvalidCommand;
    if (!(voltage >= 0.8 && voltage <= 5.0))
        return kOutOfRange;
    state.structured.externalVoltage = voltage;
    return "OK00";
}

// The frequency the instrument finds at its input, in hertz.
std::string MeasuredFrequency(const InstrumentState& state)
{
    return Reals("OK00,%.2f", state.structured.externalSyncFrequency / 100.0);
}

// "MVSF," frequency: 10 to 200 Hz; the reply is the frequency found at the input.
std::string DetectVerticalSync(const Request& request, const InstrumentState& state)
{
    double frequency = 0;
    if (!request.Expect(1) || !RealAt(request, 0, frequency))
        return kInvalidCommand;
    if (!(frequency >= 10.0 && frequency <= 200.0))
        return kOutOfRange;
    return MeasuredFrequency(state);
}

Handler Write(std::string (*write)(const Request&, InstrumentState&))
{
    return [write](const Request& request, Context& context) { return write(request, context.State()); };
}

} // namespace

VQSIM_COMMAND_FAMILY(StructuredSettings)
{
    table.AddDefaults([](InstrumentState& state) { state.structured = {}; });
    table.Add("BALR", ReplyOfState([](const InstrumentState& state) {
        return "OK00," + std::to_string(state.structured.backlightFirst) + ","
             + std::to_string(state.structured.backlightSecond);
    }));
    table.Add("BALS", Write(SetBacklight));
    table.Add("CWPR", ReplyOfState([](const InstrumentState& state) {
        return Reals("OK00,%.4f,%.4f", state.structured.whiteX, state.structured.whiteY);
    }));
    table.Add("CWPS", Write(SetWhitePoint));
    table.Add("SCMR", ReplyOfState([](const InstrumentState& state) {
        const MeasurementConditions& c = state.conditions;
        std::string text = "OK00," + std::to_string(c.syncMode);
        return c.syncMode == kInternalSync ? text + "," + std::to_string(c.syncFrequency) : text;
    }));
    table.Add("SCMS", Write(SetSyncMode));
    table.Add("SPMR", ReplyOfState(SpeedModeReply));
    table.Add("SPMS", Write(SetSpeedMode));
    table.Add("ESVR", ReplyOfState([](const InstrumentState& state) {
        return Reals("OK00,%.1f", state.structured.externalVoltage);
    }));
    table.Add("ESVS", Write(SetVoltage));
    table.Add("EXTR", ReplyOfState([](const InstrumentState& state) {
        return "OK00," + std::to_string(state.structured.externalSyncFrequency);
    }));
    table.Add("MLSF", ReplyOfState(MeasuredFrequency));
    table.Add("MVSF", [](const Request& request, Context& context) {
        return DetectVerticalSync(request, context.State());
    });
}
