// The simulated instrument through the real serial stack: ConnectionManager, CommPort,
// Communication and a pseudo-terminal under a VQX_SYSROOT tree.

#include "SimulatorFixture.h"

#include "plugins/common/command/CommandCommon.h"
#include "plugins/common/protocol/ProtocolText.h"
#include "plugins/common/transport/CommPort.h"

#include "chromalyx/Chromalyx.h"

#include "simulator/Spectrum.h"
#include "support/BoundedWait.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <cstring>

using namespace std::chrono_literals;
using vqsim::Fault;
using vqsim::FaultKind;
using vqsim::FaultStage;

namespace {

using Clock = std::chrono::steady_clock;

// Sends text requests such as "MEAS,1" to the simulator through the executor and compares the
// status pair and the reply line that come back. Start() has to run before the first exchange,
// because the executor is empty until then. Run() sends and reads, while Poll() only reads, which
// is how a completion line with no request of its own is picked up. Tests steer the instrument
// from the other side through `sim`, by changing its state, pressing keys or injecting faults. In
// the expected pairs OK00 is {0, 0}, ERnn is {1, nn}, and a first value of 2 is a transport
// failure with a CommPort code.
class SimulatorTest : public testsupport::SimulatorFixture {
protected:
    // One exchange; `reply` receives the reply as the transport delivered it.
    CommandStatus Run(const std::string& request, std::string* reply = nullptr, int timeoutMs = 2000)
    {
        CommandCommon command(request);
        command.SetTimeout(timeoutMs);
        CommandCommonResult result;
        const CommandStatus status = executor->Execute(command, result, 1);
        // A refusal such as ER10 still hands over its text, since only kFailed blanks the string.
        // The assignment happens on failure too, so a string reused across calls cannot keep the
        // text of an earlier reply.
        if (reply)
            *reply = status.type == CommandStatus::kFailed ? std::string() : result.reply;
        return status;
    }

    // One receive-only read, as the measurement polls do.
    CommandStatus Poll(std::string* reply = nullptr, int timeoutMs = 20)
    {
        // The request is empty because the receive-only path has nothing to ask. The short default
        // timeout keeps one read from blocking for long, so PollUntilReply() can look at its limit
        // about every 20 ms.
        CommandCommon command("");
        command.SetTimeout(timeoutMs);
        CommandCommonResult result;
        const CommandStatus status = executor->ExecuteReceiveOnly(command, result, 1);
        if (reply)
            *reply = status.type == CommandStatus::kFailed ? std::string() : result.reply;
        return status;
    }

    // Polls until a line arrives or `limit` passes; the time it took.
    std::chrono::milliseconds PollUntilReply(std::string& reply, CommandStatus& status,
                                             std::chrono::milliseconds limit = 3000ms)
    {
        const auto start = Clock::now();
        // The body runs at least once, so `status` is set even with a limit of zero. Any status
        // but "no reply yet" ends the loop, including an ERnn line or a lost line. The limit is
        // tested between reads and can be overrun by one poll. Running out of time is not reported
        // separately: callers recognise it by the status still being {2, kNoReplyYet}.
        do {
            status = Poll(&reply);
        } while (status == CommandStatus {2, CommPort::kNoReplyYet} && Clock::now() - start < limit);
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }

