// Defaults of the records: what a freshly made record says before anything fills it.

#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One row for a MeasConditions item that holds an int. The pointer to member lets a single loop
// read different fields, and the field text names the one that fails.
struct IntPairDefault
{
    const char* field;
    // Fits only ValidPair<int> members. frequency and negativeValue hold other value types, so
    // they are checked by hand after the loop.
    App::ValidPair<int> App::MeasConditions::*member;
    int value;
};

TEST(MeasConditionsDefaults, EveryItemInvalidAndLuminanceUnitOne)
{
    // luminanceUnit is the only one of the 13 items whose value is not 0. A new int item has to be
    // added here to be checked.
    const std::vector<IntPairDefault> cases = {
        {"userCalCh", &App::MeasConditions::userCalCh, 0},
        {"syncMode", &App::MeasConditions::syncMode, 0},
        {"angle", &App::MeasConditions::angle, 0},
        {"speedMode", &App::MeasConditions::speedMode, 0},
        {"integrationTimeUsec", &App::MeasConditions::integrationTimeUsec, 0},
        {"luminanceUnit", &App::MeasConditions::luminanceUnit, 1},
        {"intgMode", &App::MeasConditions::intgMode, 0},
        {"inNdFilter", &App::MeasConditions::inNdFilter, 0},
        {"darklessMode", &App::MeasConditions::darklessMode, 0},
        {"cmf", &App::MeasConditions::cmf, 0},
        {"externalNdFilter", &App::MeasConditions::externalNdFilter, 0},
        {"closeUpLens", &App::MeasConditions::closeUpLens, 0},
        {"optionalAttachment", &App::MeasConditions::optionalAttachment, 0},
    };
    const App::MeasConditions conditions;
    for (const IntPairDefault& item : cases) {
        SCOPED_TRACE(item.field);
        // The inner parentheses are needed because .valid binds more tightly than the .* operator.
        EXPECT_FALSE((conditions.*item.member).valid);
        EXPECT_EQ((conditions.*item.member).value, item.value);
    }
    // An item that is not valid still has a defined value, here 0.0 and below false, and not an
    // uninitialized one.
    EXPECT_FALSE(conditions.frequency.valid);
    EXPECT_EQ(conditions.frequency.value, 0.0);
    EXPECT_FALSE(conditions.negativeValue.valid);
    EXPECT_FALSE(conditions.negativeValue.value);

    const App::ApplicationMeasConditions app;
    // The default of 1 must also hold when MeasConditions is a member of a larger record.
    EXPECT_EQ(app.measSettings.luminanceUnit.value, 1);
    EXPECT_TRUE(app.listSettings.empty());
    EXPECT_FALSE(app.showDataOnInstrument.valid);
}

TEST(ProgressBarDataDefaults, EveryBarIsReset)
{
    const App::ProgressBarData data;
    // Each bar is copied next to its name so that the loop can report which one is wrong.
    const std::pair<const char*, App::ProgressPair> bars[] = {
        {"measTime", data.measTime},         {"measCount", data.measCount},
        {"intervalTime", data.intervalTime}, {"averagingCount", data.averagingCount},
        {"jobProgress", data.jobProgress},   {"extra", data.extra},
    };
    for (const auto& [name, bar] : bars) {
        SCOPED_TRACE(name);
        // The reset state is -1 of -1. A bar at 0 of 0 would therefore not count as reset.
        EXPECT_EQ(bar.current, -1);
        EXPECT_EQ(bar.total, -1);
    }
    // Checked at compile time: six bars of two ints make 12. A seventh bar stops the build here,
    // which is the cue to add it to the table above as well.
    static_assert(sizeof(App::ProgressBarData) == 12 * sizeof(int), "six {current, total} pairs");
}

TEST(MeasurementResultDefaults, EmptyUntilFilled)
{
    const App::MeasurementResult result;
    // A fresh record carries the clock's epoch and not the current time, so whoever fills the
    // record has to set the time stamp.
    EXPECT_EQ(result.timeStamp.time_since_epoch().count(), 0);
    EXPECT_TRUE(result.statusFlags.empty());
    EXPECT_TRUE(result.spectrum.empty());
    EXPECT_TRUE(result.colorDataValues.empty());
    // Every entry exists from the start but is marked not valid, so the presence of an entry does
    // not mean there is a measured value.
    for (const App::ColorValue& value : result.colorValues) {
        EXPECT_FALSE(value.valid);
        EXPECT_EQ(value.value, 0.0);
    }
    // The loop above would also pass with no entries at all; this check makes sure that it looked
    // at 19.
    EXPECT_EQ(result.colorValues.size(), 19u);
    // The five flags share one check, so a failure says that one of them is set but not which.
    EXPECT_FALSE(result.timedOut || result.completed || result.failed || result.firstResponseFailed ||
                 result.angleMismatch);
    EXPECT_EQ(result.info.averagingCount, 0);
    // The outer parentheses keep the comma in std::array<int, 6> from being read as a separator
    // between macro arguments. The empty braces give six zeros.
    EXPECT_EQ(result.info.extraValues, (std::array<int, 6>{}));
}

