/*
 * Turns clicks and edits on the accessory settings tab into action creator calls, and writes the
 * settings that come back into the widgets. One index from 0 to 5 ties together radio buttons,
 * rows, log lines and App::Accessory values. The supported settings must arrive before the
 * instrument info, because the info handler filters the aperture texts and applies the support
 * flags stored by the former. The info then becomes the applied baseline against which later edits
 * are compared to highlight serial numbers.
 */
#include "views/ACCSettingTabController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "ui_InstrumentUtilityView.h"
#include "views/InstrumentUtilityView.h"
#include "views/TabControllerUtil.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace {

// Rows 1 to 3 are ND10, ND100 and close-up. Slot arrays have no entry for NONE, so row n reads
// accessories[n - 1]; row 4, for example, reads accessories[3].
constexpr int noneRow = 0;
constexpr int illuminanceRow = 4;
constexpr int pupilApertureRow = 5;

// The instrument holds calibration data for the slot.
bool IsPresent(const App::AccessorySettingsPayload& slot)
{
    return slot.accessory != App::Accessory::None;
}

// The order must match the numeric values of App::Accessory, since the index is cast to and from
// that enum. An index outside 0 to 5 gives nullptr, which callers must check when the value comes
// from a payload.
QRadioButton* RadioOf(const Ui::InstrumentUtilityView& ui, int index)
{
    switch (index) {
    case 0: return ui.m_radioNone;
    case 1: return ui.m_radioND10;
    case 2: return ui.m_radioND100;
    case 3: return ui.m_radioCloseup;
    case 4: return ui.m_radioIlluminance;
    case 5: return ui.m_radioPupilAperture;
    default: return nullptr;
    }
}

// Indexed directly by the accessory index, so NONE needs its entry at position 0.
const char* const radioLogLines[] = {
    "InstrumentUtility user pressed ACC Setting NONE radio button",
    "InstrumentUtility user pressed ACC Setting EXT-ND 10 radio button",
    "InstrumentUtility user pressed ACC Setting EXT-ND 100 radio button",
    "InstrumentUtility user pressed ACC Setting Close-up radio button",
    "InstrumentUtility user pressed ACC Setting Illuminance radio button",
    "InstrumentUtility user pressed ACC Setting Pupil Aperture radio button",
};
// Starts at ND10, so accessory index 1 reads element 0; the delete lines below are shifted in the
// same way.
const char* const loadLogLines[] = {
    "InstrumentUtility user pressed ACC Setting EXT-ND 10 Load button",
    "InstrumentUtility user pressed ACC Setting EXT-ND 100 Load button",
    "InstrumentUtility user pressed ACC Setting Close-up Load button",
};
const char* const deleteLogLines[] = {
    "InstrumentUtility user pressed ACC Setting EXT-ND 10 Delete button",
    "InstrumentUtility user pressed ACC Setting EXT-ND 100 Delete button",
    "InstrumentUtility user pressed ACC Setting Close-up Delete button",
};

} // namespace

ACCSettingTabController::ACCSettingTabController(std::shared_ptr<InstrumentUtilityView> v,
                                                 std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), actionCreator(std::move(a))
{
}

ACCSettingTabController::~ACCSettingTabController() = default;

// Call once: connections to lambdas are not deduplicated, so a second call would make every user
// action fire twice.
void ACCSettingTabController::ConnectUi()
{
    Ui::InstrumentUtilityView& ui = *view->ui;
    // The index is captured by value because the loop variable is gone by the time the signal
    // arrives.
    for (int index = 0; index <= pupilApertureRow; ++index)
        connect(RadioOf(ui, index), &QAbstractButton::clicked, this,
                [this, index](bool checked) { OnAccessorySelected(index, checked); });
    for (int index = 1; index <= pupilApertureRow; ++index)
        connect(view->GetAccessoryIdEdit(index), &QLineEdit::editingFinished, this,
                [this, index] { OnAccessoryIdEdited(index); });
    QPushButton* const loads[] = {ui.m_btnND10LoadCalib, ui.m_btnND100LoadCalib, ui.m_btnCloseupLoadCalib};
    QPushButton* const deletes[] = {ui.m_btnND10DeleteCalib, ui.m_btnND100DeleteCalib, ui.m_btnCloseupDeleteCalib};
    for (int index = 1; index <= 3; ++index) {
        connect(loads[index - 1], &QAbstractButton::released, this, [this, index] { OnLoadPressed(index); });
        connect(deletes[index - 1], &QAbstractButton::released, this, [this, index] { OnDeletePressed(index); });
    }
    // QComboBox emits activated only for a user's choice, so refilling the list in
    // receive_UpdatedInfo does not report a selection.
    connect(ui.m_cmbPupilAperture, &QComboBox::activated, this, [this](int) { OnPupilApertureActivated(); });
}