    // Reads the last measurement's spectrum without starting a new one. It returns a value, so it
    // can only use the non-fatal EXPECT checks: after a refused read it carries on and returns too
    // few values. Callers that index the result therefore check for 401 entries first.
    std::vector<float> ReadSpectrum()
    {
        std::string reply;
        EXPECT_EQ(Run("MEDR,1,1,0", &reply), (CommandStatus {0, 0}));
        // The buffer starts zeroed and the copy stops one byte short of its end, so the text stays
        // zero-terminated even if the reply is too long.
        ReplyBuffer buffer {};
        std::memcpy(buffer.data(), reply.data(), std::min(reply.size(), buffer.size() - 1));
        ReplyFields fields(buffer);
        std::vector<float> values;
        // Field 0 is the OK00 status, so the values start at field 1. Each is a 32-bit float
        // written as 8 hex digits. A field that fails to parse still adds an entry, which keeps
        // the later indexes in step with their wavelengths.
        for (int i = 1; i < fields.Count(); ++i) {
            float v = 0;
            EXPECT_EQ(std::strlen(fields.Text(i)), 8u);
            EXPECT_TRUE(fields.ToFloatHex(i, v));
            values.push_back(v);
        }
        return values;
    }
};

TEST_F(SimulatorTest, IdentifiesItselfAfterEnteringRemoteMode)
{
    // Default options replace FastRemote() here because the instrument has to begin in local
    // operation for the first refusal to occur.
    vqsim::SimulatorOptions options;
    options.identity.serialNumber = "X71";
    Start(options);

    EXPECT_EQ(Run("IDDR"), (CommandStatus {1, 0})) << "local operation refuses everything but remote mode";
    EXPECT_EQ(Run("RMTS,1"), (CommandStatus {0, 0}));

    std::string reply;
    ASSERT_EQ(Run("IDDR", &reply), (CommandStatus {0, 0}));
    ReplyBuffer buffer {};
    std::memcpy(buffer.data(), reply.data(), reply.size());
    ReplyFields fields(buffer);
    int variation = 0;
    ASSERT_EQ(fields.Count(), 4);
    EXPECT_STREQ(fields.Text(1), "VQ-7700");
    EXPECT_TRUE(fields.ToInt(2, variation));
    EXPECT_EQ(variation, 200);
    EXPECT_STREQ(fields.Text(3), "X71");

    EXPECT_EQ(Run("VERR", &reply), (CommandStatus {0, 0}));
    EXPECT_EQ(reply, "OK00,1.10\r");
    EXPECT_EQ(Run("CTNR", &reply), (CommandStatus {0, 0}));
    EXPECT_EQ(reply, "OK00,0\r");

    // Every request is logged in order with its time and reply.
    const auto log = sim->ReceivedCommands();
    // Five requests were sent, and the refused first one counts as well. The log holds replies
    // without the closing carriage return, whereas the transport delivers it, hence "ER00" below
    // but "OK00,0\r" above.
    ASSERT_EQ(log.size(), 5u);
    const char* expected[] = {"IDDR", "RMTS,1", "IDDR", "VERR", "CTNR"};
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].request, expected[i]);
        if (i > 0) {
            EXPECT_GE(log[i].at, log[i - 1].at);
        }
    }
    EXPECT_EQ(log[0].reply, "ER00");
    EXPECT_EQ(log[2].reply, "OK00,VQ-7700,200,X71");
}

TEST_F(SimulatorTest, EscapeKeyReturnsToLocalOperation)
{
    Start();
    std::string reply;
    EXPECT_EQ(Run("RMTR", &reply), (CommandStatus {0, 0}));
    EXPECT_EQ(reply, "OK00,1\r");
    sim->PressEscape();
    // In local operation LUUR is refused with ER00, yet RMTR is still answered, so a host can find
    // out which mode it is in.
    EXPECT_EQ(Run("LUUR"), (CommandStatus {1, 0}));
    EXPECT_EQ(Run("RMTR", &reply), (CommandStatus {0, 0}));
    EXPECT_EQ(reply, "OK00,0\r");
    // RMTS is accepted in local operation, so a bad mode number gets the range error 17 and not
    // the ER00 of a refused request. Mode 2 opens remote operation just as mode 1 does, which the
    // last LUUR proves.
    EXPECT_EQ(Run("RMTS,3"), (CommandStatus {1, 17}));
    EXPECT_EQ(Run("RMTS,2"), (CommandStatus {0, 0}));
    EXPECT_EQ(Run("LUUR"), (CommandStatus {0, 0}));
}

