/*
 * Plays the instrument on the master side of a pseudo-terminal, with one thread that polls for
 * input, due times and wake-ups. Each pass cuts the input into lines at CR, then, under one mutex,
 * finishes due measurements, answers the lines through the command table, lets injected faults
 * shape the replies and queues them as timed outputs. Due outputs are written and the observer is
 * called after the mutex is released. Calls from other threads change the shared state under the
 * same mutex and, where something became due, wake the thread through an eventfd. Start makes the
 * line and the thread, Stop joins the thread before closing anything, and the public class at the
 * end only forwards.
 */
#include "simulator/VqSim.h"

#include "simulator/AccessoryData.h"
#include "simulator/CommandTable.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <utility>

namespace vqsim {
namespace {

constexpr std::size_t kLongestRequest = 4096; // a longer line is dropped and answered "ER00"
constexpr const char* kDefaultGarbage = "%$#@!~";

// A write of the simulator, due at a time.
struct Output {
    Clock::time_point at;
    std::string bytes;
    // When set, `bytes` is ignored and the line is closed once the outputs before this one have
    // been handed to the terminal.
    bool hangUp = false;
};

// Rounds up, so that 0.4 ms left gives 1 and poll() does not spin on zero waits until the time
// comes. A past time gives 0. The cap of 60000 keeps the value within int; waking early is
// harmless because Run computes the wait anew on each pass.
int MillisecondsUntil(Clock::time_point t)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60000));
}

// The clamp keeps the number at two digits: 7 gives "ER07" and 150 gives "ER99".
std::string ErrorReply(int code)
{
    char text[16];
    std::snprintf(text, sizeof text, "ER%02d", std::clamp(code, 0, 99));
    return text;
}

// The writes that carry `reply` (without CR) as the fault shapes it.
std::vector<Output> Shape(const std::string& reply, const Fault* fault, Clock::time_point now)
{
    const std::string line = reply + '\r';
    if (fault == nullptr)
        return reply.empty() ? std::vector<Output> {} : std::vector<Output> {{now, line}};
    // These faults act even on an empty reply, which is what Answer passes when it skipped the
    // handler. The kinds after the second check need a reply to shape and send nothing without
    // one.
    switch (fault->kind) {
    case FaultKind::ErrorReply:
        return {{now, ErrorReply(fault->errorCode) + '\r'}};
    case FaultKind::Silence:
        return {};
    case FaultKind::HangUp:
        return {{now, {}, true}};
    case FaultKind::Garbage: {
        std::string bytes = fault->bytes.empty() ? std::string(kDefaultGarbage) : fault->bytes;
        if (bytes.back() != '\r')
            bytes += '\r';
        return {{now, bytes}};
    }
    default:
        break;
    }
    if (reply.empty())
        return {};
    switch (fault->kind) {
    case FaultKind::NonDigitStatus: {
        // "OK00,1" becomes "OKxx,1". A reply shorter than four characters is padded first, so that
        // the two writes below stay inside the string.
        std::string shaped = reply;
        shaped.resize(std::max<std::size_t>(shaped.size(), 4), ' ');
        shaped[2] = 'x';
        shaped[3] = 'x';
        return {{now, shaped + '\r'}};
    }
    case FaultKind::SplitReply: {
        // "OK00" and its CR are five bytes: "OK" goes out now, "00" and the CR after the gap. The
        // reply is not empty here, so the line has at least two bytes and neither part is empty.
        const std::size_t half = std::max<std::size_t>(1, line.size() / 2);
        return {{now, line.substr(0, half)}, {now + fault->gap, line.substr(half)}};
    }
    case FaultKind::DoubleReply: {
        // The second line is the fault's own bytes or, without any, the same reply again. Both
        // lines travel in one write, so a reader can find them together in its buffer.
        std::string second = fault->bytes.empty() ? reply : fault->bytes;
        if (second.back() != '\r')
            second += '\r';
        return {{now, line + second}};
    }
    case FaultKind::Delay:
        return {{now + fault->gap, line}};
    // A kind that has no shape of its own, such as CompletionFirst taken at the completion stage,
    // leaves the line as it is.
    default:
        return {{now, line}};
    }
}

