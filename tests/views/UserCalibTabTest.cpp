// The User Calib tab: its inputs with their log lines and actions, the channel combo and its
// placeholder, the ID rules, the data table (wavelength rows, columns, colours, rows that fit no
// wavelength) and the colour-window swatch.
#include "common/widgets/TableWidgets.h"
#include "support/QtPrinters.h"
#include "ui_InstrumentUtilityView.h"
#include "views/TabTestSupport.h"
#include "views/UserCalibTabController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Exercises the User Calib tab from both sides: store signals go in through queued connections,
// and widget input comes out as log lines and recorded actions. The fixture's helpers emit a
// signal and deliver it before they return, so a test can read the widgets straight away. A usual
// test fills the tab, selects a channel, loads or measures data and then checks cells, colours and
// enabled states. The tab does not take over a user's channel choice by itself; its channel
// changes when the store reports one.
constexpr double none = App::NoDataValue;

// 401 rows; measured and level only when asked.
App::UserCalData Data(bool measured, bool level, const char* id = "CAL-01")
{
    App::UserCalData data;
    data.id = QString::fromLatin1(id);
    // True only with both columns present, so data with Level alone counts as having no
    // coefficients.
    data.hasCoefficients = measured && level;
    for (int i = 0; i <= 400; ++i) {
        App::UserCalRow row;
        row.waveLength = 380 + i;
        // Each value names its row: row 10 holds target 11 and measured 12, so a cell shifted by
        // one row or column shows up at once.
        row.targetSpectrum = 1.0 + i;
        row.measuredSpectrum = measured ? 2.0 + i : none;
        row.level = level ? 0.5 : none;
        row.wave = level ? 380 + i : none;
        data.rows.push_back(row);
    }
    return data;
}

std::map<int, QString> Channels()
{
    std::map<int, QString> channels;
    // Zero-padded to two digits, "01" to "10"; with all channels listed, combo index i stands for
    // channel i + 1.
    for (int channel = 1; channel <= 10; ++channel)
        channels[channel] = QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0'));
    return channels;
}

// Adds the tab's store connections and the helpers to the shared fixture. The base constructor has
// already registered the meta types, which queued arguments need, and created the controller that
// receives them.
class UserCalibTab : public TabTest::Fixture<UserCalibTabController> {
protected:
    UserCalibTab()
    {
        using C = UserCalibTabController;
        auto queued = [this](auto signal, auto slot) {
            // With the controller as receiver, Qt drops the connection when the controller is
            // destroyed. Being queued, no slot runs until the events are delivered.
            QObject::connect(store.get(), signal, controller.get(), slot, Qt::QueuedConnection);
        };
        queued(&StoreSignals::broadcast_UpdatedUserCalibInfo, &C::receive_UpdatedInfo);
        queued(&StoreSignals::broadcast_UpdatedSupportedUserCalibSettings, &C::receive_UpdatedSupportedSettings);
        queued(&StoreSignals::broadcast_UpdatedUserCalibChannelList, &C::receive_UpdatedChannelList);
        queued(&StoreSignals::broadcast_UpdatedUserCalibSelectedChannel, &C::receive_UpdatedSelectedChannel);
        queued(&StoreSignals::broadcast_CancelUpdateUserCalibSelectedChannel, &C::receive_CancelUpdateSelectedChannel);
        queued(&StoreSignals::broadcast_LoadedUserCalib, &C::receive_LoadedUserCalib);
        queued(&StoreSignals::broadcast_UpdatedSelectedChannelID, &C::receive_UpdatedSelectedChannelID);
        queued(&StoreSignals::broadcast_UserCalibMeasureResults, &C::receive_UserCalibMeasureResults);
        queued(&StoreSignals::broadcast_OpenColorWindow, &C::receive_OpenColorWindow);
        queued(&StoreSignals::broadcast_CloseColorWindow, &C::receive_CloseColorWindow);
        queued(&StoreSignals::broadcast_CloseColorWindowSetting, &C::receive_CloseColorWindowSetting);
        queued(&StoreSignals::broadcast_UpdateUserCalibColorWindowButtonColor, &C::receive_UpdateColorWindowButtonColor);
    }

