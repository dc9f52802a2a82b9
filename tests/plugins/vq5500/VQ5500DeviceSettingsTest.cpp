// The model-B device's argument checks against the simulator as a VQ-5500: what is refused sends
// nothing, what is accepted reaches the instrument as the model's request.

#include "plugins/vq5500/support/SimulatedVQ5500Device.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr VQX::RetCode kOk{0, 0};
// The device's own refusal, which the cases below pair with zero requests. A refusal by the
// instrument looks different, such as {1020, 64} or {1017, 16}.
constexpr VQX::RetCode kInvalidArgument{2001, 0};
// One value per nanometre from 380 to 780, both ends included: 780 - 380 + 1 = 401.
constexpr int kPoints = 401;

std::vector<double> Constant(double value) { return std::vector<double>(kPoints, value); }

// Takes the table by value and changes the copy, so a case can spoil a single entry of an
// otherwise valid table. at() throws on a wrong index, so a mistake in a case can't write outside
// the table.
std::vector<double> With(std::vector<double> table, std::size_t index, double value)
{
    table.at(index) = value;
    return table;
}

// Entry i is the nominal wavelength 380 + i, so index 0 is 380 nm and index 400 is 780 nm. The
// user wavelength cases move one of these ends by about 2 nm.
std::vector<double> NominalWavelengths()
{
    std::vector<double> table(kPoints);
    for (int i = 0; i < kPoints; ++i) table[static_cast<std::size_t>(i)] = 380.0 + i;
    return table;
}

VQX::ColorData Color(std::vector<double> values)
{
    VQX::ColorData data;
    data.values = std::move(values);
    return data;
}

using Operation = std::function<VQX::RetCode(VQ5500Device&)>;

// One row of a table-driven test: an operation on the device, the code it must return and the
// traffic it must cause. Rows that leave `first` empty but expect requests have just their number
// checked.
struct SetterCase {
    const char* name;
    Operation run;
    VQX::RetCode expected;
    // Requests that reach the instrument, and the first of them (empty: none is sent).
    std::size_t requests;
    std::string first;
};

class VQ5500DeviceSettingsTest : public SimulatedVQ5500DeviceTest {
protected:
    // Runs the rows in order on one connected device, so settings accepted by a row are still in
    // place for the next. The log is cleared before each row so that its requests are counted
    // alone. The checks are EXPECTs, so a failing row is reported by name and the rest still run.
    void RunCases(const std::vector<SetterCase>& cases)
    {
        for (const SetterCase& c : cases) {
            sim->ClearLog();
            EXPECT_EQ(c.run(*deviceB), c.expected) << c.name;
            const std::vector<std::string> sent = Requests();
            EXPECT_EQ(sent.size(), c.requests) << c.name;
            // front() on an empty vector is undefined, so a row that wrongly sent nothing fails on
            // the count above and skips the text check.
            if (!c.first.empty() && !sent.empty()) {
                EXPECT_EQ(sent.front(), c.first) << c.name;
            }
        }
    }
};