// Raw mode matters in both directions: with echo on, the terminal would send the simulator's
// replies back to it as requests, and CR translation would change the line ends. Zero VMIN and
// VTIME make a read on the slave return at once, even with nothing to read.
bool MakeRaw(int fd)
{
    termios tio {};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

// The commands of model B; it answers every other one as unknown.
bool IsModelBCommand(std::string_view name)
{
    static constexpr std::string_view kCommands[] = {
        "ALFR", "ALFS", "BALR", "BALS", "BPSR", "BPSS", "CSMR", "CSMS", "DIMR", "DIMS", "DTCR", "IDDR",
        "INIT", "LNSR", "LNSS", "LUUR", "LUUS", "MEAS", "MEDR", "MSWE", "NDFR", "NDFS", "NFCR", "NFCS",
        "OBSR", "OBSS", "RMTS", "SCMR", "SCMS", "SPMR", "SPMS", "STAD", "STDD", "STDR", "STDS", "STSR",
        "TGAD", "TGDD", "TGDR", "TGDS", "TGSL", "TGSR", "UCCD", "UCCR", "UCCS", "UCPR", "UCPS", "VERR"};
    return std::find(std::begin(kCommands), std::end(kCommands), name) != std::end(kCommands);
}

} // namespace

// Call it before the engine is made, since the engine takes its own copy of the options. An
// unknown name returns false and leaves the options untouched.
bool ApplyModel(std::string_view model, SimulatorOptions& options)
{
    if (model == "VQ-7700" || model == "VQ-7700SR" || model == "VQ-7700HX") {
        options.model = ModelProfile {};
        options.identity.product = std::string(model);
        return true;
    }
    if (model == "VQ-5500" || model == "VQ-5500E") {
        // The blocks add up to the 401 spectrum values, as the default split does: 101 + 3 × 100
        // here, 3 × 101 + 98 there.
        options.model = ModelProfile {.modelB = true, .spectrumBlocks = {101, 100, 100, 100}};
        options.identity.product = std::string(model);
        options.identity.firmwareVersion = "3.01.0000";
        options.identity.usbProductId = 0x4A17;
        options.identity.usbSerialPrefix.clear();
        return true;
    }
    return false;
}

class Engine {
public:
    // The initialiser of m_random reads the seed from m_options, so m_options has to stay declared
    // before it. Model, identity and source are set before the families' defaults run, so a family
    // can look at them; remote mode and the stock accessory data come afterwards, so the defaults
    // cannot overwrite them.
    explicit Engine(SimulatorOptions options)
        : m_options(std::move(options)), m_table(CommandTable::WithAllFamilies()), m_random(m_options.seed)
    {
        m_state.model = m_options.model;
        m_state.identity = m_options.identity;
        m_state.source = m_options.source;
        m_table.ApplyDefaults(m_state);
        m_state.powerOnTime = static_cast<long long>(std::time(nullptr));
        if (m_options.startInRemote)
            m_state.remoteMode = 1;
        if (m_options.accessoryData)
            StockAccessoryData(m_state);
        // Written as a negated comparison so that NaN is replaced as well as a negative factor.
        // Zero is kept.
        if (!(m_options.timeFactor >= 0.0))
            m_options.timeFactor = 1.0;
    }

    // The thread uses the members, so it has to be joined before they are destroyed.
    ~Engine() { Stop(); }

    bool Start(std::string* error);
    void Stop();
    bool Running() const { return m_running; }
    std::string SlavePath() const
    {
        std::lock_guard lock(m_mutex);
        return m_slavePath;
    }

    // Faults for one command queue up in the order of the calls. `times` counts the uses: 0 adds
    // nothing, and a negative value is never used up.
    void InjectFault(const std::string& command, Fault fault)
    {
        std::lock_guard lock(m_mutex);
        if (fault.times != 0)
            m_faults[command].push_back(std::move(fault));
    }
    void ClearFaults()
    {
        std::lock_guard lock(m_mutex);
        m_faults.clear();
    }

