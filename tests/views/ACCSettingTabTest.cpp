// The ACC Setting tab: row states after the store's reports in the operation's order, the actions
// and their order, the pupil-aperture list and IDs, highlighted serial numbers and an instrument
// that keeps no IDs and deletes nothing.
#include "common/CommonUtilLook.h"
#include "support/QtPrinters.h"
#include "ui_InstrumentUtilityView.h"
#include "views/ACCSettingTabController.h"
#include "views/InstrumentUtilityTabData.h"
#include "views/TabTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using App::Accessory;

// The strings are read as Latin-1, so plain ASCII is what the callers pass.
App::AccessorySettingsPayload Slot(Accessory accessory, const char* serialNo, const char* id)
{
    App::AccessorySettingsPayload slot;
    slot.accessory = accessory;
    slot.data.serialNo = QString::fromLatin1(serialNo);
    slot.data.id = QString::fromLatin1(id);
    return slot;
}

// Calibration data on the instrument for the accessories 1..4 named, and for the apertures named.
App::InstrumentUtilityACCSetting Info(std::set<int> present = {1, 2, 3, 4}, std::set<int> apertures = {0, 1},
                                      Accessory selected = Accessory::None)
{
    App::InstrumentUtilityACCSetting info;
    info.selectedAccessory = selected;
    // Accessory n goes to place n - 1 with "SNn" and "IDn": 2 gives accessories[1] with "SN2" and
    // "ID2". The accessories not named keep their default slot, which stands for no data on the
    // instrument.
    for (int index : present)
        info.accessories[static_cast<std::size_t>(index - 1)] =
            Slot(static_cast<Accessory>(index), qPrintable(QStringLiteral("SN%1").arg(index)),
                 qPrintable(QStringLiteral("ID%1").arg(index)));
    // Apertures are counted from 0 and used as the key directly: aperture 0 has "PA0" and "AP0"
    // and appears in the list as "01".
    for (int aperture : apertures)
        info.pupilApertures[aperture] = Slot(Accessory::PupilAperture, qPrintable(QStringLiteral("PA%1").arg(aperture)),
                                             qPrintable(QStringLiteral("AP%1").arg(aperture)));
    return info;
}

// Drives the controller from both sides: store signals are emitted by hand to report a state, and
// widgets are clicked or typed into to produce actions, which the recording creator keeps for
// comparison.
class ACCSettingTab : public TabTest::Fixture<ACCSettingTabController> {
protected:
    ACCSettingTab()
    {
        using C = ACCSettingTabController;
        // The connections are queued, so an emit just posts the call and the controller sees it
        // when events are delivered. Reports emitted in a row arrive in that order. A test that
        // reads a widget right after an emit, without delivering, would see the old state.
        QObject::connect(store.get(), &StoreSignals::broadcast_UpdatedACCSettingInfo, controller.get(),
                         &C::receive_UpdatedInfo, Qt::QueuedConnection);
        QObject::connect(store.get(), &StoreSignals::broadcast_UpdatedSupportedACCSettings, controller.get(),
                         &C::receive_UpdatedSupportedSettings, Qt::QueuedConnection);
        QObject::connect(store.get(), &StoreSignals::broadcast_UpdatedUnappliedACCCalibrationData, controller.get(),
                         &C::receive_UpdatedUnappliedACCCalibrationData, Qt::QueuedConnection);
    }

    // The tab filled as the operation fills it: supported settings, unapplied data for 1, 2, 3, info.
    void Fill(const App::InstUtilitySupportedACCSettings& supported, const App::InstrumentUtilityACCSetting& info,
              std::set<int> loaded = {1, 2, 3})
    {
        // Supported settings come first, as they decide which rows and apertures the later reports
        // may fill. The info comes last and so has the final word on a row's radio button.
        emit store->broadcast_UpdatedSupportedACCSettings(supported);
        for (int index = 1; index <= 3; ++index) {
            const auto& slot = info.accessories[static_cast<std::size_t>(index - 1)];
            // The ID and serial number are those of the info and the changed flag is false, so a
            // fill by itself highlights nothing. The loaded flag comes from its own set, which
            // lets a case report data as loaded that the info lacks.
            emit store->broadcast_UpdatedUnappliedACCCalibrationData(static_cast<Accessory>(index), slot.data.id,
                                                                     slot.data.serialNo, false, loaded.count(index) > 0);
        }
        emit store->broadcast_UpdatedACCSettingInfo(info);
        DialogTest::Deliver();
    }
    // One later report for a single accessory, delivered at once, as after a file was loaded or
    // data were deleted.
    void Unapplied(Accessory accessory, const char* id, const char* serialNo, bool hasChanged, bool loaded)
    {
        emit store->broadcast_UpdatedUnappliedACCCalibrationData(accessory, QString::fromLatin1(id),
                                                                 QString::fromLatin1(serialNo), hasChanged, loaded);
        DialogTest::Deliver();
    }

