// Setting, calibration, target, stored-data, clock and structured-setting commands between the
// real command classes and the simulated instrument, end to end over a pseudo-terminal.

#include "SimulatorFixture.h"

#include "plugins/common/command/CommandCommon.h"
#include "plugins/common/commands/CloseupLensCommands.h"
#include "plugins/common/commands/DateTimeCommands.h"
#include "plugins/common/commands/ExternalNdFilterCommands.h"
#include "plugins/common/commands/OptionalAccessoryCommands.h"
#include "plugins/common/commands/SettingCommands.h"
#include "plugins/common/commands/SettingValueCommands.h"
#include "plugins/common/commands/StoredDataCommands.h"
#include "plugins/common/commands/TargetCommands.h"
#include "plugins/common/commands/UserCalibrationCommands.h"

#include "simulator/AccessoryData.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// A status is a pair of two numbers and the tests compare both, so a refusal with the right first
// number and the wrong second one still fails.
constexpr CommandStatus kOk {0, 0};
// The answer for an item that is absent. The stored-slot test below sees the same answer as the
// text "ER20".
constexpr CommandStatus kNoData {1, 20};

using Exchange = std::function<CommandStatus(CommandExecutor&)>;

// A request paired with a deferred exchange. Nothing is sent until the exchange is called with an
// executor, so whole tables of steps can be built first, and one step can be run more than once.
struct Step {
    std::string request; // for the failure message
    Exchange exchange;
};

// One exchange of a command made from `args`, a fresh object each time it runs.
template <typename Command, typename... Args>
Step Send(Args... args)
{
    // This temporary command serves to render the request text. The command that is really sent is
    // built later, inside the lambda.
    std::string request = Command(args...).MakeCommand();
    // Dropping the terminator keeps a failure message on one line and leaves the bare request
    // text.
    request.pop_back(); // the CR
    // The arguments are captured by value because the step outlives this call. For a text argument
    // that copies the pointer and not the characters, so pass string literals or other storage
    // that lives as long as the step.
    return {std::move(request), [... args = args](CommandExecutor& executor) {
                Command command(args...);
                // The parsed reply is local and is discarded; the caller gets the status alone.
                // Where a test needs the values that came back, it uses Read further down instead.
                typename Command::ResultType result;
                return executor.Execute(command, result, 1);
            }};
}

// Each test gets its own fixture object and starts the instrument in SetUp. Several tests rely on
// this: they begin by expecting "no data" from channels and slots that other tests fill.
class DataCommandsTest : public testsupport::SimulatorFixture {
protected:
    void SetUp() override { Start(); }

    // A measurement as if MEAS had completed.
    void GiveLastMeasurement(std::vector<float> spectrum)
    {
        // The spectrum is captured by reference and moved from, so the callback has to run once
        // and before this function returns.
        sim->UpdateState([&](vqsim::InstrumentState& state) {
            state.lastMeasurement.valid = true;
            // Each condition gets a different value, so a shifted field shows up. Index 0 becomes
            // 0 * 3 + 1 = 1 and index 18 becomes 18 * 3 + 1 = 55, the two values the stored-slot
            // test looks for.
            for (std::size_t i = 0; i < state.lastMeasurement.conditions.size(); ++i)
                state.lastMeasurement.conditions[i] = static_cast<int>(i) * 3 + 1;
            state.lastMeasurement.spectrum = std::move(spectrum);
        });
    }
};

// Builds a full spectrum in which each point can be told from its neighbours, provided the step is
// not zero. Each value is computed from its index and not by repeated addition, so rounding errors
// do not pile up. Ramp(0.001f, 0.0001f) runs from 0.001 at point 0 to about 0.041 at point 400.
std::vector<float> Ramp(float first, float step)
{
    std::vector<float> values(401);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = first + step * static_cast<float>(i);
    return values;
}

// Rises from 0.5 at point 0 to 0.9 at point 400 in steps of 0.001, so a value stored at the wrong
// point is noticed. The write and the later check call the same function and get the same float,
// which allows an exact comparison.
float LevelValue(int point) { return 0.5f + static_cast<float>(point) / 1000.0f; }

