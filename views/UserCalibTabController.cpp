/*
 * Runs the user calibration tab: input goes out as log lines and actions, and the receive slots
 * write what comes back into the widgets. The selected channel, the device's channel IDs and the
 * supported settings decide what the channel box offers; shownData is the source for the table and
 * the Register button. The steps open in turn: a channel enables loading, loaded data enables the
 * ID field and Measure, and complete data with a valid ID enables Register. Choosing another
 * channel closes the later steps again.
 */
#include "views/UserCalibTabController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "common/CommonUtilLook.h"
#include "common/ValueTextUtil.h"
#include "common/widgets/TableWidgets.h"
#include "ui_InstrumentUtilityView.h"
#include "views/InstrumentUtilityView.h"
#include "views/TabControllerUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <cmath>
#include <utility>

namespace {

constexpr int firstWavelength = 380; // nm, table row 0
constexpr int wavelengthRows = 401;  // 380 to 780 nm in 1 nm steps
constexpr int userCalibIdMaxLength = 10;

// Column 0 holds the wavelengths and stays; these three are inserted and removed with the data.
constexpr int targetColumn = 1;
constexpr int measuredColumn = 2;
constexpr int coefficientColumn = 3;

// The table row of a wavelength, or -1 when it lies outside 380 to 780 nm or is no number.
int RowOfWavelength(double waveLength)
{
    // Written as a negated range because both comparisons are false for NaN, which is thereby
    // turned away too.
    if (!(waveLength >= firstWavelength && waveLength <= firstWavelength + wavelengthRows - 1))
        return -1;
    // The cast drops a fraction: 500.7 gives row 120 just as 500 does, and 780 gives the last row,
    // 400.
    return static_cast<int>(waveLength - firstWavelength);
}

bool HasValue(double value)
{
    return value != App::NoDataValue;
}

} // namespace

UserCalibTabController::UserCalibTabController(std::shared_ptr<InstrumentUtilityView> v,
                                               std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), actionCreator(std::move(a))
{
    InitUi();
}

UserCalibTabController::~UserCalibTabController() = default;

void UserCalibTabController::InitUi()
{
    Ui::InstrumentUtilityView& ui = *view->ui;
    ui.m_cmbUserCalibChannel->setMaxVisibleItems(comboRows);
    tableFont = QFont(CommonUtil::GetUiFontFamily());
    tableFont.setPixelSize(CommonUtil::AdjustFontSize(14));
    QTableWidget* table = ui.m_tblUserCalib;
    // A table that already has columns is left alone, so the wavelengths are not entered twice.
    if (table->columnCount() != 0)
        return;
    table->insertColumn(0);
    for (int row = 0; row < wavelengthRows; ++row) {
        table->insertRow(row);
        auto* item = new QTableWidgetItem(QString::number(firstWavelength + row));
        item->setTextAlignment(Qt::AlignCenter);
        item->setForeground(normalBrush);
        item->setFont(tableFont);
        // The table takes ownership of the item, so nothing here deletes it.
        table->setItem(row, 0, item);
    }
}

