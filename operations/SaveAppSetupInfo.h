#pragma once

#include "app/records/SettingsRecords.h"
#include "config/IAppSetupInfoConfig.h"

// Saves the settings through the ".tmp" sibling: writes it, replaces "AppSetupInfo.json" by it and
// deletes it. True when the settings file now holds `info`; a failed write leaves the sibling alone.
inline bool SaveAppSetupInfo(IAppSetupInfoConfig& config, const App::AppSetupInfo& info)
{
    if (!config.WriteToAppSetupInfoTempFile(info))
        return false;
    const bool replaced = config.OverWriteAppSetupInfoFile();
    config.DeleteAppSetupInfoTempFile();
    return replaced;
}
