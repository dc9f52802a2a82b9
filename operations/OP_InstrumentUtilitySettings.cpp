// The instrument's own measurement settings and set-up: reading them, the Setup tab's options,
// the remote-mode switch, change checks, the check before writing and the writers.

#include "operations/OP_InstrumentUtility.h"
#include "operations/OperationCommon.h"

#include "app/records/DialogModels.h"
#include "common/UiTexts.h"
#include "config/SettingsUtil.h"
#include "device/ColorCalcUtil.h"
#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

using Operations::Text;

// Two invalid items are equal whatever their values, and an invalid one always differs from a
// valid one. So {false, 5} equals {false, 7}, but not {true, 5}. The change checks and the writers
// both rely on this.
template <typename T>
bool Same(const App::ValidPair<T>& a, const App::ValidPair<T>& b)
{
    if (!a.valid || !b.valid)
        return a.valid == b.valid;
    return a.value == b.value; // a NaN frequency never equals
}

// For each id the profile lists, the option of that index in `byId` (id 0 the first, ...); other
// ids are skipped. Labels are read when the model is built.
template <typename Key>
void AddListed(const App::ProfileOptionList& list, std::map<Key, QString>& options,
               std::initializer_list<std::pair<Key, const QString*>> byId)
{
    if (!list.supported)
        return;
    for (const App::ProfileOption& option : list.options) {
        // The id is used as an index into `byId`, so the order of the entries at each call is part
        // of the meaning: with two entries, ids 0 and 1 are taken and 2 is passed over.
        if (option.id >= 0 && option.id < static_cast<int>(byId.size())) {
            const auto& entry = *(byId.begin() + option.id);
            options[entry.first] = *entry.second;
        }
    }
}

// The outcome of one write: done, not offered (nothing changed) or failed.
enum class Write { Done, Skipped, Failed };

} // namespace

// Turns a device result into go on (true) or stop (false). A routine the instrument does not offer
// counts as go on, so the callers can chain items that some models lack. A caller that must tell
// "not offered" from "done" has to ask IsNotOffered itself.
bool OP_InstrumentUtility::Accept(const VQX::RetCode& result, const char* routine, const char* failure)
{
    if (DeviceCommUtil::IsNotOffered(result))
        return true;
    // Stored for success as well as failure, but not for a result that was not offered, so such an
    // item leaves the previous code in place.
    lastRetCode = result;
    if (!DeviceCommUtil::IsFailed(result))
        return true;
    DebugLogger::Log(Text(failure).arg(QStringLiteral("OP_InstrumentUtility::") + Text(routine)),
                     LogCategory::ErrorLog);
    return false;
}

// Fills `target` and returns false at the first failed read, in which case `target` may already be
// partly filled.
bool OP_InstrumentUtility::GetInstrumentMeasSettingInfoFromDevice(App::MeasConditions& target)
{
    static const char* routine = "GetInstrumentMeasSettingInfoFromDevice";
    const auto& device = appData->connectedDevice;
    if (!Accept(DeviceCommUtil::GetMeasConditionsFromDevice(target, {0, 1, 3, 4, 5, 7, 8}, device), routine,
                "%1: Failed to get instrument measurement conditions from device!"))
        return false;
    // The angle gets a second read when the first one marked it valid and the profile allows angle
    // control. That read replaces just the value.
    if (target.angle.valid && Profile()->supportedFeatures.measurementAngleControlling) {
        int angle = -1;
        const VQX::RetCode result = DeviceCommUtil::GetMeasAngleSettings(angle, device);
        if (!Accept(result, routine, "%1: Failed to get measurement angle settings!"))
            return false;
        // Accept also returns true for a routine that is not offered, and `angle` is then still
        // -1. Without this check that -1 would overwrite the angle from the first read.
        if (!DeviceCommUtil::IsNotOffered(result))
            target.angle.value = angle;
    }
    return true;
}