    // The tab filled as the operation fills it: supported settings, info, swatch colour.
    void Fill(int selectedChannel, std::map<int, QString> channelIds = {{3, "THREE"}})
    {
        // The channel list goes out before the info that selects from it; queued signals to one
        // receiver arrive in the order they were emitted.
        App::InstUtilitySupportedUserCalibSettings supported;
        supported.channelMin = 1;
        supported.channelMax = 10;
        supported.channels = Channels();
        App::InstrumentUtilityUserCalib info;
        // 0 lies below channelMin and stands for no selection.
        info.selectedChannel = selectedChannel;
        info.channelIds = std::move(channelIds);
        emit store->broadcast_UpdatedSupportedUserCalibSettings(supported);
        emit store->broadcast_UpdatedUserCalibInfo(info);
        emit store->broadcast_UpdateUserCalibColorWindowButtonColor(QColor(255, 255, 255));
        DialogTest::Deliver();
    }
    void Select(int channel)
    {
        // This and the next two helpers each deliver one signal, but the table reacts differently:
        // a selection clears the data columns, loaded data is shown in the normal colour, and
        // measured data colours its new columns.
        emit store->broadcast_UpdatedUserCalibSelectedChannel(channel);
        DialogTest::Deliver();
    }
    void Loaded(const App::UserCalData& data)
    {
        emit store->broadcast_LoadedUserCalib(data);
        DialogTest::Deliver();
    }
    void Measured(const App::UserCalData& data)
    {
        emit store->broadcast_UserCalibMeasureResults(data);
        DialogTest::Deliver();
    }
    QString Cell(int row, int column) const
    {
        const QTableWidgetItem* item = ui().m_tblUserCalib->item(row, column);
        return item == nullptr ? QStringLiteral("<none>") : item->text();
    }
    QColor Colour(int row, int column) const
    {
        const QTableWidgetItem* item = ui().m_tblUserCalib->item(row, column);
        // An invalid colour for a missing item equals none of the expected ones, so the check
        // fails instead of crashing.
        return item == nullptr ? QColor() : item->foreground().color();
    }
    void EditId(const QString& text)
    {
        // setText does not emit editingFinished, so the signal is sent by hand as if the user had
        // left the field. This also gets texts to the slot that typing might not produce.
        ui().m_lineEditUserCalibID->setText(text);
        emit ui().m_lineEditUserCalibID->editingFinished();
    }
    QStringList ComboItems() const
    {
        QStringList items;
        for (int i = 0; i < ui().m_cmbUserCalibChannel->count(); ++i)
            items << ui().m_cmbUserCalibChannel->itemText(i);
        return items;
    }
    Ui::InstrumentUtilityView& ui() const { return *view->ui; }
};

