// Accessories: the supported accessories, reading the accessory state from the instrument,
// comparing the edited state with the instrument's and writing the differences back.

#include "operations/OP_InstrumentUtility.h"
#include "operations/OperationCommon.h"

#include "common/UiTexts.h"
#include "device/DeviceCommCalibration.h"
#include "device/DeviceCommUtil.h"

#include <functional>
#include <initializer_list>
#include <optional>

namespace {

using Device = std::shared_ptr<App::DeviceInfo>;
using Slot = App::AccessorySettingsPayload;

using Operations::Text;

QString Routine(const char* name)
{
    return QStringLiteral("OP_InstrumentUtility::") + Text(name);
}

// The kind alone decides; the data is not looked at, so a slot set to None counts as unloaded even
// if old data is still in it.
bool IsLoaded(const Slot& slot)
{
    return slot.accessory != App::Accessory::None;
}

// The fixed slots, kinds 1 (EXT-ND 10) to 4 (illuminance attachment).
Slot& Fixed(App::InstrumentUtilityACCSetting& setting, App::Accessory kind)
{
    // No range check: the caller must pass a kind from 1 to 4. Pupil apertures live in their own
    // map and must not be looked up here.
    return setting.accessories[static_cast<std::size_t>(static_cast<int>(kind) - 1)];
}

const Slot& Fixed(const App::InstrumentUtilityACCSetting& setting, App::Accessory kind)
{
    return setting.accessories[static_cast<std::size_t>(static_cast<int>(kind) - 1)];
}

// A slot loaded with an identity read from the instrument: serial number and ID only.
Slot Identity(App::Accessory kind, const QString& id, const QString& serialNo)
{
    // The rows stay empty, because the calibration rows are not read back. A file with at least
    // one row therefore counts as changed against a slot that was just read.
    Slot slot;
    slot.accessory = kind;
    slot.data.serialNo = serialNo;
    slot.data.id = id;
    return slot;
}

// Compares exactly, without tolerance. Equal sizes plus every wavelength of one map found in the
// other mean that both hold the same wavelengths.
bool SameRows(const std::map<double, App::AccessoryCalibRow>& a, const std::map<double, App::AccessoryCalibRow>& b)
{
    // The loop walks the first map only, so without this test extra rows in the second would go
    // unnoticed.
    if (a.size() != b.size())
        return false;
    for (const auto& [wavelength, row] : a) {
        const auto other = b.find(wavelength);
        if (other == b.end())
            return false;
        // One index serves both sequences, so waves must have at least as many entries as levels.
        for (std::size_t i = 0; i < row.levels.size(); ++i) {
            if (!(row.levels[i] == other->second.levels[i]) || !(row.waves[i] == other->second.waves[i]))
                return false; // a NaN never equals
        }
    }
    return true;
}

// Title, dates and profile limits count as well as the rows, unlike in CalibChanged. A field added
// to the calibration data must be added here, or edits to it will not be seen as changes.
bool SameData(const App::AccessoryCalibData& a, const App::AccessoryCalibData& b)
{
    return a.title == b.title && a.serialNo == b.serialNo && a.availableTo == b.availableTo
           && a.associatedInstSerialNo == b.associatedInstSerialNo && a.calibratedDate == b.calibratedDate
           && a.calibratedBy == b.calibratedBy && a.profileStart == b.profileStart && a.profileEnd == b.profileEnd
           && a.profileStep == b.profileStep && a.id == b.id && SameRows(a.data, b.data);
}

// Compares whether the slots are loaded, not which kind they hold; callers pair slots by position
// or key. A loaded slot with empty data still differs from an unloaded one.
bool SameSlot(const Slot& a, const Slot& b)
{
    return IsLoaded(a) == IsLoaded(b) && SameData(a.data, b.data);
}

bool SamePupilApertures(const std::map<int, Slot>& a, const std::map<int, Slot>& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& [key, slot] : a) {
        const auto other = b.find(key);
        if (other == b.end() || !SameSlot(slot, other->second))
            return false;
    }
    return true;
}

// False for an unloaded edited slot, even if the instrument still has data: deletion is a separate
// branch of the write. A slot that holds just an identity is also unchanged, since both row maps
// are empty.
bool CalibChanged(const App::InstrumentUtilityACCSetting& e, const App::InstrumentUtilityACCSetting& d,
                  App::Accessory kind)
{
    const Slot& edited = Fixed(e, kind);
    return IsLoaded(edited) && !SameRows(edited.data.data, Fixed(d, kind).data.data);
}

} // namespace

