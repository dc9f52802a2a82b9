/*
 * Carries white-point and CMF input from the tab's widgets to the action creator, and writes the
 * store's reports back into the same widgets. A handler changes no control itself: it reads the
 * widgets, sends an action and leaves the display to the next report. The supported-settings slots
 * fill the combo boxes with items that carry their enum value as data; receive_InitInfo then
 * selects by that value, so the combos must have been filled before it can find an item. User
 * input comes through signals that Qt does not emit for changes made by code, so showing a report
 * sends nothing back.
 */
#include "views/CalcSettingTabController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "common/LocalizationUtil.h"
#include "common/widgets/CustomInputWidgets.h"
#include "ui_MeasureSettingView.h"
#include "views/MeasureSettingView.h"
#include "views/TabControllerUtil.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

bool HasUserCmf(const App::CalcSettings& calcSettings)
{
    return std::any_of(calcSettings.cmfList.begin(), calcSettings.cmfList.end(),
                       [](const App::CmfEntry& entry) { return entry.standard == App::CmfStandard::User; });
}

// True only for an index that can be used as a subscript, so callers may cast and access the list
// right after it. An index of -1 and any index into an empty list give false.
template <typename List>
bool IsIndexOf(int index, const List& list)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// Shows the value with the given decimals, the caret keeping its distance from the end of the text.
void ShowValue(CustomDoubleQLineEdit* edit, double value, int decimals)
{
    // The distance is taken before the text changes. With "12.345" and the caret after "12" it is
    // 4; if the new text is "112.345", the caret goes to 7 - 4 = 3, again just before the decimal
    // point.
    const int fromEnd = edit->text().size() - edit->CursorPosition();
    edit->SetValue(value);
    edit->setText(LocalizationUtil::DefaultLocale().toString(value, 'f', decimals));
    // A shorter text can make the difference negative: a caret at the start of 8 characters
    // followed by a text of 5 gives -3, which becomes 0.
    edit->setCursorPosition(std::clamp(edit->text().size() - fromEnd, qsizetype(0), edit->text().size()));
}

void SetEditable(CustomDoubleQLineEdit* edit, bool editable)
{
    edit->setReadOnly(!editable);
    edit->setEnabled(editable);
    edit->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    // QLineEdit works out its input-method attribute again when the read-only state changes, so it
    // is switched off after setReadOnly, not before.
    if (editable)
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
}

} // namespace

CalcSettingTabController::CalcSettingTabController(std::shared_ptr<MeasureSettingView> v,
                                                   std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), actionCreator(std::move(a))
{
}

CalcSettingTabController::~CalcSettingTabController() = default;

// Sends all the values together with the number of the edited field, so the receiver can tell
// which of them the user has just changed.
void CalcSettingTabController::SendWhitePointField(int editedField)
{
    Ui::MeasureSettingView* ui = view->ui.get();
    App::WhitePointPayload payload;
    payload.editedField = editedField;
    payload.whitePoint.X = ui->X_lineEdit->Value();
    // Y is shown in two edits, and until the next report only the edited one holds the new value.
    // If Y1 goes from 100 to 90, field 0 sends 90 although Y_lineEdit still shows 100; every other
    // field number takes Y from the X,Y,Z row.
    payload.whitePoint.Y = editedField == 0 ? ui->Y1_lineEdit->Value() : ui->Y_lineEdit->Value();
    payload.whitePoint.Z = ui->Z_lineEdit->Value();
    payload.whitePoint.x = ui->sx_lineEdit->Value();
    payload.whitePoint.y = ui->sy_lineEdit->Value();
    actionCreator->UserMeasureSettingDialogEditedWhitepointField(payload);
}

void CalcSettingTabController::ConnectUi()
{
    Ui::MeasureSettingView* ui = view->ui.get();
    // The activated signal comes only from a user's choice, not from a change of the current index
    // by code, so filling or selecting in the slots below does not start an action.
    connect(ui->cmfSelect_comboBox, &QComboBox::activated, this, [this] {
        Log("MeasureSetting user selected from Calc Setting CMF combobox", LogCategory::UserActionLog);
        actionCreator->UserMeasureSettingDialogSelectedCmf(
            view->ui->cmfSelect_comboBox->currentData(Qt::UserRole).value<App::CmfStandard>());
    });
    connect(ui->registration_button, &QPushButton::released, this, [this] {
        Log("MeasureSetting user pressed Calc Setting Register CMF button", LogCategory::UserActionLog);
        actionCreator->UserMeasureSettingDialogPressedRegisterCmf();
    });
    connect(ui->delete_button, &QPushButton::released, this, [this] {
        Log("MeasureSetting user pressed Calc Setting Delete CMF button", LogCategory::UserActionLog);
        actionCreator->UserMeasureSettingDialogPressedDeleteCmf();
    });
    connect(ui->whitePoint_comboBox, &QComboBox::activated, this, [this] {
        Log("MeasureSetting user selected from Calc Setting White Point combobox", LogCategory::UserActionLog);
        actionCreator->UserMeasureSettingDialogSelectedWhitepoint(
            view->ui->whitePoint_comboBox->currentData(Qt::UserRole).value<App::WhitePointType>());
    });
    // The numbers are the editedField values that SendWhitePointField passes on; 0 is also the one
    // that makes it read Y1_lineEdit.
    const std::pair<CustomDoubleQLineEdit*, int> fields[] = {{ui->Y1_lineEdit, 0}, {ui->sx_lineEdit, 1},
                                                              {ui->sy_lineEdit, 2}, {ui->X_lineEdit, 3},
                                                              {ui->Y_lineEdit, 4},  {ui->Z_lineEdit, 5}};
    // The signal comes on Return or when the edit loses focus, so typing a number does not send an
    // action for each digit. The init-capture copies the number, since C++17 does not let a lambda
    // capture a structured binding by name.
    for (const auto& [edit, field] : fields)
        connect(edit, &QLineEdit::editingFinished, this, [this, field = field] { SendWhitePointField(field); });
}