// Every command of the setting, calibration, target, stored-data, clock and structured-setting
// families, in an order where each read finds data written before it. Each must be answered with
// a reply its command class parses as success.
TEST_F(DataCommandsTest, EveryCommandGetsAReplyItsClassParsesAsSuccess)
{
    // Storing needs a measurement to copy: without one STDS answers "no data", and the stored-data
    // steps below would fail with it.
    GiveLastMeasurement(Ramp(0.001f, 0.0001f));
    const VQX::DateTime clock {2026, 2, 28, 13, 45, 10};
    // The order inside each family matters. Calibration writes come first, then their commit, then
    // the reads, then the delete; a read moved in front of its commit would answer "no data"
    // instead of success. Building the list sends nothing, since each entry is a deferred
    // exchange.
    const std::vector<Step> steps = {
        // Simple settings and actions.
        Send<CommandBPSS>(115200), Send<CommandBPSR>(), Send<CommandCMFS>(1), Send<CommandCMFR>(),
        Send<CommandCSMS>(3), Send<CommandCSMR>(), Send<CommandDBLS>(0), Send<CommandDBLR>(),
        Send<CommandDFMS>(1), Send<CommandDFMR>(), Send<CommandDIMS>(1), Send<CommandDIMR>(),
        Send<CommandFSMS>(1), Send<CommandFSMR>(), Send<CommandLNSS>(1), Send<CommandLNSR>(),
        Send<CommandLUUS>(0), Send<CommandLUUR>(), Send<CommandMVOS>(0), Send<CommandMVOR>(),
        Send<CommandNDFS>(2), Send<CommandNDFR>(), Send<CommandOBSS>(1), Send<CommandOBSR>(),
        Send<CommandPCRS>(0), Send<CommandPCRR>(), Send<CommandRMDS>(0), Send<CommandRMDR>(),
        Send<CommandRMTS>(1), Send<CommandRMTR>(), Send<CommandRPSS>(1), Send<CommandRPSR>(),
        Send<CommandSLMS>(2), Send<CommandSLMR>(), Send<CommandSTSS>(2), Send<CommandSTSR>(),
        Send<CommandVSNS>(1), Send<CommandVSNR>(), Send<CommandMKPR>(), Send<CommandRSSR>(),
        Send<CommandMSWE>(0), Send<CommandBTIS>(1),
        // Optional accessories.
        Send<CommandACCS>(CommandACCS::kWavelength, 3, 0, 0, 380.5f),
        Send<CommandACCS>(CommandACCS::kLevel, 3, 2, 400, 0.25f),
        Send<CommandACCS>(CommandACCS::kId, 3, "Diffuser A"),
        Send<CommandACCS>(CommandACCS::kDate, 3, 2026, 1, 31), Send<CommandACCS>(CommandACCS::kCommit),
        Send<CommandACCR>(CommandACCR::kWavelength, 3, 0, 0), Send<CommandACCR>(CommandACCR::kLevel, 3, 2, 400),
        Send<CommandACCR>(CommandACCR::kId, 3), Send<CommandACCR>(CommandACCR::kDate, 3),
        Send<CommandACSS>(3), Send<CommandACSR>(), Send<CommandACCD>(3),
        // Close-up lens.
        Send<CommandALFS>(LensFilterForm::kLevel, 1, 200, 1.5f), Send<CommandALFS>(LensFilterForm::kId, "Lens 1"),
        Send<CommandALFS>(LensFilterForm::kDate, 2025, 12, 1), Send<CommandALFS>(LensFilterForm::kCommit),
        Send<CommandALFR>(LensFilterForm::kLevel, 1, 200), Send<CommandALFR>(LensFilterForm::kId),
        Send<CommandALFR>(LensFilterForm::kDate), Send<CommandALFD>(),
        // External ND filters.
        Send<CommandNFCS>(LensFilterForm::kLevel, 0, 2, 10, 0.01f), Send<CommandNFCS>(LensFilterForm::kId, 2, "ND100"),
        Send<CommandNFCS>(LensFilterForm::kDate, 2, 2024, 2, 29), Send<CommandNFCS>(LensFilterForm::kCommit),
        Send<CommandNFCR>(LensFilterForm::kLevel, 0, 2, 10), Send<CommandNFCR>(LensFilterForm::kId, 2),
        Send<CommandNFCR>(LensFilterForm::kDate, 2), Send<CommandNFCD>(2),
        // User calibration.
        Send<CommandUCPS>(CommandUCPS::kWavelength, 10, 0, 380.0f),
        Send<CommandUCPS>(CommandUCPS::kLevelOrSpectral, 10, 1, 0.9f),
        Send<CommandUCPS>(CommandUCPS::kLevelOrSpectral, 10, 2, -1.0f, -1.0f),
        Send<CommandUCPS>(CommandUCPS::kId, 10, "User 10"), Send<CommandUCPS>(CommandUCPS::kCommit),
        Send<CommandUCPR>(CommandUCPR::kWavelength, 10, 0), Send<CommandUCPR>(CommandUCPR::kLevel, 10, 1),
        Send<CommandUCPR>(CommandUCPR::kSpectral, 10, 2), Send<CommandUCPR>(CommandUCPR::kId, 10, 0),
        Send<CommandUCCS>(10), Send<CommandUCCR>(), Send<CommandUCCD>(10),
        // Targets.
        Send<CommandTGDS>(CommandTGDS::kSpectrumPoint, 20, 400, 0.75f),
        Send<CommandTGDS>(CommandTGDS::kColorData, 20, ColorDataNumber(6, 1), std::vector<float> {1.0f, 0.5f}),
        Send<CommandTGDS>(CommandTGDS::kId, 20, "Panel"),
        Send<CommandTGDR>(CommandTGDR::kSpectrumBlock, 20, 4),
        Send<CommandTGDR>(CommandTGDR::kColorData, 20, ColorDataNumber(6, 0)),
        Send<CommandTGDR>(CommandTGDR::kId, 20), Send<CommandTGSL>(20), Send<CommandTGSR>(), Send<CommandTGDD>(20),
        Send<CommandTGAD>(),
        // Stored measurements: the query layer's spectrum and information forms.
        Send<CommandSTDS>(99), Send<CommandSTDR>(99, CommandSTDR::kSpectrum, 1, 0),
        Send<CommandSTDR>(99, CommandSTDR::kInformation, 1, 1), Send<CommandSTDD>(99), Send<CommandSTAD>(),
        // Date and time.
        Send<CommandBDTS>(2, clock, false), Send<CommandBDTS>(1, clock, true), Send<CommandBDTR>(),
        Send<CommandDTCR>(), Send<CommandPOTR>(), Send<CommandPCDR>(),
        // Structured settings.
        Send<CommandBALS>(0, 1), Send<CommandBALR>(), Send<CommandCWPS>(0.3127, 0.329), Send<CommandCWPR>(),
        Send<CommandSCMS>(1, 5994), Send<CommandSCMR>(), Send<CommandSCMS>(2, 0), Send<CommandSCMR>(),
        Send<CommandSPMS>(3, 100000, 0), Send<CommandSPMR>(), Send<CommandSPMS>(4, 16, 1), Send<CommandSPMR>(),
        Send<CommandSPMS>(5, 0, 3), Send<CommandSPMR>(), Send<CommandESVS>(0.8), Send<CommandESVR>(),
        Send<CommandEXTR>(), Send<CommandMLSF>(), Send<CommandMVSF>(200.0),
        // Factory reset last: it undoes the settings above.
        Send<CommandINIT>(2),
    };

    // Some commands are sent several times with different arguments. The set reduces them to one
    // entry per four-letter command name.
    std::set<std::string> sent;
    for (const Step& step : steps) {
        // A failed step does not end the loop, so one run reports every refused command. When a
        // write is refused, the reads that depend on it may fail as well; start with the first
        // failure.
        EXPECT_EQ(step.exchange(*executor), kOk) << step.request;
        sent.insert(step.request.substr(0, 4));
    }
    // Written out by hand and not derived from the steps, so that a command dropped from the list
    // above is noticed. A new command has to be entered in both places.
    const std::set<std::string> all = {
        "BPSR", "BPSS", "CMFR", "CMFS", "CSMR", "CSMS", "DBLR", "DBLS", "DFMR", "DFMS", "DIMR", "DIMS", "FSMR",
        "FSMS", "LNSR", "LNSS", "LUUR", "LUUS", "MVOR", "MVOS", "NDFR", "NDFS", "OBSR", "OBSS", "PCRR", "PCRS",
        "RMDR", "RMDS", "RMTR", "RMTS", "RPSR", "RPSS", "SLMR", "SLMS", "STSR", "STSS", "VSNR", "VSNS", "MKPR",
        "RSSR", "MSWE", "BTIS", "INIT", "ACCD", "ACCR", "ACCS", "ACSR", "ACSS", "ALFD", "ALFR", "ALFS", "NFCD",
        "NFCR", "NFCS", "UCCD", "UCCR", "UCCS", "UCPR", "UCPS", "TGAD", "TGDD", "TGDR", "TGDS", "TGSL", "TGSR",
        "STAD", "STDD", "STDR", "STDS", "BDTR", "BDTS", "DTCR", "POTR", "PCDR", "BALR", "BALS", "CWPR", "CWPS",
        "SCMR", "SCMS", "SPMR", "SPMS", "ESVR", "ESVS", "EXTR", "MLSF", "MVSF"};
    // Equality works in both directions: it fails for a name that was not sent and for a sent name
    // that is not listed here.
    EXPECT_EQ(sent, all);
}