// Listens to signals that setCurrentIndex, setText and setChecked do not emit (activated,
// editingFinished, clicked), so writing received data into the widgets does not send it back as an
// action. A second call would double the log lines and actions.
void UserCalibTabController::ConnectUi()
{
    Ui::InstrumentUtilityView& ui = *view->ui;
    connect(ui.m_cmbUserCalibChannel, &QComboBox::activated, this, [this](int) {
        Log("InstrumentUtility user selected from User Calib Channel combobox", LogCategory::UserActionLog);
        // The choice is only requested here: selectedChannel changes when
        // receive_UpdatedSelectedChannel brings the new number, and
        // receive_CancelUpdateSelectedChannel puts the box back.
        actionCreator->UserInstUtilityDialogSelectedUserCalibChannel(view->ui->m_cmbUserCalibChannel->currentData().toInt());
    });
    connect(ui.m_chkUserCalibShowBlankOnly, &QAbstractButton::clicked, this, [this] {
        Log("InstrumentUtility user toggled User Calib Show Blank Only", LogCategory::UserActionLog);
        // The filter works on lists already held here, so no action is sent.
        RefreshChannelComboBox();
    });
    connect(ui.m_btnUserCalibFromFile, &QAbstractButton::released, this, [this] {
        Log("InstrumentUtility user pressed User Calib From File button", LogCategory::UserActionLog);
        actionCreator->UserInstUtilityDialogPressedLoadUserCalibFromFile();
    });
    connect(ui.m_btnUserCalibFromInst, &QAbstractButton::released, this, [this] {
        Log("InstrumentUtility user pressed User Calib From Inst button", LogCategory::UserActionLog);
        actionCreator->UserInstUtilityDialogPressedLoadUserCalibFromInst();
    });
    connect(ui.m_lineEditUserCalibID, &QLineEdit::editingFinished, this, &UserCalibTabController::OnUserCalibIdEdited);
    connect(ui.m_btnUserCalibMeasure, &QAbstractButton::released, this, [this] {
        Log("InstrumentUtility user pressed User Calib Measure button", LogCategory::UserActionLog);
        actionCreator->UserInstUtilityDialogPressedUserCalibMeasure();
    });
    connect(ui.m_btnUserCalibColorWindow, &QAbstractButton::released, this, [this] {
        Log("InstrumentUtility user pressed User Calib Color Window button", LogCategory::UserActionLog);
        actionCreator->UserInstUtilityDialogPressedUserCalibColorWindow();
    });
    connect(ui.m_btnUserCalibRegister, &QAbstractButton::released, this, [this] {
        Log("InstrumentUtility user pressed User Calib Register button", LogCategory::UserActionLog);
        // The decimal format box is read at this moment only; toggling it does nothing but log.
        if (view->ui->m_chkUserCalibDecimalFormat->isChecked())
            actionCreator->UserInstUtilityDialogPressedUserCalibRegisterAsDecimal();
        else
            actionCreator->UserInstUtilityDialogPressedUserCalibRegister();
    });
    connect(ui.m_chkUserCalibDecimalFormat, &QAbstractButton::clicked, this, [] {
        Log("InstrumentUtility user toggled User Calib Save as Decimal Format", LogCategory::UserActionLog);
    });
    connect(ui.m_btnUserCalibOpenManage, &QAbstractButton::released, this, [this] {
        Log("InstrumentUtility user pressed Open CH Data Management button", LogCategory::UserActionLog);
        actionCreator->UserInstUtilityDialogPressedOpenChDataManagement();
    });
}

// Accepts up to ten characters from two ranges, blank to plus and minus to tilde, which together
// are printable ASCII without the comma. "CAL-01" passes, "A,1" fails, and an empty text passes
// because the pattern may match nothing.
bool UserCalibTabController::IsValidUserCalibId(const QString& text)
{
    if (text.size() > userCalibIdMaxLength)
        return false;
    const QRegularExpressionValidator validator(QRegularExpression(QStringLiteral("[ -+--~]*")));
    // validate takes its arguments by non-const reference, so it gets a copy and a dummy position.
    QString input = text;
    int position = 0;
    return validator.validate(input, position) == QValidator::Acceptable;
}

// Puts the tab back to its first step. Both load buttons go off whatever channel the info names;
// receive_UpdatedSelectedChannel can enable them again, and a new channel list can enable the
// instrument one.
void UserCalibTabController::receive_UpdatedInfo(App::InstrumentUtilityUserCalib info)
{
    Ui::InstrumentUtilityView& ui = *view->ui;
    selectedChannel = info.selectedChannel;
    deviceChannelIds = info.channelIds;
    ui.m_chkUserCalibShowBlankOnly->setEnabled(true);
    ui.m_btnUserCalibFromFile->setEnabled(false);
    ui.m_btnUserCalibFromInst->setEnabled(false);
    ResetSteps();
    ui.m_tblUserCalib->setEnabled(true);
    RemoveDataColumns();
    RefreshChannelComboBox();
}

void UserCalibTabController::receive_UpdatedSupportedSettings(App::InstUtilitySupportedUserCalibSettings settings)
{
    // Only stored: the channel box shows the new channels at its next refill, which comes with new
    // info, a new channel list or a click on the blank-only box.
    supportedSettings = std::move(settings);
}

void UserCalibTabController::receive_UpdatedChannelList(std::map<int, QString> deviceChannelIDs)
{
    deviceChannelIds = std::move(deviceChannelIDs);
    RefreshChannelComboBox();
    // Loading from the instrument needs a channel that the device lists: with channel 5 selected,
    // the button goes on once 5 is among the keys.
    view->ui->m_btnUserCalibFromInst->setEnabled(selectedChannel > 0 && deviceChannelIds.count(selectedChannel) > 0);
}

