// The idle state: every action of the Instrument Utility dialog arrives here. Edits change the
// models in place and refresh the Apply button; the other actions start a feature substate.

#include "operations/OP_InstrumentUtility.h"

#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "config/SettingsUtil.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <type_traits>

using SubstateRunner::Continue;

namespace {

// The payload as T; a payload held as another type is converted.
template <typename T>
T PayloadAs(const SubstateRunner::ActionPtr& action)
{
    // Tries three ways in turn: the exact type, a registered Qt conversion, and for enums an
    // integer.
    const QVariant& payload = action->payload;
    const QMetaType wanted = QMetaType::fromType<T>();
    if (payload.metaType() == wanted)
        return payload.value<T>();
    T result{};
    if (payload.isValid() && QMetaType::convert(payload.metaType(), payload.constData(), wanted, &result))
        return result;
    // The test is made at compile time because the cast from int would not compile for struct or
    // string types. The number is not checked against the enumerators.
    if constexpr (std::is_enum_v<T>) {
        bool ok = false;
        const int value = payload.toInt(&ok);
        if (ok)
            return static_cast<T>(value);
    }
    // A missing or unsuitable payload ends up here as a default value, such as 0 or an empty
    // string, and not as an error.
    return T{};
}

// Reads the payload as the enum T and returns its number, because the setting models hold their
// choices as int.
template <typename T>
int PayloadInt(const SubstateRunner::ActionPtr& action)
{
    return static_cast<int>(PayloadAs<T>(action));
}

// Shared by the frequency and integration time fields, so both are parsed with the same setting.
constexpr int ParseDecimals = 5;

} // namespace

// Asks all three models each time instead of only switching the button on. It can therefore go off
// again once none of them reports a change.
void OP_InstrumentUtility::UpdateApplyStatus()
{
    emit broadcast_UpdatedApplyStatusEnable(IsMeasSettingChanged() || IsACCSettingChanged() || IsSetupChanged());
}

// Writes into the settings passed in, not into the member, which is why it can be const. Returns
// whether the frequency applies to the given sync mode; if not, the stored value is left alone.
bool OP_InstrumentUtility::SetClampedSyncFrequency(double value, int syncMode, App::MeasConditions& settings) const
{
    settings.frequency.valid = SettingsUtil::IsMode1(syncMode);
    if (settings.frequency.valid) {
        const App::ValueRange& range = measSupportedSettings.frequencyRange;
        // With a range of 20 to 200, for example, 250 becomes 200, 5 becomes 20 and 60 stays 60.
        settings.frequency.value = value > range.max ? range.max : value < range.min ? range.min : value;
    }
    return settings.frequency.valid;
}

// Empty text makes the frequency invalid but keeps the number. Text that cannot be parsed also
// keeps the earlier number.
void OP_InstrumentUtility::SetSyncFrequencyFromText(const QString& text)
{
    measSettingInfo.frequency.valid = !text.isEmpty();
    if (!measSettingInfo.frequency.valid)
        return;
    double value = 0.0;
    // Uses the sync mode already in the model, so a caller that changes the mode must store it
    // first. The call also sets the valid flag again, according to that mode.
    if (FormatUtil::ParseLocaleDouble(text, ParseDecimals, QLocale(), value))
        SetClampedSyncFrequency(value, measSettingInfo.syncMode.value, measSettingInfo);
}

