#pragma once

// The display rules that the two measurement-setting tabs (the instrument-utility dialog's and the
// measure-setting dialog's) share: sync radios and frequency edit, channel combo, integration-time
// widgets and the IN-ND rows allowed with a speed mode. They take the widgets, so each tab passes its
// own; none of them sends an action.
#include "app/records/DeviceRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QString>

#include <map>
#include <vector>

class CustomDoubleQLineEdit;
class QComboBox;
class QLabel;
class QRadioButton;

namespace MeasSettingTabRules {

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