TEST_F(UserCalibTab, InputsLogAndSendTheirActions)
{
    Fill(3);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ui().tabWidget->setCurrentIndex(2);
    // A disabled widget takes no mouse click, and the tab enables some of its buttons only once
    // data is there. Here only the wiring of each input is tested, so the enabling rules are
    // bypassed.
    for (QWidget* widget : ui().m_tabUserCalib->findChildren<QWidget*>())
        widget->setEnabled(true);
    struct Case {
        const char* log;
        std::function<void()> input;
        // Empty for inputs that only log, such as the two check boxes.
        std::optional<ActionType> action;
    };
    // Returns the click instead of making it, so the table can be built first and each click runs
    // in its turn.
    auto click = [](QWidget* widget) { return [widget] { QTest::mouseClick(widget, Qt::LeftButton); }; };
    // The cases share the tab's state, so their order counts: Register is pressed once before and
    // once after the decimal box is ticked, and sends a different action each time. The blank-only
    // box stays ticked until the end of the loop.
    const Case cases[] = {
        {"InstrumentUtility user selected from User Calib Channel combobox",
         [this] { emit ui().m_cmbUserCalibChannel->activated(ui().m_cmbUserCalibChannel->currentIndex()); },
         ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL},
        {"InstrumentUtility user toggled User Calib Show Blank Only", click(ui().m_chkUserCalibShowBlankOnly),
         std::nullopt},
        {"InstrumentUtility user pressed User Calib From File button", click(ui().m_btnUserCalibFromFile),
         ActionType::USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_FILE},
        {"InstrumentUtility user pressed User Calib From Inst button", click(ui().m_btnUserCalibFromInst),
         ActionType::USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_INST},
        {"InstrumentUtility user edited User Calib ID", [this] { EditId("GOOD"); },
         ActionType::USER_INST_UTILITY_DIALOG_EDITED_USER_CALIB_ID},
        {"InstrumentUtility user edited User Calib ID", [this] { EditId("BAD,ID"); },
         ActionType::USER_INST_UTILITY_DIALOG_INPUT_INVALID_USER_CALIB_ID},
        {"InstrumentUtility user pressed User Calib Measure button", click(ui().m_btnUserCalibMeasure),
         ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_MEASURE},
        {"InstrumentUtility user pressed User Calib Color Window button", click(ui().m_btnUserCalibColorWindow),
         ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_COLOR_WINDOW},
        {"InstrumentUtility user pressed User Calib Register button", click(ui().m_btnUserCalibRegister),
         ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER},
        {"InstrumentUtility user toggled User Calib Save as Decimal Format", click(ui().m_chkUserCalibDecimalFormat),
         std::nullopt},
        {"InstrumentUtility user pressed User Calib Register button", click(ui().m_btnUserCalibRegister),
         ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER_AS_DECIMAL},
        {"InstrumentUtility user pressed Open CH Data Management button", click(ui().m_btnUserCalibOpenManage),
         ActionType::USER_INST_UTILITY_DIALOG_PRESSED_OPEN_CH_DATA_MANAGEMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // Cleared for every case, so that the comparisons below demand exactly one log line and at
        // most one action.
        creator->Clear();
        log.Clear();
        c.input();
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("UserActionLog: ") + QLatin1String(c.log)});
        if (c.action)
            EXPECT_EQ(Sent(), std::vector{*c.action});
        else
            EXPECT_TRUE(Sent().empty());
    }
    // The channel choice carries the channel; a valid ID the channel and the text.
    creator->Clear();
    QTest::mouseClick(ui().m_chkUserCalibShowBlankOnly, Qt::LeftButton); // every channel again
    // Index 6 is channel 7 only in the full list. With channel 3 hidden by the blank-only filter
    // it would be channel 8.
    ui().m_cmbUserCalibChannel->setCurrentIndex(6);
    // Changing the index in code does not count as a user's choice, so activated is emitted by
    // hand.
    emit ui().m_cmbUserCalibChannel->activated(6);
    EXPECT_EQ(creator->Records().at(0).payload.toInt(), 7);
    creator->Clear();
    // Ten characters, the longest ID that is accepted; eleven are refused in the ID test below.
    EditId("ABCDEFGHIJ");
    ASSERT_EQ(Sent(), std::vector{ActionType::USER_INST_UTILITY_DIALOG_EDITED_USER_CALIB_ID});
    const auto info = creator->Records()[0].payload.value<App::UserCalChInfo>();
    // Still 3, although the combo shows 07: the store has not confirmed the new channel, and the
    // ID belongs to the confirmed one.
    EXPECT_EQ(info.channelNo, 3);
    EXPECT_EQ(info.id, "ABCDEFGHIJ");
}

TEST_F(UserCalibTab, ChannelComboShowsTheSelectionOrItsNumberAsPlaceholder)
{
    Fill(0);
    EXPECT_EQ(ui().m_cmbUserCalibChannel->currentIndex(), -1);
    // No channel is selected, so there is no number to show.
    EXPECT_EQ(ui().m_cmbUserCalibChannel->placeholderText(), "--");
    EXPECT_EQ(ui().m_cmbUserCalibChannel->maxVisibleItems(), 5);
    EXPECT_FALSE(ui().m_btnUserCalibFromFile->isEnabled());

    Fill(3, {{3, "THREE"}, {5, "FIVE"}});
    EXPECT_EQ(ui().m_cmbUserCalibChannel->currentText(), "03");
    // Hiding the channels that hold data leaves the selection shown as placeholder; no action.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ui().tabWidget->setCurrentIndex(2);
    QTest::mouseClick(ui().m_chkUserCalibShowBlankOnly, Qt::LeftButton);
    // Channels 3 and 5 hold IDs and drop out, which leaves eight. The selected channel is not
    // spared.
    EXPECT_EQ(ComboItems(), (QStringList{"01", "02", "04", "06", "07", "08", "09", "10"}));
    EXPECT_EQ(ui().m_cmbUserCalibChannel->currentIndex(), -1);
    EXPECT_EQ(ui().m_cmbUserCalibChannel->placeholderText(), "03");
    // Nothing has cleared the record since the start, so this covers both fills as well as the
    // toggle.
    EXPECT_TRUE(Sent().empty());
    QTest::mouseClick(ui().m_chkUserCalibShowBlankOnly, Qt::LeftButton);
    EXPECT_EQ(ComboItems().size(), 10);
    EXPECT_EQ(ui().m_cmbUserCalibChannel->currentText(), "03");

    // A channel choice the user declines shows the previous channel again.
    ui().m_cmbUserCalibChannel->setCurrentIndex(7);
    emit store->broadcast_CancelUpdateUserCalibSelectedChannel();
    DialogTest::Deliver();
    EXPECT_EQ(ui().m_cmbUserCalibChannel->currentText(), "03");

    // Channel steps: a channel with data may be read from the instrument, an empty one not.
    Select(5);
    EXPECT_TRUE(ui().m_btnUserCalibFromFile->isEnabled());
    EXPECT_TRUE(ui().m_btnUserCalibFromInst->isEnabled());
    // Selecting a channel is not enough to edit its ID; the field opens once data has been loaded.
    EXPECT_FALSE(ui().m_lineEditUserCalibID->isEnabled());
    Select(4);
    EXPECT_TRUE(ui().m_btnUserCalibFromFile->isEnabled());
    EXPECT_FALSE(ui().m_btnUserCalibFromInst->isEnabled());
    // The new list gives the selected channel 4 an ID, and reading from the instrument becomes
    // possible without selecting it again.
    emit store->broadcast_UpdatedUserCalibChannelList({{4, "NEW"}});
    DialogTest::Deliver();
    EXPECT_TRUE(ui().m_btnUserCalibFromInst->isEnabled());
}