    QRadioButton* Radio(int index) const
    {
        // The order is that of the Accessory values, with 0 for none, so a row number can be cast
        // to the accessory and back. The index is not checked; it must be 0 to 5.
        QRadioButton* const radios[] = {ui().m_radioNone,    ui().m_radioND10,         ui().m_radioND100,
                                        ui().m_radioCloseup, ui().m_radioIlluminance, ui().m_radioPupilAperture};
        return radios[index];
    }
    QPushButton* Load(int index) const
    {
        // Rows 1 to 3 alone have a Load button, so row 1 is at place 0. Delete below counts the
        // same way.
        QPushButton* const loads[] = {ui().m_btnND10LoadCalib, ui().m_btnND100LoadCalib, ui().m_btnCloseupLoadCalib};
        return loads[index - 1];
    }
    QPushButton* Delete(int index) const
    {
        QPushButton* const deletes[] = {ui().m_btnND10DeleteCalib, ui().m_btnND100DeleteCalib,
                                        ui().m_btnCloseupDeleteCalib};
        return deletes[index - 1];
    }
    bool Highlighted(int index) const
    {
        // Compares the whole style sheet, so a label with the highlight style plus anything else
        // would count as not highlighted.
        return view->GetAccessorySerialNoLabel(index)->styleSheet() == StyleUtil::HighlightLabelStyle();
    }
    QStringList ApertureItems() const
    {
        QStringList items;
        for (int i = 0; i < ui().m_cmbPupilAperture->count(); ++i)
            items << ui().m_cmbPupilAperture->itemText(i);
        return items;
    }
    void ChooseAperture(const QString& text)
    {
        const int index = ui().m_cmbPupilAperture->findText(text);
        // A failed assertion here leaves this helper but not the test that called it, which goes
        // on with the old choice.
        ASSERT_GE(index, 0) << text.toStdString();
        ui().m_cmbPupilAperture->setCurrentIndex(index);
        // Changing the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so it is emitted by hand.
        emit ui().m_cmbPupilAperture->activated(index);
    }
    void Show()
    {
        view->show();
        view->activateWindow();
        // Key presses and focus changes need an active window; without the wait, the end of an
        // edit might not be noticed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        // The ACC Setting page is the second tab.
        ui().tabWidget->setCurrentIndex(1);
    }
    Ui::InstrumentUtilityView& ui() const { return *view->ui; }
};