TEST_F(VQ5500DeviceSettingsTest, TheNineSettersCheckTheModelsRanges)
{
    ConnectB();
    const std::vector<SetterCase> cases = {
        {"baud rate 600", [](VQ5500Device& d) { return d.SetRs232BaudRate(600); }, kOk, 1, "BPSS,600"},
        {"baud rate 115200", [](VQ5500Device& d) { return d.SetRs232BaudRate(115200); }, kOk, 1, "BPSS,115200"},
        {"baud rate 230400", [](VQ5500Device& d) { return d.SetRs232BaudRate(230400); }, kInvalidArgument, 0, ""},
        {"baud rate 1000", [](VQ5500Device& d) { return d.SetRs232BaudRate(1000); }, kInvalidArgument, 0, ""},

        {"sync 1 at 20 Hz", [](VQ5500Device& d) { return d.SetSyncMode(1, 20.0); }, kOk, 1, "SCMS,1,2000"},
        {"sync 1 at 200 Hz", [](VQ5500Device& d) { return d.SetSyncMode(1, 200.0); }, kOk, 1, "SCMS,1,20000"},
        {"sync 1 at 19.99 Hz", [](VQ5500Device& d) { return d.SetSyncMode(1, 19.99); }, kInvalidArgument, 0, ""},
        {"sync 1 at 200.01 Hz", [](VQ5500Device& d) { return d.SetSyncMode(1, 200.01); }, kInvalidArgument, 0, ""},
        {"sync 0 at -5 Hz", [](VQ5500Device& d) { return d.SetSyncMode(0, -5.0); }, kOk, 1, "SCMS,0"},
        {"sync 2", [](VQ5500Device& d) { return d.SetSyncMode(2, 0.0); }, kOk, 1, "SCMS,2"},
        {"sync 3", [](VQ5500Device& d) { return d.SetSyncMode(3, 60.0); }, kInvalidArgument, 0, ""},

        {"speed 3, 100000 us, ND 0", [](VQ5500Device& d) { return d.SetMeasurementSpeed(3, 100000, 0); }, kOk, 1,
         "SPMS,3,100000,0"},
        {"speed 3, ND 2", [](VQ5500Device& d) { return d.SetMeasurementSpeed(3, 5000, 2); }, kInvalidArgument, 0, ""},
        {"speed 3, 4999 us", [](VQ5500Device& d) { return d.SetMeasurementSpeed(3, 4999, 0); }, kInvalidArgument, 0,
         ""},
        {"speed 5", [](VQ5500Device& d) { return d.SetMeasurementSpeed(5, 0, 0); }, kInvalidArgument, 0, ""},
        {"speed 6", [](VQ5500Device& d) { return d.SetMeasurementSpeed(6, 0, 0); }, kInvalidArgument, 0, ""},
        {"speed 0, ND 2", [](VQ5500Device& d) { return d.SetMeasurementSpeed(0, 0, 2); }, kOk, 1, "SPMS,0,2"},
        {"speed 1, ND 3", [](VQ5500Device& d) { return d.SetMeasurementSpeed(1, 0, 3); }, kInvalidArgument, 0, ""},
        {"speed 4, 16 times, ND 2", [](VQ5500Device& d) { return d.SetMeasurementSpeed(4, 16, 2); }, kOk, 1,
         "SPMS,4,16,2"},
        {"speed 2, 17 times", [](VQ5500Device& d) { return d.SetMeasurementSpeed(2, 17, 0); }, kInvalidArgument, 0,
         ""},

        {"backlight 1, 0", [](VQ5500Device& d) { return d.SetBacklightMode(1, 0); }, kOk, 1, "BALS,1,0"},
        {"backlight 2, 0", [](VQ5500Device& d) { return d.SetBacklightMode(2, 0); }, kInvalidArgument, 0, ""},

        {"lens table holding 0.0",
         [](VQ5500Device& d) { return d.SetCloseupLensLevelCalibration(0, With(Constant(0.5), 200, 0.0)); },
         kInvalidArgument, 0, ""},
        {"lens table holding 1.0", [](VQ5500Device& d) { return d.SetCloseupLensLevelCalibration(0, Constant(1.0)); },
         kOk, kPoints + 1, ""},
        {"lens table of 400 values",
         [](VQ5500Device& d) { return d.SetCloseupLensLevelCalibration(0, std::vector<double>(400, 0.5)); },
         kInvalidArgument, 0, ""},
        {"ND table holding 0.0",
         [](VQ5500Device& d) { return d.SetExternalNdFilterLevelCalibration(1, 2, With(Constant(0.5), 0, 0.0)); },
         kInvalidArgument, 0, ""},
        {"ND table holding 1.0",
         [](VQ5500Device& d) { return d.SetExternalNdFilterLevelCalibration(1, 2, Constant(1.0)); }, kOk, kPoints + 1,
         ""},
        {"ND table holding 1.01",
         [](VQ5500Device& d) { return d.SetExternalNdFilterLevelCalibration(1, 2, With(Constant(1.0), 400, 1.01)); },
         kInvalidArgument, 0, ""},

        {"user level 0.0005",
         [](VQ5500Device& d) { return d.SetUserLevelCalibration(1, With(Constant(1.0), 10, 0.0005)); },
         kInvalidArgument, 0, ""},
        {"user level 0.001 and 1000",
         [](VQ5500Device& d) { return d.SetUserLevelCalibration(1, With(Constant(0.001), 10, 1000.0)); }, kOk,
         kPoints + 1, ""},
        {"user wavelength 378.0 at 380 nm",
         [](VQ5500Device& d) { return d.SetUserWavelengthCalibration(1, With(NominalWavelengths(), 0, 378.0)); }, kOk,
         kPoints + 1, ""},
        {"user wavelength 782.0 at 780 nm",
         [](VQ5500Device& d) { return d.SetUserWavelengthCalibration(1, With(NominalWavelengths(), 400, 782.0)); },
         kOk, kPoints + 1, ""},
        {"user wavelength 377.99 at 380 nm",
         [](VQ5500Device& d) { return d.SetUserWavelengthCalibration(1, With(NominalWavelengths(), 0, 377.99)); },
         kInvalidArgument, 0, ""},

        {"target colour space 4, second value 100.5",
         [](VQ5500Device& d) { return d.SetTargetColorData(1, 4, 0, Color({50.0, 100.5, 0.3})); }, kInvalidArgument,
         0, ""},
        {"target colour space 4, second value -0.1",
         [](VQ5500Device& d) { return d.SetTargetColorData(1, 4, 0, Color({50.0, -0.1, 0.3})); }, kInvalidArgument, 0,
         ""},
        {"target colour space 4 without a second value",
         [](VQ5500Device& d) { return d.SetTargetColorData(1, 4, 0, Color({50.0})); }, kInvalidArgument, 0, ""},
        {"target colour space 4, second value 100",
         [](VQ5500Device& d) { return d.SetTargetColorData(1, 4, 0, Color({50.0, 100.0, 0.3})); }, kOk, 1, ""},
        {"target colour space 3, kind 1",
         [](VQ5500Device& d) { return d.SetTargetColorData(1, 3, 1, Color({1.0, 2.0, 3.0})); }, kInvalidArgument, 0,
         ""},
        {"target colour space 5, kind 1",
         [](VQ5500Device& d) { return d.SetTargetColorData(1, 5, 1, Color({1.0, 2.0, 3.0})); }, kOk, 1, ""},
        {"target channel 21", [](VQ5500Device& d) { return d.SetTargetColorData(21, 0, 0, Color({1.0, 2.0, 3.0})); },
         kInvalidArgument, 0, ""},
    };
    RunCases(cases);

    // What was accepted is what the instrument now has.
    const vqsim::InstrumentState state = sim->State();
    // Level 0 was written once with success, as all 1.0. The refused lens tables around it must
    // have left no trace.
    EXPECT_EQ(state.closeupLens.Find(0)->tables.at(0), std::vector<float>(kPoints, 1.0f));
    EXPECT_EQ(state.targets.at(1).colour.at(5).at(1), 1.0f);  // 100 % as a fraction
}

