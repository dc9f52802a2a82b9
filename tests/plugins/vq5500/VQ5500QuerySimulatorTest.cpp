/*
 * Runs the model-B device query against a simulated VQ-5500 and checks the returned status and
 * values as well as the exact requests that reached the instrument. The fixture starts the
 * simulator with the model's options, the tests call the query, and the simulator's log and state
 * show the other side of the exchange. Spectra can be read only after a finished measurement, so
 * those tests call Measure first. At the end the log must hold no command that is foreign to the
 * model, and a test that sends one on purpose has to clear it.
 */
#include "plugins/vq5500/query/VQ5500DeviceQuery.h"
#include "plugins/common/transport/CommPort.h"
#include "plugins/common/support/SimulatedQuery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kPoints = 401;
constexpr CommandStatus kDone{0, 0};
// Not a refusal by the instrument but a wait that ran out, so polling may go on after it.
constexpr CommandStatus kNoReplyYet{CommandStatus::kFailed, CommPort::kNoReplyYet};

// Neighbouring points differ by 0.001, so a shifted or swapped point shows. With offset 0.5 the
// table runs from 0.5 over 0.7 at point 200 to 0.9 at point 400.
std::vector<double> Table(double offset)
{
    std::vector<double> values(kPoints);
    for (int p = 0; p < kPoints; ++p) values[static_cast<std::size_t>(p)] = offset + p / 1000.0;
    return values;
}

// Single-precision values, as the instrument keeps them.
std::vector<double> AsStored(std::vector<double> values)
{
    // A value such as 0.501 has no exact binary form and changes when narrowed to float. Without
    // this step an exact comparison with the table read back would fail.
    for (double& v : values) v = static_cast<float>(v);
    return values;
}

class VQ5500SimulatedQueryTest : public SimulatedQueryTestOf<VQ5500DeviceQuery> {
protected:
    void SetUp() override
    {
        vqsim::SimulatorOptions options;
        ASSERT_TRUE(vqsim::ApplyModel("VQ-5500", options));
        Start(options);
    }

    void TearDown() override
    {
        // The log is checked after the base class's teardown, so it covers the requests sent up to
        // then.
        SimulatedQueryTestOf::TearDown();
        for (const vqsim::LogEntry& entry : sim->ReceivedCommands())
            EXPECT_FALSE(entry.foreign) << "sent a command that the VQ-5500 does not have: " << entry.request;
    }

    // Only requests that begin with `name` count, since rfind with position 0 looks at the start
    // alone.
    std::vector<std::string> Requests(const std::string& name) const
    {
        std::vector<std::string> requests;
        for (const vqsim::LogEntry& entry : sim->ReceivedCommands())
            if (entry.request.rfind(name, 0) == 0) requests.push_back(entry.request);
        return requests;
    }

    // Starts a measurement and waits for its completion line.
    void Measure()
    {
        int seconds = 0;
        std::string code;
        ASSERT_EQ(query->MeasureStart(seconds, code), kDone);
        CommandStatus status = kNoReplyYet;
        // Polls at most 100 times, and each poll of a silent instrument waits about a second. Any
        // status other than "no reply yet" ends the loop at once, so an error is not polled away.
        for (int wait = 0; wait < 100 && status == kNoReplyYet; ++wait) status = query->MeasureStatus(code);
        ASSERT_EQ(status, kDone);
        EXPECT_EQ(code, "OK00");
    }
};

TEST_F(VQ5500SimulatedQueryTest, CloseupLensTableWrittenAndCommittedReadsBackEqual)
{
    const std::vector<double> table = Table(0.5);
    EXPECT_EQ(query->SetCloseupLensLevelCalibration(1, table), kDone);
    // One request for each of the 401 points and a last one, ALFS,3, that commits the table.
    EXPECT_EQ(Requests("ALFS").size(), static_cast<std::size_t>(kPoints + 1));
    EXPECT_EQ(Requests("ALFS").back(), "ALFS,3");

    std::vector<double> read;
    EXPECT_EQ(query->GetCloseupLensLevelCalibration(1, read), kDone);
    EXPECT_EQ(read, AsStored(table));

    double point = 0.0;
    EXPECT_EQ(query->GetCloseupLensLevelCalibration(1, 200, point), kDone);
    EXPECT_EQ(point, read[200]);
}