// Turns the typed time, given in the unit of the current speed mode, into whole microseconds
// within the allowed range. Every early return leaves the earlier number in place.
void OP_InstrumentUtility::SetIntegrationTimeFromText(const QString& text)
{
    App::ValidPair<int>& time = measSettingInfo.integrationTimeUsec;
    time.valid = !text.isEmpty();
    if (!time.valid)
        return;
    double typed = 0.0;
    if (!FormatUtil::ParseLocaleDouble(text, ParseDecimals, QLocale(), typed))
        return;
    const int speedMode = measSettingInfo.speedMode.value;
    // The speed mode decides whether a typed time counts. In a mode where it is not editable, the
    // time is marked invalid.
    time.valid = SettingsUtil::IsIntegrationTimeEditable(speedMode);
    if (!time.valid)
        return;
    const SettingsUtil::IntegrationTimeRange range =
        SettingsUtil::GetIntegrationTimeRange(static_cast<App::SpeedMode>(speedMode),
                                              measSupportedSettings.multiIntegrationTimeRange,
                                              measSupportedSettings.manualIntegrationTimeRange);
    // The factor is the divisor below, so a range without one cannot be used for conversion.
    if (range.usecToUnit == 0.0)
        return;
    // With a factor of 0.001, a typed 16.6667 gives 16666.7 and is rounded to 16667 microseconds.
    const long long usec = std::llround(typed / range.usecToUnit);
    // Clamping is done in long long before the cast, so a very large entry ends at the maximum
    // instead of overflowing int. The inner std::max keeps the upper bound from falling below the
    // lower one, which std::clamp does not allow.
    time.value = static_cast<int>(std::clamp<long long>(usec, range.minUsec, std::max(range.minUsec, range.maxUsec)));
}

// Keeps the built-in ND choice if the current speed mode allows it. Otherwise it changes to Auto
// where that is allowed, and to Off in the remaining cases. The speed mode must be stored before
// the call.
void OP_InstrumentUtility::AdjustBuiltInNdToSpeedMode()
{
    const auto allowed =
        measSupportedSettings.ndModesBySpeedMode.find(static_cast<App::SpeedMode>(measSettingInfo.speedMode.value));
    // A speed mode without an entry sets no limit here, so the choice stays.
    if (allowed == measSupportedSettings.ndModesBySpeedMode.end())
        return;
    const std::vector<App::BuiltInNDMode>& modes = allowed->second;
    const auto has = [&](App::BuiltInNDMode mode) { return std::find(modes.begin(), modes.end(), mode) != modes.end(); };
    if (has(static_cast<App::BuiltInNDMode>(measSettingInfo.inNdFilter.value)))
        return;
    measSettingInfo.inNdFilter.value = static_cast<int>(has(App::BuiltInNDMode::Auto) ? App::BuiltInNDMode::Auto
                                                                                      : App::BuiltInNDMode::Off);
}