TEST(ListRecordDefaults, HeaderListAndPayloads)
{
    const TableHeaderList headers;
    EXPECT_EQ(headers.count, 0);
    EXPECT_TRUE(headers.items.empty());
    EXPECT_TRUE(headers.items2.empty());
    // The range is not empty by default although there are no header items: it runs from 380 to
    // 780, a span of 400.
    EXPECT_EQ(headers.spectralStart, 380);
    EXPECT_EQ(headers.spectralEnd, 780);
    // -1 lies outside the positions of a list, whereas 0 would be the first one. The wavelength of
    // a fresh header item is marked in the same way.
    EXPECT_EQ(headers.lvPosition, -1);
    EXPECT_EQ(TableHeaderItem{}.wavelength, -1.0);

    const App::MeasListTableData request;
    EXPECT_EQ(request.scope, 0);
    EXPECT_EQ(request.expectedCellCount, 0);
    EXPECT_FALSE(request.hasRows);

    const App::DeleteItemInUIData deleted;
    EXPECT_TRUE(deleted.deletedIndices.empty());
    // Stays false in a fresh payload even though no index is listed, so the flag has to be set on
    // purpose and does not follow from deletedIndices.
    EXPECT_FALSE(deleted.isListEmpty);
    EXPECT_TRUE(deleted.spectrumGraphData.values.empty());
    EXPECT_EQ(deleted.spectrumGraphData.axisSpan, 0.0);
}

TEST(SettingsRecordDefaults, ZeroAndEmpty)
{
    const App::AppSetupInfo info;
    // The three enumerations start at a usable choice and not at an "unset" marker, so these
    // defaults cannot be told apart from the same choices made on purpose.
    EXPECT_EQ(info.dateFormat, App::DateFormat::YearMonthDay);
    EXPECT_EQ(info.numberFormat, App::DisplayNumberFormat::FixedPoint);
    EXPECT_EQ(info.language, App::Language::English);
    EXPECT_EQ(info.averagingTimes, 0);
    EXPECT_EQ(info.colorWindowRgb.red + info.colorWindowRgb.green + info.colorWindowRgb.blue, 0);
    EXPECT_FALSE(info.intervalMeasConditions.isEnabled);
    EXPECT_EQ(info.intervalMeasConditions.measurementTimes, 0);
    EXPECT_EQ(info.calcSettings.selectedCmfIndex, 0);
    EXPECT_EQ(info.calcSettings.selectedWhitePointIndex, 0);
    EXPECT_TRUE(info.calcSettings.cmfList.empty());

    const App::MeasureSupportedSettings supported;
    // All 15 lists are joined in one condition: a single filled list fails it, and the message
    // does not name that list.
    EXPECT_TRUE(supported.speedModes.empty() && supported.syncModes.empty() &&
                supported.inNdFilters.empty() && supported.frameModes.empty() &&
                supported.darklessModes.empty() && supported.angles.empty() &&
                supported.whitePoints.empty() && supported.cmfs.empty() && supported.instrumentCmfs.empty() &&
                supported.userCalChannels.empty() && supported.luminanceUnits.empty() &&
                supported.illuminanceUnits.empty() && supported.negativeValues.empty() &&
                supported.ndModesBySpeedMode.empty() && supported.darklessModesBySpeedMode.empty());
    // The braces make a temporary list with copies of the three ranges, which lives until the loop
    // ends.
    for (const App::ValueRange& range : {supported.frequencyRange, supported.manualIntegrationTimeRange,
                                         supported.multiIntegrationTimeRange}) {
        EXPECT_EQ(range.min, 0.0);
        EXPECT_EQ(range.max, 0.0);
        // The unit starts out as empty text, so it has to be filled in along with the limits.
        EXPECT_TRUE(range.unit.isEmpty());
    }
    EXPECT_FALSE(supported.isMeasAngleControllable || supported.isEmissionFrequencySupported ||
                 supported.isPreMeasurementSupported);

    // No options are offered until the model is filled, and showDataOnInstrument is not valid
    // here, just as in ApplicationMeasConditions.
    const App::ApplicationSettingsModel model;
    EXPECT_TRUE(model.dateFormatOptions.empty() && model.numberFormatOptions.empty() &&
                model.languageOptions.empty() && model.showDataOptions.empty());
    EXPECT_FALSE(model.showDataOnInstrument.valid);

    const App::FileSelectOutputPayLoad file;
    EXPECT_TRUE(file.filePath.isEmpty() && file.folderPath.isEmpty());
    // The default request code is a real one, so the code alone does not show that a payload was
    // filled in. The empty paths do.
    EXPECT_EQ(file.requestCode, App::FileSelectRequestCode::SaveListCsv);
}