// Takes over the new channel. The ID and the data columns belong to the former one, so they are
// removed and the steps after loading are closed. Loading from a file needs just a channel,
// loading from the instrument also an entry in the device's list.
void UserCalibTabController::receive_UpdatedSelectedChannel(int channelNo)
{
    Ui::InstrumentUtilityView& ui = *view->ui;
    selectedChannel = channelNo;
    ui.m_btnUserCalibFromFile->setEnabled(channelNo != 0);
    ui.m_btnUserCalibFromInst->setEnabled(channelNo != 0 && deviceChannelIds.count(channelNo) > 0);
    ResetSteps();
    SelectChannelInComboBox();
    RemoveDataColumns();
}

void UserCalibTabController::receive_CancelUpdateSelectedChannel()
{
    // selectedChannel still holds the channel from before the user's choice, so selecting by it
    // undoes that choice in the box.
    SelectChannelInComboBox();
}

void UserCalibTabController::receive_LoadedUserCalib(App::UserCalData data)
{
    Ui::InstrumentUtilityView& ui = *view->ui;
    ui.m_lineEditUserCalibID->setEnabled(true);
    ui.m_btnUserCalibMeasure->setEnabled(true);
    // Has to come before the move below, which takes the ID out of data. The field shows the
    // cleaned form, while shownData keeps the ID as received for the validity check.
    ui.m_lineEditUserCalibID->setText(TabControllerUtil::SanitizeId(data.id));
    shownData = std::move(data);
    ShowUserCalData(false);
    UpdateRegisterButtonEnabled();
}

void UserCalibTabController::receive_UpdatedSelectedChannelID(QString validatedID)
{
    view->ui->m_lineEditUserCalibID->setText(TabControllerUtil::SanitizeId(validatedID));
    // The unchanged ID is kept, and it is this one, not the text in the field, that decides about
    // Register.
    shownData.id = std::move(validatedID);
    UpdateRegisterButtonEnabled();
}

void UserCalibTabController::receive_UserCalibMeasureResults(App::UserCalData data)
{
    // Replaces the ID along with the rows, so the Register check then uses the ID that came with
    // the results.
    shownData = std::move(data);
    ShowUserCalData(true);
    UpdateRegisterButtonEnabled();
}

void UserCalibTabController::receive_OpenColorWindow(QColor)
{
    colorWindowOpen = true;
    QWidget* swatch = view->ui->m_btnUserCalibColorWindow;
    // Qt passes the focus on to the next widget when a focused one is disabled; giving it up first
    // prevents that jump.
    if (swatch->isEnabled())
        swatch->clearFocus();
    swatch->setEnabled(false);
}

void UserCalibTabController::receive_CloseColorWindow()
{
    colorWindowOpen = false;
    view->ui->m_btnUserCalibColorWindow->setEnabled(true);
}

void UserCalibTabController::receive_CloseColorWindowSetting()
{
    receive_CloseColorWindow();
}

void UserCalibTabController::receive_UpdateColorWindowButtonColor(QColor color)
{
    view->ui->m_btnUserCalibColorWindow->SetColor(color);
}

// Starts from a copy of the supported channels and, for blank only, takes out those the device
// already lists: from 1, 2 and 3 with 2 on the device, 1 and 3 remain. Refilling loses the
// selection, so it is restored at the end, even if the selected channel was just filtered out.
void UserCalibTabController::RefreshChannelComboBox()
{
    std::map<int, QString> channels = supportedSettings.channels;
    if (view->ui->m_chkUserCalibShowBlankOnly->isChecked()) {
        for (const auto& entry : deviceChannelIds)
            channels.erase(entry.first);
    }
    TabControllerUtil::PopulateComboBox(view->ui->m_cmbUserCalibChannel, std::move(channels));
    SelectChannelInComboBox();
}

// Looks for the row by its visible text, so the channel texts must have the same two-digit form:
// channel 5 is searched as "05".
void UserCalibTabController::SelectChannelInComboBox()
{
    QComboBox* box = view->ui->m_cmbUserCalibChannel;
    const QString wanted =
        selectedChannel == 0 ? noChannelText : QStringLiteral("%1").arg(selectedChannel, 2, 10, QLatin1Char('0'));
    const int index = box->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An index of -1 clears the selection, and the box then shows the placeholder set below. A
    // channel hidden by the blank-only filter thus stays readable.
    box->setCurrentIndex(index);
    if (index < 0)
        box->setPlaceholderText(wanted);
}

// Closes the steps that follow loading. The decimal choice is dropped as well, so it does not
// carry over to the next channel.
void UserCalibTabController::ResetSteps()
{
    Ui::InstrumentUtilityView& ui = *view->ui;
    ui.m_lineEditUserCalibID->clear();
    ui.m_lineEditUserCalibID->setEnabled(false);
    ui.m_btnUserCalibMeasure->setEnabled(false);
    ui.m_btnUserCalibRegister->setEnabled(false);
    ui.m_chkUserCalibDecimalFormat->setEnabled(false);
    ui.m_chkUserCalibDecimalFormat->setChecked(false);
}

