// Measurement (MEAS), its readout (MEDR), dark measurement (DMES, DMDR) and pre-measurement (PMES).
//
// MEAS,1 and DMES answer at once with the measuring time in seconds and send a second line,
// "OK00", when the measurement ends; MEAS,0 cancels a running one with "OK00" and no completion
// line ("ER17" when none runs). The escape key ends a running measurement with "ER00" (the
// simulator engine does that). MEDR reads the last measurement: kind 0 its conditions, kind 1 its
// spectrum (model A whole in block 0, model B in blocks 1 to 4), kind 2 format 1 the colour values
// of the data number given as the block, computed from that spectrum (see Colour.h).

#include "simulator/Colour.h"
#include "simulator/CommandTable.h"
#include "simulator/Spectrum.h"
#include "simulator/WireValues.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

using namespace vqsim;

constexpr int kShortestIntegrationUs = 5000;
constexpr int kLongestIntegrationUs = 120000000;

// Microseconds per frame: the set time, or in automatic mode what the light needs.
int IntegrationTimeUs(const InstrumentState& state)
{
    if (state.conditions.integrationTimeUs > 0)
        return state.conditions.integrationTimeUs;
    const double luminance = std::max(state.source.luminance, 1e-3);
    return static_cast<int>(std::clamp(std::llround(2.0e6 / luminance), static_cast<long long>(kShortestIntegrationUs),
                                       static_cast<long long>(kLongestIntegrationUs)));
}

int MeasurementSeconds(const InstrumentState& state)
{
    if (state.measurementSeconds > 0)
        return state.measurementSeconds;
    const int frames = SettingOr(state, "VSNR") == 0 ? 2 : 1;
    const double seconds = 0.8 + frames * IntegrationTimeUs(state) / 1e6;
    return std::max(1, static_cast<int>(std::ceil(seconds)));
}

std::array<int, 19> ReportedConditions(const InstrumentState& state)
{
    const MeasurementConditions& c = state.conditions;
    std::array<int, 19> values {c.speedMode, c.syncMode, IntegrationTimeUs(state), c.builtinNdFilter,
                                SettingOr(state, "LNSR"), SettingOr(state, "NDFR"), SettingOr(state, "STSR"),
                                c.userCalibrationChannel, c.accessoryChannel, SettingOr(state, "VSNR"),
                                SettingOr(state, "SLMR"), c.syncFrequency, SettingOr(state, "MVOR")};
    std::copy(c.extended.begin(), c.extended.end(), values.begin() + 13);
    return values;
}

std::string Measure(Context& context)
{
    InstrumentState& state = context.State();
    LastMeasurement result;
    result.spectrum = MeasuredSpectrum(state.source, context.Random());
    if (SettingOr(state, "MVOR", 1) == 0)
        for (float& v : result.spectrum)
            v = std::max(v, 0.0f);
    result.conditions = ReportedConditions(state);
    result.valid = true;
    state.lastMeasurement = std::move(result);
    return "OK00";
}

std::string DarkMeasure(Context& context)
{
    InstrumentState& state = context.State();
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    std::uniform_real_distribution<double> drift(-0.2, 0.2);
    state.lastDark = {true,
                      {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec},
                      24.8 + drift(context.Random())};
    return "OK00";
}

} // namespace

VQSIM_COMMAND_FAMILY(Measurement)
{
    table.AddDefaults([](InstrumentState& state) {
        state.conditions = {};
        state.lastMeasurement = {};
        state.lastDark = {};
    });

    table.Add("MEAS", [](const Request& request, Context& context) -> std::string {
        int mode = 0;
        if (!request.Expect(1) || !request.Int(0, mode))
            return kInvalidCommand;
        if (mode == 0)
            return context.CancelDeferred("MEAS") || context.CancelDeferred("DMES") ? "OK00" : kOutOfRange;
        if (mode != 1 || context.Measuring())
            return kOutOfRange;
        const int seconds = MeasurementSeconds(context.State());
        context.State().lastMeasurement = {};
        context.Defer("MEAS", std::chrono::seconds(seconds), Measure);
        return "OK00," + std::to_string(context.State().announcedMeasurementSeconds.value_or(seconds));
    }, CommandRules {.whileMeasuring = true});

    table.Add("MEDR", [](const Request& request, Context& context) -> std::string {
        int kind = 0, format = 0, block = 0;
        if (!request.Expect(3) || !request.Int(0, kind) || !request.Int(1, format) || !request.Int(2, block))
            return kInvalidCommand;
        const LastMeasurement& last = context.State().lastMeasurement;
        const ModelProfile& model = context.State().model;
        if (kind == 0 && format == 0 && block == 1) {
            if (!last.valid)
                return kNoData;
            return "OK00" + IntList(ConditionsOfModel(model, last.conditions));
        }
        if (kind == 1 && format == 1 && (model.modelB ? block >= 1 && block <= 4 : block == 0)) {
            if (!last.valid)
                return kNoData;
            return "OK00" + HexList(SpectrumBlock(last.spectrum, block, model.spectrumBlocks));
        }
        if (kind == 2 && format == 1) {
            const std::optional<std::vector<float>> colour = ColourBlock(last.spectrum, block, model.modelB);
            if (!colour)
                return kOutOfRange;
            if (!last.valid)
                return kNoData;
            return "OK00" + HexList(*colour);
        }
        return kOutOfRange;
    });

    table.Add("DMES", [](const Request& request, Context& context) -> std::string {
        if (!request.Expect(0))
            return kInvalidCommand;
        const int seconds = std::max(1, context.State().darkSeconds);
        context.Defer("DMES", std::chrono::seconds(seconds), DarkMeasure);
        return "OK00," + std::to_string(context.State().announcedDarkSeconds.value_or(seconds));
    });

    table.Add("DMDR", [](const Request& request, Context& context) -> std::string {
        if (!request.Expect(0))
            return kInvalidCommand;
        const LastDarkMeasurement& dark = context.State().lastDark;
        char temperature[32];
        std::snprintf(temperature, sizeof temperature, ",%+.1f", dark.valid ? dark.temperatureC : 0.0);
        return std::string("OK00,") + (dark.valid ? "1" : "0") + IntList(dark.dateTime)
             + temperature;
    });

    // Pre-measurement: speed mode (0, 1, 5, 6) and ND mode (0 to 3); the reply carries the
    // integration time in microseconds and the built-in ND filter the instrument chose.
    table.Add("PMES", [](const Request& request, Context& context) -> std::string {
        int speed = 0, nd = 0;
        if (!request.Expect(2) || !request.Int(0, speed) || !request.Int(1, nd))
            return kInvalidCommand;
        if ((speed != 0 && speed != 1 && speed != 5 && speed != 6) || nd < 0 || nd > 3)
            return kOutOfRange;
        const InstrumentState& state = context.State();
        const int chosenNd = nd == 1 || (nd != 2 && state.source.luminance > 5000.0) ? 1 : 0;
        return "OK00," + std::to_string(IntegrationTimeUs(state)) + "," + std::to_string(chosenNd);
    });
}