void ACCSettingTabController::receive_UpdatedSupportedSettings(App::InstUtilitySupportedACCSettings supportedSettings)
{
    const auto supported = [&](int row) { return supportedSettings.accessoryOptions.count(row) > 0; };
    view->UpdateAccessoryRow(noneRow, true);
    // Support decides only whether rows 1 to 3 are enabled. For rows 4 and 5 it is the other way
    // round: support goes to UpdateAccessoryRow and the row is always enabled.
    for (int row = 1; row <= 3; ++row) {
        view->UpdateAccessoryRow(row, true);
        view->SetAccessoryRowEnabled(row, supported(row));
    }
    for (int row = illuminanceRow; row <= pupilApertureRow; ++row) {
        view->UpdateAccessoryRow(row, supported(row));
        view->SetAccessoryRowEnabled(row, true);
    }
    apertureTexts = supportedSettings.pupilApertureOptions;
    // These flags are only stored here; they reach the widgets when ApplySupportRules runs at the
    // end of the next info or unapplied data update.
    ndIdEditable = supportedSettings.ndFilterCalibIdSupported;
    closeupIdEditable = supportedSettings.closeupLensCalibIdSupported;
    ndDeleteAvailable = supportedSettings.ndFilterCalibDeleteSupported;
    closeupDeleteAvailable = supportedSettings.closeupLensCalibDeleteSupported;
}

void ACCSettingTabController::receive_UpdatedInfo(App::InstrumentUtilityACCSetting info)
{
    Ui::InstrumentUtilityView& ui = *view->ui;
    appliedSettings = info;
    // The edited copy starts equal to the applied data, which drops aperture ids edited earlier
    // but not applied.
    editedApertures = info.pupilApertures;
    selectedAccessory = static_cast<int>(info.selectedAccessory);

    // setChecked does not emit clicked, so showing the instrument's selection does not send it
    // back as a user action.
    if (QRadioButton* radio = RadioOf(ui, selectedAccessory))
        radio->setChecked(true);

    for (int row = 1; row <= 3; ++row)
        view->SetAccessoryRowEnabled(row, IsPresent(info.accessories[row - 1]));
    // Runs after the rows are set so that Load ends up enabled even for a slot without data, which
    // can then still be filled.
    for (QPushButton* load : {ui.m_btnND10LoadCalib, ui.m_btnND100LoadCalib, ui.m_btnCloseupLoadCalib})
        load->setEnabled(true);
    view->UpdateAccessoryRow(illuminanceRow, IsPresent(info.accessories[illuminanceRow - 1]));

    bool anyAperture = false;
    // Apertures without data are removed from the stored texts, so they stay out of the combobox
    // until the supported settings refill the map. An aperture that the info does not mention
    // keeps its text.
    for (const auto& [aperture, slot] : info.pupilApertures) {
        if (IsPresent(slot))
            anyAperture = true;
        else
            apertureTexts.erase(aperture);
    }
    ui.m_cmbPupilAperture->clear();
    for (const auto& [aperture, text] : apertureTexts)
        ui.m_cmbPupilAperture->insertItem(ui.m_cmbPupilAperture->count(), QIcon(), text, QVariant(aperture));
    view->UpdateAccessoryRow(pupilApertureRow, anyAperture);

    // Selection goes by the aperture number kept as item data, not by position, because removed
    // apertures shift the items: if only 1 and 3 remain, aperture 3 sits at position 1.
    if (!apertureTexts.empty() && info.pupilApertureValid) {
        const int aperture = static_cast<int>(info.pupilAperture);
        const App::AccessorySettingsPayload slot = GetPupilApertureEntry(aperture, info.pupilApertures);
        ui.m_lblPupilApertureSerialNo->setText(slot.data.serialNo);
        ui.m_lePupilApertureID->setText(TabControllerUtil::SanitizeId(slot.data.id));
        TabControllerUtil::SelectComboBoxItemByData(ui.m_cmbPupilAperture, QVariant(aperture));
    }

    for (const auto& [index, loaded] : loadedFlags)
        view->SetAccessoryDeleteButtonEnabled(index, loaded);

    for (int row = 1; row <= illuminanceRow; ++row) {
        const App::AccessorySettingsPayload& slot = info.accessories[row - 1];
        if (IsPresent(slot)) {
            view->GetAccessorySerialNoLabel(row)->setText(slot.data.serialNo);
            view->GetAccessoryIdEdit(row)->setText(TabControllerUtil::SanitizeId(slot.data.id));
        } else if (row != illuminanceRow) {
            view->GetAccessorySerialNoLabel(row)->setText(QString());
            view->GetAccessoryIdEdit(row)->setText(QString());
        }
    }

    for (int row = 1; row <= pupilApertureRow; ++row)
        view->SetAccessorySerialLabelHighlighted(row, false);
    // Only the values are reset. The keys must stay, since
    // receive_UpdatedUnappliedACCCalibrationData ignores accessories that have no entry.
    for (auto& entry : changedFlags)
        entry.second = false;

    // Must come last, because it takes back what the row, Load and Delete calls above have
    // enabled.
    ApplySupportRules();
}

