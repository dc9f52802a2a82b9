// The states of the settings folders against the real per-user folder (the test's own
// XDG_DATA_HOME) and the real program folder (this binary's own output folder): no settings file
// anywhere, only beside the program, in both; and the per-user file read at the start. Each state
// is a test entry of its own.
#include "config/AppSetupInfoConfig.h"

#include "AppSetupInfoGolden.h"
#include "common/CommonUtilPaths.h"
#include "support/FileFaults.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

QString UserFile()
{
    return CommonUtil::GetAppDataPath() + QStringLiteral("AppSetupInfo.json");
}

QString ProgramFile()
{
    return CommonUtil::GetAppDirPath() + QStringLiteral("AppSetupInfo.json");
}

QByteArray WithLanguage(const char* language)
{
    return QByteArray(DefaultAppSetupInfoJson)
        .replace("\"language\": \"English\"", QByteArray("\"language\": \"") + language + '"');
}

// Both folders belong to these tests alone.
void ExpectOwnFolders()
{
    ASSERT_TRUE(CommonUtil::GetAppDataPath().startsWith(QStringLiteral(LUMIVO_BINARY_DIR "/testhome/")));
    ASSERT_TRUE(CommonUtil::GetAppDirPath().startsWith(QStringLiteral(LUMIVO_BINARY_DIR "/testhome/")));
}

// The save sequence of the exit operation.
void SaveAtExit(AppSetupInfoConfig& config, const App::AppSetupInfo& info)
{
    ASSERT_TRUE(config.CreateAppSetupInfoTempFile());
    ASSERT_TRUE(config.WriteToAppSetupInfoTempFile(info));
    ASSERT_TRUE(config.OverWriteAppSetupInfoFile());
    ASSERT_TRUE(config.DeleteAppSetupInfoTempFile());
}

TEST(SettingsNowhere, FirstRunWritesTheDefaultFileInThePerUserFolder)
{
    ExpectOwnFolders();
    QFile::remove(UserFile());
    QFile::remove(ProgramFile());
    {
        const LogCapture log;
        App::Language language = App::Language::Chinese;
        EXPECT_FALSE(AppSetupInfoConfig::GetLanguageFromConfig(language));
        EXPECT_EQ(language, App::Language::Chinese);
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("WarningLog: AppSetupInfoConfig::GetLanguageFromConfig: open file failed ")
                                           + UserFile()});
    }

    AppSetupInfoConfig config;
    EXPECT_FALSE(config.IsAppSetupInfoFileFound());
    App::AppSetupInfo info{};
    config.GetDefaultAppSetupInfo(info);
    SaveAtExit(config, info);

    EXPECT_EQ(ReadFileBytes(UserFile()), QByteArray(DefaultAppSetupInfoJson));
    EXPECT_FALSE(QFile::exists(UserFile() + QStringLiteral(".tmp")));
    EXPECT_FALSE(QFile::exists(ProgramFile()));
    EXPECT_FALSE(config.IsAppSetupInfoFileFound()) << "stays as found at construction";

    App::Language language = App::Language::Chinese;
    EXPECT_TRUE(AppSetupInfoConfig::GetLanguageFromConfig(language));
    EXPECT_EQ(language, App::Language::English);
    EXPECT_TRUE(AppSetupInfoConfig().IsAppSetupInfoFileFound());
}