TEST(InstUtilityRecordDefaults, AccessorySlots)
{
    const App::InstrumentUtilityACCSetting setting;
    EXPECT_EQ(setting.selectedAccessory, App::Accessory::None);
    EXPECT_FALSE(setting.hasChanged);
    // The four slots are there from the start, each with accessory None and no data, so code can
    // fill a slot without adding it first.
    ASSERT_EQ(setting.accessories.size(), 4u);
    for (const App::AccessorySettingsPayload& slot : setting.accessories) {
        EXPECT_EQ(slot.accessory, App::Accessory::None);
        EXPECT_TRUE(slot.data.data.empty());
        EXPECT_TRUE(slot.data.serialNo.isEmpty());
    }
    ASSERT_EQ(setting.pupilApertures.size(), 12u);
    // Counts up with the loop, so the 12 keys must be 0 to 11 without gaps and the container must
    // be walked in rising key order. The first pass expects 0, the last expects 11.
    int expectedKey = 0;
    for (const auto& [key, slot] : setting.pupilApertures) {
        EXPECT_EQ(key, expectedKey++);
        EXPECT_EQ(slot.accessory, App::Accessory::None);
        EXPECT_TRUE(slot.data.id.isEmpty());
    }
    // Calibration rows mark a missing number with NoDataValue, so code that reads them has to
    // compare with that constant before using a number.
    EXPECT_EQ(App::AccessoryCalibRow{}.levels[0], App::NoDataValue);
    EXPECT_EQ(App::UserCalRow{}.measuredSpectrum, App::NoDataValue);
}

TEST(InstUtilityRecordDefaults, UserCalibLimitsListOnlyOff)
{
    const App::InstUtilitySupportedUserCalibSettings settings;
    EXPECT_EQ(settings.channelMin, 0);
    EXPECT_EQ(settings.channelMax, 0);
    // The list is not empty by default: key 0 is present with the text "OFF", which agrees with
    // the limits of 0 to 0 above. The extra parentheses protect the commas from the macro.
    EXPECT_EQ(settings.channels, (std::map<int, QString>{{0, "OFF"}}));
    // An unset range has -1 for minimum, maximum and pitch, while both ends are still marked as
    // included. The two flags therefore say nothing about whether the range was filled in.
    for (const App::IntervalRange& range : {settings.level, settings.wave}) {
        EXPECT_EQ(range.min, -1.0);
        EXPECT_EQ(range.max, -1.0);
        EXPECT_EQ(range.pitch, -1.0);
        EXPECT_TRUE(range.isMinIncluded);
        EXPECT_TRUE(range.isMaxIncluded);
    }
}

TEST(InstUtilityRecordDefaults, SetupValuesInvalid)
{
    const App::InstrumentUtilitySetup setup;
    EXPECT_FALSE(setup.rs232BaudRate.valid);
    // The pair is not valid but its value is 600, so code must look at valid before it uses value.
    // externalVoltage is the same kind of case with 0.8.
    EXPECT_EQ(setup.rs232BaudRate.value, 600);
    EXPECT_FALSE(setup.externalVoltage.valid);
    EXPECT_EQ(setup.externalVoltage.value, 0.8);
    // These eight pairs start at 0. The two above have other default values and so cannot share
    // the loop.
    for (const App::ValidPair<int>& pair :
         {setup.backlight, setup.backlightBrightness, setup.backlightAtMeas, setup.displayFormat,
          setup.rsPowerSupply, setup.calReminder, setup.colorSpaceMode, setup.dateFormat}) {
        EXPECT_FALSE(pair.valid);
        EXPECT_EQ(pair.value, 0);
    }
    const App::InstUtilitySupportedACCSettings acc;
    EXPECT_TRUE(acc.accessoryOptions.empty() && acc.pupilApertureOptions.empty());
    // Each support flag starts as false, so an ability counts as missing until something sets it.
    EXPECT_FALSE(acc.ndFilterCalibIdSupported || acc.closeupLensCalibIdSupported ||
                 acc.closeupLensCalibDeleteSupported || acc.ndFilterCalibDeleteSupported);
}

