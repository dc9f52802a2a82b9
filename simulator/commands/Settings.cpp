// Settings read as one integer ("xxxR", reply "OK00,value") and written with one ("xxxS", reply
// "OK00"), the read-only states and the one-integer actions. A value outside the setting's list
// is refused with "ER17" and changes nothing.

#include "simulator/CommandTable.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

using vqsim::Context;
using vqsim::Request;

struct SimpleSetting {
    const char* read;
    const char* write; // null: read only
    std::vector<int> values;
    int powerOn;
    std::vector<int> modelBValues {}; // empty: as `values`
};

std::vector<int> Range(int first, int last)
{
    std::vector<int> values;
    for (int v = first; v <= last; ++v)
        values.push_back(v);
    return values;
}

const std::vector<SimpleSetting>& Settings()
{
    static const std::vector<SimpleSetting> settings = {
        {"BPSR", "BPSS", {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600}, 115200,
         {600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}},
        {"CMFR", "CMFS", Range(0, 1), 0},  // colour-matching functions
        {"CSMR", "CSMS", Range(0, 5), 0},  // colour space on the display
        {"DBLR", "DBLS", Range(0, 1), 1},  // backlight: dark, bright
        {"DFMR", "DFMS", Range(0, 1), 0},  // number format
        {"DIMR", "DIMS", Range(0, 1), 0},  // absolute, difference
        {"FSMR", "FSMS", Range(0, 1), 0},  // finder shutter open, closed
        {"LNSR", "LNSS", Range(0, 1), 0},  // close-up lens
        {"LUUR", "LUUS", Range(0, 1), 1},  // fL, cd/m2
        {"MVOR", "MVOS", Range(0, 1), 1},  // negative values to zero, unchanged
        {"NDFR", "NDFS", Range(0, 2), 0},  // external ND filter
        {"OBSR", "OBSS", Range(0, 1), 0},  // 2°, 10° observer
        {"PCRR", "PCRS", Range(0, 1), 1},  // calibration reminder
        {"RMDR", "RMDS", Range(0, 1), 1},  // values shown in remote mode
        {"RPSR", "RPSS", Range(0, 1), 0},  // power from the RS terminal
        {"SLMR", "SLMS", Range(0, 2), 0},  // dark-correction mode
        {"STSR", "STSS", Range(0, 2), 0},  // measurement angle
        {"VSNR", "VSNS", Range(0, 1), 0},  // double, single frame
        {"RSSR", nullptr, {}, 0},          // power failure of the RS terminal
    };
    return settings;
}

bool Allowed(const std::vector<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// A request with one integer parameter from `values`: empty on success, else the refusal.
std::string TakeValue(const Request& request, const std::vector<int>& values, int& value)
{
    if (!request.Expect(1) || !request.Int(0, value))
        return vqsim::kInvalidCommand;
    if (!Allowed(values, value))
        return vqsim::kOutOfRange;
    return {};
}

} // namespace

VQSIM_COMMAND_FAMILY(Settings)
{
    for (const SimpleSetting& setting : Settings()) {
        const std::string key = setting.read;
        table.Add(setting.read, [key](const Request& request, Context& context) -> std::string {
            if (!request.Expect(0))
                return kInvalidCommand;
            return "OK00," + std::to_string(SettingOr(context.State(), key));
        });
        if (setting.write != nullptr)
            table.Add(setting.write, [key, values = setting.values, modelB = setting.modelBValues](
                                         const Request& request, Context& context) {
                const bool ownList = context.State().model.modelB && !modelB.empty();
                int value = 0;
                if (std::string refusal = TakeValue(request, ownList ? modelB : values, value); !refusal.empty())
                    return refusal;
                context.State().settings[key] = value;
                return std::string("OK00");
            });
    }
    table.AddDefaults([](InstrumentState& state) {
        for (const SimpleSetting& setting : Settings())
            state.settings[setting.read] = setting.powerOn;
        state.settings["MSWE"] = 1;
    });

    // The measure key: latched by a press, cleared when read.
    table.Add("MKPR", [](const Request& request, Context& context) -> std::string {
        if (!request.Expect(0))
            return kInvalidCommand;
        const bool pressed = context.State().measureButtonPressed;
        context.State().measureButtonPressed = false;
        return pressed ? "OK00,1" : "OK00,0";
    });
    table.Add("MSWE", [](const Request& request, Context& context) {
        int value = 0;
        if (std::string refusal = TakeValue(request, Range(0, 1), value); !refusal.empty())
            return refusal;
        context.State().settings["MSWE"] = value;
        return std::string("OK00");
    });
    table.Add("BTIS", [](const Request& request, Context&) {
        int value = 0;
        if (std::string refusal = TakeValue(request, Range(0, 1), value); !refusal.empty())
            return refusal;
        return std::string("OK00");
    });
    // Factory reset: 0 data and settings, 1 data, 2 settings. The remote mode stays.
    table.Add("INIT", [](const Request& request, Context& context) {
        int value = 0;
        if (std::string refusal = TakeValue(request, Range(0, 2), value); !refusal.empty())
            return refusal;
        InstrumentState& state = context.State();
        if (value != 1) {
            const int remote = state.remoteMode;
            context.ResetToDefaults();
            state.remoteMode = remote;
        }
        if (value != 2) {
            state.lastMeasurement = {};
            state.lastDark = {};
        }
        return std::string("OK00");
    });
}