// One calibration family seen through its command classes: a level table point, the ID and the
// date of one channel, the commit and the delete.
struct CalibrationFamily {
    const char* name;
    // A function and not a finished step, because the test writes two different values to the same
    // point: first 0.125, then -2.5.
    std::function<Step(float value)> writePoint;
    Step writeId;
    Step writeDate;
    Step commit;
    Step erase;
    // The readers hand the parsed reply back through their second parameter, as the test checks
    // values and not just the status.
    std::function<CommandStatus(CommandExecutor&, CalibrationReadResult&)> readPoint;
    std::function<CommandStatus(CommandExecutor&, CalibrationReadResult&)> readId;
    std::function<CommandStatus(CommandExecutor&, CalibrationReadResult&)> readDate;
};

// The counterpart of Send for reads whose contents matter: it defers the exchange in the same way,
// but the caller supplies the result object and keeps it.
template <typename Command, typename... Args>
std::function<CommandStatus(CommandExecutor&, CalibrationReadResult&)> Read(Args... args)
{
    return [... args = args](CommandExecutor& executor, CalibrationReadResult& result) {
        Command command(args...);
        // Callers pass one result object to several reads in a row. Clearing it first keeps values
        // of an earlier reply from satisfying a check on this one.
        result = {};
        return executor.Execute(command, result, 1);
    };
}