// Reads the items one by one into deviceSetupInfo and copies them to the edited setupInfo at the
// end. A failed read returns early, so setupInfo keeps its earlier contents while deviceSetupInfo
// may hold a mix of new and old items.
bool OP_InstrumentUtility::GetInstrumentSetupInfoFromDevice()
{
    static const char* routine = "GetInstrumentSetupInfoFromDevice";
    const auto& device = appData->connectedDevice;
    App::InstrumentUtilitySetup& d = deviceSetupInfo;
    // One read: clears the item, leaves it invalid when not offered, else sets it and stores the
    // value unless the read failed.
    const auto read = [&](auto& pair, const VQX::RetCode& result, const auto& value, const char* failure) {
        // `valid` was set to false by the caller before the read, so returning here leaves the
        // item invalid. A new item needs the same clearing, or it would keep the validity of the
        // last read.
        if (DeviceCommUtil::IsNotOffered(result))
            return true;
        // Set before the result is judged: an item whose read failed is offered all the same, but
        // keeps its old value.
        pair.valid = true;
        if (!Accept(result, routine, failure))
            return false;
        pair.value = value;
        return true;
    };
    // An item read by a getter of one int.
    const auto readInt = [&](App::ValidPair<int>& pair, VQX::RetCode (*getter)(int&, DeviceCommUtil::Device),
                             const char* failure) {
        int value = -1;
        pair.valid = false;
        // `read` takes `value` by reference, so it sees what the getter stored whatever order the
        // arguments are evaluated in. Taking it by value could pass on the initial -1.
        return read(pair, getter(value, device), value, failure);
    };
    if (!readInt(d.rs232BaudRate, &DeviceCommUtil::GetRs232BaudRate, "%1: Failed to get RS-232 baud rate!"))
        return false;
    double volts = -1.0;
    d.externalVoltage.valid = false;
    if (!read(d.externalVoltage, DeviceCommUtil::GetExternalVoltage(volts, device), volts,
              "%1: Failed to get ext input voltage!"))
        return false;
    // One call delivers two items. `read` handles the first and reports a failure; the second is
    // marked valid before it and gets its value after it, so a failed call leaves that value
    // alone.
    int mode = -1;
    int atMeas = -1;
    d.backlight.valid = false;
    d.backlightAtMeas.valid = false;
    const VQX::RetCode backlight = DeviceCommUtil::GetBacklightMode(mode, atMeas, device);
    if (!DeviceCommUtil::IsNotOffered(backlight))
        d.backlightAtMeas.valid = true;
    if (!read(d.backlight, backlight, mode, "%1: Failed to get backlight mode!"))
        return false;
    if (!DeviceCommUtil::IsNotOffered(backlight))
        d.backlightAtMeas.value = atMeas;
    if (!readInt(d.backlightBrightness, &DeviceCommUtil::GetBacklightBrightnessMode,
                 "%1: Failed to get backlight brightness mode!"))
        return false;
    // The instrument keeps on/off and brightness apart, while the edited setting joins them in one
    // value. Mode 1 with brightness 0 becomes Low, mode 1 with any other brightness becomes High,
    // and mode 0 stays 0. Both reads must be done before this step.
    if (d.backlightBrightness.valid && d.backlight.valid && d.backlight.value != 0)
        d.backlight.value = d.backlightBrightness.value == 0 ? static_cast<int>(App::Backlight::Low)
                                                             : static_cast<int>(App::Backlight::High);
    if (!readInt(d.displayFormat, &DeviceCommUtil::GetDisplayFormat, "%1: Failed to get display format!")
        || !readInt(d.rsPowerSupply, &DeviceCommUtil::GetRsPowerSupply, "%1: Failed to get RS power supply!")
        || !readInt(d.calReminder, &DeviceCommUtil::GetCalReminder, "%1: Failed to get cal reminder!")
        || !readInt(d.colorSpaceMode, &DeviceCommUtil::GetColorSpaceMode, "%1: Failed to get color space mode!"))
        return false;
    int format = -1;
    d.dateFormat.valid = false;
    // deviceDateTime is passed along here and again in SetInstrumentSetupInfoToDevice when the
    // format is written.
    if (!read(d.dateFormat, DeviceCommUtil::GetDateFormat(format, deviceDateTime, device), format,
              "%1: Failed to get date format!"))
        return false;
    // The edited copy starts out equal to the instrument's, so IsSetupChanged has nothing to
    // report until the user edits an item.
    setupInfo = deviceSetupInfo;
    return true;
}