TEST_F(SimulatorTest, MeasurementAnnouncesItsTimeAndCompletesAfterIt)
{
    Start();
    sim->UpdateState([](vqsim::InstrumentState& s) { s.measurementSeconds = 3; }); // 150 ms here
    EXPECT_EQ(Run("MEDR,0,0,1"), (CommandStatus {1, 20})) << "no result before the first measurement";

    std::string reply;
    // The clock is read before the request goes out, so the measured span includes the whole
    // measurement and the 150 ms lower bound holds however slow the exchange is.
    const auto started = Clock::now();
    ASSERT_EQ(Run("MEAS,1", &reply), (CommandStatus {0, 0}));
    // The announced time is the unscaled 3 seconds, although the wait is 3 * 0.05 s = 150 ms. The
    // next two requests have to arrive within that wait to be refused.
    EXPECT_EQ(reply, "OK00,3\r");
    EXPECT_EQ(Run("IDDR"), (CommandStatus {1, 2})) << "other requests wait for the measurement";
    EXPECT_EQ(Run("MEAS,1"), (CommandStatus {1, 17})) << "a second start is refused";

    // The completion line never comes before the measurement time; a busy machine may only make it
    // later, so the upper bound is generous.
    CommandStatus status;
    PollUntilReply(reply, status, 10000ms);
    EXPECT_EQ(status, (CommandStatus {0, 0})) << "no completion line within 10 s";
    EXPECT_EQ(reply, "OK00\r");
    EXPECT_GE(Clock::now() - started, 150ms);

    EXPECT_EQ(Run("MEDR,0,0,1", &reply), (CommandStatus {0, 0}));
    // Nineteen commas separate twenty fields: the status and nineteen condition values.
    EXPECT_EQ(std::count(reply.begin(), reply.end(), ','), 19);
    // One value per nanometre from 380 to 780 nm, both ends included, makes 401.
    EXPECT_EQ(ReadSpectrum().size(), 401u);
    EXPECT_EQ(Run("MEDR,2,1,1"), (CommandStatus {0, 0})) << "its colour block";
}

TEST_F(SimulatorTest, CancelStopsTheMeasurementAndItsCompletionLine)
{
    Start();
    sim->UpdateState([](vqsim::InstrumentState& s) { s.measurementSeconds = 4; }); // 200 ms here
    EXPECT_EQ(Run("MEAS,0"), (CommandStatus {1, 17})) << "nothing to cancel";
    ASSERT_EQ(Run("MEAS,1"), (CommandStatus {0, 0}));
    EXPECT_EQ(Run("MEAS,0"), (CommandStatus {0, 0}));

    std::string reply;
    CommandStatus status;
    // The 400 ms limit is twice the length of the cancelled measurement, so a completion line that
    // had survived the cancel would turn up within it.
    PollUntilReply(reply, status, 400ms);
    EXPECT_EQ(status, (CommandStatus {2, CommPort::kNoReplyYet})) << reply;
    // A cancelled measurement leaves no result behind, so the read gets the same error 20 as
    // before any measurement.
    EXPECT_EQ(Run("MEDR,1,1,0"), (CommandStatus {1, 20}));

    // A dark measurement is cancelled by the same request.
    ASSERT_EQ(Run("DMES", &reply), (CommandStatus {0, 0}));
    EXPECT_EQ(reply, "OK00,2\r");
    EXPECT_EQ(Run("MEAS,0"), (CommandStatus {0, 0}));
    // The second cancel is refused because the first one already ended the dark measurement. The
    // announced 2 seconds last 100 ms here, and the first cancel has to arrive before they are
    // over.
    EXPECT_EQ(Run("MEAS,0"), (CommandStatus {1, 17}));
}

TEST_F(SimulatorTest, EscapeKeyEndsARunningMeasurementWithEr00)
{
    Start();
    // 60 seconds scale to 3 s, well above the 1 s bound checked below, so a line arriving in time
    // can only come from the escape key and not from a normal end.
    sim->UpdateState([](vqsim::InstrumentState& s) { s.measurementSeconds = 60; });
    ASSERT_EQ(Run("MEAS,1"), (CommandStatus {0, 0}));
    sim->PressEscape();
    std::string reply;
    CommandStatus status;
    const auto waited = PollUntilReply(reply, status);
    EXPECT_EQ(status, (CommandStatus {1, 0}));
    EXPECT_LT(waited, 1000ms);
    EXPECT_EQ(Run("IDDR"), (CommandStatus {1, 0}));
}