// What can be chosen comes from the profile, while the calibration ID and delete abilities come
// from the interfaces that the connected sensor object implements.
App::InstUtilitySupportedACCSettings OP_InstrumentUtility::MakeSupportedACCSettings() const
{
    App::InstUtilitySupportedACCSettings supported;
    const App::DataProfile& profile = *Profile();
    // This one flag gates all the option lists, those for the ND filters and the close-up lens
    // included.
    if (profile.optionalAccessories.supported) {
        // Returns the options by value, empty for an unsupported list, so the loops below need no
        // test of their own.
        const auto listed = [](const App::ProfileOptionList& list) {
            return list.supported ? list.options : std::vector<App::ProfileOption>{};
        };
        for (const App::ProfileOption& option : listed(profile.ndFilter)) {
            if (option.id == 1)
                supported.accessoryOptions[1] = INSTRUMENT_UTILITY_LBL_SETTING_47;
            else if (option.id == 2)
                supported.accessoryOptions[2] = INSTRUMENT_UTILITY_LBL_SETTING_48;
        }
        for (const App::ProfileOption& option : listed(profile.closeupLens)) {
            // Option IDs count within their own list, whereas the keys of accessoryOptions run
            // across the groups: close-up option 1 becomes key 3, after the two ND filters.
            if (option.id == 1)
                supported.accessoryOptions[3] = INSTRUMENT_UTILITY_LBL_SETTING_49;
        }
        // Ordered by pupil index. Pointers are kept so that the label text is read when the
        // options are built, not when the static array is initialised. A PupilApertureCount above
        // twelve would leave null pointers at the end.
        static const std::array<const QString*, App::PupilApertureCount> pupilLabels{
            &INSTRUMENT_UTILITY_LBL_SETTING_53, &INSTRUMENT_UTILITY_LBL_SETTING_54, &INSTRUMENT_UTILITY_LBL_SETTING_55,
            &INSTRUMENT_UTILITY_LBL_SETTING_56, &INSTRUMENT_UTILITY_LBL_SETTING_57, &INSTRUMENT_UTILITY_LBL_SETTING_58,
            &INSTRUMENT_UTILITY_LBL_SETTING_59, &INSTRUMENT_UTILITY_LBL_SETTING_60, &INSTRUMENT_UTILITY_LBL_SETTING_61,
            &INSTRUMENT_UTILITY_LBL_SETTING_62, &INSTRUMENT_UTILITY_LBL_SETTING_63, &INSTRUMENT_UTILITY_LBL_SETTING_64};
        for (const App::ProfileOption& option : profile.optionalAccessories.options) {
            if (option.id == 1) {
                supported.accessoryOptions[4] = INSTRUMENT_UTILITY_LBL_SETTING_50;
            } else if (const auto pupil = attachmentStateToPupilIndex.find(option.id);
                       pupil != attachmentStateToPupilIndex.end()) {
                // Each aperture found sets the same entry 5 again, so one is enough to offer the
                // group. The mapped index must be below PupilApertureCount, as it picks the label
                // unchecked.
                supported.accessoryOptions[5] = INSTRUMENT_UTILITY_LBL_SETTING_52;
                supported.pupilApertureOptions[pupil->second] = *pupilLabels[static_cast<std::size_t>(pupil->second)];
            }
        }
    }
    // Null without a connected device. A dynamic_cast of a null pointer yields null, so the four
    // flags below then come out false with no extra test.
    const VQX::ISensor* sensor = appData->connectedDevice ? appData->connectedDevice->sensor.get() : nullptr;
    supported.ndFilterCalibIdSupported = dynamic_cast<const VQX::IExternalNdFilterCalibrationId*>(sensor) != nullptr;
    supported.closeupLensCalibIdSupported = dynamic_cast<const VQX::ICloseupLensCalibrationId*>(sensor) != nullptr;
    supported.closeupLensCalibDeleteSupported =
        dynamic_cast<const VQX::IDeleteCloseupLensCalibrationData*>(sensor) != nullptr;
    supported.ndFilterCalibDeleteSupported =
        dynamic_cast<const VQX::IDeleteExternalNdFilterCalibrationData*>(sensor) != nullptr;
    return supported;
}

