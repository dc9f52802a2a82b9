// The instrument-utility view: its widget tree by name and class, the fixed geometry, the ID edits'
// input rules, the accessory-row helpers and the keyboard order.
#include "common/CommonUtilLook.h"
#include "common/LocalizationUtil.h"
#include "ui_InstrumentUtilityView.h"
#include "support/QtPrinters.h"
#include "views/InstrumentUtilityView.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class InstrumentUtilityViewTest : public ::testing::Test {
protected:
    // The texts are loaded before the view is built, since tests compare titles and captions in
    // English. The view stays closed unless a test shows it, so tests ask isHidden(), a widget's
    // own flag, and not isVisible(), which would be false throughout.
    InstrumentUtilityViewTest()
    {
        EXPECT_TRUE(LoadLocalizationResource(qApp, App::English));
        view = std::make_unique<InstrumentUtilityView>(&mainWindow);
    }
    template <typename T = QWidget>
    T* Find(const char* name) const
    {
        return view->findChild<T*>(QLatin1String(name));
    }
    // Declared before the view it is the parent of, so the view is destroyed first and takes
    // itself off its parent; the other way round both the parent and the unique pointer would
    // delete it.
    QWidget mainWindow;
    std::unique_ptr<InstrumentUtilityView> view;
};

// className is compared with the name in the object's own meta-object, so a plain QComboBox where
// CustomQComboBox is listed does not pass, nor does a subclass of the listed class.
struct Named {
    const char* name;
    const char* className;
};