// Builds the choices of the Setup tab from the profile alone, without asking the instrument. A
// feature the profile does not support adds no entries.
App::InstUtilitySupportedSetupSettings OP_InstrumentUtility::SupportedSetupSettings(const App::DataProfile& profile)
{
    App::InstUtilitySupportedSetupSettings settings;
    if (profile.rs232cBaudrate.supported) {
        for (int rate : profile.rs232cBaudrate.values) {
            // A rate must be in the application's own list as well as in the profile, because the
            // number itself is cast to the enum key. A profile rate outside that list is dropped.
            if (std::find(App::SupportedRs232BaudRates.begin(), App::SupportedRs232BaudRates.end(), rate)
                != App::SupportedRs232BaudRates.end())
                settings.rs232BaudRates[static_cast<App::Rs232BaudRate>(rate)] =
                    QString::number(rate) + INSTRUMENT_UTILITY_SETUP_CMB_RSB_UNIT;
        }
    }
    const App::IntervalRange& volts = profile.externalVoltage.range;
    // A pitch of 0 would divide by zero below. For a range of 0.0 to 0.3 with pitch 0.1 the
    // quotient comes out just under 3; with the allowance it floors to 3 and gives four voltages,
    // without it the 0.3 would be lost.
    if (profile.externalVoltage.supported && volts.pitch > 0.0) {
        // The small allowance keeps the last step that rounding of the quotient would lose.
        const double n = std::floor((volts.max - volts.min) / volts.pitch + 1e-9);
        // A damaged profile must not list billions of voltages.
        const int last = static_cast<int>(std::min(n, static_cast<double>(App::MaxRangeOptions - 1)));
        double v = volts.min;
        // `last` is included, so at most MaxRangeOptions entries are made. A range whose maximum
        // lies below its minimum gives a negative `n` and no entries.
        for (int i = 0; n >= 0.0 && i <= last; ++i) {
            // The text is both key and label. With one decimal place, two steps that round to the
            // same text share one entry.
            const QString text = QLocale().toString(v, 'f', 1) + INSTRUMENT_UTILITY_SETUP_CMB_EV_UNIT;
            settings.externalVoltages[text] = text;
            v += volts.pitch;
        }
    }
    AddListed(profile.displayBacklight, settings.backlights,
              {{App::Backlight::Off, &INSTRUMENT_UTILITY_SETUP_RADIO_BL_OFF},
               {App::Backlight::High, &INSTRUMENT_UTILITY_SETUP_RADIO_BL_HIGH}});
    AddListed(profile.displayBrightnessMode, settings.backlightBrightnesses,
              {{0, &INSTRUMENT_UTILITY_SETUP_RADIO_BL_LOW}, {1, &INSTRUMENT_UTILITY_SETUP_RADIO_BL_HIGH}});
    // Adds to the map that displayBacklight began to fill. Off can come from that list alone and
    // Low from this one alone; High may come from both and is then written twice with the same
    // label.
    AddListed(profile.displayBrightnessMode, settings.backlights,
              {{App::Backlight::Low, &INSTRUMENT_UTILITY_SETUP_RADIO_BL_LOW},
               {App::Backlight::High, &INSTRUMENT_UTILITY_SETUP_RADIO_BL_HIGH}});
    AddListed(profile.displayBacklightAtMeas, settings.backlightsAtMeas,
              {{App::BacklightAtMeas::Off, &INSTRUMENT_UTILITY_SETUP_RADIO_BL_OFF},
               {App::BacklightAtMeas::High, &INSTRUMENT_UTILITY_SETUP_RADIO_BL_HIGH}});
    AddListed(profile.displayNumberFormat, settings.displayFormats,
              {{App::DisplayNumberFormat::FixedPoint, &INSTRUMENT_UTILITY_SETUP_RADIO_F},
               {App::DisplayNumberFormat::Exponent, &INSTRUMENT_UTILITY_SETUP_RADIO_E}});
    AddListed(profile.rsPowerSupply, settings.rsPowerSupplies,
              {{App::RsPowerSupply::Off, &INSTRUMENT_UTILITY_SETUP_RADIO_PS_OFF},
               {App::RsPowerSupply::On, &INSTRUMENT_UTILITY_SETUP_RADIO_PS_ON}});
    AddListed(profile.calibrationReminding, settings.calReminders,
              {{App::PeriodicCalibSetting::Off, &INSTRUMENT_UTILITY_SETUP_RADIO_CR_OFF},
               {App::PeriodicCalibSetting::On, &INSTRUMENT_UTILITY_SETUP_RADIO_CR_ON}});
    if (profile.colorSpaceMode.supported) {
        // The combo box lists them by order: X,Y,Z first.
        const std::pair<int, const QString*> entries[] = {
            {1, &INSTRUMENT_UTILITY_SETUP_CMB_COLOR_LVXY},   {2, &INSTRUMENT_UTILITY_SETUP_CMB_COLOR_UV},
            {3, &INSTRUMENT_UTILITY_SETUP_CMB_COLOR_TCPDUV}, {0, &INSTRUMENT_UTILITY_SETUP_CMB_COLOR_XYZ},
            {4, &INSTRUMENT_UTILITY_SETUP_CMB_COLOR_LDPE},   {5, &INSTRUMENT_UTILITY_SETUP_CMB_COLOR_SPECTRUM},
        };
        // The option's id picks the entry and is also the key, while the number in the entry is
        // the place in the combo box. Id 3 has place 0 and so comes first, and id 0 has place 1.
        for (const App::ProfileOption& option : profile.colorSpaceMode.options) {
            // The limit is the number of entries above and has to grow with them.
            if (option.id >= 0 && option.id < 6)
                settings.colorSpaceModes[static_cast<App::ColorSpaceMode>(option.id)] = {entries[option.id].first,
                                                                                        *entries[option.id].second};
        }
    }
    // The instrument numbers its date formats as App::DateFormat does.
    AddListed(profile.dateFormat, settings.dateFormats,
              {{static_cast<int>(App::DateFormat::YearMonthDay), &INSTRUMENT_UTILITY_SETUP_RADIO_YMD},
               {static_cast<int>(App::DateFormat::MonthDayYear), &INSTRUMENT_UTILITY_SETUP_RADIO_MDY},
               {static_cast<int>(App::DateFormat::DayMonthYear), &INSTRUMENT_UTILITY_SETUP_RADIO_DMY}});
    return settings;
}