TEST(DataProfileDefaults, NothingSupportedAndNoValues)
{
    const App::DataProfile profile;
    // The items of the profile differ in type, so a table of pointers to members like the one for
    // MeasConditions would not fit. The flags are copied out as plain bools instead.
    const std::pair<const char*, bool> supported[] = {
        {"type", profile.type.supported},
        {"variationCode", profile.variationCode.supported},
        {"memoryChannel", profile.channelInfo.memoryChannel.supported},
        {"userCalibrationChannel", profile.channelInfo.userCalibrationChannel.supported},
        {"closeUp", profile.channelInfo.closeUp.supported},
        {"preMeasurement", profile.preMeasurement.supported},
        {"speedMode", profile.speedMode.supported},
        {"syncFrequency", profile.syncFrequency.supported},
        {"integrationTime", profile.integrationTime.supported},
        {"externalVoltage", profile.externalVoltage.supported},
        {"year", profile.year.supported},
        {"rs232cBaudrate", profile.rs232cBaudrate.supported},
        {"displayDataInRemoteMode", profile.displayDataInRemoteMode.supported},
        {"volatileMemory", profile.supportedFeatures.volatileMemory},
        {"measurementAngleControlling", profile.supportedFeatures.measurementAngleControlling},
        {"keyMeasurementPressedDetection", profile.supportedFeatures.keyMeasurementPressedDetection},
        {"extSyncFrequencyScan", profile.supportedFeatures.extSyncFrequencyScan},
    };
    for (const auto& [name, flag] : supported) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(flag);
    }
    // Limits that are not known are -1 here, not 0 as in the ValueRange defaults of
    // MeasureSupportedSettings. Code that handles both kinds must not use one test for "unset".
    EXPECT_EQ(profile.year.min, -1);
    EXPECT_EQ(profile.channelInfo.userCalibrationChannel.channelMax, -1);
    EXPECT_EQ(profile.integrationTime.manual.min, -1);
    EXPECT_EQ(profile.verticalSyncSignal.range.pitch, -1.0);
    // As with the user calibration ranges, the minimum counts as included even though nothing is
    // supported yet.
    EXPECT_TRUE(profile.syncFrequency.external.isMinIncluded);
}

// Adds nothing to the interface; the test only needs an object whose address can be compared.
class PlainSensor : public VQX::ISensor
{};

// Follows one DeviceInfo through a copy and then a move. Members held by shared pointer stay
// common to the copies, while texts belong to each record.
TEST(DeviceInfoCopies, ShareSensorAndHandleButNotTexts)
{
    App::DeviceInfo original;
    original.description.productName = "VQ-7700";
    original.description.serialNumber = "10001234";
    original.userCalChannels = {{1, "LAMP-A"}};
    original.sensor = std::make_shared<PlainSensor>();
    original.deviceHandle = std::make_shared<int>(7);
    original.dataProfile.model = {true, "VQ-7700"};

    App::DeviceInfo copy = original;
    // Compares pointers, so it proves that both records refer to the same sensor object.
    EXPECT_EQ(copy.sensor, original.sensor);
    EXPECT_EQ(copy.deviceHandle, original.deviceHandle);
    *original.deviceHandle = 9; // a disconnection seen through one copy is seen through all
    // The value was 7 when the copy was made. Reading 9 through the copy shows that the handle was
    // not duplicated.
    EXPECT_EQ(*copy.deviceHandle, 9);
    // Changes only the copy, so the original must still hold "10001234" afterwards.
    copy.description.serialNumber = "other";
    EXPECT_EQ(original.description.serialNumber, "10001234");

    App::DeviceInfo moved = std::move(original);
    EXPECT_EQ(moved.description.productName, "VQ-7700");
    EXPECT_EQ(moved.dataProfile.model.value, "VQ-7700");
    // The move passes on the pointer and not a new int, so the 9 written earlier is still there,
    // and copy keeps referring to the same int.
    EXPECT_EQ(*moved.deviceHandle, 9);
    // NOLINTBEGIN(bugprone-use-after-move): the source is left empty
    EXPECT_TRUE(original.description.productName.empty());
    EXPECT_TRUE(original.userCalChannels.empty());
    // Moving from a std::shared_ptr leaves it null by definition, so sensor and deviceHandle must
    // not be dereferenced through a record that was moved from.
    EXPECT_EQ(original.sensor, nullptr);
    EXPECT_EQ(original.deviceHandle, nullptr);
    EXPECT_TRUE(original.dataProfile.model.value.isEmpty());
    // NOLINTEND(bugprone-use-after-move)
}

} // namespace
