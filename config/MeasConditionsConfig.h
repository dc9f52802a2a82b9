#pragma once

#include "config/BaseConfigLogger.h"
#include "config/IMeasConditionsConfig.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

// The measurement-conditions files of the connected instrument, in the per-user folder. Nothing is
// cached: every call opens its file anew. Items are read and written only where the instrument's
// data profile supports them. File names come from the product name and firmware version the
// instrument reports, with every character other than letters, digits, '.', '_', '-' and blank
// replaced by '_'; without a device, or with a name part that is empty, "." or "..", no file is
// touched and every file operation fails with a log line.
class MeasConditionsConfig : public QObject,
                             public IMeasConditionsConfig,
                             public BaseMeasConditionsConfig<> {
    Q_OBJECT

public:
    MeasConditionsConfig();
    // Files in the given folder (ending in "/") instead of the per-user folder.
    explicit MeasConditionsConfig(const QString& folder);

    void SetDeviceInfo(std::shared_ptr<App::DeviceInfo> device) override;
    void GetMeasConditionsFromDeviceInfo(App::MeasConditions& conditions) override;
    bool LoadAppMeasConditions(App::ApplicationMeasConditions& conditions, bool angleRequired) override;
    bool WriteToAppMeasConditionsTempFile(App::ApplicationMeasConditions conditions) override;
    bool WriteToInstrumentMeasConditionsTempFile(App::MeasConditions conditions) override;
    bool ReadFromInstrumentMeasConditionsFile(App::MeasConditions& conditions) override;
    bool ReadFromAppMeasConditionsFile(App::ApplicationMeasConditions& conditions,
                                       bool angleRequired) override;
    bool ExportAppMeasSettingsToFile(QString path, App::DeviceInfo device,
                                     App::ApplicationMeasConditions conditions,
                                     App::CalcSettings calcSettings,
                                     SafeFileWriter::Error* error = nullptr) override;
    bool ImportAppMeasSettingsFromFile(QString path, App::DeviceInfo& device,
                                       App::MeasConditions& conditions, App::CalcSettings& calcSettings,
                                       int& errorCode, bool angleRequired) override;
    SafeFileWriter::Error ImportFailure() override;
    bool OverWriteAppMeasConditionsFile() override;
    bool OverWriteInstrumentMeasConditionsFile() override;
    bool DeleteAppMeasConditionsTempFile() override;
    bool DeleteInstrumentMeasConditionsFile() override;
    bool DeleteInstrumentMeasConditionsTempFile() override;
    bool GetDefaultMeasConditions(App::MeasConditions& conditions) override;
    bool GetDefaultAppMeasConditions(App::ApplicationMeasConditions& conditions) override;
    bool IsInstrumentMeasConditionsFileFound() override;
    bool IsAppMeasConditionsFileFound() override;

    // The four file names; empty when there is no usable name (see the class comment).
    QString AppFilePath() const;
    QString AppTempFilePath() const;
    QString InstrumentFilePath() const;
    QString InstrumentTempFilePath() const;

    // The conditions object in application form ("measSettings" of the application file,
    // "condition" of the export file) and in instrument form.
    static QJsonObject AppMeasSettingsToJson(const App::MeasConditions& conditions);
    static QJsonObject InstrumentMeasSettingsToJson(const App::MeasConditions& conditions);
    // Reads a conditions object in application form into the items whose `valid` flag is set.
    bool ParseMeasConditionsFromJson(const QJsonValue& value, App::MeasConditions& conditions,
                                     bool angleRequired);
    // The "selectedCMF" object of an export file; false when a member is missing or of the wrong
    // kind, the standard lies outside 0 to 4, or a user function (standard 4) does not hold 401
    // values in each of X, Y and Z. Non-number elements of the arrays are dropped.
    static bool ParseSelectedCmfFromJson(const QJsonValue& value, App::CmfEntry& entry);
    // The "whitePoint" array of an export file, each entry rounded as when the settings are read;
    // false when an element is not an object with all seven members of their kinds.
    static bool ParseWhitePointListFromJson(const QJsonValue& value,
                                            std::vector<App::WhitePointEntry>& list);
    // Replaces the file by the document of the temporary file, atomically, only when that
    // document is a non-empty object; the temporary file stays.
    bool OverWriteMeasConditionFile(const QString& tempPath, const QString& filePath);

    // One entry per list-column id 0 to 442, at its own position; twelve condition columns
    // 152 points wide, the others automatic (0).
    static std::map<int, App::ListColumnSetting> MakeDefaultListSettings();

    // A name part made safe for a file name: characters other than ASCII letters, digits, '.',
    // '_', '-' and blank become '_'; empty for "", "." and "..".
    static QString SafeNamePart(const QString& part);

private:
    QString BasePath() const;
    // The path, or empty after logging under the method's name.
    QString PathFor(const char* method, const QString& path) const;
    bool WriteTempFile(const char* method, const QString& path, const QJsonObject& root);
    // Gives each item this instrument supports but `conditions` holds invalid its default.
    void FillRequiredItems(App::MeasConditions& conditions);
    bool ReadRoot(const char* method, const QString& path, QJsonObject& root) const;

    QString folder_;
    std::shared_ptr<App::DeviceInfo> device_;
    SafeFileWriter::Error importFailure_; // why the last import's file was not read
};