// Rebuilds the device record from the instrument and makes the edited record a copy of it. The
// result is true in every case; a reader's failure shows only in the log, lastRetCode and the
// missing values.
bool OP_InstrumentUtility::GetACCSettingInfoFromDevice()
{
    const Device& device = appData->connectedDevice;
    // Without the reset, values from an earlier read would survive a reader that fails this time.
    deviceAccSettingInfo = App::InstrumentUtilityACCSetting{};
    // A failed reader has logged and leaves its part at the default.
    GetSelectedAccessoryInfoFromDevice(device);
    GetExternalNdFiltersFromDevice(device);
    GetCloseupLensInfoFromDevice(device);
    // Must follow the read of the selected accessory: it proposes a pupil aperture only if that
    // read has not already found an active one.
    GetOptionalAttachmentsFromDevice(device);
    // From here both records are equal, so nothing counts as edited. The broadcasts below compare
    // the two and would report false changes if they ran earlier.
    accSettingInfo = deviceAccSettingInfo;
    illuminanceAttached = accSettingInfo.selectedAccessory == App::Accessory::Illuminance;
    for (App::Accessory kind : {App::Accessory::ExternalNd10, App::Accessory::ExternalNd100, App::Accessory::CloseUpLens})
        BroadcastUnappliedACCCalibrationData(kind);
    return true;
}

// Asks the groups in the order ND filter, close-up lens, optional attachment and stops at the
// first active one, so a later group is not even queried. After a failed read the selection keeps
// its default.
bool OP_InstrumentUtility::GetSelectedAccessoryInfoFromDevice(const Device& device)
{
    const App::DataProfile& profile = *Profile();
    App::InstrumentUtilityACCSetting& d = deviceAccSettingInfo;
    // One group's state, left empty when the group is not offered (not kept in lastRetCode);
    // false after a logged failure.
    const auto read = [&](auto getter, const char* failure, std::optional<int>& state) {
        int value = -1;
        const VQX::RetCode result = getter(value, device);
        state.reset();
        // Tested before lastRetCode is set, so an instrument that lacks the group does not count
        // as failing. The caller then simply goes on to the next group.
        if (DeviceCommUtil::IsNotOffered(result))
            return true;
        lastRetCode = result;
        if (DeviceCommUtil::IsFailed(result)) {
            DebugLogger::Log(Text(failure).arg(Routine("GetSelectedAccessoryInfoFromDevice")), LogCategory::WarningLog);
            return false;
        }
        state = value;
        return true;
    };
    std::optional<int> state;
    if (profile.ndFilter.supported) {
        if (!read(&DeviceCommUtil::GetExternalNdFilter, "%1: Failed to get external ND filter settings!", state))
            return false;
        // An empty optional equals no number, so a group that is not offered falls through like an
        // inactive one. The states 1 and 2 are also the numbers of the two ND kinds, which is what
        // permits the direct cast.
        if (state == 1 || state == 2) {
            d.selectedAccessory = static_cast<App::Accessory>(*state);
            return true;
        }
    }
    if (profile.closeupLens.supported) {
        if (!read(&DeviceCommUtil::GetCloseupLens, "%1: Failed to get close-up lens settings!", state))
            return false;
        if (state == 1) {
            d.selectedAccessory = App::Accessory::CloseUpLens;
            return true;
        }
    }
    if (profile.optionalAccessories.supported) {
        if (!read(&DeviceCommUtil::GetOptionalAttachment, "%1: Failed to get optional attachment settings!", state))
            return false;
        if (state == 1) {
            d.selectedAccessory = App::Accessory::Illuminance;
            return true;
        }
        // State 1 was handled above, so the map is searched for apertures. An empty state becomes
        // -1, which must not be a key of the map.
        if (const auto pupil = attachmentStateToPupilIndex.find(state.value_or(-1));
            pupil != attachmentStateToPupilIndex.end()) {
            d.selectedAccessory = App::Accessory::PupilAperture;
            // Marks the aperture as really active, which stops GetOptionalAttachmentsFromDevice
            // from replacing it with the first loaded one.
            d.pupilApertureValid = true;
            d.pupilAperture = static_cast<App::PupilAperture>(pupil->second);
            return true;
        }
    }
    d.selectedAccessory = App::Accessory::None;
    return true;
}

// The serial number comes first and the rest is the ID. With a width of 4, "1234AB" splits into
// serial "1234" and ID "AB". A text no longer than the width leaves the ID empty, and padding
// blanks are not trimmed.
void OP_InstrumentUtility::SplitAccessoryChannelId(const QString& text, QString& id, QString& serialNo) const
{
    serialNo = text.left(accessorySerialWidth);
    id = text.mid(accessorySerialWidth);
}

// Cuts and pads both parts to their widths, serial number first. With widths 4 and 2, serial "12"
// and ID "A" give "12", two blanks, "A" and one blank. Unpadded, the ID would start too early and
// SplitAccessoryChannelId would take part of it for the serial number. Longer input is cut without
// notice.
QString OP_InstrumentUtility::MakeAccessoryChannelId(const QString& id, const QString& serialNo) const
{
    return serialNo.left(accessorySerialWidth).leftJustified(accessorySerialWidth, QLatin1Char(' '))
           + id.left(accessoryIdWidth).leftJustified(accessoryIdWidth, QLatin1Char(' '));
}