TEST_F(VQ5500SimulatedQueryTest, TableWriteRefusedHalfWayLeavesTheOldTable)
{
    const std::vector<double> old = Table(0.25);
    ASSERT_EQ(query->SetExternalNdFilterLevelCalibration(0, 2, old), kDone);
    // Removes the writes of the old table from the log, so that the count below covers the refused
    // write alone.
    sim->ClearLog();

    sim->InjectFault("NFCS", vqsim::Fault::ErrorReply(17).OnRequest(201));  // point 200
    EXPECT_EQ(query->SetExternalNdFilterLevelCalibration(0, 2, Table(0.5)), (CommandStatus{1, 17}));
    const auto writes = Requests("NFCS");
    // Points count from 0, so request 201 carries point 200. Nothing follows the refusal, neither
    // the other points nor the commit, and so the 200 points already accepted never replace the
    // old table.
    ASSERT_EQ(writes.size(), 201u);
    EXPECT_EQ(writes.back().rfind("NFCS,0,2,200,", 0), 0u) << writes.back();

    std::vector<double> read;
    EXPECT_EQ(query->GetExternalNdFilterLevelCalibration(0, 2, read), kDone);
    EXPECT_EQ(read, AsStored(old));
}

TEST_F(VQ5500SimulatedQueryTest, MeasuredSpectrumAndConditions)
{
    Measure();
    VQX::SpectralData spectrum;
    EXPECT_EQ(query->ReadSpectralData(spectrum), kDone);
    EXPECT_EQ(spectrum.values.size(), static_cast<std::size_t>(kPoints));
    EXPECT_EQ(spectrum.startWavelength, 380.0);
    EXPECT_EQ(spectrum.endWavelength, 780.0);
    EXPECT_EQ(Requests("MEDR"), (std::vector<std::string>{"MEDR,1,1,1", "MEDR,1,1,2", "MEDR,1,1,3", "MEDR,1,1,4"}));

    VQX::MeasurementResult result;
    EXPECT_EQ(query->ReadMeasurementData(result), kDone);
    EXPECT_EQ(result.conditions.size(), 11u);  // keys 0..7, 9, 10 and 12
    EXPECT_GT(result.conditions.at(2), 0) << "integration time";

    // Another split of the blocks still makes one spectrum.
    sim->UpdateState([](vqsim::InstrumentState& state) { state.model.spectrumBlocks = {1, 200, 100, 100}; });
    // The blocks now hold 1 + 200 + 100 + 100 = 401 points, so the reader must go by the total and
    // not by a fixed block size.
    VQX::SpectralData again;
    EXPECT_EQ(query->ReadSpectralData(again), kDone);
    EXPECT_EQ(again.values, spectrum.values);

    sim->UpdateState([](vqsim::InstrumentState& state) { state.model.spectrumBlocks = {101, 100, 100, 99}; });
    // 101 + 100 + 100 + 99 = 400, one point short. The instrument reports no error here, so the
    // query itself has to notice it, and answers with main code 2 instead of 1.
    VQX::SpectralData shortOne;
    EXPECT_EQ(query->ReadSpectralData(shortOne), (CommandStatus{2, 1}));
}

