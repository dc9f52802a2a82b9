/*
 * Makes the program's enumerations, records and containers known to Qt's meta-type system by name,
 * so that they can be carried in a QVariant and found from a type name at run time, as queued
 * signal delivery may need. RegisterMetaTypes registers the types first and then adds converters,
 * through which a variant holding collated cells or export text can be read as a plain list or
 * string. It has to run before the first lookup by name or conversion that relies on it.
 */
#include "app/records/MetaTypes.h"

#include "app/records/ExportRecords.h"

#include "app/records/ApplicationData.h"
#include "app/records/ChromaRecords.h"
#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/Language.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "app/UseCaseType.h"
#include "app/flux/Action.h"

#include <QList>
#include <QMetaType>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace App {

// Registering the same type under the same name again does no harm; only the converters need a
// guard against a second call.
void RegisterMetaTypes()
{
    // Enumerations.
    qRegisterMetaType<App::Accessory>("App::Accessory");
    // The compiler does not check these strings against the types. Each carries the full
    // namespace, although the code is inside App, because a lookup by name does not search
    // enclosing namespaces.
    qRegisterMetaType<App::Backlight>("App::Backlight");
    qRegisterMetaType<App::BacklightAtMeas>("App::BacklightAtMeas");
    qRegisterMetaType<App::BuiltInNDMode>("App::BuiltInNDMode");
    qRegisterMetaType<App::Chroma::Mag>("App::Chroma::Mag");
    qRegisterMetaType<App::CmfStandard>("App::CmfStandard");
    qRegisterMetaType<App::ColorSpace>("App::ColorSpace");
    qRegisterMetaType<App::ColorSpaceMode>("App::ColorSpaceMode");
    qRegisterMetaType<App::DarklessMode>("App::DarklessMode");
    qRegisterMetaType<App::DateFormat>("App::DateFormat");
    qRegisterMetaType<App::DisplayNumberFormat>("App::DisplayNumberFormat");
    qRegisterMetaType<App::FileSelectRequestCode>("App::FileSelectRequestCode");
    qRegisterMetaType<App::FileSelectType>("App::FileSelectType");
    qRegisterMetaType<App::FrameMode>("App::FrameMode");
    qRegisterMetaType<App::Language>("App::Language");
    qRegisterMetaType<App::LuminanceUnit>("App::LuminanceUnit");
    qRegisterMetaType<App::MeasAngle>("App::MeasAngle");
    qRegisterMetaType<App::MeasurementType>("App::MeasurementType");
    qRegisterMetaType<App::NegativeValue>("App::NegativeValue");
    qRegisterMetaType<App::PeriodicCalibSetting>("App::PeriodicCalibSetting");
    qRegisterMetaType<App::ProgressBarType>("App::ProgressBarType");
    qRegisterMetaType<App::PupilAperture>("App::PupilAperture");
    qRegisterMetaType<App::Rs232BaudRate>("App::Rs232BaudRate");
    qRegisterMetaType<App::RsPowerSupply>("App::RsPowerSupply");
    qRegisterMetaType<App::SpeedMode>("App::SpeedMode");
    // MeasConditions keeps its options as ValidPair<int>, so a variant made from the value of such
    // a field holds an int; one holds this enumeration only when it was stored as such.
    qRegisterMetaType<App::SyncMode>("App::SyncMode");
    qRegisterMetaType<App::UserDialogResponseConfig>("App::UserDialogResponseConfig");
    qRegisterMetaType<App::UserDialogType>("App::UserDialogType");
    qRegisterMetaType<App::WhitePointType>("App::WhitePointType");

    // Records.
    qRegisterMetaType<App::AccessoryIDPayload>("App::AccessoryIDPayload");
    qRegisterMetaType<App::AccessorySettingsPayload>("App::AccessorySettingsPayload");
    qRegisterMetaType<App::AppSetupInfo>("App::AppSetupInfo");
    qRegisterMetaType<App::ApplicationMeasConditions>("App::ApplicationMeasConditions");
    qRegisterMetaType<App::ApplicationSettingsModel>("App::ApplicationSettingsModel");
    qRegisterMetaType<App::CalcSettings>("App::CalcSettings");
    qRegisterMetaType<App::ChromaPointData>("App::ChromaPointData");
    qRegisterMetaType<App::CurrentDataPayload>("App::CurrentDataPayload");
    qRegisterMetaType<App::DeleteItemInUIData>("App::DeleteItemInUIData");
    qRegisterMetaType<App::DeviceInfo>("App::DeviceInfo");
    // The capital L in PayLoad is part of the type's name, and a lookup with another spelling
    // finds nothing.
    qRegisterMetaType<App::FileSelectOutputPayLoad>("App::FileSelectOutputPayLoad");
    qRegisterMetaType<App::InstUtilitySupportedACCSettings>("App::InstUtilitySupportedACCSettings");
    qRegisterMetaType<App::InstUtilitySupportedSetupSettings>("App::InstUtilitySupportedSetupSettings");
    qRegisterMetaType<App::InstUtilitySupportedUserCalibSettings>(
        "App::InstUtilitySupportedUserCalibSettings");
    qRegisterMetaType<App::InstrumentUtilityACCSetting>("App::InstrumentUtilityACCSetting");
    qRegisterMetaType<App::InstrumentUtilitySetup>("App::InstrumentUtilitySetup");
    qRegisterMetaType<App::InstrumentUtilityUserCalib>("App::InstrumentUtilityUserCalib");
    qRegisterMetaType<App::IntervalMeasConditions>("App::IntervalMeasConditions");
    // This is an alias of std::map<int, ListColumnSetting>. The string makes the alias name itself
    // known to Qt, which could not derive it from the type.
    qRegisterMetaType<App::ListColumnSettings>("App::ListColumnSettings");
    qRegisterMetaType<App::ListItemSelectModel>("App::ListItemSelectModel");
    // Copying this record copies the graph data but only the pointers in its result list, so all
    // copies refer to the same MeasurementResult objects.
    qRegisterMetaType<App::MainWindowUIData>("App::MainWindowUIData");
    qRegisterMetaType<App::MeasConditions>("App::MeasConditions");
    qRegisterMetaType<App::MeasListTableData>("App::MeasListTableData");
    // Held by value: a queued delivery copies the plug-in's result along with the rest of the
    // payload.
    qRegisterMetaType<App::MeasResultPayload>("App::MeasResultPayload");
    qRegisterMetaType<App::MeasStatusPayload>("App::MeasStatusPayload");
    qRegisterMetaType<App::MeasureSettingModel>("App::MeasureSettingModel");
    qRegisterMetaType<App::MeasureSupportedSettings>("App::MeasureSupportedSettings");
    qRegisterMetaType<App::PreMeasModel>("App::PreMeasModel");
    qRegisterMetaType<App::PreMeasPayload>("App::PreMeasPayload");
    qRegisterMetaType<App::ProgressBarData>("App::ProgressBarData");
    qRegisterMetaType<App::SpectrumGraphData>("App::SpectrumGraphData");
    qRegisterMetaType<App::SyncSettingsPayload>("App::SyncSettingsPayload");
    qRegisterMetaType<App::USBDeviceAddRemovePayload>("App::USBDeviceAddRemovePayload");
    qRegisterMetaType<App::UserCalChInfo>("App::UserCalChInfo");
    qRegisterMetaType<App::UserCalData>("App::UserCalData");
    qRegisterMetaType<App::WhitePointPayload>("App::WhitePointPayload");
    // Declared at global scope, unlike the App records above, hence no App:: in its name.
    qRegisterMetaType<TableHeaderList>("TableHeaderList");
    qRegisterMetaType<StateChangePayload>("StateChangePayload");

    // Containers.
    qRegisterMetaType<std::shared_ptr<App::DeviceInfo>>("std::shared_ptr<App::DeviceInfo>");
    // Copies of the pointer share one status object, so a receiver sees later changes to it rather
    // than a snapshot from the time of sending.
    qRegisterMetaType<std::shared_ptr<App::FormatProgressStatus>>(
        "std::shared_ptr<App::FormatProgressStatus>");
    // Only the pointer is copied in a variant or queued call, so the action itself need not be
    // copyable.
    qRegisterMetaType<std::shared_ptr<flux_qt::Action>>("std::shared_ptr<flux_qt::Action>");
    qRegisterMetaType<std::vector<App::DeviceInfo>>("std::vector<App::DeviceInfo>");
    qRegisterMetaType<std::vector<App::UserCalChInfo>>("std::vector<App::UserCalChInfo>");
    // The same type as App::MeasurementResultList, registered here under its written-out name; the
    // alias name is not registered.
    qRegisterMetaType<std::list<std::shared_ptr<App::MeasurementResult>>>(
        "std::list<std::shared_ptr<App::MeasurementResult>>");
    // No space after the comma: this is the form to which Qt normalises type names.
    qRegisterMetaType<std::map<int, QString>>("std::map<int,QString>");
    qRegisterMetaType<std::map<App::CmfStandard, std::pair<int, QString>>>(
        "std::map<App::CmfStandard,std::pair<int,QString>>");
    qRegisterMetaType<QList<std::shared_ptr<App::TableCellData>>>(
        "QList<std::shared_ptr<App::TableCellData>>");
    qRegisterMetaType<App::CollatedCells>("App::CollatedCells");
    qRegisterMetaType<App::ExportText>("App::ExportText");
    // Payloads read as the list or the text they stand for.
    if (!QMetaType::hasRegisteredConverterFunction<App::CollatedCells, QList<std::shared_ptr<App::TableCellData>>>()) {
        // The condition tests only this first pair but stands for all three converters, as they
        // are registered together. Qt rejects a second converter for the same pair of types with a
        // warning. Each read of a variant as the list calls Materialize again, so a reader should
        // convert once and keep the list.
        QMetaType::registerConverter<App::CollatedCells, QList<std::shared_ptr<App::TableCellData>>>(
            [](const App::CollatedCells& cells) { return cells.Materialize(); });
        // The opposite direction lets code that expects CollatedCells also accept a variant
        // holding a plain list of cells.
        QMetaType::registerConverter<QList<std::shared_ptr<App::TableCellData>>, App::CollatedCells>(
            [](const QList<std::shared_ptr<App::TableCellData>>& cells) { return App::CollatedCells(cells); });
        // One way only: a variant holding ExportText can be read as a QString, but this adds no
        // conversion from a QString back to ExportText.
        QMetaType::registerConverter<App::ExportText, QString>(
            [](const App::ExportText& text) { return text.Text(); });
    }

    // Records of the plug-in interface.
    qRegisterMetaType<VQX::RetCode>("VQX::RetCode");
    // Not the App::MeasurementResult of the list, which is registered only through its shared
    // pointers. Inside App the unqualified name would mean that one, so the VQX prefix is needed.
    qRegisterMetaType<VQX::MeasurementResult>("VQX::MeasurementResult");
    // Being a member of MeasResultPayload does not register a type, so a variant or signal that
    // carries it alone relies on its own entry.
    qRegisterMetaType<VQX::DarkMeasInfo>("VQX::DarkMeasInfo");
}

} // namespace App