// Returns true as well when the instrument does not offer a remote mode switch.
bool OP_InstrumentUtility::SetRemoteMode(int mode)
{
    return Accept(DeviceCommUtil::SetRemoteModeSettings(mode, appData->connectedDevice), "SetRemoteMode",
                  "%1: Failed to set remote mode settings!");
}

// Sends the edited settings that differ from deviceMeasConditions and stops at the first failure.
// deviceMeasConditions is brought up to date once, at the end, so after a failure the items
// already sent still count as different and are sent again on the next try. `skipSyncSpeedUserCal`
// leaves out the sync, speed and user calibration commands.
bool OP_InstrumentUtility::SetInstrumentMeasSettingInfoToDevice(bool skipSyncSpeedUserCal)
{
    static const char* routine = "SetInstrumentMeasSettingInfoToDevice";
    const auto& device = appData->connectedDevice;
    const App::MeasConditions& e = measSettingInfo;
    App::MeasConditions& c = appData->deviceMeasConditions;
    // The order of the two conditions matters: the command is sent while evaluating the second
    // one, so an equal item never reaches the instrument. The writes below follow the same
    // pattern.
    if (!Same(e.angle, c.angle)
        && !Accept(DeviceCommUtil::SetMeasAngleSettings(e.angle, device), routine,
                   "%1: Failed to set measurement angle settings!"))
        return false;
    // Mode and frequency travel in one command, so a change to either sends both.
    if (!skipSyncSpeedUserCal && (!Same(e.syncMode, c.syncMode) || !Same(e.frequency, c.frequency))
        && !Accept(DeviceCommUtil::SetSyncSettings(e.syncMode, e.frequency.value, device), routine,
                   "%1: Failed to set sync settings!"))
        return false;
    // Speed mode, integration time and ND filter share one command too; changing just the filter
    // sends the other two again with their current values.
    if (!skipSyncSpeedUserCal
        && (!Same(e.speedMode, c.speedMode) || !Same(e.integrationTimeUsec, c.integrationTimeUsec)
            || !Same(e.inNdFilter, c.inNdFilter))
        && !Accept(DeviceCommUtil::SetMeasSpeedSettings(e.speedMode, e.integrationTimeUsec.value,
                                                        e.inNdFilter.value, device),
                   routine, "%1: Failed to set measurement speed settings!"))
        return false;
    if (!skipSyncSpeedUserCal && !Same(e.userCalCh, c.userCalCh)
        && !Accept(DeviceCommUtil::SetUserCalibChannelSettings(e.userCalCh, device), routine,
                   "%1: Failed to set user calibration channel settings!"))
        return false;
    if (!Same(e.intgMode, c.intgMode)
        && !Accept(DeviceCommUtil::SetFrameModeSettings(e.intgMode, device), routine,
                   "%1: Failed to set frame mode settings!"))
        return false;
    if (!Same(e.luminanceUnit, c.luminanceUnit)
        && !Accept(DeviceCommUtil::SetBrightnessUnitSettings(e.luminanceUnit, device), routine,
                   "%1: Failed to set brightness unit settings!"))
        return false;
    if (!Same(e.negativeValue, c.negativeValue)
        && !Accept(DeviceCommUtil::SetNegativeValueModeSettings(e.negativeValue, device), routine,
                   "%1: Failed to set negative value mode settings!"))
        return false;
    // The User CMF is left out of the write even when it differs.
    if (!Same(e.cmf, c.cmf) && e.cmf.value != static_cast<int>(App::CmfStandard::User)
        && !Accept(DeviceCommUtil::SetCmfSettings(e.cmf, device), routine, "%1: Failed to set CMF settings!"))
        return false;
    // Reached when no write has failed.
    c = e;
    // The two validity flags are worked out again from the modes: a frequency counts in mode 1
    // alone, and an integration time just for the speed modes that let it be edited.
    c.frequency.valid = SettingsUtil::IsMode1(c.syncMode.value);
    c.integrationTimeUsec.valid = SettingsUtil::IsIntegrationTimeEditable(c.speedMode.value);
    return true;
}