void ACCSettingTabController::receive_UpdatedUnappliedACCCalibrationData(App::Accessory accessory, QString idStr,
                                                                         QString serialNoStr, bool hasChanged,
                                                                         bool isCalibDataLoaded)
{
    const int index = static_cast<int>(accessory);
    const auto changed = changedFlags.find(index);
    // The flag and the id text are set before the highlight, because IsAccessoryChanged reads
    // both.
    if (changed != changedFlags.end()) {
        changed->second = hasChanged;
        view->GetAccessoryIdEdit(index)->setText(TabControllerUtil::SanitizeId(idStr));
        view->GetAccessorySerialNoLabel(index)->setText(serialNoStr);
        view->SetAccessorySerialLabelHighlighted(index, IsAccessoryChanged(index));
    }
    const auto loaded = loadedFlags.find(index);
    if (loaded == loadedFlags.end())
        return;
    loaded->second = isCalibDataLoaded;
    // An accessory that loses its data cannot stay selected. With accessory 2 selected and now
    // unloaded, the selection falls back to 0; it is stored by hand because setChecked does not
    // trigger OnAccessorySelected.
    if (!isCalibDataLoaded && index == selectedAccessory) {
        view->ui->m_radioNone->setChecked(true);
        selectedAccessory = noneRow;
    }
    view->SetAccessoryRowEnabled(index, isCalibDataLoaded);
    for (QPushButton* load : {view->ui->m_btnND10LoadCalib, view->ui->m_btnND100LoadCalib, view->ui->m_btnCloseupLoadCalib})
        load->setEnabled(true);
    ApplySupportRules();
}

void ACCSettingTabController::OnAccessorySelected(int index, bool checked)
{
    if (!checked)
        return;
    Log(radioLogLines[index], LogCategory::UserActionLog);
    // Taking the focus from an id field makes it emit editingFinished, so a pending edit goes
    // through OnAccessoryIdEdited before the new selection is reported.
    ClearIdEditFocus();
    actionCreator->UserInstUtilityDialogSelectedAccessory(static_cast<App::Accessory>(index));
    selectedAccessory = index;
}

void ACCSettingTabController::OnAccessoryIdEdited(int index)
{
    QLineEdit* edit = view->GetAccessoryIdEdit(index);
    if (edit == nullptr)
        return;
    const QString text = edit->text();
    actionCreator->UserInstUtilityDialogEditedAccessoryId(App::AccessoryIDPayload{static_cast<App::Accessory>(index), text});
    // All apertures share one id field, so the text is also kept under the current aperture;
    // otherwise choosing another one and coming back would lose it.
    if (index == pupilApertureRow) {
        const auto entry = editedApertures.find(view->GetPupilApertureValue());
        if (entry != editedApertures.end())
            entry->second.data.id = text;
    }
    view->SetAccessorySerialLabelHighlighted(index, IsAccessoryChanged(index));
}

