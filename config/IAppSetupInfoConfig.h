#pragma once

#include "app/records/SettingsRecords.h"
#include "config/SafeFileWriter.h"

// The application settings file as the operations use it. Saving is four separate steps, each
// with its own result: create the temporary file, write the record to it, replace the settings
// file with its document, delete it.
class IAppSetupInfoConfig {
public:
    virtual bool ReadFromAppSetupInfoFile(App::AppSetupInfo& setupInfo) = 0;
    virtual bool WriteToAppSetupInfoTempFile(App::AppSetupInfo setupInfo) = 0;
    virtual bool CreateAppSetupInfoTempFile() = 0;
    virtual bool OverWriteAppSetupInfoFile() = 0;
    virtual bool DeleteAppSetupInfoTempFile() = 0;
    virtual bool IsAppSetupInfoFileFound() = 0;
    virtual void GetDefaultAppSetupInfo(App::AppSetupInfo& setupInfo) = 0;
    // Why a settings file that is there as a name is no file to read (a link that leads nowhere),
    // or empty.
    virtual QString FileProblem() { return {}; }
    // What the last failed step of a save met and why (kind None when none failed).
    virtual SafeFileWriter::Error SaveFailure() { return {}; }

protected:
    // Not deleted through the interface: owners hold the implementation's shared pointer.
    ~IAppSetupInfoConfig() = default;
};
