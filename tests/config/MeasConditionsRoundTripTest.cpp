// Every conditions record the program can hold, written for every model-A instrument, reads back
// as it was: the writer never leaves a file that the reader refuses.
#include "config/MeasConditionsConfig.h"
#include "device/DataProfileUtil.h"
#include "plugins/vq7700/profile/VQ7700DataProfile.h"
#include "plugins/vq7700/profile/VQ7700DataProfileWriter.h"

#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <string>

namespace {

// Values that a read gives for a time or frequency which the speed or sync mode does not use;
// ExpectReadBack compares against them.
constexpr int NoTime = std::numeric_limits<int>::max();
constexpr double NoFrequency = std::numeric_limits<double>::max();

struct Model {
    std::string name;
    int variation;
};

// VQ-7700 stands here twice, with variations 200 and 100, so two profiles under one product name
// are both covered.
const Model Models[] = {
    {"VQ-7700", 200}, {"VQ-7700", 100}, {"VQ-7700HX", 300}, {"VQ-7700SR", 200}, {"VQ-5500Max", 100},
};

// The instrument as the program holds it after connecting: its plug-in's profile, as read.
std::shared_ptr<App::DeviceInfo> Connected(const Model& model)
{
    // The profile is not handed over directly: it is dumped to text and parsed again, so the
    // supported items come from the same parsing step that a profile text goes through. The return
    // value of the parse is not looked at here.
    auto device = std::make_shared<App::DeviceInfo>();
    device->description.productName = model.name;
    device->description.firmwareVersion = "1.10";
    const std::string text =
        VQ7700DataProfileWriter(std::make_shared<VQ7700DataProfile>(model.name, "1.10", model.variation)).Dump();
    DataProfileUtil().ParseDataProfile(QString::fromStdString(text), device->dataProfile);
    return device;
}

using IntItem = App::ValidPair<int> App::MeasConditions::*;
// Member pointers let one loop check all the plain integer items. Integration time and frequency
// are missing because their expected value depends on another item, and they are checked
// separately in ExpectReadBack.
const std::pair<const char*, IntItem> IntItems[] = {
    {"userCalCh", &App::MeasConditions::userCalCh},   {"syncMode", &App::MeasConditions::syncMode},
    {"angle", &App::MeasConditions::angle},           {"speedMode", &App::MeasConditions::speedMode},
    {"intgMode", &App::MeasConditions::intgMode},     {"inNdFilter", &App::MeasConditions::inNdFilter},
    {"darklessMode", &App::MeasConditions::darklessMode},
};

// What reading `written` back must give for the items the instrument supports; the items of the
// application form only when `applicationForm`.
void ExpectReadBack(const App::MeasConditions& written, const App::MeasConditions& read,
                    const App::MeasConditions& supported, const App::MeasConditions& defaults,
                    bool applicationForm)
{
    // An item written as invalid is expected back with its default value, not with the value it
    // happened to hold.
    const auto effective = [&](IntItem item) { return (written.*item).valid ? (written.*item).value : (defaults.*item).value; };
    for (const auto& [name, item] : IntItems) {
        // These three items belong to the application form alone, so they are skipped when the
        // instrument file is checked.
        const bool applicationOnly = item == &App::MeasConditions::angle || item == &App::MeasConditions::intgMode
            || item == &App::MeasConditions::darklessMode;
        if (!(supported.*item).valid || (applicationOnly && !applicationForm))
            continue;
        EXPECT_TRUE((read.*item).valid) << name;
        EXPECT_EQ((read.*item).value, effective(item)) << name;
    }
    // Taken through effective, so a record with an invalid speed mode is judged by the default
    // speed mode, which is the one that reads back.
    const int speed = effective(&App::MeasConditions::speedMode);
    if (supported.integrationTimeUsec.valid) {
        // The time survives only in speed modes 2, 3 and 4. With 250000 written, speed mode 3 must
        // give 250000 and speed mode 0 must give NoTime.
        const bool editable = speed == 2 || speed == 3 || speed == 4;
        const int time = written.integrationTimeUsec.valid ? written.integrationTimeUsec.value
                                                           : defaults.integrationTimeUsec.value;
        EXPECT_EQ(read.integrationTimeUsec.value, editable ? time : NoTime) << "speed mode " << speed;
    }
    if (supported.frequency.valid) {
        // The frequency survives only in sync mode 1: a written 120.5 reads back as 120.5 there,
        // and as NoFrequency in sync modes 0 and 2.
        const bool mode1 = effective(&App::MeasConditions::syncMode) == 1;
        const double frequency = written.frequency.valid ? written.frequency.value : defaults.frequency.value;
        EXPECT_EQ(read.frequency.value, mode1 ? frequency : NoFrequency);
    }
}

// The records: the defaults, the conditions read from the instrument at connection (only its
// supported items valid) in every speed and sync mode, and records whose items are all invalid,
// as a record made before the instrument was known holds them.
std::vector<std::pair<std::string, App::ApplicationMeasConditions>> Records(MeasConditionsConfig& config)
{
    // Gives 23 records for a model: the defaults, 7 speed modes times 3 sync modes, and the one
    // with invalid items. The device must already be set in config, since the defaults and the
    // valid flags are asked from it.
    std::vector<std::pair<std::string, App::ApplicationMeasConditions>> records;
    App::ApplicationMeasConditions defaults;
    config.GetDefaultAppMeasConditions(defaults);
    records.emplace_back("defaults", defaults);
    for (int speed = 0; speed <= 6; ++speed) {
        for (int sync = 0; sync <= 2; ++sync) {
            App::ApplicationMeasConditions read;
            // Sets the valid flags from the instrument. The lines below assign only the values, so
            // the flags stay as the instrument gave them and an unsupported item stays invalid
            // although it holds a number.
            config.GetMeasConditionsFromDeviceInfo(read.measSettings);
            App::MeasConditions& c = read.measSettings;
            c.userCalCh.value = 3;
            c.syncMode.value = sync;
            c.angle.value = 1;
            c.speedMode.value = speed;
            c.integrationTimeUsec.value = 250000;
            c.frequency.value = 120.5;
            c.intgMode.value = 1;
            c.inNdFilter.value = 1;
            c.darklessMode.value = 1;
            read.listSettings = MeasConditionsConfig::MakeDefaultListSettings();
            // Every other record holds the show-data flag invalid, as before it is read.
            read.showDataOnInstrument = {(speed + sync) % 2 == 0, speed % 2};
            records.emplace_back("instrument speed " + std::to_string(speed) + " sync " + std::to_string(sync), read);
        }
    }
    App::ApplicationMeasConditions unknown;
    unknown.listSettings = MeasConditionsConfig::MakeDefaultListSettings();
    records.emplace_back("every item invalid", unknown);
    return records;
}

} // namespace

