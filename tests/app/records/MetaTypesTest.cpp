// Registration of the records with Qt's meta-type system, and records carried in QVariants.

#include "app/records/ApplicationData.h"
#include "app/records/MetaTypes.h"
#include "app/UseCaseType.h"
#include "app/flux/Action.h"

#include <gtest/gtest.h>

#include <QMetaType>
#include <QVariant>

#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace {

// One row of the table below: a type name as text, the meta type taken from the C++ type itself,
// and whether Qt should report that type as an enumeration. The first is looked up at run time and
// the other two are what the lookup must agree with.
struct Registered
{
    // Points at a string literal, so it stays valid for the whole run. Names with several template
    // arguments have no space after the comma, as in "std::map<int,QString>", which is the
    // normalized form Qt uses.
    const char* name;
    // Comes from the template argument and not from the name, so a name registered for the wrong
    // type shows up as a mismatch.
    QMetaType type;
    bool enumeration;
};

// Builds a row for a class type, which covers containers and smart pointers as well as plain
// structs. T must be fully defined, which is why the record headers are included above.
template <typename T> Registered Record(const char* name)
{
    // fromType works from T alone and looks up no name, so the expected value does not depend on
    // what RegisterMetaTypes did.
    return {name, QMetaType::fromType<T>(), false};
}

// Same as Record, but the row expects the enumeration flag to be set. Using the wrong helper for a
// type makes the flag check in the loop fail.
template <typename T> Registered Enumeration(const char* name)
{
    return {name, QMetaType::fromType<T>(), true};
}

