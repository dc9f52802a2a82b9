// User calibration data and instrument access: the file dialogs, writing a user-calibration file,
// reading and writing one channel, and re-reading the instrument's channel list into every copy.

#include "operations/OP_InstrumentUtility.h"
#include "operations/OperationCommon.h"

#include "common/UiTexts.h"
#include "config/DataFileUtilUserCal.h"
#include "config/SafeFileWriter.h"
#include "device/DeviceCommCalibration.h"

#include <QDateTime>

namespace {

using Operations::Text;

// A missing device gives an empty string, so callers can build names and default lists without a
// null check of their own.
QString ProductName(const std::shared_ptr<App::DeviceInfo>& device)
{
    return device ? QString::fromStdString(device->description.productName) : QString();
}

QString SerialNumber(const std::shared_ptr<App::DeviceInfo>& device)
{
    return device ? QString::fromStdString(device->description.serialNumber) : QString();
}

} // namespace

void OP_InstrumentUtility::ShowOpenUserCalibFileDialog(bool withReferenceFiles)
{
    // The ";;" is Qt's separator between file dialog filters. The reference filter stands first,
    // ahead of the ordinary one.
    const QString filter = withReferenceFiles
                               ? FILE_DIALOG_USER_CALIB_REFERENCE_FILE_FILTER + QStringLiteral(";;")
                                     + FILE_DIALOG_USER_CALIB_FILE_FILTER
                               : FILE_DIALOG_USER_CALIB_FILE_FILTER;
    emit broadcast_ShowFileSelectDialog(App::FileSelectType::Open, QString(), QStringLiteral("Open User Calibration"),
                                        filter, App::FileSelectRequestCode::OpenUserCalibFile);
}

