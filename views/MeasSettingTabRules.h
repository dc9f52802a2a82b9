#pragma once

// The display rules that the two measurement-setting tabs (the instrument-utility dialog's and the
// measure-setting dialog's) share: sync radios and frequency edit, channel combo, integration-time
// widgets and the IN-ND rows allowed with a speed mode. They take the widgets, so each tab passes its
// own; none of them sends an action.
#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QString>

#include <map>
#include <vector>

class CustomDoubleQLineEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace MeasSettingTabRules {

// The sync and sync-frame widgets of one tab.
struct SyncFrameWidgets {
    QRadioButton* noSync = nullptr;
    QRadioButton* intSync = nullptr;
    QRadioButton* extSync = nullptr;
    CustomDoubleQLineEdit* frequency = nullptr;
    QLabel* frequencyUnit = nullptr;
    QPushButton* scan = nullptr;
    QLabel* syncFrame = nullptr;
    QRadioButton* singleFrame = nullptr;
    QRadioButton* doubleFrame = nullptr;
};

// What a sync radio sends: the mode, and with INT SYNC the text of the frequency edit.
App::SyncSettingsPayload SyncPayload(App::SyncMode mode, const QLineEdit* frequency);
// Shows the radios of the model's sync and frame modes (the frequency edit, its unit and Scan with
// INT SYNC) and sets up the frequency edit. Without frame modes both frame radios stay visible but
// disabled, with DOUBLE FRAME checked.
void ShowSupportedSyncAndFrame(const SyncFrameWidgets& widgets, const App::MeasureSupportedSettings& settings);
// Checks the radio of syncMode; the frequency edit and its unit are enabled with INT SYNC, Scan
// also only when the model can scan; with frame modes the frame widgets are enabled for a known
// sync mode.
void ShowSyncMode(const SyncFrameWidgets& widgets, const App::MeasureSupportedSettings& settings, int syncMode);
// With frame modes, checks the radio of the frame mode (0 DOUBLE, 1 SINGLE).
void ShowFrameMode(const SyncFrameWidgets& widgets, const App::MeasureSupportedSettings& settings, int frameMode);

// Checks the radio of syncMode (0 NO SYNC, 1 INT SYNC, 2 EXT SYNC); any other value checks none.
void CheckSyncRadio(int syncMode, QRadioButton* noSync, QRadioButton* intSync, QRadioButton* extSync);

// The frequency edit takes an empty text, the model's frequency range and 2 decimals.
void SetUpFrequencyEdit(CustomDoubleQLineEdit* edit, const App::MeasureSupportedSettings& settings);
// The frequency in the program locale with 2 decimals.
QString FrequencyText(double frequency);

// "CH", the number as two digits, a blank and the id; channel 0 with the id "OFF" is the
// translated OFF text. A later entry of one channel replaces an earlier one.
std::map<int, QString> ChannelTexts(const std::vector<App::UserCalChInfo>& channels);
// Fills the box from the channel texts with the forbidden characters blanked, and makes the
// channel current; without that channel the box has no current item.
void FillChannelCombo(QComboBox* box, const std::map<int, QString>& channels, int selectedChNo);

struct IntegrationTimeWidgets {
    CustomDoubleQLineEdit* edit = nullptr;
    QLabel* caption = nullptr;
    QLabel* unit = nullptr;
};

// Enables the widgets for the speed modes that take a set time, shows the unit ("s" for the multi
// modes, else "ms"), gives the edit the range and decimals of the mode, and shows the time (rounded
// to whole seconds in "s"); an invalid time empties the edit.
void ShowIntegrationTime(const IntegrationTimeWidgets& widgets, const App::MeasureSupportedSettings& settings,
                         int speedMode, App::ValidPair<int> integrationTimeUsec);
// The integration time in the unit of the speed mode, as shown.
QString IntegrationTimeText(const App::MeasureSupportedSettings& settings, int speedMode, int integrationTimeUsec);

// When the model lists the ND modes of speedMode, hides and disables every other row of the box
// and shows and enables the rest; otherwise the rows stay as they are.
void RestrictNdRows(QComboBox* box, const App::MeasureSupportedSettings& settings, int speedMode);

// Shows or hides the row in the combo's list and enables or disables its item.
void SetComboRowAllowed(QComboBox* box, int row, bool allowed);

} // namespace MeasSettingTabRules