TEST(MetaTypes, EveryNameFindsItsRecord)
{
    // Has to run before the lookups, because fromName returns an invalid meta type for a name
    // nobody has registered.
    App::RegisterMetaTypes();
    App::RegisterMetaTypes(); // a second call changes nothing

    // The text and the template argument of a row must be changed together, and a newly registered
    // type needs its own row to be covered. There are 77 rows against 76 signals in QueuedRelay:
    // App::ListColumnSettings is looked up here but has no signal there.
    const std::vector<Registered> names = {
        Enumeration<App::Accessory>("App::Accessory"),
        Record<App::AccessoryIDPayload>("App::AccessoryIDPayload"),
        Record<App::AccessorySettingsPayload>("App::AccessorySettingsPayload"),
        Record<App::AppSetupInfo>("App::AppSetupInfo"),
        Record<App::ApplicationMeasConditions>("App::ApplicationMeasConditions"),
        Record<App::ApplicationSettingsModel>("App::ApplicationSettingsModel"),
        Enumeration<App::Backlight>("App::Backlight"),
        Enumeration<App::BacklightAtMeas>("App::BacklightAtMeas"),
        Enumeration<App::BuiltInNDMode>("App::BuiltInNDMode"),
        Record<App::CalcSettings>("App::CalcSettings"),
        Enumeration<App::CmfStandard>("App::CmfStandard"),
        Enumeration<App::ColorSpace>("App::ColorSpace"),
        Enumeration<App::ColorSpaceMode>("App::ColorSpaceMode"),
        Record<App::CurrentDataPayload>("App::CurrentDataPayload"),
        Enumeration<App::DarklessMode>("App::DarklessMode"),
        Enumeration<App::DateFormat>("App::DateFormat"),
        Record<App::DeleteItemInUIData>("App::DeleteItemInUIData"),
        Record<App::DeviceInfo>("App::DeviceInfo"),
        Enumeration<App::DisplayNumberFormat>("App::DisplayNumberFormat"),
        Record<App::FileSelectOutputPayLoad>("App::FileSelectOutputPayLoad"),
        Enumeration<App::FileSelectRequestCode>("App::FileSelectRequestCode"),
        Enumeration<App::FileSelectType>("App::FileSelectType"),
        Enumeration<App::FrameMode>("App::FrameMode"),
        Record<App::InstUtilitySupportedACCSettings>("App::InstUtilitySupportedACCSettings"),
        Record<App::InstUtilitySupportedSetupSettings>("App::InstUtilitySupportedSetupSettings"),
        Record<App::InstUtilitySupportedUserCalibSettings>("App::InstUtilitySupportedUserCalibSettings"),
        Record<App::InstrumentUtilityACCSetting>("App::InstrumentUtilityACCSetting"),
        Record<App::InstrumentUtilitySetup>("App::InstrumentUtilitySetup"),
        Record<App::InstrumentUtilityUserCalib>("App::InstrumentUtilityUserCalib"),
        Record<App::IntervalMeasConditions>("App::IntervalMeasConditions"),
        Enumeration<App::Language>("App::Language"),
        Record<App::ListColumnSettings>("App::ListColumnSettings"),
        Record<App::ListItemSelectModel>("App::ListItemSelectModel"),
        Enumeration<App::LuminanceUnit>("App::LuminanceUnit"),
        Record<App::MainWindowUIData>("App::MainWindowUIData"),
        Enumeration<App::MeasAngle>("App::MeasAngle"),
        Record<App::MeasConditions>("App::MeasConditions"),
        Record<App::MeasListTableData>("App::MeasListTableData"),
        Record<App::MeasResultPayload>("App::MeasResultPayload"),
        Record<App::MeasStatusPayload>("App::MeasStatusPayload"),
        Record<App::MeasureSettingModel>("App::MeasureSettingModel"),
        Record<App::MeasureSupportedSettings>("App::MeasureSupportedSettings"),
        Enumeration<App::MeasurementType>("App::MeasurementType"),
        Enumeration<App::NegativeValue>("App::NegativeValue"),
        Enumeration<App::PeriodicCalibSetting>("App::PeriodicCalibSetting"),
        Record<App::PreMeasModel>("App::PreMeasModel"),
        Record<App::PreMeasPayload>("App::PreMeasPayload"),
        Record<App::ProgressBarData>("App::ProgressBarData"),
        Enumeration<App::ProgressBarType>("App::ProgressBarType"),
        Enumeration<App::PupilAperture>("App::PupilAperture"),
        Enumeration<App::Rs232BaudRate>("App::Rs232BaudRate"),
        Enumeration<App::RsPowerSupply>("App::RsPowerSupply"),
        Record<App::SpectrumGraphData>("App::SpectrumGraphData"),
        Enumeration<App::SpeedMode>("App::SpeedMode"),
        Enumeration<App::SyncMode>("App::SyncMode"),
        Record<App::SyncSettingsPayload>("App::SyncSettingsPayload"),
        Record<App::USBDeviceAddRemovePayload>("App::USBDeviceAddRemovePayload"),
        Record<App::UserCalChInfo>("App::UserCalChInfo"),
        Record<App::UserCalData>("App::UserCalData"),
        Enumeration<App::UserDialogResponseConfig>("App::UserDialogResponseConfig"),
        Enumeration<App::UserDialogType>("App::UserDialogType"),
        Record<App::WhitePointPayload>("App::WhitePointPayload"),
        Enumeration<App::WhitePointType>("App::WhitePointType"),
        Record<TableHeaderList>("TableHeaderList"),
        Record<StateChangePayload>("StateChangePayload"),
        Record<std::shared_ptr<App::DeviceInfo>>("std::shared_ptr<App::DeviceInfo>"),
        Record<std::shared_ptr<App::FormatProgressStatus>>("std::shared_ptr<App::FormatProgressStatus>"),
        Record<std::shared_ptr<flux_qt::Action>>("std::shared_ptr<flux_qt::Action>"),
        Record<std::vector<App::DeviceInfo>>("std::vector<App::DeviceInfo>"),
        Record<std::vector<App::UserCalChInfo>>("std::vector<App::UserCalChInfo>"),
        Record<std::list<std::shared_ptr<App::MeasurementResult>>>(
            "std::list<std::shared_ptr<App::MeasurementResult>>"),
        Record<std::map<int, QString>>("std::map<int,QString>"),
        Record<std::map<App::CmfStandard, std::pair<int, QString>>>(
            "std::map<App::CmfStandard,std::pair<int,QString>>"),
        Record<QList<std::shared_ptr<App::TableCellData>>>("QList<std::shared_ptr<App::TableCellData>>"),
        Record<VQX::RetCode>("VQX::RetCode"),
        Record<VQX::MeasurementResult>("VQX::MeasurementResult"),
        Record<VQX::DarkMeasInfo>("VQX::DarkMeasInfo"),
    };
    for (const Registered& entry : names) {
        // Adds the name to each failure message in this pass; without it a failed check would not
        // say which row it belongs to.
        SCOPED_TRACE(entry.name);
        const QMetaType found = QMetaType::fromName(entry.name);
        // Stops the whole test at the first unknown name, since the checks after it mean nothing
        // for an invalid type. Rows further down are then not examined.
        ASSERT_TRUE(found.isValid());
        EXPECT_EQ(found, entry.type);
        // Compares two bools, so it fails both ways: for an enumeration without the flag and for a
        // class that has it.
        EXPECT_EQ(found.flags().testFlag(QMetaType::IsEnumeration), entry.enumeration);
        // isRegistered takes the numeric id, so this also shows that the type found by name has an
        // id that Qt can resolve.
        EXPECT_TRUE(QMetaType::isRegistered(found.id()));
    }
}