// Judges an ID read that the caller has already made. The probe runs only when channel IDs are not
// offered, and lastRetCode ends up with the result of the last call made. On false, id and
// serialNo are left untouched.
bool OP_InstrumentUtility::ReadAccessoryIdentity(const VQX::RetCode& idRead, const QString& text,
                                                 const std::function<VQX::RetCode()>& probe, const char* routine,
                                                 const char* probeFailure, const char* idFailure, QString& id,
                                                 QString& serialNo)
{
    lastRetCode = idRead;
    if (DeviceCommUtil::IsNotOffered(idRead)) {
        // No identities: a channel whose calibration data answers is loaded with blank ones.
        lastRetCode = probe();
        if (DeviceCommUtil::IsFailed(lastRetCode)) {
            DebugLogger::Log(Text(probeFailure).arg(Routine(routine)), LogCategory::WarningLog);
            return false;
        }
        // Blanks, not empty strings: with empty ones the slot's data would equal an empty record,
        // and BroadcastUnappliedACCCalibrationData would report that no calibration is loaded.
        id = QStringLiteral(" ");
        serialNo = QStringLiteral(" ");
        return true;
    }
    if (DeviceCommUtil::IsFailed(idRead)) {
        DebugLogger::Log(Text(idFailure).arg(Routine(routine)), LogCategory::WarningLog);
        return false;
    }
    SplitAccessoryChannelId(text, id, serialNo);
    return true;
}

// The channel is the number of the ND kind, 1 or 2. The probe captures its arguments by reference,
// which holds because ReadAccessoryIdentity calls it before returning.
bool OP_InstrumentUtility::GetExternalNdFilterInfoFromDevice(QString& id, QString& serialNo, int channel,
                                                             const Device& device)
{
    QString text;
    const VQX::RetCode result = DeviceCommUtil::GetExternalNdFilterChannelID(text, channel, device);
    return ReadAccessoryIdentity(
        result, text, [&] { return DeviceCommUtil::GetExternalNdFilterCalibration(channel, device); },
        "GetExternalNdFilterInfoFromDevice", "%1: Failed to get ND filter calibration data!",
        "%1: Failed to get ND filter channel ID!", id, serialNo);
}

// The two channels are read independently, so a failure of the first leaves its slot unloaded and
// the second is still tried. The result is true either way.
bool OP_InstrumentUtility::GetExternalNdFiltersFromDevice(const Device& device)
{
    for (App::Accessory kind : {App::Accessory::ExternalNd10, App::Accessory::ExternalNd100}) {
        QString id;
        QString serialNo;
        Slot& slot = Fixed(deviceAccSettingInfo, kind);
        if (GetExternalNdFilterInfoFromDevice(id, serialNo, static_cast<int>(kind), device))
            slot = Identity(kind, id, serialNo);
        else
            slot.accessory = App::Accessory::None;
    }
    return true;
}

bool OP_InstrumentUtility::GetCloseupLensInfoFromDevice(const Device& device)
{
    Slot& slot = Fixed(deviceAccSettingInfo, App::Accessory::CloseUpLens);
    // Set before the read, so that the early return below leaves the slot unloaded.
    slot.accessory = App::Accessory::None;
    QString text;
    const VQX::RetCode result = DeviceCommUtil::GetCloseupLensChannelID(text, device);
    QString id;
    QString serialNo;
    if (!ReadAccessoryIdentity(
            result, text, [&] { return DeviceCommUtil::GetCloseupLensCalibration(device); },
            "GetCloseupLensInfoFromDevice", "%1: Failed to get close-up lens calibration data!",
            "%1: Failed to get close-up lens channel ID!", id, serialNo))
        return false;
    slot = Identity(App::Accessory::CloseUpLens, id, serialNo);
    return true;
}

// There is no calibration to probe for attachments, so an ID read that is not offered counts as a
// failure and is logged. An unsupported group returns false without a log entry and without
// touching lastRetCode.
bool OP_InstrumentUtility::GetOptionalAttachmentInfoFromDevice(QString& id, QString& serialNo, int channel,
                                                               const Device& device)
{
    if (!Profile()->optionalAccessories.supported)
        return false;
    QString text;
    const VQX::RetCode result = DeviceCommUtil::GetOptionalAttachmentChannelID(text, channel, device);
    lastRetCode = result;
    if (DeviceCommUtil::IsFailed(result) || DeviceCommUtil::IsNotOffered(result)) {
        DebugLogger::Log(Text("%1: Failed to get optional attachment channel ID!")
                             .arg(Routine("GetOptionalAttachmentInfoFromDevice")),
                         LogCategory::WarningLog);
        return false;
    }
    SplitAccessoryChannelId(text, id, serialNo);
    return true;
}

