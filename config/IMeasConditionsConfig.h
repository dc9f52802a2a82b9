#pragma once

#include "app/records/DeviceRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "config/SafeFileWriter.h"

#include <QString>

#include <memory>

// The measurement-conditions files of the connected instrument as the operations use them: the
// application's conditions ("<product>_FW<firmware>.json") and the instrument's own conditions
// found at connect ("<product>_FW<firmware>_inst.json"). A file is replaced in three calls, each
// with its own result: write the ".tmp" sibling, replace the file by it, delete the sibling.
class IMeasConditionsConfig {
public:
    virtual void SetDeviceInfo(std::shared_ptr<App::DeviceInfo> device) = 0;
    virtual void GetMeasConditionsFromDeviceInfo(App::MeasConditions& conditions) = 0;
    virtual bool LoadAppMeasConditions(App::ApplicationMeasConditions& conditions, bool angleRequired) = 0;
    virtual bool WriteToAppMeasConditionsTempFile(App::ApplicationMeasConditions conditions) = 0;
    virtual bool WriteToInstrumentMeasConditionsTempFile(App::MeasConditions conditions) = 0;
    virtual bool ReadFromInstrumentMeasConditionsFile(App::MeasConditions& conditions) = 0;
    virtual bool ReadFromAppMeasConditionsFile(App::ApplicationMeasConditions& conditions,
                                               bool angleRequired) = 0;
    // On false, what failed and why in `error`.
    virtual bool ExportAppMeasSettingsToFile(QString path, App::DeviceInfo device,
                                             App::ApplicationMeasConditions conditions,
                                             App::CalcSettings calcSettings,
                                             SafeFileWriter::Error* error = nullptr) = 0;
    // errorCode: 0 success, 1 file not opened, 2 content rejected.
    virtual bool ImportAppMeasSettingsFromFile(QString path, App::DeviceInfo& device,
                                               App::MeasConditions& conditions,
                                               App::CalcSettings& calcSettings, int& errorCode,
                                               bool angleRequired) = 0;
    // Why the last import's file could not be read (error code 1): kind None otherwise.
    virtual SafeFileWriter::Error ImportFailure() { return {}; }
    virtual bool OverWriteAppMeasConditionsFile() = 0;
    virtual bool OverWriteInstrumentMeasConditionsFile() = 0;
    virtual bool DeleteAppMeasConditionsTempFile() = 0;
    virtual bool DeleteInstrumentMeasConditionsFile() = 0;
    virtual bool DeleteInstrumentMeasConditionsTempFile() = 0;
    virtual bool GetDefaultMeasConditions(App::MeasConditions& conditions) = 0;
    virtual bool GetDefaultAppMeasConditions(App::ApplicationMeasConditions& conditions) = 0;
    virtual bool IsInstrumentMeasConditionsFileFound() = 0;
    virtual bool IsAppMeasConditionsFileFound() = 0;

protected:
    // Not deleted through the interface: owners hold the implementation's shared pointer.
    ~IMeasConditionsConfig() = default;
};
