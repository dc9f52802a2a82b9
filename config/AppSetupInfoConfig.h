#pragma once

#include "config/BaseConfigLogger.h"
#include "config/IAppSetupInfoConfig.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

// "AppSetupInfo.json": read from the per-user folder, else, as defaults, from beside the program;
// always saved in the per-user folder (the program folder is shared by every user of the
// installation). Reading checks that every value is present with its JSON
// kind (ranges are checked elsewhere); saving goes through "AppSetupInfo.json.tmp" and replaces
// the settings file atomically, only with a temporary file that holds a settings document.
class AppSetupInfoConfig : public QObject, public IAppSetupInfoConfig, public BaseAppSetupConfig<> {
    Q_OBJECT

public:
    AppSetupInfoConfig();
    // The folder rule applied to the given per-user and program folders (each ending in "/").
    AppSetupInfoConfig(const QString& perUserFolder, const QString& programFolder);

    bool ReadFromAppSetupInfoFile(App::AppSetupInfo& setupInfo) override;
    bool WriteToAppSetupInfoTempFile(App::AppSetupInfo setupInfo) override;
    bool CreateAppSetupInfoTempFile() override;
    bool OverWriteAppSetupInfoFile() override;
    bool DeleteAppSetupInfoTempFile() override;
    bool IsAppSetupInfoFileFound() override;
    QString FileProblem() override;
    SafeFileWriter::Error SaveFailure() override;
    void GetDefaultAppSetupInfo(App::AppSetupInfo& setupInfo) override;

    // The language the settings file names; false, with the argument unchanged, when it names none
    // of the three.
    static bool GetLanguageFromConfig(App::Language& language);

    // The document the settings file holds for the record.
    static QJsonObject ToJson(const App::AppSetupInfo& setupInfo);
    // Why the settings could not be saved as the record has them (too large a file), or empty.
    static QString SizeProblem(const App::AppSetupInfo& setupInfo);

private:
    QString FilePath() const { return folderPath + fileName; }
    QString TempFilePath() const { return folderPath + tempFileName; }
    QString ReadFilePath() const { return readFolderPath + fileName; }
    // Opens and parses the settings file; logs under the method's name.
    bool ReadRoot(const char* method, QJsonObject& root) const;

    QString fileName = QStringLiteral("AppSetupInfo.json");
    QString tempFileName = QStringLiteral("AppSetupInfo.json.tmp");
    QString folderPath;     // where the file is saved: the per-user folder
    QString readFolderPath; // where it is read from
    bool fileFound = false;
    QString fileProblem; // why the per-user file, a link, is no file
    SafeFileWriter::Error saveFailure; // what the last failed save step met
};