// Describes three command families in one common form, so that a single test body can run them
// all. They differ in how they are addressed: the accessory by channel, the ND filter by its
// number, the close-up lens by neither. All use the same point, ID and date, because the test
// compares against one fixed set of values.
std::vector<CalibrationFamily> CalibrationFamilies()
{
    using namespace LensFilterForm;
    return {
        {"optional accessory, channel 14, level 1, point 123",
         [](float v) { return Send<CommandACCS>(CommandACCS::kLevel, 14, 1, 123, v); },
         Send<CommandACCS>(CommandACCS::kId, 14, "Cal 2026-07"), Send<CommandACCS>(CommandACCS::kDate, 14, 2026, 7, 4),
         Send<CommandACCS>(CommandACCS::kCommit), Send<CommandACCD>(14), Read<CommandACCR>(CommandACCR::kLevel, 14, 1, 123),
         Read<CommandACCR>(CommandACCR::kId, 14), Read<CommandACCR>(CommandACCR::kDate, 14)},
        {"close-up lens, level 2, point 123", [](float v) { return Send<CommandALFS>(kLevel, 2, 123, v); },
         Send<CommandALFS>(kId, "Cal 2026-07"), Send<CommandALFS>(kDate, 2026, 7, 4), Send<CommandALFS>(kCommit),
         Send<CommandALFD>(), Read<CommandALFR>(kLevel, 2, 123), Read<CommandALFR>(kId), Read<CommandALFR>(kDate)},
        {"external ND filter 1, level 0, point 123", [](float v) { return Send<CommandNFCS>(kLevel, 0, 1, 123, v); },
         Send<CommandNFCS>(kId, 1, "Cal 2026-07"), Send<CommandNFCS>(kDate, 1, 2026, 7, 4), Send<CommandNFCS>(kCommit),
         Send<CommandNFCD>(1), Read<CommandNFCR>(kLevel, 0, 1, 123), Read<CommandNFCR>(kId, 1),
         Read<CommandNFCR>(kDate, 1)},
    };
}

// Takes each family through five states: empty, staged, committed, staged again over committed
// data, and deleted. A staged write is itself answered with success, so the reads between the
// steps are what tells staged data from committed data.
TEST_F(DataCommandsTest, CalibrationWritesAreStagedUntilTheCommitAndAbsentItemsAnswerNoData)
{
    for (const CalibrationFamily& family : CalibrationFamilies()) {
        SCOPED_TRACE(family.name);
        CommandExecutor& ex = *executor;
        CalibrationReadResult read;
        EXPECT_EQ(family.readPoint(ex, read), kNoData) << "never written";
        EXPECT_EQ(family.readId(ex, read), kNoData);
        EXPECT_EQ(family.readDate(ex, read), kNoData);

        // Both test values, 0.125 and -2.5, are exact in binary floating point, so the comparisons
        // after the commits can ask for equality.
        ASSERT_EQ(family.writePoint(0.125f).exchange(ex), kOk);
        ASSERT_EQ(family.writeId.exchange(ex), kOk);
        ASSERT_EQ(family.writeDate.exchange(ex), kOk);
        EXPECT_EQ(family.readPoint(ex, read), kNoData) << "staged, not committed";
        EXPECT_EQ(family.readId(ex, read), kNoData);
        EXPECT_EQ(family.readDate(ex, read), kNoData);

        // One commit has to bring all three staged items into effect: the point, the ID and the
        // date.
        ASSERT_EQ(family.commit.exchange(ex), kOk);
        ASSERT_EQ(family.readPoint(ex, read), kOk);
        EXPECT_EQ(read.value, 0.125f);
        ASSERT_EQ(family.readId(ex, read), kOk);
        EXPECT_EQ(read.id, "Cal 2026-07");
        ASSERT_EQ(family.readDate(ex, read), kOk);
        EXPECT_EQ((std::array {read.year, read.month, read.day}), (std::array {2026, 7, 4}));

        // A second staged value leaves the committed one in place until its own commit.
        ASSERT_EQ(family.writePoint(-2.5f).exchange(ex), kOk);
        // Success alone would not be enough here, since the point already holds data. The value
        // shows which of the two writes is in effect.
        ASSERT_EQ(family.readPoint(ex, read), kOk);
        EXPECT_EQ(read.value, 0.125f);
        ASSERT_EQ(family.commit.exchange(ex), kOk);
        ASSERT_EQ(family.readPoint(ex, read), kOk);
        EXPECT_EQ(read.value, -2.5f);
        // The second batch staged a point and no ID. An ID that still reads back shows that a
        // commit adds to the committed data and does not replace it as a whole.
        ASSERT_EQ(family.readId(ex, read), kOk) << "the commit keeps what was committed before";

        ASSERT_EQ(family.erase.exchange(ex), kOk);
        EXPECT_EQ(family.readPoint(ex, read), kNoData) << "deleted";
        EXPECT_EQ(family.readId(ex, read), kNoData);
    }
}