void ACCSettingTabController::OnLoadPressed(int index)
{
    Log(loadLogLines[index - 1], LogCategory::UserActionLog);
    actionCreator->UserInstUtilityDialogPressedAccLoad(static_cast<App::Accessory>(index));
}

void ACCSettingTabController::OnDeletePressed(int index)
{
    Log(deleteLogLines[index - 1], LogCategory::UserActionLog);
    actionCreator->UserInstUtilityDialogPressedAccDelete(static_cast<App::Accessory>(index));
}

void ACCSettingTabController::OnPupilApertureActivated()
{
    Log("InstrumentUtility user selected from Pupil Aperture combobox", LogCategory::UserActionLog);
    const int aperture = view->GetPupilApertureValue();
    actionCreator->UserInstUtilityDialogSelectedPupilAperture(static_cast<App::PupilAperture>(aperture));
    // This compares the stored maps, not the id field, so it is right even though the field still
    // shows the previous aperture here.
    view->SetAccessorySerialLabelHighlighted(pupilApertureRow, IsPupilApertureChanged());
    const App::AccessorySettingsPayload entry = GetPupilApertureEntry(aperture, editedApertures);
    if (IsPresent(entry)) {
        view->ui->m_lblPupilApertureSerialNo->setText(entry.data.serialNo);
        view->ui->m_lePupilApertureID->setText(entry.data.id);
    }
}

void ACCSettingTabController::ClearIdEditFocus()
{
    for (int index = 1; index <= pupilApertureRow; ++index) {
        QLineEdit* edit = view->GetAccessoryIdEdit(index);
        if (edit->hasFocus())
            edit->clearFocus();
    }
}

// The aperture matters only for row 5; rows 1 to 4 ignore it. NONE and unknown indexes give
// default data.
App::AccessoryCalibData ACCSettingTabController::GetAppliedCalibData(int index, int aperture) const
{
    if (index >= 1 && index <= illuminanceRow)
        return appliedSettings.accessories[static_cast<std::size_t>(index - 1)].data;
    if (index == pupilApertureRow)
        return GetPupilApertureEntry(aperture, appliedSettings.pupilApertures).data;
    return {};
}

// A missing aperture gives a default payload instead of failing, and the map is never extended by
// a lookup.
App::AccessorySettingsPayload ACCSettingTabController::GetPupilApertureEntry(
    int aperture, const std::map<int, App::AccessorySettingsPayload>& map)
{
    const auto entry = map.find(aperture);
    return entry == map.end() ? App::AccessorySettingsPayload{} : entry->second;
}

bool ACCSettingTabController::IsAccessoryChanged(int index) const
{
    if (index == pupilApertureRow)
        return IsPupilApertureChanged();
    // A differing id is enough to count as changed. Otherwise the flag from the last unapplied
    // data update decides, which covers changes that leave the id as it was.
    if (const QLineEdit* edit = view->GetAccessoryIdEdit(index);
        edit != nullptr && edit->text() != GetAppliedCalibData(index, 0).id)
        return true;
    const auto changed = changedFlags.find(index);
    return changed != changedFlags.end() && changed->second;
}

// Only ids are compared: applied "12" against edited "15" is a change. An aperture missing from
// both maps yields two equal defaults, so it counts as unchanged.
bool ACCSettingTabController::IsPupilApertureChanged() const
{
    const int aperture = view->GetPupilApertureValue();
    return GetAppliedCalibData(pupilApertureRow, aperture).id != GetPupilApertureEntry(aperture, editedApertures).data.id;
}

// Only ever clears and disables, never enables, so it has to run after the code that enables rows
// and buttons.
void ACCSettingTabController::ApplySupportRules()
{
    Ui::InstrumentUtilityView& ui = *view->ui;
    if (!ndIdEditable) {
        for (QLineEdit* edit : {ui.m_leND10ID, ui.m_leND100ID}) {
            edit->clear();
            edit->setEnabled(false);
        }
    }
    if (!closeupIdEditable) {
        ui.m_leCloseupID->clear();
        ui.m_leCloseupID->setEnabled(false);
    }
    if (!ndDeleteAvailable) {
        ui.m_btnND10DeleteCalib->setEnabled(false);
        ui.m_btnND100DeleteCalib->setEnabled(false);
    }
    if (!closeupDeleteAvailable)
        ui.m_btnCloseupDeleteCalib->setEnabled(false);
}