TEST_F(SimulatorTest, DarkMeasurementAndPreMeasurement)
{
    Start();
    std::string reply;
    EXPECT_EQ(Run("DMDR", &reply), (CommandStatus {0, 0}));
    EXPECT_EQ(reply, "OK00,0,0,0,0,0,0,0,+0.0\r");
    ASSERT_EQ(Run("DMES"), (CommandStatus {0, 0}));
    CommandStatus status;
    PollUntilReply(reply, status);
    EXPECT_EQ(status, (CommandStatus {0, 0}));
    EXPECT_EQ(Run("DMDR", &reply), (CommandStatus {0, 0}));
    EXPECT_EQ(reply.rfind("OK00,1,", 0), 0u) << reply;
    EXPECT_NE(reply.find(",+2"), std::string::npos) << "signed temperature last: " << reply;

    // Well-formed numbers outside their range give 17, as with 2 in the first place or 4 in the
    // second. A missing or non-numeric argument is a format error and gives 0.
    struct Case {
        const char* request;
        CommandStatus status;
    } cases[] = {
        {"PMES,0,0", {0, 0}}, {"PMES,6,3", {0, 0}}, {"PMES,2,0", {1, 17}},
        {"PMES,0,4", {1, 17}}, {"PMES,0", {1, 0}},  {"PMES,a,0", {1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.request), c.status) << c.request;
}

// Each injected fault as the transport and the command layer see it.
TEST_F(SimulatorTest, InjectedFaultsReachTheTransportAsPredicted)
{
    Start();
    const std::string normal = "OK00,VQ-7700,200,10000001\r";
    // The timeouts belong to the cases. Silence gets a short one because the whole of it is waited
    // out. The late reply needs one below its delay: with 150 ms against 400 ms, Run() gives up
    // first and the line arrives afterwards. A reply that starts with OK but has no digits keeps
    // type 0 with code 99, while one with neither prefix becomes type 1 with code 99.
    struct Case {
        const char* name;
        Fault fault;
        int timeoutMs;
        CommandStatus status;
        std::string reply;
    } cases[] = {
        {"error reply", Fault::ErrorReply(10), 2000, {1, 10}, "ER10\r"},
        {"silence", Fault::Silence(), 200, {2, CommPort::kNoReplyYet}, ""},
        {"garbage", Fault::Garbage(), 2000, {1, 99}, "%$#@!~\r"},
        {"non-digit status", Fault::NonDigitStatus(), 2000, {0, 99}, "OKxx,VQ-7700,200,10000001\r"},
        {"split reply", Fault::SplitReply(100ms), 2000, {0, 0}, normal},
        {"late reply", Fault::Delay(400ms), 150, {2, CommPort::kNoReplyYet}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->InjectFault("IDDR", c.fault);
        std::string reply;
        EXPECT_EQ(Run("IDDR", &reply, c.timeoutMs), c.status);
        EXPECT_EQ(reply, c.reply);
        // The late line is collected before the next request is sent, so the closing IDDR check
        // sees its own reply and not a leftover one.
        if (c.fault.kind == FaultKind::Delay) {
            CommandStatus status;
            PollUntilReply(reply, status); // the late reply is still read whole
            EXPECT_EQ(status, (CommandStatus {0, 0}));
            EXPECT_EQ(reply, normal);
        }
        // A fault hits one request unless told otherwise.
        EXPECT_EQ(Run("IDDR", &reply), (CommandStatus {0, 0}));
        EXPECT_EQ(reply, normal);
    }

    // Two replies in one write: the second one answers the next read.
    sim->InjectFault("VERR", Fault::DoubleReply("OK00,9.99"));
    std::string reply;
    EXPECT_EQ(Run("VERR", &reply), (CommandStatus {0, 0}));
    EXPECT_EQ(reply, "OK00,1.10\r");
    EXPECT_EQ(Poll(&reply, 200), (CommandStatus {0, 0}));
    EXPECT_EQ(reply, "OK00,9.99\r");
}

TEST_F(SimulatorTest, RefusedOrUnansweredRequestsAreNotCarriedOut)
{
    Start();
    // Faults queued for the same command are used up in the order they were injected: the first
    // LUUS gets ER30, the second gets silence and the third is carried out.
    sim->InjectFault("LUUS", Fault::ErrorReply(30));
    sim->InjectFault("LUUS", Fault::Silence());
    EXPECT_EQ(Run("LUUS,0"), (CommandStatus {1, 30}));
    EXPECT_EQ(Run("LUUS,0", nullptr, 200), (CommandStatus {2, CommPort::kNoReplyYet}));
    // The value written by LUUS is kept under the name of the read command, LUUR. It is still the
    // power-on 1, so neither faulty request changed it.
    EXPECT_EQ(sim->State().settings.at("LUUR"), 1);
    EXPECT_EQ(Run("LUUS,0"), (CommandStatus {0, 0}));
    EXPECT_EQ(sim->State().settings.at("LUUR"), 0);

    // A fault for every request stays until cleared.
    sim->InjectFault("CTNR", Fault::ErrorReply(90).Times(-1));
    EXPECT_EQ(Run("CTNR"), (CommandStatus {1, 90}));
    EXPECT_EQ(Run("CTNR"), (CommandStatus {1, 90}));
    sim->ClearFaults();
    EXPECT_EQ(Run("CTNR"), (CommandStatus {0, 0}));
    // An instrument that stops answering: a fault for every command, below a command's own.
    sim->InjectFault(std::string(vqsim::kEveryCommand), Fault::Silence().Times(-1));
    // The command's own fault is used first even though it was injected later. It is spent after
    // one request, so the CTNR in the loop below falls through to the general silence.
    sim->InjectFault("CTNR", Fault::ErrorReply(90));
    EXPECT_EQ(Run("CTNR"), (CommandStatus {1, 90}));
    for (const char* request : {"CTNR", "IDDR", "LUUS,1"})
        EXPECT_EQ(Run(request, nullptr, 200), (CommandStatus {2, CommPort::kNoReplyYet})) << request;
    EXPECT_EQ(sim->State().settings.at("LUUR"), 0) << "carried out while silent";
    sim->ClearFaults();
    EXPECT_EQ(Run("IDDR"), (CommandStatus {0, 0}));
}

TEST_F(SimulatorTest, FaultsOfTheCompletionLine)
{
    Start();
    sim->UpdateState([](vqsim::InstrumentState& s) { s.measurementSeconds = 1; });
    // With the completion stage set, the fault skips the immediate reply to MEAS,1 and replaces
    // the line sent when the measurement ends.
    sim->InjectFault("MEAS", Fault::ErrorReply(51).At(FaultStage::Completion));
    ASSERT_EQ(Run("MEAS,1"), (CommandStatus {0, 0})) << "the start reply is not hit";
    std::string reply;
    CommandStatus status;
    PollUntilReply(reply, status);
    EXPECT_EQ(status, (CommandStatus {1, 51}));

    sim->InjectFault("MEAS", Fault::Silence().At(FaultStage::Completion));
    ASSERT_EQ(Run("MEAS,1"), (CommandStatus {0, 0}));
    // The measurement lasts 50 ms, so 300 ms without a line shows it was withheld and not merely
    // late. The IDDR that follows would get error 2 if the measurement were still running.
    PollUntilReply(reply, status, 300ms);
    EXPECT_EQ(status, (CommandStatus {2, CommPort::kNoReplyYet}));
    EXPECT_EQ(Run("IDDR"), (CommandStatus {0, 0})) << "the measurement ended without its line";
}

TEST_F(SimulatorTest, HangUpLosesTheLine)
{
    Start();
    sim->InjectFault("IDDR", Fault::HangUp());
    EXPECT_EQ(Run("IDDR"), (CommandStatus {2, CommPort::kLineLost}));
    EXPECT_TRUE(sim->WaitForCommand("IDDR", 1000ms));
    // The simulator stops on its own some time after the hang-up, so the test waits for that
    // before starting it again.
    EXPECT_TRUE(BoundedWait::Until([&] { return !sim->Running(); })) << "the simulator did not stop after the hang-up";

    // Started again, the instrument is on a new line (as when plugged in again).
    EXPECT_TRUE(manager.Close(handle));
    ASSERT_TRUE(sim->Start());
    ASSERT_TRUE(tree.AddSerialNode("ttyACM0", sim->SlavePath()));
    ASSERT_TRUE(manager.OpenCommPort(SerialSpec("COM1"), handle));
    executor = ExecutorForHandle(manager, handle);
    EXPECT_EQ(Run("IDDR"), (CommandStatus {0, 0}));
}

TEST_F(SimulatorTest, MalformedRequestsAreRefusedWithEr00)
{
    Start();
    // Wrong case, unknown or cut-off names, missing, extra or empty arguments and a leading plus
    // sign all count as format errors. They give 0, not the 17 of a well-formed value out of
    // range.
    for (const char* request : {"iddr", "IDD", "IDDRX", "QQQQ", "LUUS", "LUUS,", "LUUS,x", "LUUS,1,2", "LUUS,+1",
                                "LUUR,1", "MEAS", "MEDR,1,1"})
        EXPECT_EQ(Run(request), (CommandStatus {1, 0})) << request;

    // A line longer than any request is dropped whole and refused once.
    CommandCommon longLine("IDDR," + std::string(5000, '1'));
    CommandCommonResult result;
    EXPECT_EQ(executor->Execute(longLine, result, 1), (CommandStatus {1, 0}));
    // A normal answer here shows that no remainder of the long line was left over to be taken as
    // another request.
    EXPECT_EQ(Run("IDDR"), (CommandStatus {0, 0}));
}

// Every simple setting: power-on value, a change, and a refused value that changes nothing.
TEST_F(SimulatorTest, SimpleSettingsKeepTheirValuesAndRanges)
{
    Start();
    struct Case {
        const char* read;
        const char* write;
        int powerOn;
        int valid;
        int invalid;
    } cases[] = {
        {"BPSR", "BPSS", 115200, 9600, 9601}, {"CMFR", "CMFS", 0, 1, 2},   {"CSMR", "CSMS", 0, 5, 6},
        {"DBLR", "DBLS", 1, 0, -1},           {"DFMR", "DFMS", 0, 1, 2},   {"DIMR", "DIMS", 0, 1, 2},
        {"FSMR", "FSMS", 0, 1, 2},            {"LNSR", "LNSS", 0, 1, 2},   {"LUUR", "LUUS", 1, 0, 2},
        {"MVOR", "MVOS", 1, 0, 2},            {"NDFR", "NDFS", 0, 2, 3},   {"OBSR", "OBSS", 0, 1, 2},
        {"PCRR", "PCRS", 1, 0, 2},            {"RMDR", "RMDS", 1, 0, 2},   {"RPSR", "RPSS", 0, 1, 2},
        {"SLMR", "SLMS", 0, 2, 3},            {"STSR", "STSS", 0, 2, 3},   {"VSNR", "VSNS", 0, 1, 2},
    };
    auto value = [&](const char* read) {
        std::string reply;
        EXPECT_EQ(Run(read, &reply), (CommandStatus {0, 0})) << read;
        return reply;
    };
    auto text = [](int v) { return "OK00," + std::to_string(v) + "\r"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        EXPECT_EQ(value(c.read), text(c.powerOn));
        EXPECT_EQ(Run(std::string(c.write) + "," + std::to_string(c.valid)), (CommandStatus {0, 0}));
        EXPECT_EQ(value(c.read), text(c.valid));
        // The read after the refusal expects the valid value, not the power-on one, so a refusal
        // that quietly reset the setting would be caught too. For DBLS the refused value is -1: a
        // minus sign is read as a number and fails on range.
        EXPECT_EQ(Run(std::string(c.write) + "," + std::to_string(c.invalid)), (CommandStatus {1, 17}));
        EXPECT_EQ(value(c.read), text(c.valid));
    }

    // A factory reset of the settings restores the power-on values and keeps remote mode.
    EXPECT_EQ(Run("INIT,3"), (CommandStatus {1, 17}));
    // The reads below would all be refused in local operation, so they also prove that remote mode
    // survived the reset.
    EXPECT_EQ(Run("INIT,2"), (CommandStatus {0, 0}));
    for (const Case& c : cases)
        EXPECT_EQ(value(c.read), text(c.powerOn)) << c.read;

    // The measure key is latched until read.
    EXPECT_EQ(value("MKPR"), "OK00,0\r");
    sim->PressMeasureButton();
    EXPECT_EQ(value("MKPR"), "OK00,1\r");
    EXPECT_EQ(value("MKPR"), "OK00,0\r");
    EXPECT_EQ(value("RSSR"), "OK00,0\r");
    for (const char* request : {"MSWE,0", "BTIS,1"})
        EXPECT_EQ(Run(request), (CommandStatus {0, 0})) << request;
    EXPECT_EQ(Run("MSWE,2"), (CommandStatus {1, 17}));
}

// The spectrum read through the transport is the light it was set to, as a colour library sees it.
TEST_F(SimulatorTest, SpectraHaveTheSetLuminanceAndColourTemperature)
{
    // The colour temperature tolerance is a fraction of the target: 0.005 allows about 14 K at
    // 2856 K, and 0.05 allows 325 K at 6500 K. The absorption lines pull the light away from a
    // smooth curve, so that case gets wider limits. The duv limit is absolute and applies to
    // either sign.
    struct Case {
        const char* name;
        vqsim::SpectrumShape shape;
        double kelvin;
        double luminance;
        double cctTolerance;  // relative
        double duvLimit;
    } cases[] = {
        {"illuminant A", vqsim::SpectrumShape::Planckian, 2856.0, 100.0, 0.005, 0.001},
        {"cool white", vqsim::SpectrumShape::Planckian, 6500.0, 2500.0, 0.005, 0.001},
        {"dim", vqsim::SpectrumShape::Planckian, 4000.0, 0.5, 0.005, 0.001},
        {"absorption lines", vqsim::SpectrumShape::AbsorptionLines, 6500.0, 300.0, 0.05, 0.01},
        {"daylight", vqsim::SpectrumShape::Daylight, 6504.0, 300.0, 0.005, 0.005},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->UpdateState([&](vqsim::InstrumentState& s) {
            s.source.shape = c.shape;
            s.source.temperatureK = c.kelvin;
            s.source.luminance = c.luminance;
            s.measurementSeconds = 1;
        });
        ASSERT_EQ(Run("MEAS,1"), (CommandStatus {0, 0}));
        std::string reply;
        CommandStatus status;
        PollUntilReply(reply, status);
        ASSERT_EQ(status, (CommandStatus {0, 0}));
        const std::vector<float> values = ReadSpectrum();
        ASSERT_EQ(values.size(), 401u);

        std::vector<double> spectrum(values.begin(), values.end());
        Chromalyx colour;
        ASSERT_EQ(colour.SetColorMatchingObservationField(CMF_CIE1931_2DEG), 0);
        ASSERT_EQ(colour.SetMeasurementData(&spectrum, DATA_TYPE_SPECTRAL_RADIANCE), 0);
        std::vector<double> lvTcpDuv;
        ASSERT_EQ(colour.GetLvTcpDuv(&lvTcpDuv), 0);
        ASSERT_EQ(lvTcpDuv.size(), 3u);
        // The results come as luminance, colour temperature and duv. Luminance may be off by 0.3
        // %, which is 0.3 at 100 and 0.0015 at 0.5.
        EXPECT_NEAR(lvTcpDuv[0], c.luminance, c.luminance * 0.003);
        EXPECT_NEAR(lvTcpDuv[1], c.kelvin, c.kelvin * c.cctTolerance);
        EXPECT_LT(std::abs(lvTcpDuv[2]), c.duvLimit);
    }

    // Illuminant A has its standard chromaticity, and two measurements differ only by noise.
    sim->UpdateState([](vqsim::InstrumentState& s) { s.source = {}; });
    std::vector<std::vector<float>> runs;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Run("MEAS,1"), (CommandStatus {0, 0}));
        std::string reply;
        CommandStatus status;
        PollUntilReply(reply, status);
        runs.push_back(ReadSpectrum());
    }
    std::vector<double> spectrum(runs[0].begin(), runs[0].end());
    Chromalyx colour;
    colour.SetMeasurementData(&spectrum, DATA_TYPE_SPECTRAL_RADIANCE);
    std::vector<double> lvxy;
    ASSERT_EQ(colour.GetLvxy(&lvxy), 0);
    EXPECT_NEAR(lvxy[1], 0.4476, 0.0005);
    EXPECT_NEAR(lvxy[2], 0.4074, 0.0005);
    EXPECT_NE(runs[0], runs[1]);
    // Index 200 is 580 nm. The comparison starts there because illuminant A is strong towards long
    // wavelengths, so noise stays small relative to the signal and 2 % is enough.
    for (std::size_t i = 200; i < 401; i += 50)
        EXPECT_NEAR(runs[0][i], runs[1][i], runs[0][i] * 0.02) << 380 + i << " nm";
}