// An instrument that starts with its accessories' data: each channel's identity text (serial
// number in 7 characters, then the ID), calibration date and level tables, read with the product's
// classes; the channels without an accessory stay empty.
class StockAccessoryTest : public testsupport::SimulatorFixture {
protected:
    // The accessory data is requested in the options before the start, because the test reads it
    // straight away and writes nothing itself.
    void SetUp() override
    {
        vqsim::SimulatorOptions options = testsupport::FastRemote();
        options.accessoryData = true;
        Start(options);
    }
};

// The expected values come from the simulator's own accessory tables. The test therefore checks
// that each accessory answers under the right command and channel and survives the trip through
// the product's parsers, not that the tables themselves are right.
TEST_F(StockAccessoryTest, EveryAccessoryAnswersWithItsIdentityDateAndLevels)
{
    using namespace LensFilterForm;
    using Reader = std::function<CommandStatus(CommandExecutor&, CalibrationReadResult&)>;
    // The index of a point in the level tables. Being constexpr and passed by value to Read, it
    // can be used in the lambdas below although they capture nothing.
    constexpr int k560nm = 180;
    const struct {
        const char* name;
        // A reference to the simulator's constant and not a copy, so the table follows any change
        // made to the accessory data.
        const vqsim::StockAccessory& accessory;
        Reader id, date;
        // Makes a reader for a given level, because the level is chosen in the loop and not when
        // the table is built.
        std::function<Reader(int level)> level;
    } cases[] = {
        {"close-up lens", vqsim::kStockCloseupLens, Read<CommandALFR>(kId), Read<CommandALFR>(kDate),
         [](int level) { return Read<CommandALFR>(kLevel, level, k560nm); }},
        {"ND filter 1", vqsim::kStockNd10, Read<CommandNFCR>(kId, 1), Read<CommandNFCR>(kDate, 1),
         [](int level) { return Read<CommandNFCR>(kLevel, level, 1, k560nm); }},
        {"ND filter 2", vqsim::kStockNd100, Read<CommandNFCR>(kId, 2), Read<CommandNFCR>(kDate, 2),
         [](int level) { return Read<CommandNFCR>(kLevel, level, 2, k560nm); }},
        {"illuminance attachment", vqsim::kStockIlluminance, Read<CommandACCR>(CommandACCR::kId, 1),
         Read<CommandACCR>(CommandACCR::kDate, 1), [](int level) { return Read<CommandACCR>(CommandACCR::kLevel, 1, level, k560nm); }},
        {"pupil aperture 1", vqsim::kStockPupilApertures[0], Read<CommandACCR>(CommandACCR::kId, 3),
         Read<CommandACCR>(CommandACCR::kDate, 3), [](int level) { return Read<CommandACCR>(CommandACCR::kLevel, 3, level, k560nm); }},
        {"pupil aperture 2", vqsim::kStockPupilApertures[1], Read<CommandACCR>(CommandACCR::kId, 4),
         Read<CommandACCR>(CommandACCR::kDate, 4), [](int level) { return Read<CommandACCR>(CommandACCR::kLevel, 4, level, k560nm); }},
    };
    CommandExecutor& ex = *executor;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationReadResult read;
        // An assertion that fails here ends the whole test, so the accessories further down the
        // table are then not examined.
        ASSERT_EQ(c.id(ex, read), kOk);
        // The reply's trailing blanks do not reach the reader.
        EXPECT_EQ(read.id, std::string(c.accessory.serialNumber) + c.accessory.id);
        ASSERT_EQ(c.date(ex, read), kOk);
        EXPECT_EQ((std::array {read.year, read.month, read.day}), c.accessory.date);
        for (int level = 0; level < 3; ++level) {
            // Two calls in one: the first builds the reader for this level, the second runs it on
            // the executor.
            ASSERT_EQ(c.level(level)(ex, read), kOk) << "level " << level;
            // The table's value at this point need only lie within 1 % of the accessory's single
            // transmittance figure. For a transmittance of 0.1 that accepts 0.099 to 0.101.
            EXPECT_NEAR(read.value, c.accessory.transmittance, c.accessory.transmittance * 0.01) << "level " << level;
        }
    }
    CalibrationReadResult read;
    // Channels 3 and 4 hold the two pupil apertures, so channel 5 is the first one after them and
    // would reveal data filled in one channel too far.
    EXPECT_EQ(Read<CommandACCR>(CommandACCR::kId, 5)(ex, read), kNoData) << "pupil aperture 3 is not there";
    EXPECT_EQ(Read<CommandACCR>(CommandACCR::kId, 14)(ex, read), kNoData);
}