    std::vector<LogEntry> Log() const
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    // The counts go with the log, so WaitFor counts from the last clearing.
    void ClearLog()
    {
        std::lock_guard lock(m_mutex);
        m_log.clear();
        m_received.clear();
    }
    // Requests received before the call count too, so it may return at once. True means that the
    // request was processed, not that its reply was written: Record notifies under the lock, and
    // the bytes go out after it is released.
    bool WaitFor(std::string_view command, std::chrono::milliseconds timeout, std::size_t count) const
    {
        std::unique_lock lock(m_mutex);
        return m_logChanged.wait_for(lock, timeout, [&] {
            auto it = m_received.find(command);
            return it != m_received.end() && it->second >= count;
        });
    }
    // Run copies the observer under the lock and calls it without, so the observer may use the
    // locking methods, and the previous one may still be called briefly after this returns. It
    // must not call Stop, which would join the thread it runs on.
    void SetObserver(std::function<void(const LogEntry&)> observer)
    {
        std::lock_guard lock(m_mutex);
        m_observer = std::move(observer);
    }

    void PressEscape();
    void PressMeasureButton()
    {
        std::lock_guard lock(m_mutex);
        m_state.measureButtonPressed = true;
    }

    // Only moves the due times forward; the thread then runs the completions, so the result may
    // not be sent yet when this returns. False means that no measurement was pending.
    bool CompleteMeasurementNow()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_deferred.empty())
                return false;
            const auto now = Clock::now();
            for (Deferred& deferred : m_deferred)
                deferred.due = std::min(deferred.due, now);
        }
        // The thread sleeps until the old due time, so without the wake-up the change would go
        // unnoticed until then.
        Wake();
        return true;
    }

    InstrumentState State() const
    {
        std::lock_guard lock(m_mutex);
        return m_state;
    }
    // `change` runs with the mutex held, and the mutex is not recursive: calling a locking method
    // of the simulator from it would deadlock.
    void UpdateState(const std::function<void(InstrumentState&)>& change)
    {
        std::lock_guard lock(m_mutex);
        change(m_state);
    }
    // Sends the bytes exactly as given, with no CR added and no log entry. They bypass Enqueue, so
    // a hold on the replies does not delay them.
    void WriteRaw(std::string bytes)
    {
        {
            std::lock_guard lock(m_mutex);
            m_outputs.push_back({Clock::now(), std::move(bytes)});
        }
        Wake();
    }

private:
    void Run();
    // An eventfd takes eight-byte writes and adds them up, so several wake-ups before the next
    // pass merge into one. Before Start there is no descriptor and nothing to wake.
    void Wake()
    {
        if (m_wakeFd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
        }
    }
    // Takes the next fault of `command` for `stage`, or null.
    std::optional<Fault> TakeFault(const std::string& command, FaultStage stage);
    // Answers one request line; returns the log entry for the observer.
    LogEntry Answer(const std::string& line, Clock::time_point now);
    // Answers "ER00" to a line that is no request at all.
    LogEntry Refuse(const std::string& line, Clock::time_point now);
    void Record(const LogEntry& entry, const std::string& command);
    void FireDueCompletions(Clock::time_point now);
    void Enqueue(std::vector<Output> outputs);
    // Moves due outputs to the write buffer; false once the line was hung up.
    bool CollectDueOutputs(Clock::time_point now);
    void FlushWrites();
    Clock::time_point NextWake() const;
    void CloseLine();

    SimulatorOptions m_options;
    const CommandTable m_table;

    mutable std::mutex m_mutex; // state, faults, log, deferred lines and outputs
    mutable std::condition_variable m_logChanged;
    InstrumentState m_state;
    std::mt19937 m_random;
    std::vector<Deferred> m_deferred;
    Clock::time_point m_holdOutputsUntil = Clock::time_point::min(); // no line goes out before
    std::map<std::string, std::deque<Fault>> m_faults;
    std::vector<LogEntry> m_log;
    // Requests by name since the log was last cleared. The transparent comparison lets WaitFor
    // search with a string_view.
    std::map<std::string, std::size_t, std::less<>> m_received;
    std::function<void(const LogEntry&)> m_observer;
    std::vector<Output> m_outputs;
    std::string m_slavePath;

    // Simulator thread only.
    std::string m_input;
    // Set while the rest of an overlong line is thrown away, up to its CR.
    bool m_discardingLine = false;
    std::string m_writeBuffer;

    int m_master = -1;
    int m_heldSlave = -1;
    int m_wakeFd = -1;
    std::thread m_thread;
    // Also cleared by the thread itself when it ends after a hang-up, so it can be false while the
    // thread still has to be joined.
    std::atomic<bool> m_running {false};
    std::atomic<bool> m_stopRequested {false};
};