TEST_F(UserCalibTab, IdsAreCheckedSentOrRestoredAndShownWithBlanks)
{
    Fill(3);
    Select(3);
    Loaded(Data(true, true, "A#B{C"));
    // The field shows one blank for each forbidden character, and Register is still enabled with
    // this ID.
    EXPECT_EQ(ui().m_lineEditUserCalibID->text(), "A B C");
    EXPECT_TRUE(ui().m_btnUserCalibRegister->isEnabled());

    // Too long, or with a comma: action 156 and the stored ID is shown again.
    ui().m_lineEditUserCalibID->setValidator(nullptr);
    // setText cuts a text at the maximum length, so with a limit of ten the eleven-character ID
    // would never reach the check.
    ui().m_lineEditUserCalibID->setMaxLength(32767);
    // One text for each reason to refuse: eleven characters, a comma, and a letter outside ASCII.
    for (const char* bad : {"ABCDEFGHIJK", "AB,CD", "caf\u00e9"}) {
        SCOPED_TRACE(bad);
        creator->Clear();
        EditId(QString::fromUtf8(bad));
        EXPECT_EQ(Sent(), std::vector{ActionType::USER_INST_UTILITY_DIALOG_INPUT_INVALID_USER_CALIB_ID});
        // The shown form of the loaded ID comes back, so the refused text has not replaced it.
        EXPECT_EQ(ui().m_lineEditUserCalibID->text(), "A B C");
    }
    // The operation's answer to a valid ID sets the Register rule.
    emit store->broadcast_UpdatedSelectedChannelID("X,Y");
    DialogTest::Deliver();
    EXPECT_EQ(ui().m_lineEditUserCalibID->text(), "X Y");
    // The rule looks at the ID as stored, not at the "X Y" on display, which has no comma left.
    EXPECT_FALSE(ui().m_btnUserCalibRegister->isEnabled()) << "the stored ID keeps its comma";
    emit store->broadcast_UpdatedSelectedChannelID("OK-ID");
    DialogTest::Deliver();
    EXPECT_TRUE(ui().m_btnUserCalibRegister->isEnabled());
    EXPECT_TRUE(ui().m_chkUserCalibDecimalFormat->isEnabled());
}

