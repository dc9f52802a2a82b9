/*
 * Gives a test one QObject class that can both send every listed type and count what arrives.
 * QueuedSignalsTest makes two objects of it, walks the signals of one through its meta-object,
 * connects each to received() on the other with a queued connection, and invokes them from a
 * second thread. The count in receivedCount is then compared with the number of signals. Since the
 * signals are found by reflection, a new one is picked up without being named in the test, but the
 * expected total there has to be raised.
 */
#pragma once

// One signal per record that travels in queued signals. The records are only declared here, so
// the signals' argument types are not known where this class's meta-object is compiled: a queued
// delivery must find each type by its registered name.

#include <QList>
#include <QObject>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/records/DeviceRecords.h"  // element type of the std::vector signals

namespace App {
// An enumeration can be declared without its enumerators only because the underlying type is
// given. The type and the "enum class" form must match the real definition, or a source that sees
// both will not compile.
enum class Accessory : int;
enum class Backlight : int;
enum class BacklightAtMeas : int;
enum class BuiltInNDMode : int;
enum class CmfStandard : int;
enum class ColorSpace : int;
enum class ColorSpaceMode : int;
enum class DarklessMode : int;
enum class DateFormat : int;
enum class DisplayNumberFormat : int;
enum class FileSelectRequestCode : int;
enum class FileSelectType : int;
enum class FrameMode : int;
// The one unscoped enumeration in this list, so it is declared without "class" to match its
// definition. Qualified use such as App::Language::English still works.
enum Language : int;
enum class LuminanceUnit : int;
enum class MeasAngle : int;
enum class MeasurementType : int;
enum class NegativeValue : int;
enum class PeriodicCalibSetting : int;
enum class ProgressBarType : int;
enum class PupilAperture : int;
enum class Rs232BaudRate : int;
enum class RsPowerSupply : int;
enum class SpeedMode : int;
enum class SyncMode : int;
enum class UserDialogResponseConfig : int;
enum class UserDialogType : int;
enum class WhitePointType : int;
// A declaration is enough for these structs because the signals take them by const reference.
// Including a header that defines one would make its type known here and take away the lookup by
// name that the signal is meant to exercise.
struct AccessoryIDPayload;
struct AccessorySettingsPayload;
struct AppSetupInfo;
struct ApplicationMeasConditions;
struct ApplicationSettingsModel;
struct CalcSettings;
struct CurrentDataPayload;
struct DeleteItemInUIData;
struct FileSelectOutputPayLoad;
// Carried only behind a std::shared_ptr, as are MeasurementResult and TableCellData below; no
// signal takes one of these three directly.
struct FormatProgressStatus;
struct InstUtilitySupportedACCSettings;
struct InstUtilitySupportedSetupSettings;
struct InstUtilitySupportedUserCalibSettings;
struct InstrumentUtilityACCSetting;
struct InstrumentUtilitySetup;
struct InstrumentUtilityUserCalib;
struct IntervalMeasConditions;
struct ListItemSelectModel;
struct MainWindowUIData;
struct MeasConditions;
struct MeasListTableData;
struct MeasResultPayload;
struct MeasStatusPayload;
struct MeasureSettingModel;
struct MeasureSupportedSettings;
// Not the same type as VQX::MeasurementResult, which carryPluginResult sends.
struct MeasurementResult;
struct PreMeasModel;
struct PreMeasPayload;
struct ProgressBarData;
struct SpectrumGraphData;
struct SyncSettingsPayload;
struct TableCellData;
struct USBDeviceAddRemovePayload;
struct UserCalData;
struct WhitePointPayload;
} // namespace App

// These two live outside the App namespace, so their registered names have no prefix either.
struct TableHeaderList;
struct StateChangePayload;
namespace flux_qt {
struct Action;
}

// Sender and receiver are both of this class, so one meta-object supplies the indexes of the
// signals and of the slot.
class QueuedRelay : public QObject
{
    Q_OBJECT

signals:
    // Every signal must take exactly one argument. The test creates a value for parameter 0 and
    // passes nothing else, so a signal without a parameter would be reported as having no
    // registered type.
    void carryAccessory(App::Accessory);
    void carryBacklight(App::Backlight);
    void carryBacklightAtMeas(App::BacklightAtMeas);
    void carryBuiltInNDMode(App::BuiltInNDMode);
    void carryCmfStandard(App::CmfStandard);
    void carryColorSpace(App::ColorSpace);
    void carryColorSpaceMode(App::ColorSpaceMode);
    void carryDarklessMode(App::DarklessMode);
    void carryDateFormat(App::DateFormat);
    void carryDisplayNumberFormat(App::DisplayNumberFormat);
    void carryFileSelectRequestCode(App::FileSelectRequestCode);
    void carryFileSelectType(App::FileSelectType);
    void carryFrameMode(App::FrameMode);
    void carryLanguage(App::Language);
    void carryLuminanceUnit(App::LuminanceUnit);
    void carryMeasAngle(App::MeasAngle);
    void carryMeasurementType(App::MeasurementType);
    void carryNegativeValue(App::NegativeValue);
    void carryPeriodicCalibSetting(App::PeriodicCalibSetting);
    void carryProgressBarType(App::ProgressBarType);
    void carryPupilAperture(App::PupilAperture);
    void carryRs232BaudRate(App::Rs232BaudRate);
    void carryRsPowerSupply(App::RsPowerSupply);
    void carrySpeedMode(App::SpeedMode);
    void carrySyncMode(App::SyncMode);
    void carryUserDialogResponseConfig(App::UserDialogResponseConfig);
    void carryUserDialogType(App::UserDialogType);
    void carryWhitePointType(App::WhitePointType);