// Writes a whole level table point by point, commits once and reads every point back, which also
// shows that the staging area can hold all 401 points together.
TEST_F(DataCommandsTest, StagedUserLevelTableIsReadBackOnlyAfterItsCommit)
{
    constexpr int channel = 3;
    // The assertion stops at the first refused point and so avoids up to 401 copies of the same
    // failure.
    for (int point = 0; point < 401; ++point)
        ASSERT_EQ(Execute(CommandUCPS(1, channel, point, LevelValue(point))), kOk) << point;

    UserCalibReadResult read;
    EXPECT_EQ(Execute(CommandUCPR(CommandUCPR::kLevel, channel, 0), read), kNoData)
        << "staged points are not data before the commit";

    // This form carries no channel and no point: a single commit puts everything staged above into
    // effect.
    ASSERT_EQ(Execute(CommandUCPS(3)), kOk);
    for (int point = 0; point < 401; ++point) {
        ASSERT_EQ(Execute(CommandUCPR(CommandUCPR::kLevel, channel, point), read), kOk) << point;
        EXPECT_EQ(read.value, LevelValue(point)) << point;
    }
    // The table of this channel is committed but its ID was not written. The answer is {1, 5} and
    // not the "no data" that the accessory, lens and ND filter families give for a missing ID.
    EXPECT_EQ(Execute(CommandUCPR(CommandUCPR::kId, channel, 0), read), (CommandStatus {1, 5}))
        << "a channel without an ID";
}

// Unlike the calibration families, targets have no commit step: the reads follow the writes
// directly.
TEST_F(DataCommandsTest, TargetSpectrumWriteTakesEffectAtOnceAndReadsBackInFourBlocks)
{
    constexpr int channel = 7;
    TargetReadResult read;
    EXPECT_EQ(Execute(CommandTGDR(CommandTGDR::kSpectrumBlock, channel, 1), read), kNoData);
    EXPECT_EQ(Execute(CommandTGDR(CommandTGDR::kColorData, channel, ColorDataNumber(0, 1)), read), kNoData);
    EXPECT_EQ(Execute(CommandTGDR(CommandTGDR::kId, channel), read), kNoData);

    // Runs from -0.2 at point 0 to about 1.0 at point 400 and changes sign between points 66 and
    // 67, so negative values make the trip too.
    const std::vector<float> spectrum = Ramp(-0.2f, 0.003f);
    for (int point = 0; point < 401; ++point)
        ASSERT_EQ(Execute(CommandTGDS(CommandTGDS::kSpectrumPoint, channel, point, spectrum[point])), kOk) << point;
    std::vector<double> readBack;
    // Blocks are numbered from 1 and appended in order. Since 401 is not divisible by 4 they
    // cannot all have the same length; the comparison below checks their total length and their
    // contents together.
    for (int block = 1; block <= 4; ++block) {
        ASSERT_EQ(Execute(CommandTGDR(CommandTGDR::kSpectrumBlock, channel, block), read), kOk) << block;
        readBack.insert(readBack.end(), read.spectrumValues.begin(), read.spectrumValues.end());
    }
    // The expected floats are widened to double, which is exact. Doubles computed afresh from the
    // decimal constants would differ in the last digits and fail the comparison.
    EXPECT_EQ(readBack, std::vector<double>(spectrum.begin(), spectrum.end()));

    const std::vector<float> colour {95.047f, 100.0f, 108.883f};
    ASSERT_EQ(Execute(CommandTGDS(CommandTGDS::kColorData, channel, ColorDataNumber(0, 1), colour)), kOk);
    ASSERT_EQ(Execute(CommandTGDR(CommandTGDR::kColorData, channel, ColorDataNumber(0, 1)), read), kOk);
    EXPECT_EQ(read.colorValues, std::vector<double>(colour.begin(), colour.end()));
    // The colour was written under ColorDataNumber(0, 1). Its sibling with 0 as the second
    // argument has to stay empty, so a write must not fill both.
    EXPECT_EQ(Execute(CommandTGDR(CommandTGDR::kColorData, channel, ColorDataNumber(0, 0)), read), kNoData)
        << "the other observer's data number";

    ASSERT_EQ(Execute(CommandTGDD(channel)), kOk);
    EXPECT_EQ(Execute(CommandTGDR(CommandTGDR::kSpectrumBlock, channel, 1), read), kNoData);
}