void CalcSettingTabController::ShowCmfOptions(const std::map<App::CmfStandard, std::pair<int, QString>>& cmf,
                                              const App::CalcSettings& calcSettings)
{
    TabControllerUtil::PopulateComboBox(view->ui->cmfSelect_comboBox, cmf);
    // Deleting is offered only while the CMF list holds an entry of the User standard, so the
    // button is set again whenever the options are.
    view->ui->delete_button->setEnabled(HasUserCmf(calcSettings));
}

void CalcSettingTabController::receive_UpdatedSupportedSettings(App::MeasureSupportedSettings supportedSettings,
                                                                App::CalcSettings calcSettings)
{
    Ui::MeasureSettingView* ui = view->ui.get();
    ShowCmfOptions(supportedSettings.cmfs, calcSettings);

    // Refilling drops the current selection; receive_InitInfo sets it again from the store's
    // index.
    ui->whitePoint_comboBox->clear();
    for (const auto& [type, label] : supportedSettings.whitePoints)
        ui->whitePoint_comboBox->addItem(label, QVariant::fromValue(type));

    constexpr double largest = std::numeric_limits<double>::max();
    // Both Y edits have the same limits because they show one quantity. The chromaticities x and y
    // take 0.2 to 0.45 with four decimals, the other fields three decimals and no negative values.
    const struct {
        CustomDoubleQLineEdit* edit;
        double max;
        int decimals;
        double min;
    } fields[] = {{ui->X_lineEdit, largest, 3, 0.0},   {ui->Y_lineEdit, 99999.0, 3, 0.0},
                  {ui->Z_lineEdit, largest, 3, 0.0},   {ui->Y1_lineEdit, 99999.0, 3, 0.0},
                  {ui->sx_lineEdit, 0.45, 4, 0.2},     {ui->sy_lineEdit, 0.45, 4, 0.2}};
    for (const auto& field : fields) {
        field.edit->SetRange(field.min, field.max);
        field.edit->SetDecimals(field.decimals);
        field.edit->SetKeepPreviousOnOutOfRange(true);
    }
}

void CalcSettingTabController::receive_UpdatedSupportedCmfSettings(
    std::map<App::CmfStandard, std::pair<int, QString>> cmf, App::CalcSettings calcSettings)
{
    ShowCmfOptions(cmf, calcSettings);
}

void CalcSettingTabController::receive_InitInfo(App::CalcSettings calcSettings)
{
    Ui::MeasureSettingView* ui = view->ui.get();
    // The index refers to the report's list, not to the combo box. The item is found by the
    // entry's standard, so the two may be ordered differently.
    if (IsIndexOf(calcSettings.selectedCmfIndex, calcSettings.cmfList))
        TabControllerUtil::SelectComboBoxItemByData(
            ui->cmfSelect_comboBox,
            QVariant::fromValue(calcSettings.cmfList[static_cast<std::size_t>(calcSettings.selectedCmfIndex)].standard));

    const int selected = calcSettings.selectedWhitePointIndex;
    // Leaving here also keeps the fields' present editable state, as that is decided at the end.
    if (!IsIndexOf(selected, calcSettings.whitePointList))
        return;
    const App::WhitePointEntry& white = calcSettings.whitePointList[static_cast<std::size_t>(selected)];
    TabControllerUtil::SelectComboBoxItemByData(ui->whitePoint_comboBox, QVariant::fromValue(white.type));

    ShowValue(ui->Y1_lineEdit, white.Y, 3);
    ShowValue(ui->sx_lineEdit, white.x, 4);
    ShowValue(ui->sy_lineEdit, white.y, 4);
    ShowValue(ui->X_lineEdit, white.X, 3);
    ShowValue(ui->Y_lineEdit, white.Y, 3);
    ShowValue(ui->Z_lineEdit, white.Z, 3);

    const auto& list = calcSettings.whitePointList;
    const auto user = std::find_if(list.begin(), list.end(),
                                   [](const App::WhitePointEntry& e) { return e.type == App::WhitePointType::User; });
    // Without a User entry the index is -1, which cannot equal the selected index, already known
    // to be 0 or more. With the User entry at 3, selecting 3 opens the fields and selecting 0
    // locks them.
    const int userIndex = user == list.end() ? -1 : static_cast<int>(user - list.begin());
    const bool editable = userIndex == selected;
    for (CustomDoubleQLineEdit* edit :
         {ui->Y1_lineEdit, ui->sx_lineEdit, ui->sy_lineEdit, ui->X_lineEdit, ui->Y_lineEdit, ui->Z_lineEdit})
        SetEditable(edit, editable);
}

void CalcSettingTabController::receive_UpdatedInfo(App::CalcSettings calcSettings)
{
    receive_InitInfo(std::move(calcSettings));
}