bool Engine::Start(std::string* error)
{
    // The message is built before CloseLine, because closing descriptors may change errno.
    auto fail = [&](const std::string& what) {
        if (error)
            *error = what + ": " + std::strerror(errno);
        CloseLine();
        return false;
    };
    if (m_running) {
        if (error)
            *error = "the simulator is started already";
        return false;
    }
    // Needed even though nothing runs: assigning a new thread to a std::thread that is still
    // joinable would end the program.
    Stop(); // after a hang-up: the thread has ended, its line is closed

    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return fail("cannot make a pseudo-terminal");
    const char* name = ::ptsname(m_master);
    if (name == nullptr)
        return fail("cannot name the pseudo-terminal");
    // A slave descriptor of our own keeps the line raw before and between the opens of the code
    // under test, and keeps the master readable while nobody else has the slave open.
    m_heldSlave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_heldSlave < 0 || !MakeRaw(m_heldSlave))
        return fail("cannot set up the pseudo-terminal");
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0)
        return fail("cannot make the wake-up event");
    {
        std::lock_guard lock(m_mutex);
        // ptsname returns a static buffer that a later call may overwrite, hence the copy.
        m_slavePath = name;
    }
    // Only the thread's own buffers start afresh. Instrument state, faults, log and queued outputs
    // carry over from an earlier run.
    m_input.clear();
    m_writeBuffer.clear();
    m_discardingLine = false;
    m_stopRequested = false;
    // Set before the thread exists, since Run clears it at its end; set afterwards, it could hide
    // that the thread had already finished.
    m_running = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// May be called repeatedly and without a Start. The descriptors are closed only after the join,
// because the thread polls them until it ends.
void Engine::Stop()
{
    m_stopRequested = true;
    Wake();
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    CloseLine();
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
}

// Runs on the simulator thread at a hang-up and on the caller's thread once that thread has ended.
// Resetting to -1 keeps a second call from closing a number that the system has since given to
// another file.
void Engine::CloseLine()
{
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
    if (m_heldSlave >= 0) {
        ::close(m_heldSlave);
        m_heldSlave = -1;
    }
}

// The completions of the dropped measurements are not run, so they store no result, and no
// completion fault is used up.
void Engine::PressEscape()
{
    {
        std::lock_guard lock(m_mutex);
        m_state.remoteMode = 0;
        const auto now = Clock::now();
        // A running measurement ends at once with the escape reply.
        for (std::size_t i = 0; i < m_deferred.size(); ++i)
            m_outputs.push_back({now, std::string(kInvalidCommand) + '\r'});
        m_deferred.clear();
    }
    Wake();
}

std::optional<Fault> Engine::TakeFault(const std::string& command, FaultStage stage)
{
    // The command's own faults first, then those for every command.
    for (const std::string& name : {command, std::string(kEveryCommand)}) {
        auto it = m_faults.find(name);
        if (it == m_faults.end())
            continue;
        auto& queue = it->second;
        auto match = std::find_if(queue.begin(), queue.end(), [&](const Fault& f) { return f.stage == stage; });
        if (match == queue.end())
            continue;
        // A skipped use also ends the search, so a fault for every command does not step in. With
        // skip 1 and times 2 the first request is answered normally, the next two get the fault,
        // and then it leaves the queue.
        if (match->skip > 0) {
            --match->skip;
            return std::nullopt;
        }
        // Copied first, as the erase below destroys the queued one.
        Fault fault = *match;
        if (match->times > 0 && --match->times == 0)
            queue.erase(match);
        return fault;
    }
    return std::nullopt;
}

