// The conditions files land in the real per-user folder (this binary's own XDG_DATA_HOME).
#include "config/MeasConditionsConfig.h"

#include "common/CommonUtilPaths.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

// Builds the config without a folder argument, so the default per-user folder is used, and runs
// the steps in their order: write the .tmp file, copy its contents over the final file, delete the
// .tmp file. Afterwards only the final file may remain.
TEST(ConditionsPerUserFolder, FilesAreNamedInThePerUserFolder)
{
    const QString folder = CommonUtil::GetAppDataPath();
    // Ends the test before anything is removed or written if the folder lies outside the test
    // home.
    ASSERT_TRUE(folder.startsWith(QStringLiteral(LUMIVO_BINARY_DIR "/testhome/")));
    const QString app = folder + QStringLiteral("VQ-7700_FW3.01.0000.json");
    // A file left by an earlier run would satisfy the existence checks below even if nothing were
    // written.
    QFile::remove(app);

    auto device = std::make_shared<App::DeviceInfo>();
    device->description.productName = "VQ-7700";
    device->description.firmwareVersion = "3.01.0000";
    MeasConditionsConfig config;
    config.SetDeviceInfo(device);
    EXPECT_EQ(config.InstrumentFilePath(), folder + QStringLiteral("VQ-7700_FW3.01.0000_inst.json"));

    App::ApplicationMeasConditions conditions;
    config.GetDefaultAppMeasConditions(conditions);
    ASSERT_TRUE(config.WriteToAppMeasConditionsTempFile(conditions));
    ASSERT_TRUE(config.OverWriteAppMeasConditionsFile());
    ASSERT_TRUE(config.DeleteAppMeasConditionsTempFile());
    EXPECT_TRUE(QFile::exists(app));
    EXPECT_TRUE(config.IsAppMeasConditionsFileFound());
    EXPECT_FALSE(QFile::exists(app + QStringLiteral(".tmp")));
    QFile::remove(app);
}