// Every named object of the dialog with its class, taken from the dialog's description.
const Named namedObjects[] = {
    {"InstrumentUtilityView", "InstrumentUtilityView"},
    {"tabWidget", "QTabWidget"}, {"footer", "GrayPanelFrame"},
    {"m_btnApply", "PopupPushButton"}, {"m_btnClose", "PopupPushButton"},
    {"m_tabInstMeasSetting", "QWidget"}, {"m_tabACCSetting", "QWidget"}, {"m_tabUserCalib", "QWidget"},
    {"m_tabSetup", "QWidget"}, {"m_tabDataUtility", "QWidget"}, {"m_tabInfo", "QWidget"},
    // Meas Setting
    {"instMeasSettingMain_layout", "QWidget"},
    {"sync_group", "QWidget"}, {"m_lblInstSync", "QLabel"}, {"syncGrid_group", "QWidget"},
    {"m_radioInstIntSync", "QRadioButton"}, {"m_leInstScanFreq", "CustomDoubleQLineEdit"},
    {"m_lblInstScanUnit", "QLabel"}, {"m_btnInstScan", "QPushButton"}, {"m_radioInstExtSync", "QRadioButton"},
    {"m_radioInstNoSync", "QRadioButton"},
    {"syncFrame_group", "QWidget"}, {"m_lblInstSyncFrame", "QLabel"}, {"syncFrameGrid_group", "QWidget"},
    {"m_radioInstSingleFrame", "QRadioButton"}, {"m_radioInstDoubleFrame", "QRadioButton"},
    {"angle_group", "QWidget"}, {"m_lblInstAngle", "QLabel"}, {"m_cmbInstAngle", "CustomQComboBox"},
    {"cmf_group", "QWidget"}, {"m_lblInstCmf", "QLabel"}, {"m_cmbInstCmf", "CustomQComboBox"},
    {"userCal_group", "QWidget"}, {"m_lblInstUserCal", "QLabel"}, {"m_cmbInstUserCal", "CustomQComboBox"},
    {"readFromAppSetting_group", "QWidget"}, {"m_lblInstReadAppSetting", "QLabel"},
    {"m_btnInstRead", "QPushButton"}, {"readlayout_spacer", "QWidget"},
    {"speed_group", "QWidget"}, {"m_lblInstSpeed", "QLabel"}, {"speedGrid_maingroup", "QWidget"},
    {"speedGrid_subgroup1", "QWidget"}, {"m_lblInstSpeedMode", "QLabel"}, {"m_cmbInstSpeedMode", "CustomQComboBox"},
    {"m_lblInstIntegTime", "QLabel"}, {"m_leInstIntegTime", "CustomDoubleQLineEdit"},
    {"m_lblInstIntegTimeUnit", "QLabel"}, {"m_lblInstInNd", "QLabel"}, {"m_cmbInstInNd", "CustomQComboBox"},
    {"luminanceUnit_group", "QWidget"}, {"m_lblInstLuminanceUnit", "QLabel"},
    {"luminanceUnitGrid_group", "QWidget"}, {"m_radioInstLuminanceUnit1", "QRadioButton"},
    {"m_radioInstLuminanceUnit2", "QRadioButton"},
    {"negativeValue_group", "QWidget"}, {"m_lblInstNegativeValue", "QLabel"},
    {"negativeValueGrid_group", "QWidget"}, {"m_radioInstNoProcess", "QRadioButton"},
    {"m_radioInstChangeToZero", "QRadioButton"},
    // ACC Setting
    {"m_lblSelectAccessory", "QLabel"}, {"m_frameAccessoryList", "GrayPanelFrame"},
    {"m_radioNone", "QRadioButton"},
    {"m_radioND10", "QRadioButton"}, {"m_lblND10SerialNo", "QLabel"}, {"m_leND10ID", "QLineEdit"},
    {"m_btnND10LoadCalib", "QPushButton"}, {"m_btnND10DeleteCalib", "QPushButton"},
    {"m_radioND100", "QRadioButton"}, {"m_lblND100SerialNo", "QLabel"}, {"m_leND100ID", "QLineEdit"},
    {"m_btnND100LoadCalib", "QPushButton"}, {"m_btnND100DeleteCalib", "QPushButton"},
    {"m_radioCloseup", "QRadioButton"}, {"m_lblCloseupSerialNo", "QLabel"}, {"m_leCloseupID", "QLineEdit"},
    {"m_btnCloseupLoadCalib", "QPushButton"}, {"m_btnCloseupDeleteCalib", "QPushButton"},
    {"m_radioIlluminance", "QRadioButton"}, {"m_lblIlluminanceSerialNo", "QLabel"},
    {"m_leIlluminanceID", "QLineEdit"},
    {"m_radioPupilAperture", "QRadioButton"}, {"m_cmbPupilAperture", "CustomQComboBox"},
    {"m_lblPupilApertureSerialNo", "QLabel"}, {"m_lePupilApertureID", "QLineEdit"},
    {"lg1_line_left", "QFrame"}, {"lg2_line_left", "QFrame"}, {"lg3_line_left", "QFrame"},
    {"lg4_line_left", "QFrame"}, {"lg1_line_right", "QFrame"}, {"lg2_line_right", "QFrame"},
    {"lg3_line_right", "QFrame"}, {"lg4_line_right", "QFrame"}, {"lg5_line_left", "QFrame"},
    {"lg6_line_left", "QFrame"},
    // User Calib
    {"m_lblCreateUserCalib", "QLabel"}, {"userCalibMidFrame", "GrayPanelFrame"},
    {"userCalibLeftGrid", "QGridLayout"},
    {"m_lblUserCalibStep1", "QLabel"}, {"m_cmbUserCalibChannel", "CustomQComboBox"},
    {"m_chkUserCalibShowBlankOnly", "QCheckBox"}, {"m_lblUserCalibStep2", "QLabel"},
    {"m_btnUserCalibFromFile", "QPushButton"}, {"m_btnUserCalibFromInst", "QPushButton"},
    {"m_lblUserCalibStep3", "QLabel"}, {"m_lineEditUserCalibID", "QLineEdit"}, {"m_lblUserCalibStep4", "QLabel"},
    {"m_btnUserCalibMeasure", "QPushButton"}, {"m_btnUserCalibColorWindow", "ColorWindowPushButton"},
    {"m_lblUserCalibStep5", "QLabel"}, {"m_btnUserCalibRegister", "QPushButton"},
    {"m_chkUserCalibDecimalFormat", "QCheckBox"}, {"m_frameUserCalibTable", "QFrame"},
    {"m_lblUserCalibTblHeaderWL", "QLabel"}, {"m_lblUserCalibTblHeaderTarget", "QLabel"},
    {"m_lblUserCalibTblHeaderMeasured", "QLabel"}, {"m_lblUserCalibTblHeaderCoefficient", "QLabel"},
    {"tblUserCalibHeaderSpace", "QFrame"}, {"m_tblUserCalib", "QTableWidget"},
    {"m_lblUserCalibManage", "QLabel"}, {"m_btnUserCalibOpenManage", "QPushButton"},
    // Setup
    {"formLayout", "QGridLayout"}, {"formLayout_2", "QGridLayout"},
    {"m_lblBaudRate", "QLabel"}, {"m_cmbBaudRate", "CustomQComboBox"}, {"m_lblExtVoltage", "QLabel"},
    {"m_cmbExtVoltage", "CustomQComboBox"}, {"m_lblBacklight", "QLabel"},
    {"m_widgetUtilityBacklight", "GrayPanelFrame"}, {"m_radioBacklightHigh", "QRadioButton"},
    {"m_radioBacklightOff", "QRadioButton"}, {"m_radioBacklightLow", "QRadioButton"},
    {"m_lblBacklightAtMeas", "QLabel"}, {"m_frameUtilityBrigthness", "GrayPanelFrame"},
    {"m_radioBacklightAtMeasOff", "QRadioButton"}, {"m_radioBacklightAtMeasOn", "QRadioButton"},
    {"m_lblDataForm", "QLabel"}, {"m_frameUtilityDataFormat", "GrayPanelFrame"},
    {"m_radioDataFormatF", "QRadioButton"}, {"m_radioDataFormatE", "QRadioButton"},
    {"m_lblRsPowerSupply", "QLabel"}, {"m_frameUtilityRsPowerSupply", "GrayPanelFrame"},
    {"m_radioRsPowerSupplyOff", "QRadioButton"}, {"m_radioRsPowerSupplyOn", "QRadioButton"},
    {"m_lblCalReminder", "QLabel"}, {"m_frameCalReminder", "GrayPanelFrame"},
    {"m_radioCalReminderOff", "QRadioButton"}, {"m_radioCalReminderOn", "QRadioButton"},
    {"m_lblColor", "QLabel"}, {"m_cmbColor", "CustomQComboBox"}, {"widget", "QWidget"}, {"widget_2", "QWidget"},
    {"m_lblDateFormat", "QLabel"}, {"m_frameDateFormat", "GrayPanelFrame"}, {"m_radioYMD", "QRadioButton"},
    {"m_radioDMY", "QRadioButton"}, {"m_radioMDY", "QRadioButton"},
    // Data Utility
    {"m_lblDataRead", "QLabel"}, {"m_btnSaveToCsv", "QPushButton"}, {"m_btnCopyToCb", "QPushButton"},
    {"m_btnClear", "QPushButton"}, {"m_frameUtilityDataRead", "QFrame"}, {"m_labelDataUtilityDesc", "QLabel"},
    {"m_lblCurrSettings", "QLabel"}, {"m_frameUtilityCurrentSettings", "QFrame"}, {"m_lblCmf", "QLabel"},
    {"m_lblWhitePoint", "QLabel"}, {"m_lblLuminanceUnit", "QLabel"}, {"m_editCmf", "ReadOnlyLineEdit"},
    {"m_editWhitePoint", "ReadOnlyLineEdit"}, {"m_editLuminanceUnit", "ReadOnlyLineEdit"},
    // Info
    {"m_lblInstrument", "QLabel"}, {"m_frameUtilityInstrumentPanel", "GrayPanelFrame"}, {"m_lblType", "QLabel"},
    {"m_editType", "ReadOnlyLineEdit"}, {"m_lblVersion", "QLabel"}, {"m_editVersion", "ReadOnlyLineEdit"},
    {"m_lblSerialNo", "QLabel"}, {"m_editSerialNo", "ReadOnlyLineEdit"},
};