// For each model, writes every record in the application form and then in the instrument form, and
// compares what is read back with what ExpectReadBack derives. Each model has its own temporary
// folder, so both VQ-7700 variations start without files from the other.
TEST(MeasConditionsRoundTrip, EveryRecordReadsBackForEveryModel)
{
    for (const Model& model : Models) {
        const QTemporaryDir dir;
        MeasConditionsConfig config(dir.path() + u'/');
        const auto device = Connected(model);
        // Must come before the calls below, which ask the config for the supported and default
        // items of this device.
        config.SetDeviceInfo(device);
        App::MeasConditions supported;
        config.GetMeasConditionsFromDeviceInfo(supported);
        App::MeasConditions defaults;
        config.GetDefaultMeasConditions(defaults);
        const bool angleRequired = device->dataProfile.supportedFeatures.measurementAngleControlling;
        const bool showData = device->dataProfile.displayDataInRemoteMode.supported;

        for (const auto& [name, record] : Records(config)) {
            SCOPED_TRACE(model.name + " " + std::to_string(model.variation) + ", " + name);
            // Created anew for each record, so the warning check at the end of the loop concerns
            // this record alone.
            LogCapture log;
            // The record goes to the temporary file first and then over the real one, which is the
            // file read afterwards. If the second step were left out, the read would not see this
            // record.
            ASSERT_TRUE(config.WriteToAppMeasConditionsTempFile(record));
            ASSERT_TRUE(config.OverWriteAppMeasConditionsFile());
            App::ApplicationMeasConditions app;
            ASSERT_TRUE(config.ReadFromAppMeasConditionsFile(app, angleRequired)) << log.Texts().join(u'\n').toStdString();
            ExpectReadBack(record.measSettings, app.measSettings, supported, defaults, true);
            EXPECT_EQ(app.listSettings.size(), record.listSettings.size());
            if (showData) {
                // An invalid flag reads back as 0 whatever value it held. The record of speed 1
                // and sync 0 holds an invalid 1 and must give 0; speed 1 and sync 1 holds a valid
                // 1 and must give 1.
                EXPECT_EQ(app.showDataOnInstrument.value,
                          record.showDataOnInstrument.valid ? record.showDataOnInstrument.value : 0);
            }

            // The instrument form takes only the measurement settings, without list settings or
            // show-data flag, hence false for applicationForm below.
            ASSERT_TRUE(config.WriteToInstrumentMeasConditionsTempFile(record.measSettings));
            ASSERT_TRUE(config.OverWriteInstrumentMeasConditionsFile());
            App::MeasConditions instrument;
            ASSERT_TRUE(config.ReadFromInstrumentMeasConditionsFile(instrument)) << log.Texts().join(u'\n').toStdString();
            ExpectReadBack(record.measSettings, instrument, supported, defaults, false);
            // Covers both forms: a read that succeeds but logs a warning still fails the test.
            EXPECT_TRUE(log.Texts().filter(QStringLiteral("WarningLog")).isEmpty()) << log.Texts().join(u'\n').toStdString();
        }
    }
}