// Writes the setup items that differ and stops at the first failure. Unlike the measurement
// settings, each item is copied into deviceSetupInfo as soon as it is written, so after a failure
// the earlier items are known to be done and are not sent again.
bool OP_InstrumentUtility::SetInstrumentSetupInfoToDevice()
{
    static const char* routine = "SetInstrumentSetupInfoToDevice";
    const auto& device = appData->connectedDevice;
    const App::InstrumentUtilitySetup& e = setupInfo;
    App::InstrumentUtilitySetup& d = deviceSetupInfo;
    const auto write = [&](const VQX::RetCode& result, const char* failure) {
        // Must be asked before Accept, which returns true for "not offered" as well. An item
        // skipped this way is not copied, so deviceSetupInfo keeps the old value.
        if (DeviceCommUtil::IsNotOffered(result))
            return Write::Skipped;
        return Accept(result, routine, failure) ? Write::Done : Write::Failed;
    };
    // Writes a differing item; copies it into d once written.
    const auto item = [&](auto App::InstrumentUtilitySetup::*field, auto&& call, const char* failure) {
        // `field` is a member pointer, which lets one lambda compare, send and copy the same
        // member of both records.
        if (Same(e.*field, d.*field))
            return true;
        const Write outcome = write(call(e.*field), failure);
        if (outcome == Write::Done)
            (d.*field).value = (e.*field).value;
        // A skipped item counts as success, so the items after it are still written.
        return outcome != Write::Failed;
    };
    // Adapts a setter that takes an item and the device to the one-argument call that `item`
    // makes. `function` is captured by copy because the inner lambda is used after this parameter
    // is gone.
    const auto with = [&](auto function) {
        return [&, function](const auto& pair) { return function(pair, device); };
    };
    using namespace DeviceCommUtil;
    if (!item(&App::InstrumentUtilitySetup::rs232BaudRate, with(&SetRs232BaudRate),
              "%1: Failed to set RS-232 baud rate settings!"))
        return false;
    if (!item(&App::InstrumentUtilitySetup::externalVoltage, with(&SetExternalVoltage),
              "%1: Failed to set external input voltage settings!"))
        return false;
    // Both backlight items go out in one command, so `item` cannot handle them.
    if (!Same(e.backlight, d.backlight) || !Same(e.backlightAtMeas, d.backlightAtMeas)) {
        // Any value other than 0 is sent as 1, so Low and High look alike here. A change from Low
        // to High reaches the instrument through the brightness command below.
        const App::OptionalSetting mode{e.backlight.valid, e.backlight.value != 0 ? 1 : 0};
        const Write outcome = write(SetBacklightMode(mode, e.backlightAtMeas, device),
                                    "%1: Failed to set backlight mode settings!");
        if (outcome == Write::Failed)
            return false;
        if (outcome == Write::Done) {
            d.backlight.value = e.backlight.value;
            d.backlightAtMeas.value = e.backlightAtMeas.value;
        }
    }
    if (!Same(e.backlightBrightness, d.backlightBrightness)) {
        const Write outcome = write(SetBacklightBrightnessMode(e.backlightBrightness, device),
                                    "%1: Failed to set backlight brightness mode settings!");
        if (outcome == Write::Failed)
            return false;
        if (outcome == Write::Done) {
            d.backlightBrightness.value = e.backlightBrightness.value;
            // Joins the brightness into the backlight value, as the read does, so that
            // IsSetupChanged compares like with like. With the backlight on, brightness 1 gives
            // High and any other Low; a value of 0 stays 0.
            if (d.backlight.value != 0)
                d.backlight.value = e.backlightBrightness.value == 1 ? static_cast<int>(App::Backlight::High)
                                                                     : static_cast<int>(App::Backlight::Low);
        }
    }
    if (!item(&App::InstrumentUtilitySetup::displayFormat, with(&SetDisplayFormat),
              "%1: Failed to set display format settings!"))
        return false;
    if (!item(&App::InstrumentUtilitySetup::rsPowerSupply, with(&SetRsPowerSupply),
              "%1: Failed to set RS power supply settings!"))
        return false;
    if (!item(&App::InstrumentUtilitySetup::calReminder, with(&SetCalReminder),
              "%1: Failed to set cal reminder settings!"))
        return false;
    if (!item(&App::InstrumentUtilitySetup::colorSpaceMode, with(&SetColorSpaceMode),
              "%1: Failed to set color space mode settings!"))
        return false;
    // This setter also needs deviceDateTime, which `with` does not pass, so it gets a lambda of
    // its own.
    return item(
        &App::InstrumentUtilitySetup::dateFormat,
        [&](const App::OptionalSetting& format) { return SetDateFormat(format, deviceDateTime, device); },
        "%1: Failed to set date format settings!");
}