TEST_F(UserCalibTab, TableKeepsItsWavelengthsAndShowsTheColumnsOfTheData)
{
    // Checked before any signal is sent: the wavelength column exists from the start, with row =
    // wavelength - 380.
    EXPECT_EQ(ui().m_tblUserCalib->rowCount(), 401);
    EXPECT_EQ(ui().m_tblUserCalib->columnCount(), 1);
    EXPECT_EQ(Cell(0, 0), "380");
    EXPECT_EQ(Cell(400, 0), "780");
    Fill(3);
    Select(3);

    // A target-only reference file.
    Loaded(Data(false, false));
    // Wavelength and target only; columns for which the data has no values at all are not added.
    EXPECT_EQ(ui().m_tblUserCalib->columnCount(), 2);
    EXPECT_EQ(Cell(0, 1), "1.0000E+00");
    EXPECT_FALSE(ui().m_btnUserCalibRegister->isEnabled());
    EXPECT_FALSE(ui().m_chkUserCalibDecimalFormat->isEnabled());
    // Target data is enough to name the channel and to measure; registering has to wait for the
    // coefficients.
    EXPECT_TRUE(ui().m_lineEditUserCalibID->isEnabled());
    EXPECT_TRUE(ui().m_btnUserCalibMeasure->isEnabled());

    // Measured: the measured and coefficient colours.
    Measured(Data(true, true));
    ASSERT_EQ(ui().m_tblUserCalib->columnCount(), 4);
    // Row 10 is 390 nm with the measured value 12.0, written with four decimals and an exponent.
    EXPECT_EQ(Cell(10, 2), "1.2000E+01");
    EXPECT_EQ(Cell(10, 3), "5.0000E-01");
    // The wavelength and target columns keep the normal grey, so only what the measurement brought
    // stands out.
    EXPECT_EQ(Colour(10, 1), QColor(192, 192, 192));
    EXPECT_EQ(Colour(10, 2), QColor(255, 208, 60));
    EXPECT_EQ(Colour(10, 3), QColor(0, 255, 255));
    EXPECT_EQ(Colour(10, 0), QColor(192, 192, 192));
    EXPECT_TRUE(ui().m_btnUserCalibRegister->isEnabled());

    // New data: every column in the normal colour; a "no value" inside a column shows as "----".
    App::UserCalData loaded = Data(true, true);
    loaded.rows[20].measuredSpectrum = none;
    // NaN is shown like the "no value" constant, although it compares unequal to everything,
    // itself included.
    loaded.rows[21].level = std::numeric_limits<double>::quiet_NaN();
    Loaded(loaded);
    EXPECT_EQ(Colour(10, 2), QColor(192, 192, 192));
    EXPECT_EQ(Colour(10, 3), QColor(192, 192, 192));
    EXPECT_EQ(Cell(20, 2), "----");
    EXPECT_EQ(Cell(21, 3), "----");

    // Coefficients without measured values stay in their own column, under their header.
    App::UserCalData levelOnly = Data(false, true);
    Loaded(levelOnly);
    // The measured column is empty throughout but stays, because dropping it would move Level to
    // column 2.
    ASSERT_EQ(ui().m_tblUserCalib->columnCount(), 4);
    EXPECT_EQ(Cell(0, 2), "----");
    EXPECT_EQ(Cell(0, 3), "5.0000E-01");

    // A channel change clears the data columns, not the wavelengths.
    Select(4);
    EXPECT_EQ(ui().m_tblUserCalib->columnCount(), 1);
    EXPECT_EQ(ui().m_tblUserCalib->rowCount(), 401);
    EXPECT_EQ(Cell(400, 0), "780");
}

TEST_F(UserCalibTab, RowsOutsideTheWavelengthsChangeNoCell)
{
    Fill(3);
    Select(3);
    App::UserCalData data = Data(false, false);
    // Each value misses the table in its own way. 379.5 is the tricky one: its offset of -0.5
    // truncates to row 0. 1e300 and infinity do not fit an int, and C++ leaves such a conversion
    // undefined, so the range has to be tested on the double.
    for (double wavelength : {std::numeric_limits<double>::quiet_NaN(), 781.0, 379.5, -5.0, 1e300,
                              std::numeric_limits<double>::infinity(), none}) {
        App::UserCalRow stray;
        stray.waveLength = wavelength;
        // Differs from the 1.0 of the first row and the 401.0 of the last, so a stray value pulled
        // in to either end would be seen.
        stray.targetSpectrum = 9.0;
        // Appended after the valid rows, so a stray row that was let in would overwrite a cell
        // already filled.
        data.rows.push_back(stray);
    }
    Loaded(data);
    EXPECT_EQ(ui().m_tblUserCalib->rowCount(), 401);
    EXPECT_EQ(ui().m_tblUserCalib->columnCount(), 2);
    for (int row = 0; row < 401; ++row)
        ASSERT_EQ(Cell(row, 1), QString::number(1.0 + row, 'E', 4)) << row;
}

TEST_F(UserCalibTab, SwatchIsDisabledWhileTheColourWindowIsOpen)
{
    Fill(3);
    // Either signal alone has to enable the swatch again, so each gets its own opening.
    for (auto close : {&StoreSignals::broadcast_CloseColorWindow, &StoreSignals::broadcast_CloseColorWindowSetting}) {
        emit store->broadcast_OpenColorWindow(QColor(10, 20, 30));
        DialogTest::Deliver();
        EXPECT_FALSE(ui().m_btnUserCalibColorWindow->isEnabled());
        // The brackets are needed because a call binds tighter than ->*.
        emit(store.get()->*close)();
        DialogTest::Deliver();
        EXPECT_TRUE(ui().m_btnUserCalibColorWindow->isEnabled());
    }
    // Opening and closing come from the store, so they must not be sent back as user actions.
    EXPECT_TRUE(Sent().empty());
}

} // namespace