// GCC 12 takes the fault's payload as maybe uninitialised once TakeFault is inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The caller holds m_mutex. `now` is the one instant used for due times, reply times and the log.
LogEntry Engine::Answer(const std::string& line, Clock::time_point now)
{
    LogEntry entry {now, line, {}, false};
    Request request;
    const bool parsed = Request::Parse(line, request);
    // Checked before the faults, so a command foreign to model B uses none up.
    if (parsed && m_state.model.modelB && !IsModelBCommand(request.name)) {
        entry.reply = kInvalidCommand;
        entry.foreign = true;
        Enqueue(Shape(entry.reply, nullptr, now));
        Record(entry, request.name);
        return entry;
    }
    std::optional<Fault> fault = parsed ? TakeFault(request.name, FaultStage::Reply) : std::nullopt;
    if (fault && fault->kind == FaultKind::CompletionFirst) {
        // The measurement ends as the request comes in: its completion goes out first, and the
        // request then finds it ended.
        for (Deferred& deferred : m_deferred)
            deferred.due = std::min(deferred.due, now);
        // Has to come before the hold is set, or Enqueue would delay the completion as well. With
        // a gap of 200 ms the completion is due now and the reply 200 ms later.
        FireDueCompletions(now);
        // With a gap the reply, and every line after it, waits: an instrument answers in order.
        if (fault->gap > std::chrono::milliseconds(0))
            m_holdOutputsUntil = now + fault->gap;
        fault.reset();
        entry.faulted = true;
    }
    // With these three kinds the handler does not run and the instrument's state stays as it was.
    // With the others, garbage for example, a setting does change although the reply is spoilt.
    const bool carriedOut = !fault || (fault->kind != FaultKind::ErrorReply && fault->kind != FaultKind::Silence
                                       && fault->kind != FaultKind::HangUp);
    std::string reply;
    if (!parsed) {
        reply = kInvalidCommand;
    } else if (carriedOut) {
        // The order decides the answer when several reasons apply: in local operation with a
        // measurement running, a command without special rules gets "ER00", not "ER02".
        const CommandTable::Entry* command = m_table.Find(request.name);
        if (command == nullptr)
            reply = kInvalidCommand;
        else if (m_state.remoteMode == 0 && !command->rules.inLocalMode)
            reply = kInvalidCommand;
        else if (!m_deferred.empty() && !command->rules.whileMeasuring)
            reply = kBusy;
        else {
            Context context(m_state, m_random, m_deferred, m_table, m_options.timeFactor, now);
            reply = command->handler(request, context);
        }
    }
    std::vector<Output> outputs = Shape(reply, fault ? &*fault : nullptr, now);
    entry.faulted = entry.faulted || fault.has_value();
    // The log keeps the handler's reply even where the fault spoils it on the line. An error fault
    // logs the error sent, and silence logs an empty reply.
    if (fault && fault->kind == FaultKind::ErrorReply)
        entry.reply = ErrorReply(fault->errorCode);
    else if (!fault || fault->kind != FaultKind::Silence)
        entry.reply = reply;
    Enqueue(std::move(outputs));
    // A line that did not parse is logged but counts for no command.
    Record(entry, parsed ? request.name : std::string());
    return entry;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// `line` is already cut to its start by Run. No fault is looked up, as there is no command name.
LogEntry Engine::Refuse(const std::string& line, Clock::time_point now)
{
    LogEntry entry {now, line, kInvalidCommand, false};
    Enqueue(Shape(entry.reply, nullptr, now));
    Record(entry, {});
    return entry;
}

void Engine::Record(const LogEntry& entry, const std::string& command)
{
    m_log.push_back(entry);
    if (!command.empty())
        ++m_received[command];
    m_logChanged.notify_all();
}

void Engine::FireDueCompletions(Clock::time_point now)
{
    // Searches from the beginning each time, because a completion gets the deferred list through
    // its context and may change it, which would invalidate an iterator.
    for (;;) {
        auto due = std::find_if(m_deferred.begin(), m_deferred.end(), [&](const Deferred& d) { return d.due <= now; });
        if (due == m_deferred.end())
            return;
        // Taken out of the list before it runs, so that this measurement no longer counts as
        // running and the completion may defer a new line.
        Deferred deferred = std::move(*due);
        m_deferred.erase(due);
        Context context(m_state, m_random, m_deferred, m_table, m_options.timeFactor, now);
        const std::string reply = deferred.complete(context);
        // Looked up after the completion ran: the result is stored even when the fault silences or
        // spoils its line.
        std::optional<Fault> fault = TakeFault(deferred.command, FaultStage::Completion);
        Enqueue(Shape(reply, fault ? &*fault : nullptr, now));
    }
}

void Engine::Enqueue(std::vector<Output> outputs)
{
    for (Output& output : outputs) {
        // With a hold until T + 200 ms, an output due at T moves to T + 200 ms, while one due at T
        // + 300 ms keeps its time.
        output.at = std::max(output.at, m_holdOutputsUntil);
        m_outputs.push_back(std::move(output));
    }
}

bool Engine::CollectDueOutputs(Clock::time_point now)
{
    // Due outputs go out in the order they were made, so a later reply never overtakes an
    // earlier one that is due at the same time.
    std::stable_sort(m_outputs.begin(), m_outputs.end(), [](const Output& a, const Output& b) { return a.at < b.at; });
    auto firstLater = std::find_if(m_outputs.begin(), m_outputs.end(), [&](const Output& o) { return o.at > now; });
    bool hungUp = false;
    for (auto it = m_outputs.begin(); it != firstLater; ++it) {
        // What was collected before the hang-up is still flushed by Run; due outputs behind it are
        // erased below without being sent.
        if (it->hangUp) {
            hungUp = true;
            break;
        }
        m_writeBuffer += it->bytes;
    }
    m_outputs.erase(m_outputs.begin(), firstLater);
    return !hungUp;
}

void Engine::FlushWrites()
{
    while (!m_writeBuffer.empty() && m_master >= 0) {
        const ssize_t n = ::write(m_master, m_writeBuffer.data(), m_writeBuffer.size());
        if (n > 0) {
            // The terminal may take only part of the buffer; the rest stays at the front for the
            // next write.
            m_writeBuffer.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return; // full: poll() waits for room
        }
    }
}

// The caller holds m_mutex. The maximum time means that nothing is waiting.
Clock::time_point Engine::NextWake() const
{
    Clock::time_point next = Clock::time_point::max();
    for (const Deferred& d : m_deferred)
        next = std::min(next, d.due);
    for (const Output& o : m_outputs)
        next = std::min(next, o.at);
    return next;
}

void Engine::Run()
{
    while (!m_stopRequested) {
        Clock::time_point next;
        {
            std::lock_guard lock(m_mutex);
            next = NextWake();
        }
        // POLLOUT is asked for only with bytes left to write; a writable terminal would otherwise
        // end each poll at once.
        pollfd fds[2] = {{m_master, static_cast<short>(POLLIN | (m_writeBuffer.empty() ? 0 : POLLOUT)), 0},
                         {m_wakeFd, POLLIN, 0}};
        const int wait = next == Clock::time_point::max() ? 1000 : MillisecondsUntil(next);
        if (::poll(fds, 2, wait) < 0 && errno != EINTR)
            break;
        // The read sets the counter back to zero. Left unread, it would make every later poll
        // return immediately.
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &count, sizeof count);
        }
        // Complete request lines; a line too long to be a request is refused by its start.
        std::vector<std::pair<std::string, bool>> lines;
        if (fds[0].revents & POLLIN) {
            char chunk[4096];
            const ssize_t n = ::read(m_master, chunk, sizeof chunk);
            if (n > 0)
                m_input.append(chunk, static_cast<std::size_t>(n));
        }
        for (std::size_t cr; (cr = m_input.find('\r')) != std::string::npos;) {
            std::string line = m_input.substr(0, cr);
            m_input.erase(0, cr + 1);
            if (!line.empty() && line.front() == '\n') // the LF of a CR LF sender
                line.erase(0, 1);
            // This CR ends the line whose start was refused already, so its remainder gets no
            // second answer.
            if (m_discardingLine) {
                m_discardingLine = false;
            } else if (line.size() > kLongestRequest) {
                lines.emplace_back(line.substr(0, 16) + "...", true);
            } else if (!line.empty()) {
                lines.emplace_back(std::move(line), false);
            }
        }
        // No CR yet, but already too long: refuse it now and drop the rest as it comes, which
        // bounds the buffer. The flag keeps a very long line from being refused again with each
        // further chunk.
        if (m_input.size() > kLongestRequest) {
            if (!m_discardingLine)
                lines.emplace_back(m_input.substr(0, 16) + "...", true);
            m_input.clear();
            m_discardingLine = true;
        }

        std::vector<LogEntry> answered;
        std::function<void(const LogEntry&)> observer;
        bool lineUp = true;
        {
            std::lock_guard lock(m_mutex);
            const auto now = Clock::now();
            // Before the requests, so that one arriving just as a measurement ends finds it
            // finished instead of getting "ER02".
            FireDueCompletions(now);
            for (const auto& [line, tooLong] : lines)
                answered.push_back(tooLong ? Refuse(line, now) : Answer(line, now));
            lineUp = CollectDueOutputs(now);
            observer = m_observer;
        }
        // Before the hang-up check, so that replies queued ahead of the hang-up are written first.
        FlushWrites();
        if (observer)
            for (const LogEntry& entry : answered)
                observer(entry);
        if (!lineUp) {
            // Hang-up: the code under test sees the line go away.
            CloseLine();
            break;
        }
    }
    // The thread stays joinable and the wake-up descriptor open until Stop, or the next Start,
    // cleans up.
    m_running = false;
}