// Each action either edits a model and stays idle, returning false, or moves to a feature
// substate, returning true with a Continue action for it. Unknown actions are logged and change
// nothing.
bool OP_InstrumentUtility::do_SubState_08_IdleState(ActionPtr& action)
{
    const auto go = [&](int next) {
        // Replaces the user's action, and its payload goes with it. Whatever the next substate
        // needs must be stored in a member before go() is called.
        action = Continue();
        substate = next;
        return true;
    };
    const auto settingsChanged = [&] {
        // Sends the whole measurement model back to the dialog, because one choice can alter other
        // fields. A new speed mode, for example, can change the ND filter and make the integration
        // time invalid.
        emit broadcast_UpdatedMeasSettingInfo(measSettingInfo);
        UpdateApplyStatus();
        return false;
    };
    // For setup fields that affect no other field: the value is stored and the Apply button
    // refreshed, with nothing sent back to the dialog.
    const auto setupChanged = [&](App::ValidPair<int>& field, int value) {
        field.value = value;
        UpdateApplyStatus();
        return false;
    };

    switch (action->type) {
    case ActionType::USER_DIALOG_PRESSED_CLOSE:
        return go(S10_PreparingClosingInstrumentUtility);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_MEAS_SETTING_TAB:
        return go(S21_UpdatingMeasSettingTab);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_SETTING_TAB:
        return go(S41_UpdatingACCSettingTab);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_TAB:
        return go(S31_UpdatingUserCalibTab);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SETUP_TAB:
        return go(S51_UpdatingSetupTab);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_DATA_UTILITY_TAB:
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_INFO_TAB:
        return false;
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_APPLY:
        return go(S09_00_InitializingApply);
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_SYNC_MODE: {
        const auto payload = PayloadAs<App::SyncSettingsPayload>(action);
        const int mode = static_cast<int>(payload.syncMode);
        // Choosing the current mode again must not discard the frequency, so the change is made
        // only for a different mode.
        if (mode != measSettingInfo.syncMode.value) {
            // Stored before the text is read, because SetSyncFrequencyFromText() takes the mode
            // from the model.
            measSettingInfo.syncMode.value = mode;
            // The old frequency belonged to the previous mode. It becomes valid again only if the
            // new mode uses one and the payload has text for it.
            measSettingInfo.frequency.valid = false;
            if (SettingsUtil::IsMode1(mode))
                SetSyncFrequencyFromText(payload.frequencyText);
        }
        return settingsChanged();
    }
    case ActionType::USER_INST_UTILITY_DIALOG_EDITED_SYNC_FREQUENCY:
        SetSyncFrequencyFromText(PayloadAs<QString>(action));
        return settingsChanged();
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SYNC_SCAN_BUTTON:
        return go(S22_RunningSyncScan);
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_FRAME_MODE:
        measSettingInfo.intgMode.value = PayloadInt<App::FrameMode>(action);
        return settingsChanged();
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_ANGLE:
        measSettingInfo.angle.value = PayloadInt<App::MeasAngle>(action);
        return settingsChanged();
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_CMF:
        measSettingInfo.cmf.value = PayloadInt<App::CmfStandard>(action);
        return settingsChanged();
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_MEAS_TAB_USER_CAL:
        measSettingInfo.userCalCh.value = PayloadAs<int>(action);
        return settingsChanged();
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_READ_BUTTON:
        return go(S23_00_ShowingConfirmReadApplicationSettings);
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_SPEED_MODE: {
        const int mode = PayloadInt<App::SpeedMode>(action);
        if (mode != measSettingInfo.speedMode.value) {
            measSettingInfo.speedMode.value = mode;
            // A time typed for the previous mode may be in another unit or range, so it has to be
            // entered again.
            measSettingInfo.integrationTimeUsec.valid = false;
        }
        // Runs even when the mode is unchanged, which does no harm because an allowed ND choice is
        // kept.
        AdjustBuiltInNdToSpeedMode();
        return settingsChanged();
    }
    case ActionType::USER_INST_UTILITY_DIALOG_EDITED_INTEG_TIME:
        SetIntegrationTimeFromText(PayloadAs<QString>(action));
        return settingsChanged();
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_BUILT_IN_ND_MODE:
        measSettingInfo.inNdFilter.value = PayloadInt<App::BuiltInNDMode>(action);
        UpdateApplyStatus();
        return false;
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_LUMINANCE_UNIT:
        measSettingInfo.luminanceUnit.value = PayloadInt<App::LuminanceUnit>(action);
        // The unit text depends on both the accessory and the luminance unit, so the accessory
        // case below sends it too.
        emit broadcast_UpdateDataUtilityLuminanceUnit(
            LuminanceUnitText(accSettingInfo.selectedAccessory, measSettingInfo.luminanceUnit.value));
        UpdateApplyStatus();
        return false;
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_NEGATIVE_VALUE_MODE:
        // Stored as yes or no: the enumerator with the value 1 gives true and the others give
        // false.
        measSettingInfo.negativeValue.value = PayloadInt<App::NegativeValue>(action) == 1;
        UpdateApplyStatus();
        return false;
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_ACCESSORY:
        accSettingInfo.selectedAccessory = PayloadAs<App::Accessory>(action);
        emit broadcast_UpdatedSelectedAccessory(accSettingInfo.selectedAccessory);
        emit broadcast_UpdateDataUtilityLuminanceUnit(
            LuminanceUnitText(accSettingInfo.selectedAccessory, measSettingInfo.luminanceUnit.value));
        UpdateApplyStatus();
        return false;
    case ActionType::USER_INST_UTILITY_DIALOG_EDITED_ACCESSORY_ID: {
        const auto payload = PayloadAs<App::AccessoryIDPayload>(action);
        const int kind = static_cast<int>(payload.accessory);
        // Accessories from ExternalNd10 to Illuminance use the array entry one below their enum
        // value, so value 3 edits entry 2. Reordering the enum would send IDs to the wrong
        // accessory.
        if (kind >= static_cast<int>(App::Accessory::ExternalNd10) && kind <= static_cast<int>(App::Accessory::Illuminance)) {
            accSettingInfo.accessories[static_cast<std::size_t>(kind - 1)].data.id = payload.id;
        } else if (payload.accessory == App::Accessory::PupilAperture) {
            // The ID belongs to the aperture selected at the moment. The index is clamped, so a
            // value outside the enum reaches the first or last entry and not memory beyond the
            // array.
            const int index = static_cast<int>(accSettingInfo.pupilAperture);
            accSettingInfo.pupilApertures[std::clamp(index, 0, App::PupilApertureCount - 1)].data.id = payload.id;
        } else {
            // Other accessories have no ID to edit, so the Apply button needs no refresh.
            return false;
        }
        UpdateApplyStatus();
        return false;
    }
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_LOAD: {
        // Read before the action is replaced. go() is not used in this case because its Continue
        // action has no payload, and the next substate is handed the accessory through it.
        const App::Accessory accessory = PayloadAs<App::Accessory>(action);
        action = Continue();
        action->payload = QVariant::fromValue(accessory);
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        substate = S42_GettingAccessoryCalibFile;
        return true;
    }
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_DELETE:
        // Kept in a member because the deletion is confirmed first, and the user's answer arrives
        // as a separate action.
        accessoryToDelete = PayloadAs<App::Accessory>(action);
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        return go(S45_ConfirmingDeleteAccessoryCalibData);
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_PUPIL_APERTURE:
        accSettingInfo.pupilAperture = PayloadAs<App::PupilAperture>(action);
        UpdateApplyStatus();
        return false;
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL:
        // Only noted as pending here. selectedChannel keeps its value while the next substate runs
        // its confirmation.
        pendingUserCalibChannelNo = PayloadAs<int>(action);
        if (pendingUserCalibChannelNo == userCalibInfo.selectedChannel) {
            action = Continue();
            return false;
        }
        // Loaded calibration data would be lost by changing the channel, so that case has its own
        // confirmation.
        return go(isUserCalibDataLoaded ? S32_ConfirmingUserCalibDeleteLoadedData : S32_01_ConfirmingUserCalibOverwrite);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_FILE:
        return go(S33_GettingUserCalibFromFile);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_INST:
        return go(S35_GettingUserCalibFromInst);
    case ActionType::USER_INST_UTILITY_DIALOG_EDITED_USER_CALIB_ID: {
        const auto payload = PayloadAs<App::UserCalChInfo>(action);
        // This is the ID of the calibration data in the tab, not an entry of the management
        // dialog's edited map. An unchanged ID is ignored, so that it does not mark the data as
        // unregistered.
        if (payload.id != userCalibInfo.userCalData.id) {
            hasUnregisteredUserCalibData = true;
            userCalibInfo.userCalData.id = payload.id;
            emit broadcast_UpdatedSelectedChannelID(payload.id);
        }
        return false;
    }
    case ActionType::USER_INST_UTILITY_DIALOG_INPUT_INVALID_USER_CALIB_ID:
        return go(S36_ShowingMessageInvalidUserCalibID);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_MEASURE:
        return go(S37_UserCalibMeasurement);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_COLOR_WINDOW:
        PushUseCase(UseCaseType::ColorWindow);
        return false;
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER:
        // Both register buttons lead to the same substate, and this flag tells it which one was
        // pressed. It is set each time, so a value from an earlier registration cannot remain.
        userCalibInfo.registerAsDecimal = false;
        return go(S38_RegisteringUserCalibToInstrument);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER_AS_DECIMAL:
        userCalibInfo.registerAsDecimal = true;
        return go(S38_RegisteringUserCalibToInstrument);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_OPEN_CH_DATA_MANAGEMENT:
        // Asks first only if unregistered data would be lost. Otherwise the tab is reset right
        // here, in the same way as after a Yes to that question.
        if (hasUnregisteredUserCalibData)
            return go(S32_02_ConfirmingUserCalibDeleteLoadedDataToOpenChManagementDialog);
        userCalibInfo.selectedChannel = 0;
        userCalibInfo.userCalData = App::UserCalData{};
        isUserCalibDataLoaded = false;
        emit broadcast_UpdatedUserCalibSelectedChannel(0);
        return go(S39_ShowingUserCalibManageDialog);
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_RS_BAUDRATE:
        return setupChanged(setupInfo.rs232BaudRate, PayloadInt<App::Rs232BaudRate>(action));
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_EXT_VOLTAGE: {
        const QString text = PayloadAs<QString>(action);
        // The choice arrives as display text. Everything from the unit onwards is cut off, and
        // text without the unit is used whole.
        const qsizetype unit = text.indexOf(INSTRUMENT_UTILITY_SETUP_CMB_EV_UNIT, 0, Qt::CaseSensitive);
        const QString number = unit < 0 ? text : text.left(unit);
        setupInfo.externalVoltage.value = LocalizationUtil::FromLocaleDecimal(number).toDouble();
        UpdateApplyStatus();
        return false;
    }
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_BACKLIGHT: {
        const int backlight = PayloadInt<App::Backlight>(action);
        setupInfo.backlight.value = backlight;
        // The brightness follows the choice, 1 for High and 0 for any other setting that is on.
        // Off leaves it alone, and so does an instrument model where the brightness is not valid.
        if (backlight != static_cast<int>(App::Backlight::Off) && setupInfo.backlightBrightness.valid)
            setupInfo.backlightBrightness.value = backlight == static_cast<int>(App::Backlight::High) ? 1 : 0;
        // The backlight setting for measurements can be chosen only while the backlight itself is
        // not Off.
        emit broadcast_UpdatedBacklightAtMeasEnable(backlight != static_cast<int>(App::Backlight::Off));
        UpdateApplyStatus();
        return false;
    }
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_BACKLIGHT_AT_MEAS:
        return setupChanged(setupInfo.backlightAtMeas, PayloadInt<App::BacklightAtMeas>(action));
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_DATA_FORMAT:
        return setupChanged(setupInfo.displayFormat, PayloadInt<App::DisplayNumberFormat>(action));
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_RS_POWER_SUPPLY:
        return setupChanged(setupInfo.rsPowerSupply, PayloadInt<App::RsPowerSupply>(action));
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_CAL_REMINDER:
        return setupChanged(setupInfo.calReminder, PayloadInt<App::PeriodicCalibSetting>(action));
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_COLOR:
        return setupChanged(setupInfo.colorSpaceMode, PayloadInt<App::ColorSpaceMode>(action));
    case ActionType::USER_INST_UTILITY_DIALOG_SELECTED_DATE_FORMAT:
        return setupChanged(setupInfo.dateFormat, PayloadInt<App::DateFormat>(action));
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SAVE_TO_CSV:
        // The three stored data buttons share this member: 0 for saving, 1 for copying and 2 for
        // clearing. It is set before go(), since the Continue action does not say which button was
        // pressed.
        storedDataOperation = 0;
        return go(S61_CheckingForStoredDataForSave);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_COPY_TO_CLIPBOARD:
        storedDataOperation = 1;
        return go(S71_GettingInstrumentDataAsTabSeparatedFormat);
    case ActionType::USER_INST_UTILITY_DIALOG_PRESSED_CLEAR_INST_DATA:
        storedDataOperation = 2;
        return go(S81_ShowingClearInstrumentDataConfirmation);
    default:
        SubstateRunner::LogUnhandled(LogName(S08_IdleState), action);
        return false;
    }
}
