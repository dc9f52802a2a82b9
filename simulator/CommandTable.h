#pragma once

// The simulated instrument's command table.
//
// Each command family lives in a file of its own, simulator/commands/<Family>.cpp, which defines
// its registration with VQSIM_COMMAND_FAMILY(<Family>) (the file name without ".cpp" must be that
// identifier). The build collects every such file and calls each registration once when a
// simulator is made, so a new family needs no change anywhere else:
//
//     VQSIM_COMMAND_FAMILY(Clock)
//     {
//         table.Add("DTCR", [](const Request& request, Context& context) -> std::string {
//             if (!request.Expect(0)) return kInvalidCommand;
//             return "OK00," + ...;
//         });
//         table.AddDefaults([](InstrumentState& state) { ... });   // power-on values
//     }
//
// A handler gets the parsed request and the instrument, and returns the reply line without its
// CR ("OK00,1", "ER17"); an empty text sends nothing. Handlers run on the simulator's thread under
// its lock: they change state and return text, and never wait. Replies are shaped by injected
// faults afterwards, so handlers know nothing of them. Before a handler runs, the table answers
// "ER00" in local operation and "ER02" while a measurement runs, unless the command's
// CommandRules allow it.

#include "simulator/InstrumentState.h"

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vqsim {

inline constexpr const char* kInvalidCommand = "ER00";    // unknown command or malformed request
inline constexpr const char* kBusy = "ER02";              // a measurement is running
inline constexpr const char* kOutOfRange = "ER17";        // a parameter out of range, or not now
inline constexpr const char* kNoData = "ER20";            // no measurement result

struct Request {
    std::string text;                    // the whole line without CR
    std::string name;                    // the four letters
    std::vector<std::string> parameters; // the texts after each comma

    // True when the request has exactly `count` parameters.
    bool Expect(std::size_t count) const { return parameters.size() == count; }
    // Parameter `index` as a plain decimal integer (optional minus sign, digits only).
    bool Int(std::size_t index, int& value) const;

    // Splits a line; false when it is not four capital letters optionally followed by
    // comma-separated parameters.
    static bool Parse(std::string_view line, Request& request);
};

class Context;
using Handler = std::function<std::string(const Request&, Context&)>;
// Produces a deferred line when its time has come.
using Completion = std::function<std::string(Context&)>;

struct CommandRules {
    bool inLocalMode = false;       // answered also when the instrument is not in remote mode
    bool whileMeasuring = false;    // answered also while a measurement runs
};

// A line that the instrument sends later (the end of a measurement).
struct Deferred {
    std::string command;
    std::chrono::steady_clock::time_point due;
    Completion complete;
};

class CommandTable {
public:
    // Every registered family; made once per simulator.
    static CommandTable WithAllFamilies();

    void Add(std::string name, Handler handler, CommandRules rules = {});
    // Power-on values of a family's state; also what a factory reset of the settings restores.
    void AddDefaults(std::function<void(InstrumentState&)> defaults);

    struct Entry {
        Handler handler;
        CommandRules rules;
    };
    const Entry* Find(std::string_view name) const;
    void ApplyDefaults(InstrumentState& state) const;

private:
    std::map<std::string, Entry, std::less<>> m_entries;
    std::vector<std::function<void(InstrumentState&)>> m_defaults;
};

// What a handler may use of the instrument.
class Context {
public:
    Context(InstrumentState& state, std::mt19937& random, std::vector<Deferred>& deferred,
            const CommandTable& table, double timeFactor, std::chrono::steady_clock::time_point now)
        : m_state(state), m_random(random), m_deferred(deferred), m_table(table), m_timeFactor(timeFactor),
          m_now(now)
    {
    }

    InstrumentState& State() { return m_state; }
    std::mt19937& Random() { return m_random; }

    // Sends the line that `complete` returns after `instrumentTime` (scaled by the time factor);
    // faults of the stage FaultStage::Completion for `command` apply to it.
    void Defer(std::string command, std::chrono::milliseconds instrumentTime, Completion complete);
    // Drops the pending line of `command`; true when there was one.
    bool CancelDeferred(std::string_view command);
    bool IsDeferred(std::string_view command) const;
    bool Measuring() const { return !m_deferred.empty(); }

    // Power-on values of every family.
    void ResetToDefaults() { m_table.ApplyDefaults(m_state); }

private:
    InstrumentState& m_state;
    std::mt19937& m_random;
    std::vector<Deferred>& m_deferred;
    const CommandTable& m_table;
    double m_timeFactor;
    std::chrono::steady_clock::time_point m_now;
};

} // namespace vqsim

#define VQSIM_COMMAND_FAMILY(Family)                                                               \
    namespace vqsim {                                                                              \
    void RegisterFamily_##Family(CommandTable& table);                                             \
    }                                                                                              \
    void vqsim::RegisterFamily_##Family([[maybe_unused]] vqsim::CommandTable& table)
