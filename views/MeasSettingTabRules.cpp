/*
 * Turns measurement-setting values into the state of the widgets handed in, and back into a
 * payload for sync. The functions keep no state: what the model supports and the current mode
 * arrive as arguments on each call. ShowSupportedSyncAndFrame decides which sync and frame widgets
 * can be seen, then ShowSyncMode and ShowFrameMode check and enable among them. For the
 * integration time, the speed mode selects a range that also carries the unit factor and the
 * decimals, so limits and text come from the same source.
 */
#include "views/MeasSettingTabRules.h"

#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "common/widgets/CustomInputWidgets.h"
#include "config/SettingsUtil.h"
#include "views/TabControllerUtil.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>

#include <algorithm>
#include <cmath>

namespace MeasSettingTabRules {

App::SyncSettingsPayload SyncPayload(App::SyncMode mode, const QLineEdit* frequency)
{
    App::SyncSettingsPayload payload;
    payload.syncMode = mode;
    // The edit is read only for internal sync; the other modes leave the payload's frequency text
    // at its default.
    if (mode == App::SyncMode::InternalSync)
        payload.frequencyText = frequency->text();
    return payload;
}

void CheckSyncRadio(int syncMode, QRadioButton* noSync, QRadioButton* intSync, QRadioButton* extSync)
{
    QRadioButton* radio = nullptr;
    switch (syncMode) {
    case static_cast<int>(App::SyncMode::NoSync): radio = noSync; break;
    case static_cast<int>(App::SyncMode::InternalSync): radio = intSync; break;
    case static_cast<int>(App::SyncMode::ExternalSync): radio = extSync; break;
    default: break;
    }
    // An unknown mode leaves the pointer null, so the radios stay as they were instead of being
    // cleared.
    if (radio != nullptr)
        radio->setChecked(true);
}

namespace {

template <typename Map, typename Key>
bool Has(const Map& map, Key key)
{
    return map.find(key) != map.end();
}

} // namespace

void ShowSupportedSyncAndFrame(const SyncFrameWidgets& w, const App::MeasureSupportedSettings& s)
{
    const bool intSync = Has(s.syncModes, App::SyncMode::InternalSync);
    w.intSync->setVisible(intSync);
    w.frequency->setVisible(intSync);
    // The edit gets its range even when it was just hidden, so it is ready whenever it is shown.
    SetUpFrequencyEdit(w.frequency, s);
    w.frequencyUnit->setVisible(intSync);
    w.scan->setVisible(intSync);
    w.extSync->setVisible(Has(s.syncModes, App::SyncMode::ExternalSync));
    w.noSync->setVisible(Has(s.syncModes, App::SyncMode::NoSync));

    w.doubleFrame->setVisible(Has(s.frameModes, App::FrameMode::DoubleFrame));
    w.singleFrame->setVisible(Has(s.frameModes, App::FrameMode::SingleFrame));
    // With no frame modes both lookups above failed and hid the radios, so they have to be made
    // visible again here.
    if (s.frameModes.empty()) {
        w.syncFrame->setEnabled(false);
        w.singleFrame->setEnabled(false);
        w.doubleFrame->setEnabled(false);
        w.singleFrame->setVisible(true);
        w.doubleFrame->setVisible(true);
        w.doubleFrame->setChecked(true);
    } else {
        // Only the caption is enabled here. The two radios get their enabled state from
        // ShowSyncMode, which therefore has to follow, above all after a model without frame modes
        // had them disabled.
        w.syncFrame->setEnabled(true);
    }
}

void ShowSyncMode(const SyncFrameWidgets& w, const App::MeasureSupportedSettings& s, int syncMode)
{
    CheckSyncRadio(syncMode, w.noSync, w.intSync, w.extSync);
    const bool intSync = syncMode == static_cast<int>(App::SyncMode::InternalSync);
    w.scan->setEnabled(s.isEmissionFrequencySupported && intSync);
    w.frequency->setEnabled(intSync);
    w.frequencyUnit->setEnabled(intSync);
    // Without frame modes the widgets keep the disabled state given by ShowSupportedSyncAndFrame.
    if (!s.frameModes.empty()) {
        // This range test relies on the sync modes being consecutive numbers from NoSync to
        // ExternalSync: 0, 1 and 2 pass, -1 and 3 do not.
        const bool known =
            syncMode >= static_cast<int>(App::SyncMode::NoSync) && syncMode <= static_cast<int>(App::SyncMode::ExternalSync);
        w.syncFrame->setEnabled(known);
        w.singleFrame->setEnabled(known);
        w.doubleFrame->setEnabled(known);
    }
}

void ShowFrameMode(const SyncFrameWidgets& w, const App::MeasureSupportedSettings& s, int frameMode)
{
    // Leaving early keeps DOUBLE FRAME checked, as ShowSupportedSyncAndFrame set it.
    if (s.frameModes.empty())
        return;
    if (frameMode == static_cast<int>(App::FrameMode::DoubleFrame))
        w.doubleFrame->setChecked(true);
    else if (frameMode == static_cast<int>(App::FrameMode::SingleFrame))
        w.singleFrame->setChecked(true);
}

void SetUpFrequencyEdit(CustomDoubleQLineEdit* edit, const App::MeasureSupportedSettings& settings)
{
    const App::ValueRange range = SettingsUtil::GetFrequencyRange(settings);
    edit->SetEmptyAllowed(true);
    edit->SetRange(range.min, range.max);
    edit->SetDecimals(SettingsUtil::GetFrequencyDecimals());
}

QString FrequencyText(double frequency)
{
    // Uses the same number of decimals as SetUpFrequencyEdit gives the edit, so the text matches
    // what the edit takes.
    return LocalizationUtil::DefaultLocale().toString(frequency, 'f', SettingsUtil::GetFrequencyDecimals());
}

std::map<int, QString> ChannelTexts(const std::vector<App::UserCalChInfo>& channels)
{
    std::map<int, QString> texts;
    for (const App::UserCalChInfo& channel : channels) {
        // Channel 3 with the id "ABC" becomes "CH03 ABC". Channel 0 gets the translated text only
        // when its id is exactly "OFF"; with another id it is formatted as "CH00" like the rest.
        // The map orders the texts by channel number, whatever the order of the input.
        texts[channel.channelNo] = channel.channelNo == 0 && channel.id == QLatin1String("OFF")
                                       ? MEAS_SETTINGS_LBL_SETTING_61
                                       : QString::asprintf("CH%02d ", channel.channelNo) + channel.id;
    }
    return texts;
}

void FillChannelCombo(QComboBox* box, const std::map<int, QString>& channels, int selectedChNo)
{
    // Signals are not blocked, so slots connected to the box's index change can run while it is
    // cleared and refilled.
    box->clear();
    TabControllerUtil::PopulateComboBox(box, TabControllerUtil::SanitizeChannelIds(channels));
    // The channel is looked up by the number stored with the item, not by its position. A missing
    // channel gives -1, which leaves the box without a current item.
    box->setCurrentIndex(box->findData(QVariant(selectedChNo), Qt::UserRole));
}

QString IntegrationTimeText(const App::MeasureSupportedSettings& settings, int speedMode, int integrationTimeUsec)
{
    const SettingsUtil::IntegrationTimeRange range = SettingsUtil::GetIntegrationTimeRange(
        static_cast<App::SpeedMode>(speedMode), settings.multiIntegrationTimeRange,
        settings.manualIntegrationTimeRange);
    // The factor converts microseconds to the shown unit. With a factor of 0.000001, 2600000
    // becomes 2.6, and the rounding for seconds makes it 3.
    double shown = integrationTimeUsec * range.usecToUnit;
    if (range.inSeconds)
        shown = std::round(shown);
    return LocalizationUtil::DefaultLocale().toString(shown, 'f', range.decimals);
}

void ShowIntegrationTime(const IntegrationTimeWidgets& widgets, const App::MeasureSupportedSettings& settings,
                         int speedMode, App::ValidPair<int> integrationTimeUsec)
{
    const auto mode = static_cast<App::SpeedMode>(speedMode);
    const bool editable = SettingsUtil::IsIntegrationTimeEditable(speedMode);
    widgets.edit->setEnabled(editable);
    widgets.caption->setEnabled(editable);
    widgets.unit->setEnabled(editable);
    widgets.unit->setText(SettingsUtil::GetIntegrationTimeUnit(mode));

    const SettingsUtil::IntegrationTimeRange range = SettingsUtil::GetIntegrationTimeRange(
        mode, settings.multiIntegrationTimeRange, settings.manualIntegrationTimeRange);
    const App::ValueRange shownRange = SettingsUtil::ScaleRange(range);
    // Range and decimals are set before the text, so the new text does not meet the limits of the
    // previous speed mode.
    widgets.edit->SetRange(shownRange.min, shownRange.max);
    widgets.edit->SetDecimals(SettingsUtil::GetDecimals(range));

    if (integrationTimeUsec.valid)
        widgets.edit->setText(IntegrationTimeText(settings, speedMode, integrationTimeUsec.value));
    else
        widgets.edit->clear();
}

void SetComboRowAllowed(QComboBox* box, int row, bool allowed)
{
    // The row is hidden rather than removed, so the indexes and data of the other rows stay valid.
    // A popup that is not a list view is skipped.
    if (auto* list = qobject_cast<QListView*>(box->view()))
        list->setRowHidden(row, !allowed);
    // Hiding affects only the popup; disabling the item also keeps the keyboard and the mouse
    // wheel from selecting it.
    if (auto* items = qobject_cast<QStandardItemModel*>(box->model()); items != nullptr && items->item(row) != nullptr)
        items->item(row)->setEnabled(allowed);
}

void RestrictNdRows(QComboBox* box, const App::MeasureSupportedSettings& settings, int speedMode)
{
    const auto allowed = settings.ndModesBySpeedMode.find(static_cast<App::SpeedMode>(speedMode));
    // A speed mode that the model does not list changes nothing, so restrictions from an earlier
    // call remain in place.
    if (allowed == settings.ndModesBySpeedMode.end())
        return;
    for (int row = 0; row < box->count(); ++row) {
        const QVariant data = box->itemData(row, Qt::UserRole);
        // The item data may hold the mode as the enum or as a plain number; both are brought to
        // int for the comparison.
        const int value = data.canConvert<App::BuiltInNDMode>() ? static_cast<int>(data.value<App::BuiltInNDMode>())
                                                                 : data.toInt();
        // If the allowed modes have the values 0 and 2, a row holding 1 is hidden and disabled.
        // The current index is not moved.
        const bool isAllowed =
            std::any_of(allowed->second.begin(), allowed->second.end(),
                        [value](App::BuiltInNDMode mode) { return static_cast<int>(mode) == value; });
        SetComboRowAllowed(box, row, isAllowed);
    }
}

} // namespace MeasSettingTabRules