void OP_InstrumentUtility::GetOptionalAttachmentsFromDevice(const Device& device)
{
    App::InstrumentUtilityACCSetting& d = deviceAccSettingInfo;
    // Shared by all the reads below. A failed read leaves the text of an earlier channel in them,
    // so they may be used only after a read that returned true.
    QString id;
    QString serialNo;
    Slot& illuminance = Fixed(d, App::Accessory::Illuminance);
    if (GetOptionalAttachmentInfoFromDevice(id, serialNo, 1, device))
        illuminance = Identity(App::Accessory::Illuminance, id, serialNo);
    else
        illuminance.accessory = App::Accessory::None;
    // Visits only the keys already in the map and adds none, so the default-constructed record
    // must bring the apertures with it.
    for (auto& [key, slot] : d.pupilApertures) {
        const auto channel = pupilIndexToAttachmentState.find(key);
        if (channel == pupilIndexToAttachmentState.end())
            continue;
        if (!GetOptionalAttachmentInfoFromDevice(id, serialNo, channel->second, device)) {
            slot.accessory = App::Accessory::None;
            continue;
        }
        slot = Identity(App::Accessory::PupilAperture, id, serialNo);
        // With no active aperture, the loaded one with the lowest key becomes the preset, since a
        // std::map is walked in key order. The selected accessory itself is not changed by this.
        if (!d.pupilApertureValid) {
            d.pupilApertureValid = true;
            d.pupilAperture = static_cast<App::PupilAperture>(key);
        }
    }
}

// Returns a copy, and an empty record for an unloaded slot, an unknown aperture or None, so
// callers can compare without testing for these cases. The pupil key matters only for the pupil
// aperture kind.
App::AccessoryCalibData OP_InstrumentUtility::GetAccessoryCalibData(App::Accessory accessory,
                                                                    const App::InstrumentUtilityACCSetting& setting,
                                                                    int pupil)
{
    const int kind = static_cast<int>(accessory);
    if (kind >= 1 && kind <= 4) {
        const Slot& slot = Fixed(setting, accessory);
        return IsLoaded(slot) ? slot.data : App::AccessoryCalibData{};
    }
    if (accessory == App::Accessory::PupilAperture) {
        const auto slot = setting.pupilApertures.find(pupil);
        if (slot != setting.pupilApertures.end() && IsLoaded(slot->second))
            return slot->second.data;
    }
    return {};
}

void OP_InstrumentUtility::ClearAccessoryCalibData(App::AccessoryCalibData& data)
{
    data = App::AccessoryCalibData{};
}

// Compares the edited data with the instrument's and with an empty record. After a deletion the
// edited data is empty: hasChanged is true if the instrument had an identity, isCalibDataLoaded is
// false, and the ID is sent empty.
void OP_InstrumentUtility::BroadcastUnappliedACCCalibrationData(App::Accessory accessory)
{
    const App::AccessoryCalibData edited = GetAccessoryCalibData(accessory, accSettingInfo, 0);
    const App::AccessoryCalibData device = GetAccessoryCalibData(accessory, deviceAccSettingInfo, 0);
    const bool hasChanged = !SameData(edited, device);
    const bool isCalibDataLoaded = !SameData(edited, App::AccessoryCalibData{});
    // Falls back to the instrument's serial number, so a deleted calibration, or a file without a
    // serial number, can still be shown with the unit it concerns.
    const QString serialNo = edited.serialNo.isEmpty() ? device.serialNo : edited.serialNo;
    emit broadcast_UpdatedUnappliedACCCalibrationData(accessory, edited.id, serialNo, hasChanged, isCalibDataLoaded);
}

// Concerns the rows alone, as do the next two: a new ID or serial number, or a deletion, leaves
// the answer false.
bool OP_InstrumentUtility::IsNd10CalibChanged() const
{
    return CalibChanged(accSettingInfo, deviceAccSettingInfo, App::Accessory::ExternalNd10);
}

bool OP_InstrumentUtility::IsNd100CalibChanged() const
{
    return CalibChanged(accSettingInfo, deviceAccSettingInfo, App::Accessory::ExternalNd100);
}

bool OP_InstrumentUtility::IsCloseupCalibChanged() const
{
    return CalibChanged(accSettingInfo, deviceAccSettingInfo, App::Accessory::CloseUpLens);
}