// A spectrum file in "nm,value" lines is played as it is, scaled to the luminance.
TEST_F(SimulatorTest, AMeasuredSpectrumFromAFileIsPlayedScaledToTheLuminance)
{
    const std::string path = ::testing::TempDir() + "/vqsim-spectrum.csv";
    {
        // The inner block closes the stream, so the file is completely written before it is read
        // back. The carriage returns and the empty last line check that the reader accepts both
        // and still finds 401 values.
        std::ofstream out(path);
        for (int nm = 380; nm <= 780; ++nm) // a green LED-like peak on a flat floor
            out << nm << "," << 0.01 + std::exp(-0.5 * std::pow((nm - 530) / 15.0, 2)) << "\r\n";
        out << "\n";
    }
    std::vector<double> relative;
    std::string error;
    ASSERT_TRUE(vqsim::ReadSpectrumFile(path, relative, error)) << error;
    ASSERT_EQ(relative.size(), 401u);
    Start();
    sim->UpdateState([&](vqsim::InstrumentState& s) {
        s.source.shape = vqsim::SpectrumShape::Measured;
        s.source.measured = relative;
        s.source.luminance = 250.0;
        // Noise is switched off so the shape can be compared to within 1e-5, which leaves room
        // only for rounding to float.
        s.source.relativeNoise = 0.0;
        s.measurementSeconds = 1;
    });
    ASSERT_EQ(Run("MEAS,1"), (CommandStatus {0, 0}));
    std::string reply;
    CommandStatus status;
    PollUntilReply(reply, status);
    const std::vector<float> values = ReadSpectrum();
    ASSERT_EQ(values.size(), 401u);
    // Index 150 is 530 nm, the top of the peak, where the relative value is 0.01 + 1 = 1.01. The
    // scale found there must fit the other sampled points. This tests the shape alone, and the
    // luminance check below tests the absolute level.
    const double scale = values[150] / relative[150];
    for (std::size_t i = 0; i < values.size(); i += 25)
        EXPECT_NEAR(values[i], relative[i] * scale, relative[i] * scale * 1e-5) << 380 + i << " nm";
    std::vector<double> spectrum(values.begin(), values.end());
    EXPECT_NEAR(vqsim::Luminance(spectrum), 250.0, 0.01);
    std::remove(path.c_str());
}