TEST(MetaTypes, MeasConditionsSurvivesAQVariantUnchanged)
{
    App::MeasConditions original;
    // The memcmp at the end also reads the padding between fields, so those bytes need a known
    // value before the fields are set. This wipes the defaults too, such as the 1 in
    // luminanceUnit. The cast states that overwriting a type with default member values is
    // intended.
    std::memset(static_cast<void*>(&original), 0, sizeof original); // padding included
    original.userCalCh = {true, 3};
    original.syncMode = {true, 1};
    original.angle = {true, 2};
    original.speedMode = {true, 3};
    original.integrationTimeUsec = {true, 250000};
    original.luminanceUnit = {true, 0};
    original.frequency = {true, 59.94};
    // Not valid, yet with a value of 1: the number of an invalid pair must come through as well.
    // closeUpLens below is the second such case.
    original.intgMode = {false, 1};
    original.inNdFilter = {true, 2};
    original.darklessMode = {true, 1};
    original.negativeValue = {true, true};
    original.cmf = {true, 4};
    original.externalNdFilter = {true, 2};
    original.closeUpLens = {false, 1};
    original.optionalAttachment = {true, 14};

    const QVariant variant = QVariant::fromValue(original);
    ASSERT_EQ(variant.metaType(), QMetaType::fromType<App::MeasConditions>());
    // The record is read from a second QVariant, so copying a QVariant is part of what is tested.
    // A reference, which the linter would prefer, would take that step out.
    const QVariant copied = variant; // NOLINT(performance-unnecessary-copy-initialization)
    const App::MeasConditions back = copied.value<App::MeasConditions>();

    // Covers the whole record without naming its fields, so a field added later is compared too.
    // The two checks after it only give readable values when something differs.
    EXPECT_EQ(std::memcmp(&back, &original, sizeof original), 0);
    // Exact comparison of a double is fine here, because 59.94 is only copied and never calculated
    // with.
    EXPECT_EQ(back.frequency.value, 59.94);
    EXPECT_EQ(back.optionalAttachment.value, 14);
}

// Checks a payload with nested records by value, and then a shared pointer by identity.
TEST(MetaTypes, PayloadsTravelInQVariants)
{
    App::MeasResultPayload payload;
    payload.measurementType = App::MeasurementType::MEAS_TYPE_DARK_MEAS;
    payload.retCode = {23, 1};
    payload.darkInfo = {true, 0.5, {1, 2, 3, 4, 5, 6}};
    payload.result.spectralData.values = {1.0, 2.0};
    // The QVariant is a temporary, but value() returns a record of its own, so back stays usable
    // after this statement.
    const auto back = QVariant::fromValue(payload).value<App::MeasResultPayload>();
    EXPECT_EQ(back.measurementType, App::MeasurementType::MEAS_TYPE_DARK_MEAS);
    // These comparisons use the records' own operator==, unlike the byte comparison in the
    // MeasConditions test, so padding plays no part and nothing has to be zeroed first.
    EXPECT_EQ(back.retCode, payload.retCode);
    EXPECT_EQ(back.darkInfo, payload.darkInfo);
    EXPECT_EQ(back.result, payload.result);

    auto device = std::make_shared<App::DeviceInfo>();
    device->description.serialNumber = "10001234";
    const auto pointer = QVariant::fromValue(device).value<std::shared_ptr<App::DeviceInfo>>();
    // Compares addresses, not contents: the QVariant must hand back a pointer to the same
    // DeviceInfo, not to a copy of it.
    EXPECT_EQ(pointer, device);
}

} // namespace
