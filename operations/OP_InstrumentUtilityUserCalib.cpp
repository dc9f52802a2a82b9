// User calibration on the User Calib tab: choosing a channel, loading a target from a file or the
// instrument, measuring and evaluating the coefficients, registering to the instrument and saving
// the data set to a file.

#include "operations/OP_InstrumentUtility.h"
#include "operations/FileRefusalText.h"
#include "operations/OperationCommon.h"

#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "config/DataFileUtilUserCal.h"
#include "device/DeviceCommCalibration.h"
#include "device/DeviceCommSettings.h"

#include <QDate>

#include <algorithm>
#include <utility>

using SubstateRunner::Continue;

namespace {

using Operations::Text;

} // namespace

// Does nothing but log the substate's name and the numeric code; the caller decides where to go
// next.
void OP_InstrumentUtility::LogUnhandledFileRequestCode(int index, App::FileSelectRequestCode code)
{
    DebugLogger::Log(Text("%1: unhandled file request code: %2").arg(Text(LogName(index))).arg(static_cast<int>(code)),
                     LogCategory::WarningLog);
}

// Common body of the substates that just show a notice: the continue action opens it and OK
// returns to idle. The caller passes the texts with every action, but they are used for the
// continue action alone. disableFirst sets whether the controls are disabled before or after the
// box is requested.
bool OP_InstrumentUtility::NoticeThenIdle(int index, ActionPtr& action, const QString& message, const QString& title,
                                          App::UserDialogType type, bool disableFirst, const QString& details)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        if (disableFirst)
            emit broadcast_EnableInstrumentUtilitySettingUi(false);
        AskUser(message, title, type, App::UserDialogResponseConfig::Ok, QString(), details);
        if (!disableFirst)
            emit broadcast_EnableInstrumentUtilitySettingUi(false);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(index), action);
        return false;
    }
}

// Parses against the connected model and the level and wave ranges it supports; with no instrument
// the model name is empty. The output is reset first, so values of an earlier target cannot mix
// with the new one. The refusal text is written on failure and left alone on success.
bool OP_InstrumentUtility::ParseUserCalibFile(const QString& path, App::UserCalData& out, QString& refusal) const
{
    out = App::UserCalData{};
    const QString model = appData->connectedDevice
                              ? QString::fromStdString(appData->connectedDevice->description.productName)
                              : QString();
    DataFileUtil::ReadFailure failure;
    if (DataFileUtil::ParseFromFile(path, model, supportedUserCalibSettings.level, supportedUserCalibSettings.wave,
                                    out, &failure))
        return true;
    refusal = Operations::FileRefusalDetails(path, failure);
    return false;
}

bool OP_InstrumentUtility::ReadUserCalibChannelShowingProgress(int channelNo, App::UserCalData& out)
{
    // Reading spectral data gets the progress dialog; otherwise the busy cursor is shown.
    if (DeviceCommUtil::HasUserCalibSpectralData(appData->connectedDevice)) {
        emit broadcast_DisplayProgressDialog(App::ProgressBarType::InstrumentCommunication);
        emit broadcast_CommunicationToInstrumentOngoing(false);
    } else {
        emit broadcast_SetBusyCursor();
    }
    out = App::UserCalData{};
    const bool read = GetUserCalibDataFromDevice(channelNo, out);
    // Both displays are withdrawn whichever was used, and before the result is returned, so a
    // failed read leaves neither behind.
    emit broadcast_UnsetCursor();
    emit broadcast_CloseProgressDialog();
    return read;
}

// A result of false means that an error box is now open. The caller has to stay in its substate
// and handle the OK that follows, as substate 38_01 does.
bool OP_InstrumentUtility::SaveUserCalibFileOrReport(App::UserCalData& data, const QString& path)
{
    SafeFileWriter::Error error;
    if (SaveUserCalibFile(data, path, &error))
        return true;
    AskUser(MESSAGE_MSG_ERR_FAILED_TO_OPEN_FILE, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
            App::UserDialogResponseConfig::Ok, CommonUtil::SaveFailureText(path, error));
    return false;
}