TEST_F(SimulatorTest, ReportsTheMeasurementConditionsItMeasuredWith)
{
    Start();
    sim->UpdateState([](vqsim::InstrumentState& s) {
        s.measurementSeconds = 1;
        s.conditions.speedMode = 3;
        s.conditions.integrationTimeUs = 40000;
        s.conditions.extended = {1, 2, 3, 4, 5, 6};
        s.source.temperatureK = 1000.0; // next to nothing at the short wavelengths
    });
    // The settings go in before MEAS,1 because the reply describes the conditions of that
    // measurement.
    for (const char* request : {"STSS,1", "SLMS,2", "NDFS,1", "MVOS,0"})
        ASSERT_EQ(Run(request), (CommandStatus {0, 0})) << request;
    ASSERT_EQ(Run("MEAS,1"), (CommandStatus {0, 0}));
    std::string reply;
    CommandStatus status;
    PollUntilReply(reply, status);
    EXPECT_EQ(Run("MEDR,0,0,1", &reply), (CommandStatus {0, 0}));
    // The speed mode 3 comes first after the status, the integration time 40000 is the third
    // value, and the six extended values close the line in order.
    EXPECT_EQ(reply, "OK00,3,0,40000,0,0,1,1,0,0,0,2,6000,0,1,2,3,4,5,6\r");

    // Negative values are turned to zero in that mode; otherwise the noise leaves some below it.
    auto negatives = [](const std::vector<float>& values) {
        return std::count_if(values.begin(), values.end(), [](float v) { return v < 0.0f; });
    };
    EXPECT_EQ(negatives(ReadSpectrum()), 0);
    // A new measurement follows the change, so the spectrum read below is one taken with negative
    // values allowed. At 1000 K the short wavelengths carry almost no light, so noise around zero
    // pushes more than ten of the 401 values below it.
    ASSERT_EQ(Run("MVOS,1"), (CommandStatus {0, 0}));
    ASSERT_EQ(Run("MEAS,1"), (CommandStatus {0, 0}));
    PollUntilReply(reply, status);
    EXPECT_GT(negatives(ReadSpectrum()), 10);
}

} // namespace