// Sends the given conditions without comparing them first, so each command goes out even if the
// instrument already has the value. The chain stops at the first failure. deviceMeasConditions is
// not updated here, so it does not reflect what was sent.
bool OP_InstrumentUtility::ApplyMeasConditionsToDevice(const App::MeasConditions& c)
{
    static const char* routine = "ApplyMeasConditionsToDevice";
    const auto& device = appData->connectedDevice;
    return Accept(DeviceCommUtil::SetMeasAngleSettings(c.angle, device), routine,
                  "%1: Failed to set measurement angle settings!")
           && Accept(DeviceCommUtil::SetSyncSettings(c.syncMode, c.frequency.value, device), routine,
                     "%1: Failed to set sync settings!")
           && Accept(DeviceCommUtil::SetMeasSpeedSettings(c.speedMode, c.integrationTimeUsec.value,
                                                          c.inNdFilter.value, device),
                     routine, "%1: Failed to set measurement speed settings!")
           && Accept(DeviceCommUtil::SetUserCalibChannelSettings(c.userCalCh, device), routine,
                     "%1: Failed to set user calibration channel settings!")
           && Accept(DeviceCommUtil::SetFrameModeSettings(c.intgMode, device), routine,
                     "%1: Failed to set integration mode settings!")
           && Accept(DeviceCommUtil::SetDarklessModeSettings(c.darklessMode, device), routine,
                     "%1: Failed to set darkless mode settings!");
}