// Derives the name of the additional decimal file. Data.ucfh becomes Data.ucfd, DATA.UCFH becomes
// DATA.UCFD, and Data.txt becomes Data.txt.ucfd. A path already ending in .ucfd gives an empty
// string, which tells the caller that no second file is needed.
QString OP_InstrumentUtility::DecimalCopyPath(const QString& path)
{
    if (path.endsWith(QLatin1StringView(".ucfd"), Qt::CaseInsensitive))
        return QString();
    if (path.endsWith(QLatin1StringView(".ucfh"), Qt::CaseInsensitive)) {
        // Just the last letter is exchanged, so its own case decides: Data.UCFh becomes Data.UCFd.
        const bool upper = path.back() == u'H';
        return path.left(path.size() - 1) + (upper ? u'D' : u'd');
    }
    return path + QStringLiteral(".ucfd");
}

// Common end of loading from a file and from the instrument. It takes over the data, marks it as
// loaded and not yet registered, informs the tab and goes idle. The result is false in every case,
// so callers can return it directly as their own.
bool OP_InstrumentUtility::TargetLoaded(App::UserCalData data, const QString& source)
{
    // Kept because the out-of-range message names where the target came from: the file name or a
    // channel such as CH03.
    userCalibTargetSource = source;
    userCalibInfo.userCalData = std::move(data);
    isUserCalibDataLoaded = true;
    hasUnregisteredUserCalibData = true;
    emit broadcast_EnableInstrumentUtilitySettingUi(true);
    emit broadcast_LoadedUserCalib(userCalibInfo.userCalData);
    substate = S08_IdleState;
    return false;
}

