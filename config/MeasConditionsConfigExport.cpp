// Export and import of the measurement settings: not available yet; both report failure.
#include "config/MeasConditionsConfig.h"

bool MeasConditionsConfig::ExportAppMeasSettingsToFile(QString path, App::DeviceInfo,
                                                       App::ApplicationMeasConditions,
                                                       App::CalcSettings)
{
    LogMethod("ExportAppMeasSettingsToFile", QStringLiteral(": export not available ") + path,
              LogCategory::ErrorLog);
    return false;
}

bool MeasConditionsConfig::ImportAppMeasSettingsFromFile(QString path, App::DeviceInfo&,
                                                         App::MeasConditions&, App::CalcSettings&,
                                                         int& errorCode, bool)
{
    LogMethod("ImportAppMeasSettingsFromFile", QStringLiteral(": import not available ") + path,
              LogCategory::ErrorLog);
    errorCode = 1;
    return false;
}