Simulator::Simulator(SimulatorOptions options) : m_engine(std::make_unique<Engine>(std::move(options))) {}
// Defined where Engine is complete, as deleting it requires; its destructor stops the thread.
Simulator::~Simulator() = default;
bool Simulator::Start(std::string* error) { return m_engine->Start(error); }
void Simulator::Stop() { m_engine->Stop(); }
bool Simulator::Running() const { return m_engine->Running(); }
std::string Simulator::SlavePath() const { return m_engine->SlavePath(); }
void Simulator::InjectFault(const std::string& command, Fault fault) { m_engine->InjectFault(command, std::move(fault)); }
void Simulator::ClearFaults() { m_engine->ClearFaults(); }
std::vector<LogEntry> Simulator::ReceivedCommands() const { return m_engine->Log(); }
void Simulator::ClearLog() { m_engine->ClearLog(); }
bool Simulator::WaitForCommand(std::string_view command, std::chrono::milliseconds timeout, std::size_t count) const
{
    return m_engine->WaitFor(command, timeout, count);
}
void Simulator::SetObserver(std::function<void(const LogEntry&)> observer) { m_engine->SetObserver(std::move(observer)); }
void Simulator::PressEscape() { m_engine->PressEscape(); }
void Simulator::PressMeasureButton() { m_engine->PressMeasureButton(); }
bool Simulator::CompleteMeasurementNow() { return m_engine->CompleteMeasurementNow(); }
InstrumentState Simulator::State() const { return m_engine->State(); }
void Simulator::UpdateState(const std::function<void(InstrumentState&)>& change) { m_engine->UpdateState(change); }
void Simulator::WriteRaw(std::string bytes) { m_engine->WriteRaw(std::move(bytes)); }

} // namespace vqsim