void OP_InstrumentUtility::ShowSaveUserCalibFileDialog(const QString& prefix)
{
    const auto& device = appData->connectedDevice;
    const QString serial = device ? SerialNumber(device) : QStringLiteral("noserial");
    // The three-argument form of arg fills all places in one pass, so a "%2" inside the prefix or
    // serial number is not taken for a placeholder. The time adds 14 digits, which keeps names
    // from different seconds apart.
    const QString name = QStringLiteral("%1_%2_%3").arg(
        prefix, serial, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    emit broadcast_ShowFileSelectDialog(App::FileSelectType::Save, name, FILE_DIALOG_USER_CALIB_SAVE_DIALOG_TITLE,
                                        FILE_DIALOG_USER_CALIB_SAVE_FILE_FILTER,
                                        App::FileSelectRequestCode::SaveUserCalibFile);
}

// Blank fields are filled in the caller's own record before anything is written, so the defaults
// stay there even when the write fails. The error record is touched on a failed write alone and
// may be null.
bool OP_InstrumentUtility::SaveUserCalibFile(App::UserCalData& data, const QString& path, SafeFileWriter::Error* error)
{
    const auto& device = appData->connectedDevice;
    if (data.title.isEmpty())
        data.title = QStringLiteral("UserCalibration");
    if (data.calibratedBy.isEmpty())
        data.calibratedBy = QStringLiteral("VARENTO INC.");
    if (data.availableTo.empty())
        data.availableTo = {ProductName(device)};
    if (data.associatedInstSerialNo.empty())
        data.associatedInstSerialNo = {SerialNumber(device)};
    if (data.calibratedDate.isEmpty())
        data.calibratedDate = QDate::currentDate().toString(DataFileUtil::CalibratedDateFormat);
    // An empty path counts as success without a file, which lets a caller ask for the defaults
    // alone.
    if (path.isEmpty())
        return true;
    // The ending picks the format and its case does not matter: "a.UCFD" sets the decimal flag,
    // any other ending clears it.
    const bool decimal = path.endsWith(QLatin1StringView(".ucfd"), Qt::CaseInsensitive);
    const QByteArray bytes = DataFileUtil::WriteUserCalibFile(data, decimal).toUtf8();
    // Kept locally so that the failure can be logged even if the caller passed no error record.
    SafeFileWriter::Error failure;
    if (SafeFileWriter::WriteThroughTemp(path, bytes, &failure))
        return true;
    DebugLogger::Log(Text("OP_InstrumentUtility::SaveUserCalibFile: %1").arg(failure.text), LogCategory::ErrorLog);
    if (error != nullptr)
        *error = failure;
    return false;
}

bool OP_InstrumentUtility::GetUserCalibDataFromDevice(int channelNo, App::UserCalData& out)
{
    const auto& device = appData->connectedDevice;
    lastRetCode = DeviceCommUtil::GetUserCalibrationData(channelNo, out, device);
    if (lastRetCode.code != 0)
        return false;
    // Both lists are replaced after the read, so the record names the connected instrument
    // whatever the read left in them.
    out.availableTo = {ProductName(device)};
    out.associatedInstSerialNo = {SerialNumber(device)};
    return true;
}

bool OP_InstrumentUtility::SetUserCalibDataToDevice(int channelNo, const App::UserCalData& data)
{
    const auto& device = appData->connectedDevice;
    lastRetCode = DeviceCommUtil::SetUserCalibrationData(channelNo, data, device);
    if (lastRetCode.code != 0)
        return false;
    // The device's list mirrors the write without being read again: a known channel gets the new
    // id, an unknown one is appended.
    bool listed = false;
    for (App::UserCalChInfo& channel : device->userCalChannels) {
        if (channel.channelNo == channelNo) {
            channel.id = data.id;
            listed = true;
        }
    }
    if (!listed)
        device->userCalChannels.push_back({channelNo, data.id});
    // Stored and edited ids now agree for this channel. Edits of other channels are kept.
    userCalibInfo.channelIds[channelNo] = data.id;
    userCalibInfo.editedChannelIds[channelNo] = data.id;
    return true;
}

bool OP_InstrumentUtility::UpdateUserCalibChannelInfo()
{
    const auto& device = appData->connectedDevice;
    if (!device)
        return false;
    std::vector<App::UserCalChInfo> channels;
    const VQX::RetCode result = DeviceCommUtil::GetUserCalibChannelInfo(channels, device);
    // An instrument that does not offer the channel list leaves lastRetCode as it was and the
    // update goes on. A real failure returns here, before any copy has changed.
    if (!DeviceCommUtil::IsNotOffered(result)) {
        lastRetCode = result;
        if (DeviceCommUtil::IsFailed(result))
            return false;
    }
    device->userCalChannels = channels;

    // Cleared first, so that a channel the instrument no longer lists drops out and the checks
    // below notice it.
    userCalibInfo.channelIds.clear();
    for (const App::UserCalChInfo& channel : channels) {
        userCalibInfo.channelIds[channel.channelNo] = channel.id;
        // Channel 3 with id "LAB" becomes "CH03 LAB". Channel 0 has a fixed label, but only while
        // its id is "OFF".
        measSupportedSettings.userCalChannels[channel.channelNo] =
            channel.channelNo == 0 && channel.id == QLatin1StringView("OFF")
                ? MEAS_SETTINGS_LBL_SETTING_61
                : QStringLiteral("CH%1 ").arg(channel.channelNo, 2, 10, QChar(u'0')) + channel.id;
    }
    // Edits not yet written to the instrument are dropped here.
    userCalibInfo.editedChannelIds = userCalibInfo.channelIds;
    const auto listed = [&](int channel) { return userCalibInfo.channelIds.count(channel) > 0; };

    App::ApplicationMeasConditions& app = appData->appMeasConditions;
    if (!listed(app.measSettings.userCalCh.value)) {
        app.measSettings.userCalCh.value = 0;
        emit broadcast_UpdatedAppMeasSettingUserCalChannel(0);
        // Best effort, as the dialog has nothing to offer when this write fails.
        measConditionsConfig->WriteToAppMeasConditionsTempFile(app);
        measConditionsConfig->OverWriteAppMeasConditionsFile();
        measConditionsConfig->DeleteAppMeasConditionsTempFile();
    }
    App::ValidPair<int>& instrumentChannel = appData->deviceMeasConditions.userCalCh;
    if (!listed(instrumentChannel.value)) {
        // Remembers that the recorded channel fell back to 0. No command goes to the instrument at
        // this point.
        instUserCalibChannelReset = true;
        instrumentChannel.value = 0;
    }
    // Must follow the correction above, so that the dialog's selection does not inherit a channel
    // that is gone.
    if (!listed(measSettingInfo.userCalCh.value))
        measSettingInfo.userCalCh.value = instrumentChannel.value;
    UpdateApplyStatus();
    emit broadcast_UpdatedUserCalibChannelList(userCalibInfo.channelIds);
    emit broadcast_UpdateInstUtilMeasSettingUserCalCmb(device->userCalChannels, measSettingInfo.userCalCh.value);
    return true;
}