// A file beside the program gives the defaults of a user without settings; every user's changes go
// to that user's own file, never into the program folder that all users of the install share.
TEST(SettingsBesideTheProgram, AreReadAsDefaultsAndSavedInThePerUserFolder)
{
    ExpectOwnFolders();
    QFile::remove(UserFile());
    ASSERT_TRUE(WriteFileBytes(ProgramFile(), WithLanguage("Japanese")));

    App::Language language = App::Language::English;
    EXPECT_TRUE(AppSetupInfoConfig::GetLanguageFromConfig(language));
    EXPECT_EQ(language, App::Language::Japanese);

    AppSetupInfoConfig config;
    EXPECT_TRUE(config.IsAppSetupInfoFileFound());
    App::AppSetupInfo info{};
    ASSERT_TRUE(config.ReadFromAppSetupInfoFile(info));
    EXPECT_EQ(info.language, App::Language::Japanese);
    info.averagingTimes = 17;
    SaveAtExit(config, info);
    EXPECT_EQ(ReadFileBytes(ProgramFile()), WithLanguage("Japanese")) << "the shared file is left as it was";
    EXPECT_TRUE(ReadFileBytes(UserFile()).contains("\"averagingTimes\": 17"));
    EXPECT_TRUE(ReadFileBytes(UserFile()).contains("Japanese"));
    EXPECT_FALSE(QFile::exists(ProgramFile() + QStringLiteral(".tmp")));
    EXPECT_FALSE(QFile::exists(UserFile() + QStringLiteral(".tmp")));
    QFile::remove(ProgramFile());
}

TEST(SettingsInBothFolders, ThePerUserFileWins)
{
    ExpectOwnFolders();
    ASSERT_TRUE(WriteFileBytes(UserFile(), WithLanguage("Chinese")));
    ASSERT_TRUE(WriteFileBytes(ProgramFile(), WithLanguage("Japanese")));

    App::Language language = App::Language::English;
    EXPECT_TRUE(AppSetupInfoConfig::GetLanguageFromConfig(language));
    EXPECT_EQ(language, App::Language::Chinese);
    AppSetupInfoConfig config;
    App::AppSetupInfo info{};
    ASSERT_TRUE(config.ReadFromAppSetupInfoFile(info));
    EXPECT_EQ(info.language, App::Language::Chinese);
    QFile::remove(ProgramFile());
}

// How often the per-user settings file was opened since the object was made.
class SettingsFileOpens {
public:
    SettingsFileOpens()
    {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0)
            inotify_add_watch(fd, QFile::encodeName(UserFile()).constData(), IN_OPEN);
    }
    ~SettingsFileOpens()
    {
        if (fd >= 0)
            ::close(fd);
    }
    SettingsFileOpens(const SettingsFileOpens&) = delete;
    SettingsFileOpens& operator=(const SettingsFileOpens&) = delete;
    int Count()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n; at += ssize_t(sizeof(inotify_event)) + ssize_t(reinterpret_cast<const inotify_event*>(buffer + at)->len))
                ++opens;
        }
        return opens;
    }

private:
    int fd = -1;
    int opens = 0;
};

// The start reads the file once: the whole read takes what the language's read parsed, unless the
// file changed in between; a later read reads the file again.
TEST(SettingsReadAtTheStart, TheStartReadsTheFileOnce)
{
    ExpectOwnFolders();
    ASSERT_TRUE(WriteFileBytes(UserFile(), WithLanguage("Chinese")));
    {
        SettingsFileOpens opens;
        App::Language language = App::Language::English;
        ASSERT_TRUE(AppSetupInfoConfig::GetLanguageFromConfig(language));
        AppSetupInfoConfig config;
        App::AppSetupInfo info{};
        ASSERT_TRUE(config.ReadFromAppSetupInfoFile(info));
        EXPECT_EQ(info.language, App::Language::Chinese);
        EXPECT_EQ(opens.Count(), 1) << "the settings file was read more than once at the start";
        ASSERT_TRUE(config.ReadFromAppSetupInfoFile(info));
        EXPECT_EQ(opens.Count(), 2) << "a read after the start's must read the file";
    }
    {
        App::Language language = App::Language::English;
        ASSERT_TRUE(AppSetupInfoConfig::GetLanguageFromConfig(language));
        // Another size and a later time: what was read first is not the file any more.
        ASSERT_TRUE(WriteFileBytes(UserFile(), WithLanguage("Japanese") + "\n"));
        QFile touched(UserFile());
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        touched.close();
        AppSetupInfoConfig config;
        App::AppSetupInfo info{};
        ASSERT_TRUE(config.ReadFromAppSetupInfoFile(info));
        EXPECT_EQ(info.language, App::Language::Japanese);
    }
    QFile::remove(ProgramFile());
}

} // namespace