// Follows two slots through storing, reading, deleting one and deleting all. Using two of them
// shows that the single delete leaves the other slot alone.
TEST_F(DataCommandsTest, StoredSlotsHoldTheMeasurementAndAnswerNoDataWhenEmpty)
{
    StoredDataReadResult read;
    EXPECT_EQ(Execute(CommandSTDS(0)), kNoData) << "no measurement to store";
    EXPECT_EQ(Execute(CommandSTDR(0, CommandSTDR::kSpectrum, 1, 0), read), kNoData);
    EXPECT_EQ(read.statusText, "ER20");

    const std::vector<float> spectrum = Ramp(1e-4f, 3e-6f);
    GiveLastMeasurement(spectrum);
    ASSERT_EQ(Execute(CommandSTDS(0)), kOk);
    ASSERT_EQ(Execute(CommandSTDS(42)), kOk);
    // The new measurement is all zeros. If a slot merely referred to the latest measurement, the
    // read below would return 401 zeros instead of the ramp.
    GiveLastMeasurement(Ramp(0.0f, 0.0f)); // a later measurement does not change what was stored

    ASSERT_EQ(Execute(CommandSTDR(42, CommandSTDR::kSpectrum, 1, 0), read), kOk);
    EXPECT_EQ(read.spectrum, spectrum);
    ASSERT_EQ(Execute(CommandSTDR(42, CommandSTDR::kInformation, 1, 1), read), kOk);
    EXPECT_EQ(read.information[0], 1);
    // Index 18 was filled with 18 * 3 + 1 = 55, so this checks that the conditions were stored
    // along with the spectrum and kept their order.
    EXPECT_EQ(read.information[18], 55);

    ASSERT_EQ(Execute(CommandSTDD(42)), kOk);
    EXPECT_EQ(Execute(CommandSTDR(42, CommandSTDR::kSpectrum, 1, 0), read), kNoData);
    ASSERT_EQ(Execute(CommandSTDR(0, CommandSTDR::kSpectrum, 1, 0), read), kOk) << "other slots stay";
    ASSERT_EQ(Execute(CommandSTAD()), kOk);
    EXPECT_EQ(Execute(CommandSTDR(0, CommandSTDR::kSpectrum, 1, 0), read), kNoData);
}

// Sets the time close to the end of a year, then changes the format alone and checks that the date
// survives.
TEST_F(DataCommandsTest, ClockRunsFromTheTimeSetAndKeepsItWhenOnlyTheFormatChanges)
{
    const VQX::DateTime set {2031, 12, 31, 23, 59, 50};
    ASSERT_EQ(Execute(CommandBDTS(2, set, false)), kOk);
    // The last argument, true, limits the command to the date format. The empty time merely fills
    // the parameter and must not reach the clock.
    ASSERT_EQ(Execute(CommandBDTS(1, VQX::DateTime {}, true)), kOk);
    DateFormatReadResult read;
    ASSERT_EQ(Execute(CommandBDTR(), read), kOk);
    EXPECT_EQ(read.dateFormat, 1);
    // The comparison stops at the minute because the clock keeps running. Starting at second 50
    // leaves ten seconds for the exchanges before minute, hour, day, month and year all roll over.
    EXPECT_EQ((std::array {read.dateTime.year, read.dateTime.month, read.dateTime.day, read.dateTime.hour,
                           read.dateTime.minute}),
              (std::array {2031, 12, 31, 23, 59}));
    EXPECT_GE(read.dateTime.second, 50);

    EXPECT_EQ(Execute(CommandBDTS(1, VQX::DateTime {2030, 2, 29, 0, 0, 0}, false)), (CommandStatus {1, 17}))
        << "no 29 February in 2030";
    // The date is the one accepted at the start of the test, so the format number 3 is what gets
    // refused.
    EXPECT_EQ(Execute(CommandBDTS(3, set, true)), (CommandStatus {1, 17}));
}

// The write and the expected reply list their numbers in a different order: the command takes
// mode, value and ND mode, the reply holds status, mode, ND mode and value. CommandSPMS(2, 16, 1)
// is thus expected back as {kOk, 2, 1, 16}.
struct ModeReadCase {
    const char* label;
    Step write;
    SpeedModeReadResult expected;
};