// An object that is renamed, doubled or of another class fails here; an additional one that the
// table does not list goes unnoticed.
TEST_F(InstrumentUtilityViewTest, EveryNamedObjectIsThereOnceWithItsClass)
{
    for (const Named& n : namedObjects) {
        SCOPED_TRACE(n.name);
        const QString name = QLatin1String(n.name);
        // Asks for QObject and not QWidget because the table also lists layouts, such as
        // formLayout, a QGridLayout.
        QList<QObject*> found = view->findChildren<QObject*>(name);
        // findChildren leaves out the object it starts from, so the dialog's own row would
        // otherwise find nothing.
        if (view->objectName() == name)
            found.prepend(view.get());
        // Stops before front() is called on an empty list, and also reports a name used twice.
        ASSERT_EQ(found.size(), 1);
        EXPECT_STREQ(found.front()->metaObject()->className(), n.className);
    }
}

// Checks what holds right after construction, before any store data: equal minimum and maximum
// make the sizes fixed, and the angle and CMF combos have nothing selected, hence index -1.
TEST_F(InstrumentUtilityViewTest, FixedSizeTabsAndEmptyCombosAfterSetUp)
{
    EXPECT_EQ(view->minimumSize(), QSize(864, 552));
    EXPECT_EQ(view->maximumSize(), QSize(864, 552));
    EXPECT_EQ(view->focusPolicy(), Qt::ClickFocus);
    QTabWidget* tabs = view->ui->tabWidget;
    EXPECT_EQ(tabs->minimumHeight(), 484);
    EXPECT_EQ(tabs->maximumHeight(), 484);
    EXPECT_EQ(view->ui->footer->minimumSize(), QSize(862, 56));
    EXPECT_EQ(view->ui->footer->maximumSize(), QSize(862, 56));
    const std::pair<const char*, const char*> pages[] = {
        {"m_tabInstMeasSetting", "Meas Setting"}, {"m_tabACCSetting", "ACC Setting"}, {"m_tabUserCalib", "User Calib"},
        {"m_tabSetup", "Setup"}, {"m_tabDataUtility", "Data Utility"}, {"m_tabInfo", "Info"}};
    // Fatal, because widget(i) gives null past the end and the loop dereferences it.
    ASSERT_EQ(tabs->count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), QLatin1String(pages[i].first)) << i;
        EXPECT_EQ(tabs->tabText(i), QLatin1String(pages[i].second)) << i;
    }
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(view->ui->m_cmbInstAngle->currentIndex(), -1);
    EXPECT_EQ(view->ui->m_cmbInstCmf->currentIndex(), -1);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Instrument Utility"));
    EXPECT_EQ(view->ui->m_btnApply->text(), QStringLiteral("Apply"));
    EXPECT_EQ(view->ui->m_btnClose->text(), QStringLiteral("Close"));
    for (QLineEdit* edit : view->findChildren<QLineEdit*>()) {
        // Chosen by class name, so a read-only edit added later is covered without being listed.
        // With no focus policy the keyboard order passes it by.
        if (edit->inherits("ReadOnlyLineEdit")) {
            EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
            EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus) << edit->objectName().toStdString();
        }
    }
    EXPECT_EQ(view->ui->m_tblUserCalib->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(view->ui->m_lineEditUserCalibID->maxLength(), 10);
    // The colour-window swatch starts white.
    ColorWindowPushButton* swatch = view->ui->m_btnUserCalibColorWindow;
    EXPECT_EQ(swatch->size(), QSize(48, 48));
    EXPECT_EQ(swatch->grab().toImage().pixelColor(24, 24), QColor(Qt::white));
    EXPECT_FALSE(view->ui->m_btnUserCalibMeasure->icon().isNull());
}