TEST_F(VQ5500SimulatedQueryTest, StoredMeasurementReadsBackAsOneSpectrum)
{
    Measure();
    VQX::SpectralData measured;
    ASSERT_EQ(query->ReadSpectralData(measured), kDone);
    ASSERT_EQ(query->StoreMeasurementData(3), kDone);

    VQX::MeasurementResult stored;
    EXPECT_EQ(query->GetStoredMeasurementData(3, stored), kDone);
    EXPECT_EQ(stored.spectralData.values, measured.values);
    EXPECT_EQ(stored.spectralData.step, 1.0);
    EXPECT_EQ(stored.startResponseCode, "OK00");
    EXPECT_EQ(stored.conditions.size(), 11u);

    EXPECT_EQ(query->DeleteAllStoredMeasurementData(), kDone);
    VQX::MeasurementResult none;
    // Main code 1 carries the instrument's own error code, here 20 for the emptied memory.
    EXPECT_EQ(query->GetStoredMeasurementData(3, none), (CommandStatus{1, 20}));
}

TEST_F(VQ5500SimulatedQueryTest, PercentTargetValueRoundTrips)
{
    VQX::ColorData color;
    color.values = {120.0, 42.5, 3.0};
    ASSERT_EQ(query->SetTargetColorData(4, 4, 0, color), kDone);
    // The caller's 42.5 percent is divided by 100 on the way out and multiplied again on the way
    // back. The instrument keeps single precision, hence the tolerance below.
    EXPECT_FLOAT_EQ(sim->State().targets.at(4).colour.at(5).at(1), 0.425f) << "kept as a fraction";
    VQX::ColorData read;
    EXPECT_EQ(query->GetTargetColorData(4, 4, 0, read), kDone);
    ASSERT_EQ(read.values.size(), 3u);
    EXPECT_NEAR(read.values[1], 42.5, 1e-5);
}

TEST_F(VQ5500SimulatedQueryTest, SilentInstrumentGivesNoReplyYetAfterAboutOneSecond)
{
    sim->UpdateState([](vqsim::InstrumentState& state) { state.measurementSeconds = 2000; });  // 100 s scaled
    int seconds = 0;
    std::string code;
    ASSERT_EQ(query->MeasureStart(seconds, code), kDone);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(query->MeasureStatus(code), kNoReplyYet);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound leaves a little room under one second. The upper one allows for a slow
    // machine yet stays far below the 100 seconds of the measurement.
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 10s);
    EXPECT_EQ(code, "");

    // A cancel ends it with OK00 and no completion line follows.
    EXPECT_EQ(query->CancelMeasurement(), kDone);
    // A late completion line would be picked up by this call as a reply.
    EXPECT_EQ(query->MeasureStatus(code), kNoReplyYet);
}

TEST_F(VQ5500SimulatedQueryTest, ModelARangesAndCommandsAreRefused)
{
    struct Case {
        const char* request;
        CommandStatus status;
        const char* reply;  // of an OK reply
    };
    constexpr CommandStatus kOutOfRange{1, 17};
    // Several pairs straddle a limit, such as 1999 and 2000 for SCMS. A refused command leaves the
    // reply text empty.
    const Case cases[] = {
        {"BPSS,600", kDone, "OK00"},           {"BPSS,230400", kOutOfRange, ""}, {"SCMS,1,2000", kDone, "OK00"},
        {"SCMS,1,1999", kOutOfRange, ""},      {"SPMS,4,16,2", kDone, "OK00"},   {"SPMS,5,0", kOutOfRange, ""},
        {"SPMS,0,3", kOutOfRange, ""},         {"IDDR", kDone, "OK00,VQ-5500,200,10000001"},
        {"VERR", kDone, "OK00,3.01.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        std::string reply;
        EXPECT_EQ(query->ExecuteComCommand(c.request, reply), c.status);
        EXPECT_EQ(reply, c.reply);
    }

    // CTNR is model A's: unknown here, and marked as such in the log.
    std::string reply;
    EXPECT_EQ(query->ExecuteComCommand("CTNR", reply), (CommandStatus{1, 0}));
    // A copy, so the entry is still there after the log is cleared.
    const vqsim::LogEntry last = sim->ReceivedCommands().back();
    EXPECT_EQ(last.request, "CTNR");
    EXPECT_TRUE(last.foreign);
    sim->ClearLog();  // the teardown checks the rest of the log
}

}  // namespace