TEST_F(VQ5500DeviceSettingsTest, TheWavelengthReadsCheckLevelFilterAndIndex)
{
    ConnectB();
    std::vector<float> table(kPoints);
    // Each entry is different, so a read at the wrong index gives a wrong value. Steps of 1/1024
    // are exact in float, from 0.5 at index 0 to 0.890625 at index 400, which lets the test
    // compare for equality.
    for (int i = 0; i < kPoints; ++i) table[static_cast<std::size_t>(i)] = 0.5f + static_cast<float>(i) / 1024.0f;
    // The tables go straight into the simulator's state, so the reads are tested without relying
    // on the setters. Level and filter number differ for the ND table (level 1, filter 2), so
    // swapping the two arguments would miss it.
    sim->UpdateState([&](vqsim::InstrumentState& state) {
        state.closeupLens.committed[0].tables[2] = table;
        state.ndFilters.committed[2].tables[1] = table;
    });

    double value = -1.0;
    // The returned lambda runs after this one has returned, so it copies level and index. It keeps
    // a reference to `value`, where the test looks for the result.
    const auto lens = [&](int level, int index) {
        return [&value, level, index](VQ5500Device& d) { return d.GetCloseupLensLevelCalibration(level, index, value); };
    };
    const auto nd = [&](int level, int filter, int index) {
        return [&value, level, filter, index](VQ5500Device& d) {
            return d.GetExternalNdFilterLevelCalibration(level, filter, index, value);
        };
    };
    // Levels run from 0 to 2, ND filters from 1 to 2 and indexes from 0 to 400, so these rows step
    // just outside those limits. Index 401 equals the table length and is the first one too high.
    RunCases({
        {"lens level 3", lens(3, 0), kInvalidArgument, 0, ""},
        {"lens level -1", lens(-1, 0), kInvalidArgument, 0, ""},
        {"lens index -1", lens(2, -1), kInvalidArgument, 0, ""},
        {"lens index 401", lens(2, 401), kInvalidArgument, 0, ""},
        {"ND filter 0", nd(1, 0, 0), kInvalidArgument, 0, ""},
        {"ND filter 3", nd(1, 3, 0), kInvalidArgument, 0, ""},
        {"ND level 3", nd(3, 2, 0), kInvalidArgument, 0, ""},
        {"ND index 401", nd(1, 2, 401), kInvalidArgument, 0, ""},
    });
    // None of the refused reads wrote to the output argument.
    EXPECT_EQ(value, -1.0);

    struct Read {
        const char* name;
        Operation run;
        std::size_t index;
    };
    for (const Read& r : {Read{"lens index 0", lens(2, 0), 0}, Read{"lens index 400", lens(2, 400), 400},
                          Read{"ND index 0", nd(1, 2, 0), 0}, Read{"ND index 400", nd(1, 2, 400), 400}}) {
        sim->ClearLog();
        // Reset before each read, because the lens and ND tables hold the same values and a
        // leftover from an earlier read could otherwise pass. No table entry is negative.
        value = -1.0;
        EXPECT_EQ(r.run(*deviceB), kOk) << r.name;
        EXPECT_EQ(value, table[r.index]) << r.name;
        EXPECT_EQ(Requests().size(), 1U) << r.name;
    }
    // An unwritten level is the instrument's refusal.
    EXPECT_EQ(deviceB->GetCloseupLensLevelCalibration(0, 0, value), (VQX::RetCode{1020, 64}));
}

TEST_F(VQ5500DeviceSettingsTest, ATableRefusedHalfwayIsNotCommitted)
{
    ConnectB();
    // The first 99 ALFS requests are accepted and the hundredth is answered with error 17, which
    // the device returns as 1000 + 17 with category 16.
    sim->InjectFault("ALFS", vqsim::Fault::ErrorReply(17).OnRequest(100));
    EXPECT_EQ(deviceB->SetCloseupLensLevelCalibration(1, Constant(0.25)), (VQX::RetCode{1017, 16}));
    // Exactly 100 requests means the device stopped at the refusal: neither the other 301 values
    // nor the request that ends a full table went out.
    EXPECT_EQ(Requests().size(), 100U);
    // Find() gives null, so the 99 accepted values did not create a lens channel in the
    // instrument's state.
    EXPECT_EQ(sim->State().closeupLens.Find(0), nullptr);
}

}  // namespace