bool OP_InstrumentUtility::do_SubState_32_ConfirmingUserCalibDeleteLoadedData(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // Changing the channel throws away the loaded target, so the user is asked first. Until
        // the answer comes the old channel stays selected and the wanted one waits in
        // pendingUserCalibChannelNo.
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        AskUser(MESSAGE_MSG_CONFIRM_USER_CALIB_CHANGE, MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        emit broadcast_EnableInstrumentUtilitySettingUi(true);
        // The flags are cleared here, while the data itself is emptied by substate 32_01 as it
        // takes over the new channel.
        isUserCalibDataLoaded = false;
        hasUnregisteredUserCalibData = false;
        return SubstateRunner::ContinueAt(substate, S32_01_ConfirmingUserCalibOverwrite, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        // Goes back to the channel still in use, so that the refused choice does not remain
        // pending, and lets the view undo its selection.
        pendingUserCalibChannelNo = userCalibInfo.selectedChannel;
        emit broadcast_CancelUpdateUserCalibSelectedChannel();
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S32_ConfirmingUserCalibDeleteLoadedData), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_32_01_ConfirmingUserCalibOverwrite(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // The new channel is taken and the old data emptied at once, before any notice. The OK
        // button of the notice therefore has nothing to decide; it just leads to the announcement
        // of the change.
        userCalibInfo.selectedChannel = pendingUserCalibChannelNo;
        userCalibInfo.userCalData = App::UserCalData{};
        // An entry in channelIds means that the channel already holds data on the instrument,
        // which registering would overwrite, so the user is told.
        if (userCalibInfo.channelIds.count(pendingUserCalibChannelNo) > 0) {
            emit broadcast_EnableInstrumentUtilitySettingUi(false);
            AskUser(MESSAGE_MSG_CONFIRM_USER_CALIB_OVERWRITE, MESSAGE_TITLE_INFORMATION,
                    App::UserDialogType::Information, App::UserDialogResponseConfig::Ok);
            return false;
        }
        // A free channel needs no notice and goes straight on to what OK does.
        [[fallthrough]];
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        emit broadcast_EnableInstrumentUtilitySettingUi(true);
        emit broadcast_UpdatedUserCalibSelectedChannel(pendingUserCalibChannelNo);
        substate = S08_IdleState;
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(S32_01_ConfirmingUserCalibOverwrite), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_33_GettingUserCalibFromFile(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        ShowOpenUserCalibFileDialog(true);
        return false;
    case ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON: {
        const auto file = qvariant_cast<App::FileSelectOutputPayLoad>(action->payload);
        // Unlike an unexpected action, an answer to another file request ends this step and
        // returns to idle.
        if (file.requestCode != App::FileSelectRequestCode::OpenUserCalibFile) {
            LogUnhandledFileRequestCode(S33_GettingUserCalibFromFile, file.requestCode);
            return BackToIdleEnabled();
        }
        appData->appSetupInfo.lastFileSelectPath = file.folderPath;
        // The order matters: the continue action replaces the dialog's answer, and the file
        // details are then attached to it, because substate 34 reads the path from the payload.
        action = Continue();
        action->payload = QVariant::fromValue(file);
        substate = S34_ValidatingUserCalibFile;
        return true;
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON:
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S33_GettingUserCalibFromFile), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_34_ValidatingUserCalibFile(ActionPtr& action)
{
    if (!OnlyContinue(S34_ValidatingUserCalibFile, action))
        return false;
    const auto file = qvariant_cast<App::FileSelectOutputPayLoad>(action->payload);
    App::UserCalData loaded;
    if (!ParseUserCalibFile(file.filePath, loaded, userCalibRefusal)) {
        // The action is still the continue action, so the refusal notice opens at once with the
        // text left in userCalibRefusal.
        substate = S34_01_ShowingUserCalibFileValidationFailed;
        return true;
    }
    // Cuts the path down to the file name: /data/a.ucfh gives a.ucfh. Without a slash lastIndexOf
    // returns -1, so the cut starts at 0 and the whole text is kept.
    return TargetLoaded(std::move(loaded), file.filePath.mid(file.filePath.lastIndexOf(u'/') + 1));
}

bool OP_InstrumentUtility::do_SubState_34_01_ShowingUserCalibFileValidationFailed(ActionPtr& action)
{
    return NoticeThenIdle(S34_01_ShowingUserCalibFileValidationFailed, action, MESSAGE_MSG_ERR_FILE_FORMAT_INVALID,
                          MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error, false, userCalibRefusal);
}

bool OP_InstrumentUtility::do_SubState_35_GettingUserCalibFromInst(ActionPtr& action)
{
    if (!OnlyContinue(S35_GettingUserCalibFromInst, action))
        return false;
    emit broadcast_EnableInstrumentUtilitySettingUi(false);
    // Read into a local first, so that a failed read leaves the target loaded before as it was.
    App::UserCalData read;
    if (!ReadUserCalibChannelShowingProgress(userCalibInfo.selectedChannel, read))
        return ToCommunicationError(action);
    // The channel number is padded to two digits: channel 3 gives CH03.
    const QString channel = QStringLiteral("CH%1").arg(userCalibInfo.selectedChannel, 2, 10, QChar(u'0'));
    return TargetLoaded(std::move(read), channel);
}

bool OP_InstrumentUtility::do_SubState_36_ShowingMessageInvalidUserCalibID(ActionPtr& action)
{
    return NoticeThenIdle(S36_ShowingMessageInvalidUserCalibID, action, MESSAGE_ERR_INPUT_10_ALPHANUMERIC_CHARACTERS,
                          MESSAGE_TITLE_INFORMATION, App::UserDialogType::Information);
}

// Called with false before the measurement, to take the user calibration out of use by selecting
// channel 0, and with true afterwards to put the former state back. Otherwise the new coefficients
// would be worked out from values already corrected by an old calibration.
bool OP_InstrumentUtility::SetUserCalibChannelForMeasurement(bool restore, int index)
{
    const App::MeasConditions& app = appData->appMeasConditions.measSettings;
    // For these instruments the complete set of conditions is applied, not just the channel: the
    // application's conditions with channel 0 for measuring, and the instrument's own conditions
    // afterwards.
    if (IsVolatileInstrument()) {
        App::MeasConditions conditions = restore ? appData->deviceMeasConditions : app;
        if (!restore)
            conditions.userCalCh.value = 0;
        emit broadcast_SetBusyCursor();
        const bool applied = ApplyMeasConditionsToDevice(conditions);
        emit broadcast_UnsetCursor();
        return applied;
    }
    // The instrument's own channel is the one taken out of use and put back.
    const App::ValidPair<int>& own = appData->deviceMeasConditions.userCalCh;
    // With channel 0 in use nothing has to be switched off and nothing put back, so no command is
    // sent in either direction.
    if (own.value == 0)
        return true;
    // With channel 3 in use, 0 is sent before the measurement and 3 after it. This branch does not
    // change deviceMeasConditions, which is why the former channel is still known for the second
    // call.
    const App::ValidPair<int> channel = restore ? own : App::ValidPair<int>{own.valid, 0};
    lastRetCode = DeviceCommUtil::SetUserCalibChannelSettings(channel, appData->connectedDevice);
    // An instrument that does not offer the setting is not treated as a failure, and the
    // measurement goes on.
    if (DeviceCommUtil::IsFailed(lastRetCode) && lastRetCode.code != DeviceCommUtil::NotOffered.code) {
        DebugLogger::Log(Text("%1: Failed to set user calibration channel settings!").arg(Text(LogName(index))),
                         LogCategory::ErrorLog);
        return false;
    }
    return true;
}

bool OP_InstrumentUtility::do_SubState_37_UserCalibMeasurement(ActionPtr& action)
{
    if (!OnlyContinue(S37_UserCalibMeasurement, action))
        return false;
    emit broadcast_EnableInstrumentUtilitySettingUi(false);
    if (!SetUserCalibChannelForMeasurement(false, S37_UserCalibMeasurement))
        return ToCommunicationError(action);
    emit broadcast_ColorWindowUpdateCloseButtonEnabled(false);
    // Set before the measuring use case is pushed, so that this operation is already waiting for
    // the result when control comes back to it.
    substate = S37_01_WaitingForUserCalibMeasurementResult;
    PushUseCase(UseCaseType::UserCalibMeas);
    return false;
}

// Works out one coefficient per row as target divided by measured value. The result is true when a
// coefficient exceeds the allowed maximum. False does not by itself mean success, since it is also
// returned when the row counts do not fit; hasCoefficients tells the two apart.
bool OP_InstrumentUtility::EvaluateUserCalibMeasurement()
{
    App::UserCalData& data = userCalibInfo.userCalData;
    const std::vector<double>& spectrum = appData->userCalMeasuredSpectrum;
    // The loop below uses one index for both lists, so each must have the full number of rows
    // before any value is touched.
    if (data.rows.size() != DataFileUtil::FullRowCount || spectrum.size() != DataFileUtil::FullRowCount) {
        DebugLogger::Log(Text("%1: cannot evaluate %2 rows against %3 measured values")
                             .arg(Text(LogName(S37_01_WaitingForUserCalibMeasurementResult)))
                             .arg(data.rows.size())
                             .arg(spectrum.size()),
                         LogCategory::WarningLog);
        data.hasCoefficients = false;
        return false;
    }
    hasUnregisteredUserCalibData = true;
    const App::WavelengthProfile& profile = appData->userCalMeasuredProfile;
    data.profileStart = profile.start;
    data.profileEnd = profile.end;
    data.profileStep = profile.step;
    const App::IntervalRange& level = supportedUserCalibSettings.level;
    bool outOfRange = false;
    const auto number = [](double value) { return QString::number(value, 'g', 6); };
    for (std::size_t i = 0; i < data.rows.size(); ++i) {
        App::UserCalRow& row = data.rows[i];
        const double measured = spectrum[i];
        const double target = row.targetSpectrum;
        // A negative target or a measured value of zero or less gives 1.0, which leaves the row
        // uncorrected and avoids dividing by zero. A target of 0.6 against a measured 0.5 gives
        // 1.2. A target of exactly 0 gives 0 and is then raised to the minimum.
        const double ratio = target < 0 || measured <= 0 ? 1.0 : target / measured;
        row.measuredSpectrum = measured;
        // The ratio is limited at the lower end alone. If the range were 0.5 to 2, a ratio of 0.2
        // would become 0.5, while 3 would stay 3 so that the following check can refuse it.
        row.level = std::max(ratio, level.min);
        if (row.level > level.max && !outOfRange) {
            // The first row at fault, for the box's details: its target asks too much of the light.
            userCalibRefusal = QString(MESSAGE_MSG_ERR_USER_CALIB_OUT_OF_RANGE_DETAIL)
                                   .arg(userCalibTargetSource, number(row.waveLength), number(target),
                                        number(row.level), number(measured), number(level.max));
        }
        // Set after the text was made, so later rows cannot replace it. The loop still runs to the
        // end, and every row receives its measured value and coefficient.
        if (row.level > level.max)
            outOfRange = true;
        // Rows without a wavelength value are numbered on from the profile's start in steps of 1:
        // with a start of 380, the row at index 5 gets 385. Values already present are kept.
        if (row.wave == App::NoDataValue)
            row.wave = data.profileStart + static_cast<double>(i);
    }
    // One row out of range withdraws the coefficients of the whole set, even though the rows keep
    // their numbers.
    data.hasCoefficients = !outOfRange;
    const auto& device = appData->connectedDevice;
    data.availableTo = {device ? QString::fromStdString(device->description.productName) : QString()};
    data.associatedInstSerialNo = {device ? QString::fromStdString(device->description.serialNumber) : QString()};
    data.calibratedDate = QDate::currentDate().toString(DataFileUtil::CalibratedDateFormat);
    return outOfRange;
}

bool OP_InstrumentUtility::do_SubState_37_01_WaitingForUserCalibMeasurementResult(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        emit broadcast_ColorWindowUpdateCloseButtonEnabled(true);
        // Runs before the outcome is looked at, so the former channel is also put back after a
        // measurement that was cancelled or did not finish.
        if (!SetUserCalibChannelForMeasurement(true, S37_01_WaitingForUserCalibMeasurementResult))
            return ToCommunicationError(action);
        emit broadcast_EnableInstrumentUtilitySettingUi(true);
        substate = S08_IdleState;
        // Without a finished measurement the target and any earlier coefficients stay as they are.
        if (!appData->userCalMeasFinished || appData->userCalMeasCancelled)
            return false;
        const bool outOfRange = EvaluateUserCalibMeasurement();
        // Sent whether or not the evaluation succeeded; the receiver can tell from
        // hasCoefficients.
        emit broadcast_UserCalibMeasureResults(userCalibInfo.userCalData);
        if (!outOfRange)
            return false;
        return SubstateRunner::ContinueAt(substate, S37_02_ShowingMessageUserCalibOutOfRange, action);
    }
    // ESC on the instrument closes the whole utility, not just the measurement, and the action is
    // handed on as the use case is popped.
    case ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON:
        emit broadcast_CloseInstrumentUtility();
        PopUseCase(flux_qt::Action::Create(ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON));
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(S37_01_WaitingForUserCalibMeasurementResult), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_37_02_ShowingMessageUserCalibOutOfRange(ActionPtr& action)
{
    // The previous substate has just enabled the controls, so they are disabled before this box is
    // opened.
    return NoticeThenIdle(S37_02_ShowingMessageUserCalibOutOfRange, action, MESSAGE_MSG_ERR_USER_CALIB_OUT_OF_RANGE,
                          MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error, true, userCalibRefusal);
}

// Gives the expected duration for the progress display. If writing took 5 seconds and deleting 2,
// a channel that holds data would be estimated at 7 and a free one at 5. Volatile instruments are
// given 0.
double OP_InstrumentUtility::EstimateUserCalibRegisterSec() const
{
    if (IsVolatileInstrument())
        return 0.0;
    const bool holdsData = userCalibInfo.channelIds.count(userCalibInfo.selectedChannel) > 0;
    return estimateUserCalibDataSec + (holdsData ? estimateUserCalibDeleteSec : 0.0);
}

bool OP_InstrumentUtility::do_SubState_38_RegisteringUserCalibToInstrument(ActionPtr& action)
{
    if (!OnlyContinue(S38_RegisteringUserCalibToInstrument, action))
        return false;
    emit broadcast_EnableInstrumentUtilitySettingUi(false);
    // The write gets a copy, so that adjusting the ID does not alter the data set on show. Its ID
    // is updated later from what the instrument reports.
    App::UserCalData copy = userCalibInfo.userCalData;
    // Replaces a null string with an empty one that is not null; an ID already given stays
    // unchanged.
    if (copy.id.isNull())
        copy.id = QStringLiteral("");
    StartWriteProgress(EstimateUserCalibRegisterSec());
    const int channel = userCalibInfo.selectedChannel;
    const bool written = SetUserCalibDataToDevice(channel, copy);
    // The progress display is ended before the result is examined, so neither an error message nor
    // the next dialog competes with it.
    if (IsProgressTaskRunning()) {
        emit broadcast_CloseProgressDialog();
        StopProgressTask();
    }
    if (!written) {
        emit broadcast_UnsetCursor();
        return ToCommunicationError(action);
    }
    // Reads the channel list again after the write. The ID taken over below comes from that list,
    // so this step cannot be moved behind it.
    if (!UpdateUserCalibChannelInfo()) {
        DebugLogger::Log(Text("%1: Failed to update user calibration channel info!")
                             .arg(Text(LogName(S38_RegisteringUserCalibToInstrument))),
                         LogCategory::ErrorLog);
        emit broadcast_UnsetCursor();
        return ToCommunicationError(action);
    }
    userCalibInfo.userCalData.id = userCalibInfo.channelIds[channel];
    emit broadcast_UpdatedSelectedChannelID(userCalibInfo.userCalData.id);
    // Cleared before the file dialog opens, because the data is now on the instrument. Cancelling
    // the file does not make it unregistered again.
    hasUnregisteredUserCalibData = false;
    emit broadcast_UnsetCursor();
    substate = S38_01_SavingUserCalibFile;
    return true;
}

bool OP_InstrumentUtility::do_SubState_38_01_SavingUserCalibFile(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowSaveUserCalibFileDialog(userCalibInfo.userCalData.id);
        return false;
    case ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON: {
        const auto file = qvariant_cast<App::FileSelectOutputPayLoad>(action->payload);
        // An answer meant for another request is logged and ends the step without writing a file.
        if (file.requestCode != App::FileSelectRequestCode::SaveUserCalibFile) {
            LogUnhandledFileRequestCode(S38_01_SavingUserCalibFile, file.requestCode);
            return BackToIdleEnabled();
        }
        appData->appSetupInfo.lastFileSelectPath = file.folderPath;
        App::UserCalData& data = userCalibInfo.userCalData;
        // On failure the error box is open and its OK arrives in this same substate, which is why
        // the substate is not changed here.
        if (!SaveUserCalibFileOrReport(data, file.filePath))
            return false;
        // The second file is written if decimal registration is on and the chosen file is not
        // itself a .ucfd file. Saving Data.ucfh then also writes Data.ucfd to the same folder. If
        // that second write fails, the first file remains.
        const QString decimalCopy = userCalibInfo.registerAsDecimal ? DecimalCopyPath(file.filePath) : QString();
        if (!decimalCopy.isEmpty() && !SaveUserCalibFileOrReport(data, decimalCopy))
            return false;
        return BackToIdleEnabled();
    }
    // Leaving the dialog without a file is a normal end: the registration is already complete.
    case ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON:
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK: // after a file that could not be written
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S38_01_SavingUserCalibFile), action);
        return false;
    }
}