// Gives 0 to 3, the number of row sets that the next write will send. Deletions are not included.
int OP_InstrumentUtility::CountChangedAccessoryCalibrations() const
{
    return int(IsNd10CalibChanged()) + int(IsNd100CalibChanged()) + int(IsCloseupCalibChanged());
}

// Wider than the calibration tests above: it also sees identities, titles, deletions and the
// selection.
bool OP_InstrumentUtility::IsACCSettingChanged() const
{
    const App::InstrumentUtilityACCSetting& e = accSettingInfo;
    const App::InstrumentUtilityACCSetting& d = deviceAccSettingInfo;
    if (e.selectedAccessory != d.selectedAccessory || e.attachmentState != d.attachmentState)
        return true;
    // Both records have the same selection at this point, so testing one is enough. For other
    // kinds the aperture is only a preset and a difference in it is no edit.
    if (d.selectedAccessory == App::Accessory::PupilAperture
        && (e.pupilApertureValid != d.pupilApertureValid || e.pupilAperture != d.pupilAperture))
        return true;
    for (std::size_t i = 0; i < e.accessories.size(); ++i) {
        if (!SameSlot(e.accessories[i], d.accessories[i]))
            return true;
    }
    return !SamePupilApertures(e.pupilApertures, d.pupilApertures);
}

// Each group has its own setter, and deselecting writes 0 to the group of the given kind. The
// pupil index is used only when a pupil aperture is being selected.
bool OP_InstrumentUtility::SetAccessorySelectedStateToDevice(App::Accessory accessory, int pupil, bool selected,
                                                             const Device& device)
{
    static const char* routine = "SetAccessorySelectedStateToDevice";
    switch (accessory) {
    case App::Accessory::ExternalNd10:
    case App::Accessory::ExternalNd100:
        // The kind number doubles as the filter state: selecting ExternalNd100 sends 2.
        return Accept(DeviceCommUtil::SetExternalNdFilter(selected ? static_cast<int>(accessory) : 0, device), routine,
                      "%1: Failed to set external ND filter selected state!");
    case App::Accessory::CloseUpLens:
        return Accept(DeviceCommUtil::SetCloseupLens(selected ? 1 : 0, device), routine,
                      "%1: Failed to set close-up lens selected state!");
    case App::Accessory::Illuminance:
    case App::Accessory::PupilAperture: {
        int state = 0;
        if (selected && accessory == App::Accessory::Illuminance) {
            state = 1;
        } else if (selected) {
            const auto found = pupilIndexToAttachmentState.find(pupil);
            // An aperture without an attachment state sends 0, the same value as deselecting.
            state = found == pupilIndexToAttachmentState.end() ? 0 : found->second;
        }
        return Accept(DeviceCommUtil::SetOptionalAttachment(state, device), routine,
                      "%1: Failed to set optional attachment selected state!");
    }
    default:
        return true; // none, or no accessory at all
    }
}

// The ID is passed before the serial number, although the text sent starts with the serial number.
// Both are QString, so swapped arguments would still compile.
bool OP_InstrumentUtility::SetExternalNdFilterIDToDevice(const QString& id, const QString& serialNo, int channel,
                                                         const Device& device)
{
    return Accept(DeviceCommUtil::SetExternalNdFilterChannelID(MakeAccessoryChannelId(id, serialNo), channel, device),
                  "SetExternalNdFilterIDToDevice", "%1: Failed to set external ND filter ID and serial number!");
}

bool OP_InstrumentUtility::SetCloseupLensIDToDevice(const QString& id, const QString& serialNo, const Device& device)
{
    return Accept(DeviceCommUtil::SetCloseupLensChannelID(MakeAccessoryChannelId(id, serialNo), device),
                  "SetCloseupLensIDToDevice", "%1: Failed to set close-up lens ID and serial number!");
}

// The channel is an attachment state: 1 for the illuminance attachment, otherwise the value mapped
// from the pupil index.
bool OP_InstrumentUtility::SetOptionalAttachmentIDToDevice(const QString& id, const QString& serialNo, int channel,
                                                           const Device& device)
{
    return Accept(DeviceCommUtil::SetOptionalAttachmentChannelID(MakeAccessoryChannelId(id, serialNo), channel, device),
                  "SetOptionalAttachmentIDToDevice", "%1: Failed to set optional attachment ID and serial number!");
}

// Hands over the complete set of rows, not just those that differ.
bool OP_InstrumentUtility::SetExternalNdFilterCalibrationToDevice(const std::map<double, App::AccessoryCalibRow>& rows,
                                                                  int channel, const Device& device)
{
    return Accept(DeviceCommUtil::SetExternalNdFilterCalibration(channel, rows, device),
                  "SetExternalNdFilterCalibrationToDevice", "%1: Failed to set external ND filter calibration!");
}