void UserCalibTabController::RemoveDataColumns()
{
    QTableWidget* table = view->ui->m_tblUserCalib;
    // Goes from right to left, because removing a column shifts those after it. Column 0 with the
    // wavelengths is spared.
    for (int column = table->columnCount() - 1; column >= 1; --column)
        table->removeColumn(column);
}

// Rebuilds the data columns from shownData. The first row alone decides which columns exist, so a
// value missing further down still gets a cell. Without rows only the wavelengths remain.
void UserCalibTabController::ShowUserCalData(bool isMeasured)
{
    QTableWidget* table = view->ui->m_tblUserCalib;
    RemoveDataColumns();
    if (shownData.rows.empty())
        return;
    const App::UserCalRow& first = shownData.rows.front();
    const bool hasCoefficients = HasValue(first.level);
    // Coefficients without measured values keep their own column, under their header, beside a
    // Measured column of "no value" marks.
    const bool hasMeasured = HasValue(first.measuredSpectrum) || hasCoefficients;
    table->insertColumn(targetColumn);
    if (hasMeasured)
        table->insertColumn(measuredColumn);
    // Column 3 can be inserted only once column 2 exists; hasMeasured covers this, being true
    // whenever there are coefficients.
    if (hasCoefficients)
        table->insertColumn(coefficientColumn);

    // The special colours mark fresh measurement results; loaded data and the target column use
    // the normal one.
    const QBrush& measured = isMeasured ? measuredBrush : normalBrush;
    const QBrush& coefficient = isMeasured ? coefficientBrush : normalBrush;
    const auto put = [&](int row, int column, double value, const QBrush& brush) {
        auto* item = new QTableWidgetItem(ValueTextUtil::FormatExponent(value));
        item->setTextAlignment(Qt::AlignCenter);
        item->setFont(tableFont);
        item->setForeground(brush);
        // Deletes an item already in that cell, so if two source rows fall on the same wavelength
        // row, the later one is shown.
        table->setItem(row, column, item);
    };
    for (const App::UserCalRow& source : shownData.rows) {
        const int row = RowOfWavelength(source.waveLength);
        // A wavelength outside the table is skipped, and table rows that get no data keep empty
        // cells.
        if (row < 0)
            continue;
        put(row, targetColumn, source.targetSpectrum, normalBrush);
        if (hasMeasured)
            put(row, measuredColumn, source.measuredSpectrum, measured);
        if (hasCoefficients)
            put(row, coefficientColumn, source.level, coefficient);
    }
}

// Register needs rows, the coefficient flag, all three values in the first row and a valid ID. The
// other rows are not looked at. The decimal format box follows the button, as it matters only for
// registering.
void UserCalibTabController::UpdateRegisterButtonEnabled()
{
    bool enabled = !shownData.rows.empty() && shownData.hasCoefficients;
    // Guards front(), which must not be called on an empty list.
    if (enabled) {
        const App::UserCalRow& first = shownData.rows.front();
        enabled = HasValue(first.targetSpectrum) && HasValue(first.measuredSpectrum) && HasValue(first.level)
                  && IsValidUserCalibId(shownData.id);
    }
    view->ui->m_btnUserCalibRegister->setEnabled(enabled);
    view->ui->m_chkUserCalibDecimalFormat->setEnabled(enabled);
}

// Runs when the ID field loses focus or Return is pressed. A valid text is sent with the selected
// channel and kept; an invalid one is only reported. Register is not worked out again here but
// when receive_UpdatedSelectedChannelID brings the ID back.
void UserCalibTabController::OnUserCalibIdEdited()
{
    Log("InstrumentUtility user edited User Calib ID", LogCategory::UserActionLog);
    QLineEdit* edit = view->ui->m_lineEditUserCalibID;
    const QString text = edit->text();
    if (IsValidUserCalibId(text)) {
        actionCreator->UserInstUtilityDialogEditedUserCalibId(App::UserCalChInfo{selectedChannel, text});
        shownData.id = text;
    } else {
        actionCreator->UserInstUtilityDialogInputInvalidUserCalibId();
        // shownData still holds the last accepted ID, so this discards the typed text. setText
        // does not emit editingFinished, so the handler is not entered again.
        edit->setText(TabControllerUtil::SanitizeId(shownData.id));
    }
}