// The eight edits whose input methods are off, and the ID edits with their longest text.
TEST_F(InstrumentUtilityViewTest, IdEditsRefuseForbiddenCharactersAndOverlongText)
{
    const std::vector<std::pair<QLineEdit*, int>> ids = {
        {view->ui->m_leND10ID, 13}, {view->ui->m_leND100ID, 13}, {view->ui->m_leCloseupID, 13},
        {view->ui->m_leIlluminanceID, 13}, {view->ui->m_lePupilApertureID, 13}, {view->ui->m_lineEditUserCalibID, 10}};
    for (const auto& [edit, maxLength] : ids) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // With input methods off, composed text does not enter that way; the refusal of U+6E2C
        // below covers the other way in, by key event.
        EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_EQ(edit->maxLength(), maxLength);
        // Each forbidden character alone, between allowed ones.
        for (const QString& bad : {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("|"), QStringLiteral("!"),
                                  QStringLiteral("#"), QStringLiteral("$"), QStringLiteral("'"), QStringLiteral("{"),
                                  QStringLiteral("}"), QString(QChar(0x00E9)), QString(QChar(0x6E2C))}) {
            // A, then the forbidden character, then B must give "AB". The B shows that a refusal
            // neither clears the edit nor blocks what is typed next, and trying one character at a
            // time shows which rule is at fault.
            edit->clear();
            QTest::keyClick(edit, 'A');
            // Sent as the text of a key without a name: a line edit inserts the text of the event,
            // and characters such as U+00E9 have no plain ASCII key for keyClick.
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, bad, Qt::NoModifier);
            QTest::keyClick(edit, 'B');
            EXPECT_EQ(edit->text(), QStringLiteral("AB")) << bad.toStdString();
        }
        edit->clear();
        // The counterpart: small and capital letters, a digit, a space and several punctuation
        // marks pass unchanged, so the edits do not simply limit input to letters and digits.
        QTest::keyClicks(edit, QStringLiteral("a-Z 0_~.+"));
        EXPECT_EQ(edit->text(), QStringLiteral("a-Z 0_~.+"));
        edit->clear();
        // Of the twenty letters the 13-character edits keep "ABCDEFGHIJKLM" and the 10-character
        // one "ABCDEFGHIJ". What is typed past the limit is dropped and does not push out the
        // beginning.
        QTest::keyClicks(edit, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        EXPECT_EQ(edit->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST").left(maxLength));
    }
    // Only the input-method setting is checked for these two; the character and length rules above
    // are not tried on them.
    EXPECT_FALSE(view->ui->m_leInstScanFreq->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_FALSE(view->ui->m_leInstIntegTime->testAttribute(Qt::WA_InputMethodEnabled));
}

// Rows with an ID edit and a serial number label are numbered 1 to 5. Index 0 has neither, and -1
// and 6 lie just outside the range; a caller must expect null for all three.
TEST_F(InstrumentUtilityViewTest, AccessoryLookupsByIndex)
{
    struct Case {
        int index;
        QLineEdit* edit;
        QLabel* serial;
    };
    const Case cases[] = {{-1, nullptr, nullptr},
                          {0, nullptr, nullptr},
                          {1, view->ui->m_leND10ID, view->ui->m_lblND10SerialNo},
                          {2, view->ui->m_leND100ID, view->ui->m_lblND100SerialNo},
                          {3, view->ui->m_leCloseupID, view->ui->m_lblCloseupSerialNo},
                          {4, view->ui->m_leIlluminanceID, view->ui->m_lblIlluminanceSerialNo},
                          {5, view->ui->m_lePupilApertureID, view->ui->m_lblPupilApertureSerialNo},
                          {6, nullptr, nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(view->GetAccessoryIdEdit(c.index), c.edit) << c.index;
        EXPECT_EQ(view->GetAccessorySerialNoLabel(c.index), c.serial) << c.index;
        // Indices without widgets have nothing to read; for the others both texts start empty.
        if (c.edit != nullptr) {
            EXPECT_TRUE(c.edit->text().isEmpty());
            EXPECT_TRUE(c.serial->text().isEmpty());
        }
    }
}

// The result is 0 in three cases that a caller cannot tell apart: an empty combo, no current item,
// and an item whose data is not a number. Otherwise it is the number stored with the item, here 2.
TEST_F(InstrumentUtilityViewTest, PupilApertureValueIsTheCurrentItemsNumber)
{
    QComboBox* combo = view->ui->m_cmbPupilAperture;
    EXPECT_EQ(view->GetPupilApertureValue(), 0);
    combo->addItem(QStringLiteral("2"), 2);
    combo->addItem(QStringLiteral("x"), QStringLiteral("not a number"));
    combo->setCurrentIndex(0);
    EXPECT_EQ(view->GetPupilApertureValue(), 2);
    combo->setCurrentIndex(1);
    EXPECT_EQ(view->GetPupilApertureValue(), 0);
    combo->setCurrentIndex(-1);
    EXPECT_EQ(view->GetPupilApertureValue(), 0);
}

// Only rows 1 to 3 have a delete button. Other indices are ignored, whether the row exists without
// such a button, as 4 and 5 do, or not at all, as 9.
TEST_F(InstrumentUtilityViewTest, DeleteButtonsOfTheFirstThreeRowsOnly)
{
    QPushButton* const deletes[] = {view->ui->m_btnND10DeleteCalib, view->ui->m_btnND100DeleteCalib,
                                    view->ui->m_btnCloseupDeleteCalib};
    // The load buttons are watched as well: they sit in the same rows and must stay enabled
    // throughout.
    QPushButton* const loads[] = {view->ui->m_btnND10LoadCalib, view->ui->m_btnND100LoadCalib,
                                  view->ui->m_btnCloseupLoadCalib};
    for (const int index : {0, 4, 5, 9})
        view->SetAccessoryDeleteButtonEnabled(index, false);
    for (QPushButton* b : deletes)
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // The states add up, since nothing is enabled in between: after index 2 the buttons of rows 1
    // and 2 are disabled and that of row 3 is not, which is what other > index says.
    for (int index = 1; index <= 3; ++index) {
        view->SetAccessoryDeleteButtonEnabled(index, false);
        for (int other = 1; other <= 3; ++other)
            EXPECT_EQ(deletes[other - 1]->isEnabled(), other > index) << index << ' ' << other;
        for (QPushButton* b : loads)
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
    view->SetAccessoryDeleteButtonEnabled(2, true);
    EXPECT_TRUE(view->ui->m_btnND100DeleteCalib->isEnabled());
}

TEST_F(InstrumentUtilityViewTest, RowEnablingRestylesOnlyTheRadiosOfTheFilterRows)
{
    // Compared with the radio's style sheet character by character, so a change to the view's
    // sheets has to be made here too. The first sheet gives a disabled radio one picture, checked
    // or not; the second has a picture for each of the two states.
    const QString hidden = QStringLiteral(
        "QRadioButton::indicator::disabled{image: url(:/images/radiobutton/radiobutton_disabled_hidden.svg);}");
    const QString normal = QStringLiteral(
        "QRadioButton::indicator:unchecked:disabled{image: url(:/images/radiobutton/radiobutton_normal_disabled.svg);}"
        "QRadioButton::indicator:checked:disabled{image: url(:/images/radiobutton/radiobutton_selected_disabled.svg);}");
    const std::vector<QWidget*> row2 = {view->ui->m_radioND100, view->ui->m_lblND100SerialNo, view->ui->m_leND100ID,
                                        view->ui->m_btnND100LoadCalib, view->ui->m_btnND100DeleteCalib};
    view->SetAccessoryRowEnabled(2, false);
    for (QWidget* w : row2)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(view->ui->m_radioND100->styleSheet(), hidden);
    // The neighbouring row keeps its enabled state and its empty style sheet, so a call touches
    // only the row it names.
    EXPECT_TRUE(view->ui->m_radioND10->isEnabled());
    EXPECT_TRUE(view->ui->m_radioND10->styleSheet().isEmpty());
    view->SetAccessoryRowEnabled(2, true);
    for (QWidget* w : row2)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Enabling does not go back to the empty sheet of the start; it sets the normal one. An
    // enabled radio's sheet therefore depends on whether its row has been addressed before.
    EXPECT_EQ(view->ui->m_radioND100->styleSheet(), normal);

    // Rows 4 and 5 are disabled like row 2, but their radios get no style sheet.
    view->SetAccessoryRowEnabled(4, false);
    for (QWidget* w : {static_cast<QWidget*>(view->ui->m_radioIlluminance),
                       static_cast<QWidget*>(view->ui->m_lblIlluminanceSerialNo),
                       static_cast<QWidget*>(view->ui->m_leIlluminanceID)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(view->ui->m_radioIlluminance->styleSheet().isEmpty());
    view->SetAccessoryRowEnabled(5, false);
    EXPECT_FALSE(view->ui->m_cmbPupilAperture->isEnabled());
    EXPECT_TRUE(view->ui->m_radioPupilAperture->styleSheet().isEmpty());

    // Indices without a row are passed over; the radios of None and Closeup serve as samples that
    // nothing else was touched.
    view->SetAccessoryRowEnabled(9, false);
    view->SetAccessoryRowEnabled(-1, false);
    EXPECT_TRUE(view->ui->m_radioNone->isEnabled());
    EXPECT_TRUE(view->ui->m_radioCloseup->isEnabled());
    EXPECT_TRUE(view->ui->m_radioCloseup->styleSheet().isEmpty());
}

// Switching the highlight off sets the normal style and does not clear the sheet. Each label is
// switched back before the next one, so none should be highlighted when the loop ends.
TEST_F(InstrumentUtilityViewTest, SerialLabelHighlightByIndex)
{
    for (int index = 1; index <= 5; ++index) {
        view->SetAccessorySerialLabelHighlighted(index, true);
        EXPECT_EQ(view->GetAccessorySerialNoLabel(index)->styleSheet(), StyleUtil::HighlightLabelStyle()) << index;
        view->SetAccessorySerialLabelHighlighted(index, false);
        EXPECT_EQ(view->GetAccessorySerialNoLabel(index)->styleSheet(), StyleUtil::NormalLabelStyle()) << index;
    }
    // These calls return nothing, so the effect of an index without a label can only be seen by
    // looking at every label of the dialog.
    view->SetAccessorySerialLabelHighlighted(0, true);
    view->SetAccessorySerialLabelHighlighted(6, true);
    for (QLabel* label : view->findChildren<QLabel*>())
        EXPECT_NE(label->styleSheet(), StyleUtil::HighlightLabelStyle()) << label->objectName().toStdString();
}

// Line lg5 goes with row 4; lg6 is hidden only while rows 4 and 5 are both hidden. So hiding row 4
// hides lg5 alone, hiding row 5 as well hides both, and showing row 4 again brings both back
// although row 5 is still hidden.
TEST_F(InstrumentUtilityViewTest, SeparatorLinesFollowTheLastTwoRows)
{
    QWidget* lg5 = view->ui->lg5_line_left;
    QWidget* lg6 = view->ui->lg6_line_left;
    view->UpdateAccessoryRow(4, false);
    EXPECT_TRUE(view->ui->m_radioIlluminance->isHidden());
    EXPECT_TRUE(view->ui->m_leIlluminanceID->isHidden());
    EXPECT_TRUE(lg5->isHidden());
    EXPECT_FALSE(lg6->isHidden());
    view->UpdateAccessoryRow(5, false);
    EXPECT_TRUE(view->ui->m_cmbPupilAperture->isHidden());
    EXPECT_TRUE(lg5->isHidden());
    EXPECT_TRUE(lg6->isHidden());
    view->UpdateAccessoryRow(4, true);
    EXPECT_FALSE(view->ui->m_radioIlluminance->isHidden());
    EXPECT_FALSE(lg5->isHidden());
    EXPECT_FALSE(lg6->isHidden());
    // Rows 0 to 3 and indices without a row leave the lines alone.
    view->UpdateAccessoryRow(2, false);
    // A row without a line of its own still hides its widgets.
    EXPECT_TRUE(view->ui->m_btnND100DeleteCalib->isHidden());
    view->UpdateAccessoryRow(7, false);
    view->UpdateAccessoryRow(-1, false);
    EXPECT_FALSE(lg5->isHidden());
    EXPECT_FALSE(lg6->isHidden());
    EXPECT_FALSE(view->ui->m_radioNone->isHidden());
}

// Row 4 counts as hidden until it is first shown.
TEST_F(InstrumentUtilityViewTest, FirstCallForThePupilRowHidesTheIlluminanceLineToo)
{
    // Row 5 is hidden here without any earlier call for row 4, and both lines go, as if row 4 were
    // hidden too. The history of calls therefore matters: a caller that hides row 5 on a new view,
    // without having shown row 4, also loses lg5.
    view->UpdateAccessoryRow(5, false);
    EXPECT_TRUE(view->ui->lg5_line_left->isHidden());
    EXPECT_TRUE(view->ui->lg6_line_left->isHidden());
}

// Hidden rows must leave gaps and not pull the others together: row 3 may not move when row 1
// goes, nor row 5 when row 4 goes. The positions are compared before, during and after.
TEST_F(InstrumentUtilityViewTest, HiddenRowsKeepTheirSpace)
{
    // The page has to be current and the window exposed, or the layouts would not yet have given
    // the widgets their final geometry.
    view->ui->tabWidget->setCurrentWidget(view->ui->m_tabACCSetting);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    auto positions = [this] {
        std::vector<QRect> rects;
        for (QWidget* w : view->ui->m_frameAccessoryList->findChildren<QWidget*>())
            if (!w->isHidden())
                rects.push_back(w->geometry());
        return rects;
    };
    // Hiding a widget only posts a layout request. Handling the posted requests and then
    // activating the dialog's layout brings the geometry up to date; without that the old
    // positions could be read and the comparison would prove nothing.
    auto settle = [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        view->layout()->activate();
    };
    settle();
    const QRect pupil = view->ui->m_radioPupilAperture->geometry();
    const QRect illuminance = view->ui->m_radioIlluminance->geometry();
    const QRect closeupId = view->ui->m_leCloseupID->geometry();
    view->UpdateAccessoryRow(1, false);
    view->UpdateAccessoryRow(4, false);
    settle();
    EXPECT_EQ(view->ui->m_leCloseupID->geometry(), closeupId);
    EXPECT_EQ(view->ui->m_radioPupilAperture->geometry(), pupil);
    const std::vector<QRect> withHiddenRows = positions();
    view->UpdateAccessoryRow(1, true);
    view->UpdateAccessoryRow(4, true);
    settle();
    EXPECT_EQ(view->ui->m_radioIlluminance->geometry(), illuminance);
    EXPECT_EQ(view->ui->m_radioPupilAperture->geometry(), pupil);
    // Proof that the rows did disappear in between: fewer rectangles were collected then.
    // Otherwise unchanged positions would mean nothing.
    EXPECT_GT(positions().size(), withHiddenRows.size());
    view->hide();
}

// The chain of the keyboard order from the tab bar to Close.
// The icons of the view's buttons (Step 4's Measure among them) are drawn for the device pixel ratio
// they are shown at, normal and disabled, not scaled up from a smaller picture; the disabled one
// is fainter.
TEST_F(InstrumentUtilityViewTest, ButtonIconsAreSharpAtEveryPixelRatio)
{
    // Measure is put in by hand and left out in the loop, so it is tested once and first. Any
    // other button with an icon joins by itself, without being listed.
    std::vector<QAbstractButton*> buttons{view->ui->m_btnUserCalibMeasure};
    for (QAbstractButton* button : view->findChildren<QAbstractButton*>())
        if (!button->icon().isNull() && button != buttons.front())
            buttons.push_back(button);
    ASSERT_FALSE(view->ui->m_btnUserCalibMeasure->icon().isNull());
    // The highest alpha of all pixels, from 0 to 255. An average would depend on how much of the
    // picture is transparent. The conversion to ARGB32 makes sure that pixel() carries the alpha.
    const auto strongestAlpha = [](const QPixmap& pixmap) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int alpha = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
        return alpha;
    };
    for (QAbstractButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(ratio);
            // The size in device pixels: an icon of 16 by 16 would want 24 by 24 at ratio 1.5 and
            // 48 by 48 at ratio 3.
            const QSize wanted = button->iconSize() * ratio;
            // QIcon does not enlarge a pixmap beyond its source, so an icon with only a small
            // picture returns less than wanted and the size comparison catches it.
            const QPixmap normal = button->icon().pixmap(button->iconSize(), ratio, QIcon::Normal);
            const QPixmap disabled = button->icon().pixmap(button->iconSize(), ratio, QIcon::Disabled);
            EXPECT_EQ(normal.size(), wanted);
            EXPECT_EQ(disabled.size(), wanted);
            // Fainter means less than half: with a normal icon at 255 the integer half is 127, and
            // the disabled one may reach 126 at most.
            EXPECT_LT(strongestAlpha(disabled), strongestAlpha(normal) / 2);
        }
    }
}

TEST_F(InstrumentUtilityViewTest, KeyboardOrderFollowsTheTabsTopToBottom)
{
    // The pieces are joined before the split, so each but the last ends in a space; leaving one
    // out would merge two names into one that no widget has.
    const QStringList chain = QStringLiteral(
        "tabWidget m_radioInstIntSync m_leInstScanFreq m_btnInstScan m_radioInstExtSync m_radioInstNoSync "
        "m_radioInstSingleFrame m_radioInstDoubleFrame m_cmbInstAngle m_cmbInstCmf m_cmbInstUserCal m_btnInstRead "
        "m_cmbInstSpeedMode m_leInstIntegTime m_cmbInstInNd m_radioInstLuminanceUnit1 m_radioInstLuminanceUnit2 "
        "m_radioInstNoProcess m_radioInstChangeToZero "
        "m_radioNone m_radioND10 m_radioND100 m_radioCloseup m_radioIlluminance m_radioPupilAperture "
        "m_leND10ID m_btnND10LoadCalib m_btnND10DeleteCalib m_leND100ID m_btnND100LoadCalib m_btnND100DeleteCalib "
        "m_leCloseupID m_btnCloseupLoadCalib m_btnCloseupDeleteCalib m_leIlluminanceID m_cmbPupilAperture "
        "m_lePupilApertureID "
        "m_cmbUserCalibChannel m_chkUserCalibShowBlankOnly m_btnUserCalibFromFile m_btnUserCalibFromInst "
        "m_lineEditUserCalibID m_btnUserCalibMeasure m_btnUserCalibColorWindow m_btnUserCalibRegister "
        "m_chkUserCalibDecimalFormat m_btnUserCalibOpenManage "
        "m_cmbBaudRate m_cmbExtVoltage m_radioBacklightHigh m_radioBacklightLow m_radioBacklightOff "
        "m_radioBacklightAtMeasOff m_radioBacklightAtMeasOn m_radioDataFormatF m_radioDataFormatE "
        "m_radioRsPowerSupplyOff m_radioRsPowerSupplyOn m_radioCalReminderOff m_radioCalReminderOn m_cmbColor "
        "m_radioYMD m_radioDMY m_radioMDY m_btnSaveToCsv m_btnCopyToCb m_btnClear m_btnApply m_btnClose")
                                .split(u' ');
    QStringList walked;
    QWidget* w = view->ui->tabWidget;
    // Follows Qt's focus chain, which is a ring. Widgets not named in the chain are skipped, and a
    // name already seen is not added again. The walk ends when every name is found; the limit of
    // 1000 steps ends it when one cannot be reached.
    for (int steps = 0; steps < 1000 && walked.size() < chain.size(); ++steps, w = w->nextInFocusChain()) {
        if (chain.contains(w->objectName()) && !walked.contains(w->objectName()))
            walked << w->objectName();
    }
    EXPECT_EQ(walked, chain);
    for (const QString& name : chain) {
        // The tab widget is in the list as the starting point of the walk; its focus policy is not
        // part of this check.
        if (name == QLatin1String("tabWidget"))
            continue;
        // StrongFocus accepts both Tab and a click; with ClickFocus alone Tab would skip the
        // widget although it has its place in the chain.
        EXPECT_EQ(view->findChild<QWidget*>(name)->focusPolicy(), Qt::StrongFocus) << name.toStdString();
    }
}

} // namespace