bool OP_InstrumentUtility::SetCloseupLensCalibrationToDevice(const std::map<double, App::AccessoryCalibRow>& rows,
                                                             const Device& device)
{
    return Accept(DeviceCommUtil::SetCloseupLensCalibration(rows, device), "SetCloseupLensCalibrationToDevice",
                  "%1: Failed to set close-up lens calibration!");
}

bool OP_InstrumentUtility::DeleteExternalNdFilterCalibrationToDevice(int channel, const Device& device)
{
    return Accept(DeviceCommUtil::DeleteExternalNdFilterCalibration(channel, device),
                  "DeleteExternalNdFilterCalibrationToDevice", "%1: Failed to delete external ND filter calibration!");
}

bool OP_InstrumentUtility::DeleteCloseupLensCalibrationToDevice(const Device& device)
{
    return Accept(DeviceCommUtil::DeleteCloseupLensCalibration(device), "DeleteCloseupLensCalibrationToDevice",
                  "%1: Failed to delete close-up lens calibration!");
}

// Writes the differences in steps and records each success in the device record at once. If a step
// fails, the method returns false and leaves the later ones undone; a second call finds the
// finished parts equal and goes on with the rest. The application's state is updated only after
// the last step.
bool OP_InstrumentUtility::SetInstrumentACCSettingInfoToDevice()
{
    App::InstrumentUtilityACCSetting& e = accSettingInfo;
    App::InstrumentUtilityACCSetting& d = deviceAccSettingInfo;
    const Device& device = appData->connectedDevice;
    using App::Accessory;

    // 1. Channel IDs of the fixed slots; the illuminance attachment compares its ID only.
    for (Accessory kind : {Accessory::ExternalNd10, Accessory::ExternalNd100, Accessory::CloseUpLens,
                           Accessory::Illuminance}) {
        const Slot& edited = Fixed(e, kind);
        Slot& written = Fixed(d, kind);
        const bool idChanged = edited.data.id != written.data.id;
        const bool serialChanged = kind != Accessory::Illuminance && edited.data.serialNo != written.data.serialNo;
        // An unloaded slot gets no ID written; removing its data is left to the calibration step.
        if (!IsLoaded(edited) || !(idChanged || serialChanged))
            continue;
        const QString& id = edited.data.id;
        const QString& serialNo = edited.data.serialNo;
        bool ok = false;
        if (kind == Accessory::CloseUpLens)
            ok = SetCloseupLensIDToDevice(id, serialNo, device);
        else if (kind == Accessory::Illuminance)
            ok = SetOptionalAttachmentIDToDevice(id, serialNo, 1, device);
        else
            ok = SetExternalNdFilterIDToDevice(id, serialNo, static_cast<int>(kind), device);
        if (!ok)
            return false;
        // Only the identity is taken over. Copying the whole data here would make the rows look
        // equal, and the calibration step would then not send them.
        written.data.id = id;
        written.data.serialNo = serialNo; // written with the ID: a retry does not write it again
    }

    // 2. Channel IDs of the pupil apertures.
    for (const auto& [key, edited] : e.pupilApertures) {
        const auto written = d.pupilApertures.find(key);
        // An aperture that is unloaded in the edited record is skipped, not erased on the
        // instrument.
        if (written == d.pupilApertures.end() || !IsLoaded(edited) || SameSlot(edited, written->second))
            continue;
        const auto channel = pupilIndexToAttachmentState.find(key);
        // Reading skips an aperture without a channel, but here there is an edit that cannot be
        // delivered, so the whole write ends with false.
        if (channel == pupilIndexToAttachmentState.end())
            return false;
        if (!SetOptionalAttachmentIDToDevice(edited.data.id, edited.data.serialNo, channel->second, device))
            return false;
        written->second.data.id = edited.data.id;
        written->second.data.serialNo = edited.data.serialNo;
    }

    // 3-5. Calibration data: write what changed, delete what was unloaded.
    for (Accessory kind : {Accessory::ExternalNd10, Accessory::ExternalNd100, Accessory::CloseUpLens}) {
        const Slot& edited = Fixed(e, kind);
        Slot& written = Fixed(d, kind);
        const bool closeUp = kind == Accessory::CloseUpLens;
        // Rows loaded from a file against an empty device slot are written; an unloaded slot
        // against a loaded one leads to a delete. With equal rows, or both slots unloaded, nothing
        // is sent.
        if (IsLoaded(edited) && CalibChanged(e, d, kind)) {
            const bool ok = closeUp ? SetCloseupLensCalibrationToDevice(edited.data.data, device)
                                    : SetExternalNdFilterCalibrationToDevice(edited.data.data, static_cast<int>(kind),
                                                                             device);
            if (!ok)
                return false;
            // Takes title, dates and the other fields along with the rows, so that the full
            // comparison in SameSlot also finds the slots equal afterwards.
            written.data = edited.data;
            written.accessory = kind;
        } else if (!IsLoaded(edited) && IsLoaded(written)) {
            const bool ok = closeUp ? DeleteCloseupLensCalibrationToDevice(device)
                                    : DeleteExternalNdFilterCalibrationToDevice(static_cast<int>(kind), device);
            if (!ok)
                return false;
            // Copies the edited data as well as unloading the slot, since SameSlot compares the
            // data even of unloaded slots.
            written.data = edited.data;
            written.accessory = Accessory::None;
        }
    }

    // 6. The selected accessory.
    const int pupil = static_cast<int>(e.pupilAperture);
    // With the kind unchanged, just the aperture can differ. Its state is a single value on the
    // instrument, so selecting the new one overwrites the old and no deselection is needed.
    if (e.selectedAccessory == d.selectedAccessory) {
        if (e.pupilApertureValid != d.pupilApertureValid || e.pupilAperture != d.pupilAperture) {
            if (!SetAccessorySelectedStateToDevice(e.selectedAccessory, pupil, true, device))
                return false;
            d.pupilApertureValid = e.pupilApertureValid;
            d.pupilAperture = e.pupilAperture;
        }
    } else {
        // The groups are set separately, so the old accessory would stay on beside the new one
        // unless switched off first. From ExternalNd100 to the close-up lens, the filter gets 0
        // and then the lens gets 1. If the second call fails, the record keeps the old kind and a
        // retry repeats both.
        if (!SetAccessorySelectedStateToDevice(d.selectedAccessory, pupil, false, device))
            return false;
        if (!SetAccessorySelectedStateToDevice(e.selectedAccessory, pupil, true, device))
            return false;
        d.selectedAccessory = e.selectedAccessory;
        // Set in both records for whichever kind is new, so that the flag leaves no difference
        // behind after the write.
        e.pupilApertureValid = true;
        d.pupilApertureValid = e.pupilApertureValid;
        d.pupilAperture = e.pupilAperture;
    }

    UpdateAppAccessoryState();
    return true;
}