// Visible and enabled rows, Load and Delete, from support, presence and loaded flags.
TEST_F(ACCSettingTab, RowStatesFollowSupportPresenceAndLoadedFlags)
{
    // The three vectors hold 1 for yes and 0 for no. Visible and enabled start at row 0, while
    // deleteOn starts at row 1 and is read with row - 1.
    struct Case {
        const char* name;
        std::set<int> supported;
        bool deletes;
        std::set<int> present;   // accessories 1..4 with data on the instrument
        std::set<int> apertures; // apertures with data
        std::set<int> loaded;    // unapplied-data loaded flags of 1..3
        std::vector<int> visible;  // rows 0..5
        std::vector<int> enabled;  // rows 0..5, the radio
        std::vector<int> deleteOn; // rows 1..3
    };
    // Rows 1 to 3 stay visible without support or data and are just disabled; rows 4 and 5 are
    // hidden instead, and their radio buttons still count as enabled. The radio follows the data
    // on the instrument, Delete the loaded flag: with {1, 4} present and {1, 2, 3} loaded, radios
    // 2 and 3 are off while their Delete buttons are on. Without support for deleting, the loaded
    // flag has no effect on Delete.
    const Case cases[] = {
        {"everything", {1, 2, 3, 4, 5}, true, {1, 2, 3, 4}, {0}, {1, 2, 3},
         {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {1, 1, 1}},
        {"no EXT-ND 100 data", {1, 2, 3, 4, 5}, true, {1, 3, 4}, {0}, {1, 3},
         {1, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 1, 1}, {1, 0, 1}},
        {"EXT-ND 100 not supported", {1, 3, 4, 5}, true, {1, 3, 4}, {0}, {1, 3},
         {1, 1, 1, 1, 1, 1}, {1, 1, 0, 1, 1, 1}, {1, 0, 1}},
        {"data loaded but not on the instrument", {1, 2, 3, 4, 5}, true, {1, 4}, {0}, {1, 2, 3},
         {1, 1, 1, 1, 1, 1}, {1, 1, 0, 0, 1, 1}, {1, 1, 1}},
        {"deleting not supported", {1, 2, 3, 4, 5}, false, {1, 2, 3, 4}, {0}, {1, 2, 3},
         {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {0, 0, 0}},
        {"illuminance and pupil aperture not supported", {1, 2, 3}, true, {1, 2, 3}, {}, {1, 2, 3},
         {1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 1}, {1, 1, 1}},
        {"illuminance without data, no aperture with data", {1, 2, 3, 4, 5}, true, {1, 2, 3}, {}, {1, 2, 3},
         {1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 1}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one controller, so each fill must also undo what the case before it
        // left, such as hidden rows.
        Fill(TabData::AccSupported(c.supported, true, c.deletes), Info(c.present, c.apertures), c.loaded);
        for (int row = 0; row <= 5; ++row) {
            // The view is not shown in this test, so isVisible would be false for all rows;
            // isHidden tells whether the row itself was hidden.
            EXPECT_EQ(!Radio(row)->isHidden(), c.visible[row] == 1) << row;
            EXPECT_EQ(Radio(row)->isEnabled(), c.enabled[row] == 1) << row;
        }
        for (int row = 1; row <= 3; ++row) {
            EXPECT_TRUE(Load(row)->isEnabled()) << row;
            EXPECT_EQ(Delete(row)->isEnabled(), c.deleteOn[row - 1] == 1) << row;
        }
    }
    // Later unapplied data enable a row by their loaded flag; Load stays enabled either way.
    Fill(TabData::AccSupported(), Info({1, 3, 4}), {1, 3});
    // Accessory 2 had no data in the fill, so its row was disabled until this report.
    Unapplied(Accessory::ExternalNd100, "NEW", "SN-NEW", true, true);
    EXPECT_TRUE(Radio(2)->isEnabled());
    EXPECT_TRUE(Delete(2)->isEnabled());
    Unapplied(Accessory::ExternalNd100, "", "", false, false);
    EXPECT_FALSE(Radio(2)->isEnabled());
    EXPECT_FALSE(Delete(2)->isEnabled());
    EXPECT_TRUE(Load(2)->isEnabled());
    // Reports from the store change widgets without sending actions; otherwise an update would
    // come back as a user's choice.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ACCSettingTab, EditedIdIsSentBeforeTheRadioAndClickingTheCheckedRadioSendsAgain)
{
    Fill(TabData::AccSupported(), Info());
    Show();
    ui().m_leND10ID->setFocus();
    ui().m_leND10ID->selectAll();
    // The old ID is selected, so typing replaces it. The edit is still open when the radio button
    // is clicked; the click takes the focus away and thereby ends it, which puts the ID action
    // before the selection.
    QTest::keyClicks(ui().m_leND10ID, "NEW-ID");
    QTest::mouseClick(ui().m_radioND100, Qt::LeftButton);
    const auto records = creator->Records();
    // Stops the test here if the count is wrong, as the lines below index the records.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].type, ActionType::USER_INST_UTILITY_DIALOG_EDITED_ACCESSORY_ID);
    const auto edited = records[0].payload.value<App::AccessoryIDPayload>();
    EXPECT_EQ(edited.accessory, Accessory::ExternalNd10);
    EXPECT_EQ(edited.id, "NEW-ID");
    EXPECT_EQ(records[1].type, ActionType::USER_INST_UTILITY_DIALOG_SELECTED_ACCESSORY);
    EXPECT_EQ(records[1].payload.value<Accessory>(), Accessory::ExternalNd100);
    // The edited row differs from the instrument now.
    EXPECT_TRUE(Highlighted(1));
    EXPECT_TRUE(log.Texts().contains(
        "UserActionLog: InstrumentUtility user pressed ACC Setting EXT-ND 100 radio button"));

    creator->Clear();
    // The button is already checked, so its state does not change; the action has to come from the
    // click itself.
    QTest::mouseClick(ui().m_radioND100, Qt::LeftButton);
    ASSERT_EQ(Sent(), std::vector{ActionType::USER_INST_UTILITY_DIALOG_SELECTED_ACCESSORY});
    EXPECT_EQ(creator->Records()[0].payload.value<Accessory>(), Accessory::ExternalNd100);

    creator->Clear();
    // The opposite case: the state changes from code without a click, and no action may follow.
    ui().m_radioCloseup->setChecked(true);
    DialogTest::Deliver();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ACCSettingTab, ButtonsAndApertureChoiceSendTheirActions)
{
    Fill(TabData::AccSupported(), Info({1, 2, 3, 4}, {0, 1}));
    Show();
    // Gives the actions Load 1, Delete 1, Load 2, Delete 2, Load 3, Delete 3, in that order.
    for (int row = 1; row <= 3; ++row) {
        QTest::mouseClick(Load(row), Qt::LeftButton);
        QTest::mouseClick(Delete(row), Qt::LeftButton);
    }
    ChooseAperture("02");
    const auto records = creator->Records();
    ASSERT_EQ(records.size(), 7u);
    for (int row = 1; row <= 3; ++row) {
        // Row r has its Load at 2 * (r - 1) and its Delete one place later: row 3 is at 4 and 5,
        // which leaves 6 for the aperture.
        EXPECT_EQ(records[2 * (row - 1)].type, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_LOAD);
        EXPECT_EQ(records[2 * (row - 1)].payload.value<Accessory>(), static_cast<Accessory>(row));
        EXPECT_EQ(records[2 * (row - 1) + 1].type, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_DELETE);
        EXPECT_EQ(records[2 * (row - 1) + 1].payload.value<Accessory>(), static_cast<Accessory>(row));
    }
    EXPECT_EQ(records[6].type, ActionType::USER_INST_UTILITY_DIALOG_SELECTED_PUPIL_APERTURE);
    // The list text "02" stands for aperture 1, as the texts count from 1 and the values from 0.
    EXPECT_EQ(records[6].payload.value<App::PupilAperture>(), static_cast<App::PupilAperture>(1));
    const QStringList texts = log.Texts();
    EXPECT_TRUE(texts.contains("UserActionLog: InstrumentUtility user pressed ACC Setting Close-up Load button"));
    EXPECT_TRUE(texts.contains("UserActionLog: InstrumentUtility user pressed ACC Setting EXT-ND 10 Delete button"));
    EXPECT_TRUE(texts.contains("UserActionLog: InstrumentUtility user selected from Pupil Aperture combobox"));
}

TEST_F(ACCSettingTab, RowWithoutDataIsEmptyAndDisabledButLoadAndMissingRowsHideTheirLines)
{
    // Accessory 2 is supported but has no data and is not loaded, while illuminance and pupil
    // aperture are not supported at all. This shows the two treatments side by side: an empty,
    // disabled row and hidden ones.
    Fill(TabData::AccSupported({1, 2, 3}), Info({1, 3}, {}), {1, 3});
    EXPECT_FALSE(ui().m_radioND100->isEnabled());
    EXPECT_FALSE(ui().m_lblND100SerialNo->isEnabled());
    EXPECT_FALSE(ui().m_leND100ID->isEnabled());
    EXPECT_FALSE(ui().m_btnND100DeleteCalib->isEnabled());
    // Load stays usable in the empty row, since loading a file is how the row gets data.
    EXPECT_TRUE(ui().m_btnND100LoadCalib->isEnabled());
    EXPECT_EQ(ui().m_lblND100SerialNo->text(), "");
    EXPECT_EQ(ui().m_leND100ID->text(), "");
    EXPECT_TRUE(ui().m_radioND100->styleSheet().contains("radiobutton_disabled_hidden"));
    EXPECT_EQ(ui().m_lblND10SerialNo->text(), "SN1");
    EXPECT_EQ(ui().m_leND10ID->text(), "ID1");

    // The separator lines belong to the hidden rows and must go with them.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             ui().m_radioIlluminance, ui().m_leIlluminanceID, ui().m_radioPupilAperture, ui().m_cmbPupilAperture,
             ui().m_lePupilApertureID, ui().lg5_line_left, ui().lg6_line_left})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
}

TEST_F(ACCSettingTab, AperturesWithoutDataStayOutAndTypedIdsAreKept)
{
    App::InstrumentUtilityACCSetting info = Info({1, 2, 3, 4}, {0, 2, 5});
    info.selectedAccessory = Accessory::PupilAperture;
    info.pupilApertureValid = true;
    // Aperture 2 is the third value, so the list shows it as "03", with the serial number "PA2"
    // from its slot.
    info.pupilAperture = static_cast<App::PupilAperture>(2);
    // The characters # and { are shown as blanks, one for one: "A#2{" becomes "A 2 " with the
    // blank at the end kept.
    info.pupilApertures[2].data.id = "A#2{";
    Fill(TabData::AccSupported(), info);
    EXPECT_EQ(ApertureItems(), (QStringList{"01", "03", "06"}));
    EXPECT_EQ(ui().m_cmbPupilAperture->currentText(), "03");
    EXPECT_EQ(ui().m_lblPupilApertureSerialNo->text(), "PA2");
    EXPECT_EQ(ui().m_lePupilApertureID->text(), "A 2 ");
    EXPECT_TRUE(ui().m_radioPupilAperture->isChecked());

    // An aperture left out stays out even when a later info has data for it.
    App::InstrumentUtilityACCSetting fewer = Info({1, 2, 3, 4}, {0});
    // Between two reports of supported settings an info can shorten the list but not lengthen it:
    // {0, 2, 5} cut to {0} stays at "01" when 2 and 5 come back.
    emit store->broadcast_UpdatedACCSettingInfo(fewer);
    DialogTest::Deliver();
    EXPECT_EQ(ApertureItems(), (QStringList{"01"}));
    emit store->broadcast_UpdatedACCSettingInfo(Info({1, 2, 3, 4}, {0, 2, 5}));
    DialogTest::Deliver();
    EXPECT_EQ(ApertureItems(), (QStringList{"01"}));
    // Until the next supported settings.
    Fill(TabData::AccSupported(), Info({1, 2, 3, 4}, {0, 2, 5}));
    EXPECT_EQ(ApertureItems(), (QStringList{"01", "03", "06"}));
    // With no aperture left, the whole row is hidden, although the accessory is still supported.
    emit store->broadcast_UpdatedACCSettingInfo(Info({1, 2, 3, 4}, {}));
    DialogTest::Deliver();
    EXPECT_TRUE(ApertureItems().isEmpty());
    EXPECT_TRUE(ui().m_radioPupilAperture->isHidden());

    // An ID typed for aperture 01 survives a look at aperture 06.
    Fill(TabData::AccSupported(), Info({1, 2, 3, 4}, {0, 5}));
    Show();
    ChooseAperture("01");
    EXPECT_EQ(ui().m_lePupilApertureID->text(), "AP0");
    EXPECT_FALSE(Highlighted(5));
    ui().m_lePupilApertureID->setFocus();
    ui().m_lePupilApertureID->selectAll();
    QTest::keyClicks(ui().m_lePupilApertureID, "MINE");
    // Losing the focus ends the edit, which makes the controller take the ID over; before that it
    // is just text in the field.
    ui().m_lePupilApertureID->clearFocus();
    // "MINE" differs from the "AP0" on the instrument. The highlight belongs to the chosen
    // aperture, so it goes off for 06, whose ID is unchanged, and comes back with 01.
    EXPECT_TRUE(Highlighted(5));
    ChooseAperture("06");
    EXPECT_EQ(ui().m_lePupilApertureID->text(), "AP5");
    EXPECT_EQ(ui().m_lblPupilApertureSerialNo->text(), "PA5");
    EXPECT_FALSE(Highlighted(5));
    ChooseAperture("01");
    EXPECT_EQ(ui().m_lePupilApertureID->text(), "MINE");
    EXPECT_TRUE(Highlighted(5));
    const auto records = creator->Records();
    // Searched for and not indexed, because the aperture choices above have left records of their
    // own.
    const auto edited = std::find_if(records.begin(), records.end(), [](const auto& r) {
        return r.type == ActionType::USER_INST_UTILITY_DIALOG_EDITED_ACCESSORY_ID;
    });
    ASSERT_NE(edited, records.end());
    EXPECT_EQ(edited->payload.value<App::AccessoryIDPayload>().accessory, Accessory::PupilAperture);
    EXPECT_EQ(edited->payload.value<App::AccessoryIDPayload>().id, "MINE");
}

TEST_F(ACCSettingTab, UnappliedDataHighlightUntilTheNextInfoAndUnloadedSelectionFallsBackToNone)
{
    Fill(TabData::AccSupported(), Info({1, 2, 3, 4}, {0}, Accessory::ExternalNd10));
    EXPECT_TRUE(ui().m_radioND10->isChecked());
    // The comma in the ID is shown as a blank, as # and { are. The changed flag is what turns the
    // highlight on, and for this row alone.
    Unapplied(Accessory::ExternalNd10, "FILE,ID", "SN-FILE", true, true);
    EXPECT_TRUE(Highlighted(1));
    EXPECT_FALSE(Highlighted(2));
    EXPECT_EQ(ui().m_lblND10SerialNo->text(), "SN-FILE");
    EXPECT_EQ(ui().m_leND10ID->text(), "FILE ID");
    // An info states what the instrument now holds, so it replaces the loaded file's values and
    // clears the highlights.
    emit store->broadcast_UpdatedACCSettingInfo(Info({1, 2, 3, 4}, {0}, Accessory::ExternalNd10));
    DialogTest::Deliver();
    for (int row = 1; row <= 5; ++row)
        EXPECT_FALSE(Highlighted(row)) << row;
    EXPECT_EQ(ui().m_lblND10SerialNo->text(), "SN1");

    // Nothing is loaded for the selected accessory any more, so its button is disabled and the
    // selection moves to None. The controller makes this change, not the user, so no action is
    // sent.
    Unapplied(Accessory::ExternalNd10, "", "", true, false);
    EXPECT_TRUE(ui().m_radioNone->isChecked());
    EXPECT_FALSE(ui().m_radioND10->isEnabled());
    EXPECT_TRUE(Sent().empty());

    // For the illuminance adapter and the pupil aperture nothing changes.
    const auto snapshot = [this] {
        // Five readings for each of the rows 1 to 5, in one list, so a single comparison covers
        // them all.
        QStringList state;
        for (int row = 1; row <= 5; ++row)
            state << view->GetAccessorySerialNoLabel(row)->text() << view->GetAccessoryIdEdit(row)->text()
                  << QString::number(Radio(row)->isEnabled()) << QString::number(Radio(row)->isChecked())
                  << QString::number(Highlighted(row));
        return state;
    };
    const QStringList before = snapshot();
    // One report says loaded and the other not loaded, so neither flag value may touch these rows.
    Unapplied(Accessory::Illuminance, "X", "Y", true, true);
    Unapplied(Accessory::PupilAperture, "X", "Y", true, false);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ACCSettingTab, InstrumentWithoutIdsOrDeletingKeepsThoseWidgetsEmptyAndDisabled)
{
    // Repeated after each report, because any of them could fill an ID or enable a button again;
    // the argument names the step in a failure message.
    const auto expectModelB = [this](const char* after) {
        SCOPED_TRACE(after);
        for (QLineEdit* edit : {ui().m_leND10ID, ui().m_leND100ID, ui().m_leCloseupID}) {
            EXPECT_EQ(edit->text(), "") << edit->objectName().toStdString();
            EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
        }
        for (int row = 1; row <= 3; ++row)
            EXPECT_FALSE(Delete(row)->isEnabled()) << row;
    };
    // The two false values switch off IDs and deleting, although the info carries "ID1" to "ID3".
    // Serial numbers and radio buttons must work as usual.
    Fill(TabData::AccSupported({1, 2, 3}, false, false), Info({1, 2, 3}, {}));
    expectModelB("info");
    EXPECT_EQ(ui().m_lblND10SerialNo->text(), "SN1");
    EXPECT_TRUE(ui().m_radioND10->isEnabled());
    for (int index = 1; index <= 3; ++index) {
        // A loaded file brings an ID and the loaded flag, which on other instruments would fill
        // the field and enable Delete.
        Unapplied(static_cast<Accessory>(index), "FILE", "SN-FILE", true, true);
        expectModelB("unapplied data");
    }
    emit store->broadcast_UpdatedACCSettingInfo(Info({1, 2, 3}, {}));
    DialogTest::Deliver();
    expectModelB("second info");
}

} // namespace