    // Qt normalizes "const T&" to "T" in a signature, so the name looked up is plain
    // "App::AccessoryIDPayload". A queued delivery stores a copy of the argument, so each record
    // must be copyable.
    void carryAccessoryIDPayload(const App::AccessoryIDPayload&);
    void carryAccessorySettingsPayload(const App::AccessorySettingsPayload&);
    void carryAppSetupInfo(const App::AppSetupInfo&);
    void carryApplicationMeasConditions(const App::ApplicationMeasConditions&);
    void carryApplicationSettingsModel(const App::ApplicationSettingsModel&);
    void carryCalcSettings(const App::CalcSettings&);
    void carryCurrentDataPayload(const App::CurrentDataPayload&);
    void carryDeleteItemInUIData(const App::DeleteItemInUIData&);
    // DeviceInfo, like UserCalChInfo further down, has no forward declaration above: its
    // definition comes from DeviceRecords.h.
    void carryDeviceInfo(const App::DeviceInfo&);
    void carryFileSelectOutputPayLoad(const App::FileSelectOutputPayLoad&);
    void carryInstUtilitySupportedACCSettings(const App::InstUtilitySupportedACCSettings&);
    void carryInstUtilitySupportedSetupSettings(const App::InstUtilitySupportedSetupSettings&);
    void carryInstUtilitySupportedUserCalibSettings(const App::InstUtilitySupportedUserCalibSettings&);
    void carryInstrumentUtilityACCSetting(const App::InstrumentUtilityACCSetting&);
    void carryInstrumentUtilitySetup(const App::InstrumentUtilitySetup&);
    void carryInstrumentUtilityUserCalib(const App::InstrumentUtilityUserCalib&);
    void carryIntervalMeasConditions(const App::IntervalMeasConditions&);
    void carryListItemSelectModel(const App::ListItemSelectModel&);
    void carryMainWindowUIData(const App::MainWindowUIData&);
    void carryMeasConditions(const App::MeasConditions&);
    void carryMeasListTableData(const App::MeasListTableData&);
    void carryMeasResultPayload(const App::MeasResultPayload&);
    void carryMeasStatusPayload(const App::MeasStatusPayload&);
    void carryMeasureSettingModel(const App::MeasureSettingModel&);
    void carryMeasureSupportedSettings(const App::MeasureSupportedSettings&);
    void carryPreMeasModel(const App::PreMeasModel&);
    void carryPreMeasPayload(const App::PreMeasPayload&);
    void carryProgressBarData(const App::ProgressBarData&);
    void carrySpectrumGraphData(const App::SpectrumGraphData&);
    void carrySyncSettingsPayload(const App::SyncSettingsPayload&);
    void carryUSBDeviceAddRemovePayload(const App::USBDeviceAddRemovePayload&);
    void carryUserCalChInfo(const App::UserCalChInfo&);
    void carryUserCalData(const App::UserCalData&);
    void carryWhitePointPayload(const App::WhitePointPayload&);
    void carryTableHeaderList(const TableHeaderList&);
    void carryStateChangePayload(const StateChangePayload&);

    // A std::shared_ptr may refer to a type that is only declared, so these pointer signals need
    // no record definitions. What is copied for delivery is the pointer, and both threads then
    // refer to the same object.
    void carryDevicePointer(const std::shared_ptr<App::DeviceInfo>&);
    void carryFormatProgressStatus(const std::shared_ptr<App::FormatProgressStatus>&);
    void carryAction(const std::shared_ptr<flux_qt::Action>&);
    void carryDeviceList(const std::vector<App::DeviceInfo>&);
    void carryUserCalChannels(const std::vector<App::UserCalChInfo>&);
    void carryResults(const std::list<std::shared_ptr<App::MeasurementResult>>&);
    // The space after the comma disappears when the signature is normalized, giving
    // "std::map<int,QString>", the spelling that MetaTypesTest looks up.
    void carryTextMap(const std::map<int, QString>&);
    void carryCmfOptions(const std::map<App::CmfStandard, std::pair<int, QString>>&);
    void carryCells(const QList<std::shared_ptr<App::TableCellData>>&);

    // The VQX types are not declared above; they are known here through DeviceRecords.h.
    void carryRetCode(const VQX::RetCode&);
    void carryPluginResult(const VQX::MeasurementResult&);
    void carryDarkMeasInfo(const VQX::DarkMeasInfo&);

public slots:
    // Takes no argument, which lets it be connected to every signal whatever the signal carries.
    // With a queued connection it runs in the receiver's thread. The test finds it by the text
    // "received()", so a rename must be made there as well.
    void received() { ++receivedCount; }

public:
    // A plain int is enough: it is raised and read only in the thread where the receiver lives,
    // while the emitting thread just posts events.
    int receivedCount = 0;
};
