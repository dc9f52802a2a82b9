#pragma once

// A simulated VQ-7700 on the master side of a pseudo-terminal.
//
// The code under test opens SlavePath() (usually through a VQX_SYSROOT tree whose dev/ttyACMn
// points at it) and talks to the instrument as it would over a real line. The simulator answers
// on a thread of its own, keeps the instrument's state, logs every request it receives with a
// time stamp, and injects faults per command on request.
//
//     vqsim::Simulator sim({.timeFactor = 0.05});
//     ASSERT_TRUE(sim.Start());
//     tree.AddSerialNode("ttyACM0", sim.SlavePath());
//     sim.InjectFault("IDDR", vqsim::Fault::Silence());
//     sim.InjectFault("MEAS", vqsim::Fault::ErrorReply(51).At(vqsim::FaultStage::Completion));
//     ... run the code under test ...
//     EXPECT_EQ(sim.ReceivedCommands().back().request, "IDDR");
//
// Every public method may be called from any thread.

#include "simulator/InstrumentState.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vqsim {

struct SimulatorOptions {
    ModelProfile model;
    Identity identity;
    LightSource source;
    // Scales every instrument time (announced measurement times stay as announced): 0.01 lets a
    // measurement announced as 2 s complete after 20 ms.
    double timeFactor = 1.0;
    // The instrument starts in remote mode 1 instead of local operation.
    bool startInRemote = false;
    // The instrument starts with the calibration data of its accessories (AccessoryData.h);
    // without it every accessory item answers "no data".
    bool accessoryData = false;
    // Seed of the measurement noise; equal seeds give equal spectra.
    unsigned seed = 7700;
};

// The options of a model by its name: "VQ-7700", "VQ-7700SR", "VQ-7700HX", "VQ-5500" or
// "VQ-5500E". Sets the model profile and the identity's product, firmware and USB identification;
// false, with `options` unchanged, for a model that is not simulated.
bool ApplyModel(std::string_view model, SimulatorOptions& options);

enum class FaultKind {
    ErrorReply,     // "ER" and errorCode instead of the reply; the request is not carried out
    Silence,        // no reply at all; the request is not carried out
    Garbage,        // a line that is no reply (`bytes`, or a default) instead of the reply
    NonDigitStatus, // the reply with letters in place of its two code digits
    SplitReply,     // the reply in two writes, `gap` apart
    DoubleReply,    // the reply and a second one (`bytes`, default the same reply) in one write
    Delay,          // the reply `gap` late
    HangUp,         // the line is hung up instead of replying; the simulator stops serving
    CompletionFirst, // the running measurement completes just before the request is carried out:
                     // its completion line goes out first, then the reply to the request, in the
                     // same write or, with a `gap`, that much later (later lines wait behind it)
};

enum class FaultStage {
    Reply,      // the immediate reply to the request
    Completion, // the deferred completion line (MEAS, DMES)
};

struct Fault {
    FaultKind kind = FaultKind::ErrorReply;
    FaultStage stage = FaultStage::Reply;
    int errorCode = 0;
    std::string bytes;
    std::chrono::milliseconds gap {50};
    // How many matching requests it hits; -1 for all of them.
    int times = 1;
    // Matching requests that pass unharmed before it hits.
    int skip = 0;

    static Fault ErrorReply(int code) { return Make(FaultKind::ErrorReply).Code(code); }
    static Fault Silence() { return Make(FaultKind::Silence); }
    static Fault Garbage(std::string line = {}) { return Make(FaultKind::Garbage).Bytes(std::move(line)); }
    static Fault NonDigitStatus() { return Make(FaultKind::NonDigitStatus); }
    static Fault SplitReply(std::chrono::milliseconds gap) { return Make(FaultKind::SplitReply).Gap(gap); }
    static Fault DoubleReply(std::string second = {}) { return Make(FaultKind::DoubleReply).Bytes(std::move(second)); }
    static Fault Delay(std::chrono::milliseconds gap) { return Make(FaultKind::Delay).Gap(gap); }
    static Fault HangUp() { return Make(FaultKind::HangUp); }
    static Fault CompletionFirst(std::chrono::milliseconds replyGap = std::chrono::milliseconds(0))
    {
        return Make(FaultKind::CompletionFirst).Gap(replyGap);
    }

    Fault& At(FaultStage s) { stage = s; return *this; }
    Fault& Times(int n) { times = n; return *this; }
    // Hits the n-th matching request from now on (1 is the next one).
    Fault& OnRequest(int n) { skip = n > 1 ? n - 1 : 0; return *this; }

private:
    static Fault Make(FaultKind k)
    {
        Fault fault;
        fault.kind = k;
        return fault;
    }
    Fault& Code(int c) { errorCode = c; return *this; }
    Fault& Bytes(std::string b) { bytes = std::move(b); return *this; }
    Fault& Gap(std::chrono::milliseconds g) { gap = g; return *this; }
};

using Clock = std::chrono::steady_clock;

// The command name of faults for every command (an instrument that stops answering).
inline constexpr std::string_view kEveryCommand = "*";

// One received request line and what went back.
struct LogEntry {
    Clock::time_point at;
    std::string request;  // as received, without its CR
    std::string reply;    // the reply as produced, without its CR; empty when none was due
    bool faulted = false; // an injected fault changed the reply
    bool foreign = false; // a command that the simulated model does not have ("ER00")
};

class Engine;

class Simulator {
public:
    explicit Simulator(SimulatorOptions options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens the pseudo-terminal and starts answering. False, with a message, on failure.
    bool Start(std::string* error = nullptr);
    // Stops answering and closes the pseudo-terminal; also done by the destructor.
    void Stop();
    bool Running() const;

    // The node that the code under test opens, such as /dev/pts/5.
    std::string SlavePath() const;

    // Faults, per command name ("IDDR"), consumed in the order they were given. Those given for
    // kEveryCommand hit every command that has none of its own for that stage.
    void InjectFault(const std::string& command, Fault fault);
    void ClearFaults();

    std::vector<LogEntry> ReceivedCommands() const;
    void ClearLog();
    // Waits until `count` requests of that command name were received in all.
    bool WaitForCommand(std::string_view command, std::chrono::milliseconds timeout, std::size_t count = 1) const;
    // Called on the simulator's thread after each request (for people watching vqsim).
    void SetObserver(std::function<void(const LogEntry&)> observer);

    // The instrument's keys: escape leaves remote operation (everything but the remote-mode
    // commands then gets "ER00") and aborts a running measurement with "ER00"; the measure key is
    // latched until MKPR reads it.
    void PressEscape();
    void PressMeasureButton();
    // The running measurement ends now: its completion line goes out at once. False when none runs.
    bool CompleteMeasurementNow();

    InstrumentState State() const;
    void UpdateState(const std::function<void(InstrumentState&)>& change);

    // The whole line sent to the code under test is written by this thread; tests may also push
    // unsolicited bytes (a stray line, noise).
    void WriteRaw(std::string bytes);

private:
    std::unique_ptr<Engine> m_engine;
};

} // namespace vqsim