TEST_F(DataCommandsTest, SpeedModeReadsBackInTheFormOfItsMode)
{
    // A value of -1 stands for a mode that reports none. The fast case sends 999 and still expects
    // -1, so a value given to such a mode is accepted but does not come back.
    const ModeReadCase cases[] = {
        {"manual: integration time", Send<CommandSPMS>(3, 100000, 0), {kOk, 3, 0, 100000}},
        {"multi-integration: count", Send<CommandSPMS>(2, 16, 1), {kOk, 2, 1, 16}},
        {"fast: no value", Send<CommandSPMS>(1, 999, 2), {kOk, 1, 2, -1}},
        {"super-fast 2: no value", Send<CommandSPMS>(6, 0, 3), {kOk, 6, 3, -1}},
    };
    for (const ModeReadCase& c : cases) {
        ASSERT_EQ(c.write.exchange(*executor), kOk) << c.label;
        SpeedModeReadResult read;
        EXPECT_EQ(Execute(CommandSPMR(), read), kOk) << c.label;
        // The status is part of the compared structure, so this line also covers a reply that
        // failed to parse.
        EXPECT_EQ(read, c.expected) << c.label;
    }
    EXPECT_EQ(Execute(CommandSPMS(3, 4999, 0)), (CommandStatus {1, 17})) << "integration time too short";
    // ND mode 2 was accepted together with mode 1 in the table above. The refusal therefore
    // concerns the combination with manual mode and not the number itself.
    EXPECT_EQ(Execute(CommandSPMS(3, 100000, 2)), (CommandStatus {1, 17})) << "ND mode 2 in manual mode";
}

// Holds the raw request text, because many of these requests lack a field or contain bad
// characters and are easier to write as text than through the command classes.
struct RefusalCase {
    const char* request;
    CommandStatus expected;
};

TEST_F(DataCommandsTest, BadRequestsAreRefusedAndChangeNothing)
{
    // Layout errors concern the form of a request, a missing field or text that is not a number;
    // range errors concern a well-formed value outside its limits. "MVSF,abc" is the first kind,
    // "MVSF,9.99" the second.
    constexpr CommandStatus kLayout {1, 0};
    constexpr CommandStatus kRange {1, 17};
    // Each request is meant to be wrong in one respect, so that the status can be traced to it.
    // 3F800000 is a proper single-precision 1.0, which leaves point 401 as the reason for that
    // refusal; ABCDEFGHIJK has 11 characters, one over the limit.
    const RefusalCase cases[] = {
        {"TGDR,21,3", kRange},                  // no channel 21
        {"TGDR,1,1,1,5", kRange},               // spectrum blocks are 1 to 4
        {"TGDR,1,2,1,6", kRange},               // no data number 6
        {"TGDR,1,2,2,1", kLayout},
        {"TGDS,1,1,1,1,3F80000G", kLayout},     // not hex
        {"TGDS,1,0,1,401,3F800000", kRange},    // points are 0 to 400
        {"TGDS,0,3,1,ABCDEFGHIJK", kRange},     // ID longer than 10 characters
        {"STDR,100,1,1,0", kRange},
        {"STDR,1,1,1", kLayout},
        {"STDS,-1", kRange},
        {"BDTS,1,2024,3,5", kLayout},           // a date without its time
        {"BDTS,0,1999,12,31,0,0,0", kRange},
        {"BDTS,0,2024,4,31,0,0,0", kRange},
        {"SCMS,1", kLayout},                    // internal synchronisation without its frequency
        {"SCMS,0,6000", kLayout},
        {"SCMS,1,20001", kRange},
        {"SPMS,3,0", kLayout},                  // manual mode without its integration time
        {"SPMS,2,17,0", kRange},
        {"ESVS,5.1", kRange},
        {"MVSF,abc", kLayout},
        {"MVSF,9.99", kRange},
        {"CWPS,0.3", kLayout},
        {"BALS,2,0", kRange},
    };
    for (const RefusalCase& c : cases) {
        CommandCommon command(c.request);
        CommandCommonResult result;
        EXPECT_EQ(executor->Execute(command, result, 1), c.expected) << c.request;
    }

    // The reads after the loop look for traces of the refused requests. No request before them was
    // to be accepted, so the speed mode, synchronisation and date format must still be those of
    // the start.
    SpeedModeReadResult speed;
    ASSERT_EQ(Execute(CommandSPMR(), speed), kOk);
    EXPECT_EQ(speed, (SpeedModeReadResult {kOk, 0, 0, -1})) << "power-on speed mode";
    SyncModeReadResult sync;
    ASSERT_EQ(Execute(CommandSCMR(), sync), kOk);
    // The -1 means that no frequency is reported in this mode. A refused request such as
    // "SCMS,1,20001" that took effect in part would show here as mode 1.
    EXPECT_EQ(sync, (SyncModeReadResult {kOk, 0, -1}));
    DateFormatReadResult clock;
    ASSERT_EQ(Execute(CommandBDTR(), clock), kOk);
    EXPECT_EQ(clock.dateFormat, 0);
    // The exact time at the start is not known to the test, so it can merely rule out the year
    // that a refused request tried to set.
    EXPECT_NE(clock.dateTime.year, 1999);
}

} // namespace