// Translates the selected accessory of the device record into the measurement conditions of
// instrument and application. It must run after that record has been read or written, as nothing
// is asked of the instrument here.
void OP_InstrumentUtility::UpdateAppAccessoryState()
{
    App::InstrumentUtilityACCSetting& d = deviceAccSettingInfo;
    App::MeasConditions& instrument = appData->deviceMeasConditions;
    App::MeasConditions& application = appData->appMeasConditions.measSettings;
    // Both are switched off first, so an accessory that is no longer selected does not stay on and
    // at most one of the groups ends up active.
    instrument.externalNdFilter = {false, 0};
    instrument.closeUpLens = {false, 0};
    switch (d.selectedAccessory) {
    case App::Accessory::ExternalNd10:
        instrument.externalNdFilter = {true, 1};
        break;
    case App::Accessory::ExternalNd100:
        instrument.externalNdFilter = {true, 2};
        break;
    case App::Accessory::CloseUpLens:
        instrument.closeUpLens = {true, 1};
        break;
    default:
        break;
    }
    int state = 0;
    if (d.selectedAccessory == App::Accessory::Illuminance) {
        state = 1;
    } else if (d.selectedAccessory == App::Accessory::PupilAperture) {
        const auto found = pupilIndexToAttachmentState.find(static_cast<int>(d.pupilAperture));
        // An aperture without a mapped state gives 0, which the lines below turn into an
        // attachment that is off.
        state = found == pupilIndexToAttachmentState.end() ? 0 : found->second;
    }
    // The number serves as both flag and value: state 1 gives {true, 1} and state 0 gives {false,
    // 0}.
    instrument.optionalAttachment = {state != 0, state};
    application.optionalAttachment = {state != 0, state};
    application.externalNdFilter = instrument.externalNdFilter;
    application.closeUpLens = instrument.closeUpLens;
    // State 1 is the illuminance attachment; this flag decides whether state 41 asks the user to
    // set the focus.
    illuminanceAttached = state == 1;
    // Derived from the instrument's selection and stored in both records alike, so it does not by
    // itself make IsACCSettingChanged report an edit.
    d.attachmentState = state;
    accSettingInfo.attachmentState = state;
}
