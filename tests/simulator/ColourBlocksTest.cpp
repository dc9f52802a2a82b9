// Colour blocks of the simulated instrument through the real serial stack and the product's
// command classes: measured (MEDR kind 2, both models) and stored (STDR kind 2, model A), checked
// against the colour library's values of the spectrum the simulator played and against the
// standard chromaticities of the sources.

#include "SimulatorFixture.h"

#include "plugins/common/command/CommandCommon.h"
#include "plugins/common/commands/MeasurementCommands.h"
#include "plugins/common/commands/StoredDataCommands.h"
#include "plugins/common/transport/CommPort.h"

#include "chromalyx/Chromalyx.h"

#include "simulator/Spectrum.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr CommandStatus kOk {0, 0};
constexpr CommandStatus kOutOfRange {1, 17};
constexpr CommandStatus kNoData {1, 20};

using Clock = std::chrono::steady_clock;

// What the colour library makes of a spectrum for one observer (0: 2°, 1: 10°).
struct Expected {
    std::vector<double> lvxy, lvuv, lvTcpDuv, xyz, lvLdPe;
    double le = 0, peak = 0;
};

Expected ColourLibraryValues(const std::vector<float>& played, int observer)
{
    std::vector<double> spectrum(played.begin(), played.end());
    Chromalyx colour;
    EXPECT_EQ(colour.SetColorMatchingObservationField(observer == 0 ? CMF_CIE1931_2DEG : CMF_CIE1964_10DEG), 0);
    EXPECT_EQ(colour.SetMeasurementData(&spectrum, DATA_TYPE_SPECTRAL_RADIANCE), 0);
    Expected e;
    EXPECT_EQ(colour.GetLvxy(&e.lvxy), 0);
    EXPECT_EQ(colour.GetLvuv(&e.lvuv), 0);
    EXPECT_EQ(colour.GetLvTcpDuv(&e.lvTcpDuv), 0);
    EXPECT_EQ(colour.GetXYZ(&e.xyz), 0);
    EXPECT_EQ(colour.GetLvldPe(&e.lvLdPe), 0);
    EXPECT_EQ(colour.GetLe(&e.le), 0);
    EXPECT_EQ(colour.GetPeakWavelength(&e.peak), 0);
    return e;
}

// Single precision on the wire: equal to about six digits.
void ExpectSame(const std::vector<double>& got, const std::vector<double>& expected, const std::string& what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], std::abs(expected[i]) * 2e-6 + 1e-7) << what << " value " << i;
}

vqsim::SimulatorOptions OptionsOf(const char* model)
{
    vqsim::SimulatorOptions options = testsupport::FastRemote();
    EXPECT_TRUE(vqsim::ApplyModel(model, options));
    options.source.shape = vqsim::SpectrumShape::Daylight;
    options.source.temperatureK = 6504.0;
    options.source.luminance = 250.0;
    return options;
}

class ColourBlocksTest : public testsupport::SimulatorFixture {
protected:
    CommandStatus Run(const std::string& request, int timeoutMs = 2000)
    {
        CommandCommon command(request);
        command.SetTimeout(timeoutMs);
        CommandCommonResult result;
        return executor->Execute(command, result, 1);
    }

    // MEAS,1 and its completion line.
    void Measure()
    {
        sim->UpdateState([](vqsim::InstrumentState& s) { s.measurementSeconds = 1; });
        ASSERT_EQ(Run("MEAS,1"), kOk);
        CommandStatus status;
        const auto start = Clock::now();
        do {
            CommandCommon poll("");
            poll.SetTimeout(20);
            CommandCommonResult result;
            status = executor->ExecuteReceiveOnly(poll, result, 1);
        } while (status == CommandStatus {2, CommPort::kNoReplyYet} && Clock::now() - start < 10s);
        ASSERT_EQ(status, kOk) << "no completion line within 10 s";
    }

    std::vector<double> ColourBlock(int dataNumber, CommandStatus expected = kOk)
    {
        MedrResult result;
        EXPECT_EQ(Execute(CommandMEDR(CommandMEDR::kColor, 1, dataNumber), result), expected)
            << "data number " << dataNumber;
        return result.colorValues;
    }

    void ExpectMeasuredColourBlocks(const char* model);
};