// Sends the CMF selected in the calculation settings. A return of true means that nothing failed,
// not that a CMF was written: several cases below leave the instrument's CMF as it is.
bool OP_InstrumentUtility::ApplyCalcSettingsToDevice(const App::CalcSettings& calc)
{
    if (!appData->appMeasConditions.showDataOnInstrument.valid || !Profile()->cmf.supported)
        return true;
    int type = -1;
    // `type` may be compared just after a successful lookup. An index without a CMF and the User
    // CMF both end here without a write.
    if (!ColorCalcUtil::GetCmfTypeAt(calc.selectedCmfIndex, calc.cmfList, type)
        || type == static_cast<int>(App::CmfStandard::User))
        return true;
    return Accept(DeviceCommUtil::SetCmfSettings({true, type}, appData->connectedDevice),
                  "ApplyCalcSettingsToDevice", "%1: Failed to set CMF settings!");
}

// An invalid setting means there is nothing to send and counts as success.
bool OP_InstrumentUtility::ApplyDisplayOnRemoteModeToDevice(const App::ValidPair<int>& setting)
{
    if (!setting.valid)
        return true;
    return Accept(DeviceCommUtil::SetDisplayOnRemoteModeSettings(setting.value, appData->connectedDevice),
                  "ApplyDisplayOnRemoteModeToDevice", "%1: Failed to set display on remote mode settings!");
}

// Compares the same items as SetInstrumentMeasSettingInfoToDevice. A new item has to be added to
// both: missing here, its change would not be noticed; missing there, it would be noticed but
// never sent.
bool OP_InstrumentUtility::IsMeasSettingChanged() const
{
    const App::MeasConditions& e = measSettingInfo;
    const App::MeasConditions& c = appData->deviceMeasConditions;
    return !Same(e.syncMode, c.syncMode) || !Same(e.frequency, c.frequency) || !Same(e.intgMode, c.intgMode)
           || !Same(e.angle, c.angle) || !Same(e.cmf, c.cmf) || !Same(e.userCalCh, c.userCalCh)
           || !Same(e.speedMode, c.speedMode) || !Same(e.integrationTimeUsec, c.integrationTimeUsec)
           || !Same(e.inNdFilter, c.inNdFilter) || !Same(e.luminanceUnit, c.luminanceUnit)
           || !Same(e.negativeValue, c.negativeValue);
}

// The counterpart for the setup items, to be kept in step with SetInstrumentSetupInfoToDevice. A
// successful write copies the value across, so the item then no longer counts as changed.
bool OP_InstrumentUtility::IsSetupChanged() const
{
    const App::InstrumentUtilitySetup& e = setupInfo;
    const App::InstrumentUtilitySetup& d = deviceSetupInfo;
    return !Same(e.rs232BaudRate, d.rs232BaudRate) || !Same(e.externalVoltage, d.externalVoltage)
           || !Same(e.backlight, d.backlight) || !Same(e.backlightBrightness, d.backlightBrightness)
           || !Same(e.backlightAtMeas, d.backlightAtMeas) || !Same(e.displayFormat, d.displayFormat)
           || !Same(e.rsPowerSupply, d.rsPowerSupply) || !Same(e.calReminder, d.calReminder)
           || !Same(e.colorSpaceMode, d.colorSpaceMode) || !Same(e.dateFormat, d.dateFormat);
}

// Returns the message to show, or nothing when the settings may be written. It reports one problem
// at a time, the frequency before the integration time. It looks at the validity flags alone, so a
// value's range must be dealt with where it is entered.
std::optional<QString> OP_InstrumentUtility::CheckMeasSettingsBeforeWrite() const
{
    const App::MeasConditions& e = measSettingInfo;
    // In other sync modes a missing frequency does not matter. The message suggests a scan just
    // where measSupportedSettings allows for one.
    if (SettingsUtil::IsMode1(e.syncMode.value) && !e.frequency.valid)
        return measSupportedSettings.isEmissionFrequencySupported ? MESSAGE_MSG_ERR_ENTER_SYNC_FREQ_OR_SCAN
                                                                  : MESSAGE_MSG_ERR_ENTER_SYNC_FREQ;
    if (SettingsUtil::IsIntegrationTimeEditable(e.speedMode.value) && !e.integrationTimeUsec.valid)
        return MESSAGE_MSG_ERR_ENTER_INTEG_TIME;
    return std::nullopt;
}