// Every colour block of a D65 measurement of the model; each model in its own test, as the fixture
// opens one instrument.
void ColourBlocksTest::ExpectMeasuredColourBlocks(const char* model)
{
    Start(OptionsOf(model));
    const bool modelB = std::string(model) == "VQ-5500";
    ColourBlock(1, kNoData); // nothing measured yet
    Measure();
    const std::vector<float> played = sim->State().lastMeasurement.spectrum;
    ASSERT_EQ(played.size(), 401u);

    for (int observer : {0, 1}) {
        SCOPED_TRACE(observer == 0 ? "2 degrees" : "10 degrees");
        const Expected e = ColourLibraryValues(played, observer);
        const int base = observer * 10 + 1;
        ExpectSame(ColourBlock(base + 0), e.lvxy, "Lv, x, y");
        ExpectSame(ColourBlock(base + 1), e.lvuv, "Lv, u', v'");
        const std::vector<double> tcp = ColourBlock(base + 2);
        ASSERT_EQ(tcp.size(), 3u);
        EXPECT_NEAR(tcp[0], e.lvTcpDuv[0], e.lvTcpDuv[0] * 2e-6);
        EXPECT_NEAR(tcp[1], e.lvTcpDuv[1], 0.05) << "Tcp";
        EXPECT_NEAR(tcp[2], e.lvTcpDuv[2], 1e-6) << "duv";
        ExpectSame(ColourBlock(base + 3), e.xyz, "X, Y, Z");
        // Model B keeps the purity as a fraction, model A in percent.
        ExpectSame(ColourBlock(base + 4), {e.lvLdPe[1], e.lvLdPe[2] / (modelB ? 100.0 : 1.0)}, "ld, Pe");
    }
    // Observer-free blocks: the radiance and the peak wavelength.
    const Expected e = ColourLibraryValues(played, 0);
    ExpectSame(ColourBlock(100), {e.le}, "Le");
    ExpectSame(ColourBlock(101), {e.peak}, "peak wavelength");

    // The values are those of the source itself: D65 at the set luminance.
    const std::vector<double> lvxy = ColourBlock(1);
    ASSERT_EQ(lvxy.size(), 3u);
    EXPECT_NEAR(lvxy[0], 250.0, 250.0 * 0.003);
    EXPECT_NEAR(lvxy[1], 0.3127, 0.0005);
    EXPECT_NEAR(lvxy[2], 0.3290, 0.0005);
    const std::vector<double> lvxy10 = ColourBlock(11);
    ASSERT_EQ(lvxy10.size(), 3u);
    EXPECT_NEAR(lvxy10[1], 0.3138, 0.0005);
    EXPECT_NEAR(lvxy10[2], 0.3310, 0.0005);
    const std::vector<double> tcp = ColourBlock(3);
    ASSERT_EQ(tcp.size(), 3u);
    EXPECT_NEAR(tcp[1], 6504.0, 15.0);

    // Data numbers that name no colour block, and another format, are out of range.
    for (int number : {0, 6, 10, 16, 21, 99, 102})
        ColourBlock(number, kOutOfRange);
    EXPECT_EQ(Run("MEDR,2,0,1"), kOutOfRange);
}

TEST_F(ColourBlocksTest, MeasuredColourBlocksAreTheColourOfTheMeasuredSpectrum)
{
    ExpectMeasuredColourBlocks("VQ-7700");
}

TEST_F(ColourBlocksTest, ModelBMeasuredColourBlocksKeepThePurityAsAFraction)
{
    ExpectMeasuredColourBlocks("VQ-5500");
}

TEST_F(ColourBlocksTest, StoredColourBlockIsTheColourOfTheStoredSpectrum)
{
    Start();
    vqsim::LightSource illuminantA; // a blackbody at 2856 K, 100 cd/m2
    const std::vector<double> source = vqsim::SourceSpectrum(illuminantA);
    const std::vector<float> stored(source.begin(), source.end());
    sim->UpdateState([&](vqsim::InstrumentState& s) {
        s.lastMeasurement.valid = true;
        s.lastMeasurement.spectrum = stored;
    });
    StoredDataReadResult read;
    EXPECT_EQ(Execute(CommandSTDR(5, CommandSTDR::kColor, 1, 0), read), kNoData) << "an empty slot";
    ASSERT_EQ(Run("STDS,5"), kOk);
    // A later measurement leaves the stored colour alone.
    sim->UpdateState([](vqsim::InstrumentState& s) { s.lastMeasurement.spectrum.assign(401, 1e-3f); });

    for (int observer : {0, 1}) {
        SCOPED_TRACE(observer == 0 ? "2 degrees" : "10 degrees");
        read = {};
        ASSERT_EQ(Execute(CommandSTDR(5, CommandSTDR::kColor, 1, observer), read), kOk);
        const Expected e = ColourLibraryValues(stored, observer);
        // Decimal text of six digits.
        const auto near = [](double got, double expected, const char* what) {
            EXPECT_NEAR(got, expected, std::abs(expected) * 1e-5 + 1e-6) << what;
        };
        const auto& v = read.colorValues;
        near(v[3], e.lvxy[0], "Lv");
        near(v[0], e.xyz[0], "X");
        near(v[1], e.xyz[1], "Y");
        near(v[2], e.xyz[2], "Z");
        near(v[4], e.lvxy[1], "x");
        near(v[5], e.lvxy[2], "y");
        near(v[6], e.lvuv[1], "u'");
        near(v[7], e.lvuv[2], "v'");
        EXPECT_EQ(read.colorInteger, std::lround(e.lvTcpDuv[1])) << "Tcp in whole kelvin";
        EXPECT_NEAR(v[8], e.lvTcpDuv[2], 1e-6) << "duv";
        near(v[9], e.lvLdPe[1], "dominant wavelength");
        near(v[10], e.lvLdPe[2], "purity (%)");
        if (observer == 0) {
            EXPECT_NEAR(v[3], 100.0, 0.3);
            EXPECT_NEAR(v[4], 0.4476, 0.0005);
            EXPECT_NEAR(v[5], 0.4074, 0.0005);
            EXPECT_NEAR(read.colorInteger, 2856, 15);
        }
    }
    EXPECT_EQ(Execute(CommandSTDR(5, CommandSTDR::kColor, 1, 2), read), kOutOfRange) << "no third observer";
}

TEST_F(ColourBlocksTest, ModelBHasNoStoredColourBlock)
{
    Start(OptionsOf("VQ-5500"));
    sim->UpdateState([](vqsim::InstrumentState& s) {
        s.lastMeasurement.valid = true;
        s.lastMeasurement.spectrum.assign(401, 1e-3f);
    });
    ASSERT_EQ(Run("STDS,5"), kOk);
    EXPECT_EQ(Run("STDR,5,2,1,0"), kOutOfRange);
    EXPECT_EQ(Run("STDR,5,1,1,1"), kOk) << "its spectrum is there";
}

} // namespace
