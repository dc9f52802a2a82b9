// Every window in the states in which its controllers disable controls, in English, Japanese and
// Chinese with the application's style sheet, under build/screenshots/disabled-states/ as
// <language>_<window>_<state>.png. Each picture checks that the controls the state disables are
// disabled, and that every disabled control in it looks so: dimmer text or mark than the same control
// enabled, or a background of its own where it shows neither.
#include "app/StoreSignals.h"
#include "app/records/MetaTypes.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "support/ListItemSelectSample.h"
#include "support/RecordingActionCreator.h"
#include "views/ApplicationSettingView.h"
#include "views/ApplicationSettingViewController.h"
#include "views/ChDataManagementView.h"
#include "views/ChDataManagementViewController.h"
#include "views/ColorWindowSettingView.h"
#include "views/ColorWindowView.h"
#include "views/ColorWindowViewController.h"
#include "views/DialogTestSupport.h"
#include "views/DisabledLook.h"
#include "views/EditUserCalibrationView.h"
#include "views/EditUserCalibrationViewController.h"
#include "views/InstrumentUtilityTabData.h"
#include "views/InstrumentUtilityView.h"
#include "views/InstrumentUtilityViewController.h"
#include "views/ListItemSelectView.h"
#include "views/ListItemSelectViewController.h"
#include "views/MainWindowView.h"
#include "views/MainWindowViewController.h"
#include "views/MeasureSettingView.h"
#include "views/MeasureSettingViewController.h"
#include "views/PreMeasView.h"
#include "views/PreMeasViewController.h"
#include "views/ProgressBarWindowView.h"
#include "views/ProgressBarWindowViewController.h"
#include "views/SelectDeviceDialogView.h"
#include "views/SelectDeviceDialogViewController.h"
#include "views/UntranslatedTexts.h"

#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Searches the whole tree below the view by object name, not the view itself. The result is null
// when nothing has that name, so callers check it before use.
QWidget* Find(const QWidget* view, const char* name)
{
    return view->findChild<QWidget*>(QLatin1String(name));
}

// Saves the view as <language>_<file>.png, checks that the named controls are shown and disabled,
// and that every disabled control in the picture looks disabled.
void Shoot(QWidget* view, const char* language, const QString& file, const std::vector<const char*>& disabled)
{
    // Static, so the folder is worked out and created on the first call only and shared by every
    // later picture.
    static const QString folder = DialogTest::ScreenshotFolder("disabled-states");
    // Callers emit store signals and call this straight away. The queued ones have to reach the
    // controller before the grab, or the picture would show the state before.
    DialogTest::Deliver();
    const std::string where = std::string(language) + ' ' + file.toStdString();
    // Taken before the look check below, which enables the whole view for a moment to get its
    // comparison picture. This image is both what is saved and what is sampled as the disabled
    // side.
    const QImage shot = view->grab().toImage();
    const QString path = folder + QStringLiteral("/%1_%2.png").arg(QLatin1String(language), file);
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
    // A name that is not found is reported and skipped, so one missing control neither crashes the
    // test nor hides the result for the names after it.
    for (const char* name : disabled) {
        const QWidget* w = Find(view, name);
        if (w == nullptr) {
            ADD_FAILURE() << where << ": no " << name;
            continue;
        }
        // Measured relative to the view, so a control on a tab page that is not current fails
        // here. Callers switch to the right page first.
        EXPECT_TRUE(w->isVisibleTo(view)) << where << ' ' << name;
        EXPECT_FALSE(w->isEnabled()) << where << ' ' << name;
    }
    // The return value counts every visible disabled control, named or not, so the named ones are
    // a lower bound. With an empty list the bound is 0, but each disabled control found is still
    // checked for its look. The check disables again what it enabled, so the next state starts
    // from the same view.
    EXPECT_GE(DisabledLook::ExpectDisabledLook(view, shot, where), static_cast<int>(disabled.size())) << where;
    // The buttons and captions these windows keep as their forms have them, in every language.
    static const QHash<QString, QStringList> kept{
        {QStringLiteral("MeasureSettingView"),
         {QStringLiteral("Scan"), QStringLiteral("Acquire Dark"), QStringLiteral("Registration"), QStringLiteral("Delete")}},
        {QStringLiteral("ListItemSelectView"),
         {QStringLiteral("Select Item"), QStringLiteral("Color"), QStringLiteral("Spectrum"), QStringLiteral("Item"),
          QStringLiteral("Error"), QStringLiteral("List Item"), QStringLiteral("All Clear")}},
        {QStringLiteral("PreMeasView"), {QStringLiteral("OK"), QStringLiteral("Cancel")}}};
    // Turns the file-name prefix back into the language value that the text check needs. A view
    // whose object name has no entry in the table gets an empty list of exceptions.
    for (const DialogTest::ShotLanguage& l : DialogTest::shotLanguages) {
        if (qstrcmp(l.name, language) == 0) {
            EXPECT_EQ(UntranslatedTexts::Of(view, l.language, kept.value(view->objectName())), QStringList())
                << where << ": shown in English";
        }
    }
}

// Shared by the tests below. The record types are registered once, before the first test, because
// Qt can only queue a signal whose argument types are known to its meta-type system.
class DisabledStates : public ::testing::Test {
protected:
    static void SetUpTestSuite() { App::RegisterMetaTypes(); }
    // Runs even when an ASSERT leaves a test in the middle of its language loop, so the style
    // sheet and the language do not leak into the next test.
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        LoadLocalizationResource(qApp, App::English);
    }
};

// Walks one window through its states in a fixed order, each building on the one before. The
// controller gets no store here: its slots are called directly.
TEST_F(DisabledStates, MainWindow)
{
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto view = std::make_shared<MainWindowView>(nullptr, nullptr);
        MainWindowViewController controller(view, nullptr, std::make_shared<RecordingActionCreator>(), nullptr);
        controller.receive_ShowMainWindow();
        // The window has to be really on screen before it is grabbed. ASSERT stops the test here,
        // since the later pictures would mean little without it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        auto* mode = qobject_cast<QComboBox*>(Find(view.get(), "m_cmbMeasMode"));
        ASSERT_NE(mode, nullptr);

        // Single measurement: the interval fields are off.
        mode->setCurrentIndex(0);
        controller.receive_UpdateUiForDeviceConnected();
        Shoot(view.get(), l.name, "main_window_single_mode", {"m_editTimes", "m_editSec", "m_lblTimes", "m_lblSec"});

        // The colour window and the large current data open: their buttons are off.
        mode->setCurrentIndex(1);
        controller.receive_UpdateUiForDeviceConnected();
        controller.receive_OpenColorWindow(QColor(255, 160, 40));
        controller.receive_OpenColorSelectData();
        Shoot(view.get(), l.name, "main_window_color_windows_open", {"m_btnColorWindow", "m_btnLargeCurrentData"});
        // Both windows are reported closed again, so the next picture shows the effect of a
        // running measurement alone.
        controller.receive_CloseColorWindow();
        controller.receive_CloseColorSelectData();

        controller.receive_DisableUiForIntervalMeasurement();
        Shoot(view.get(), l.name, "main_window_measuring",
              {"m_cmbMeasMode", "m_editTimes", "m_btnMeasSetting", "m_btnAppSetting", "m_btnSelectDevice"});
        // The measuring state is lifted before the disconnect, otherwise controls left off by it
        // could be taken for the effect of the missing instrument.
        controller.receive_EnableUiForIntervalMeasurement();
        controller.receive_UpdateUiForDeviceDisconnected();
        Shoot(view.get(), l.name, "main_window_no_instrument", {"m_btnMainMeasure", "m_btnMeasSetting", "m_btnDeviceUtility"});
        // Comes on top of the disconnected state, where m_btnMainMeasure is off already. The
        // instrument selection button and the mode box are the ones this step has to switch off in
        // addition.
        controller.received_UpdateUiForShowingMsgBox();
        Shoot(view.get(), l.name, "main_window_message_shown", {"m_btnMainMeasure", "m_btnSelectDevice", "m_cmbMeasMode"});
        view->hide();
    }
    // Applies to the whole process: closing the last window must not end the event loops that the
    // later dialog tests run.
    QApplication::setQuitOnLastWindowClosed(false);
}

// What the measure-setting operation sends for a model in NORMAL speed without sync, without a
// controllable angle, frame modes or dark modes.
App::MeasureSupportedSettings PlainModel()
{
    using namespace App;
    // Starts from the full sample of the tab tests and narrows it, so a field not assigned below
    // keeps the sample's value.
    MeasureSupportedSettings s = TabData::MeasSettings();
    s.speedModes = {{SpeedMode::Normal, {0, MEAS_SETTINGS_LBL_SETTING_15}},
                    {SpeedMode::Fast, {1, MEAS_SETTINGS_LBL_SETTING_16}},
                    {SpeedMode::Manual, {6, MEAS_SETTINGS_LBL_SETTING_21}}};
    s.syncModes = {{SyncMode::NoSync, MEAS_SETTINGS_LBL_SETTING_4},
                   {SyncMode::InternalSync, MEAS_SETTINGS_LBL_SETTING_2},
                   {SyncMode::ExternalSync, MEAS_SETTINGS_LBL_SETTING_3}};
    // An empty list leaves its control nothing to offer. The tests expect the sync frame caption
    // and the dark mode box, caption and button to be disabled for this model.
    s.frameModes.clear();
    s.darklessModes.clear();
    // A single angle goes with the not controllable flag further down; together they describe a
    // fixed angle, and the angle boxes of both windows are expected off.
    s.angles = {{MeasAngle::Angle1_0, {0, MEAS_SETTINGS_LBL_SETTING_58}}};
    s.userCalChannels = {{0, MEAS_SETTINGS_LBL_SETTING_61}, {1, "CH01 LED panel A"}};
    s.cmfs = {{CmfStandard::Cie1931_2, {0, MEAS_SETTINGS_LBL_SETTING_43}},
              {CmfStandard::Cie1964_10, {1, MEAS_SETTINGS_LBL_SETTING_44}}};
    s.whitePoints = {{WhitePointType::EqualEnergy, MEAS_SETTINGS_LBL_SETTING_50},
                     {WhitePointType::D65_2, MEAS_SETTINGS_LBL_SETTING_51},
                     {WhitePointType::User, MEAS_SETTINGS_LBL_SETTING_53}};
    // The flags have to agree with the lists above. The second one is what turns the
    // pre-measurement button off in the measure-setting picture.
    s.isMeasAngleControllable = false;
    s.isPreMeasurementSupported = false;
    // Without choices for negative values, the instrument utility is expected to show that caption
    // disabled.
    s.negativeValues.clear();
    return s;
}

// Takes the sample conditions and fixes the three values the pictures depend on. Each is a pair of
// a flag and a value: sync and speed carry true with the chosen mode, while the integration time
// carries false, matching the INTEG TIME fields that are expected off.
App::MeasConditions NormalNoSync()
{
    App::MeasConditions c = TabData::MeasInfo();
    c.syncMode = {true, static_cast<int>(App::SyncMode::NoSync)};
    c.speedMode = {true, static_cast<int>(App::SpeedMode::Normal)};
    c.integrationTimeUsec = {false, 0};
    return c;
}

// Calculation settings with one built-in colour matching function and three white points.
App::CalcSettings D65WithoutUserCmf()
{
    App::CalcSettings c;
    c.cmfList = {{App::CmfStandard::Cie1931_2, "CIE1931", {}, {}, {}, 683.0}};
    // The chromaticities follow from the tristimulus values. For D65 the sum is 95.047 + 100 +
    // 108.883 = 303.93, so x = 95.047 / 303.93 = 0.3127 and y = 100 / 303.93 = 0.329. A changed X,
    // Y or Z needs its x and y changed with it.
    c.whitePointList = {{App::WhitePointType::EqualEnergy, "E", 100.0, 100.0, 100.0, 0.3333, 0.3333},
                        {App::WhitePointType::D65_2, "D65", 95.047, 100.0, 108.883, 0.3127, 0.329},
                        {App::WhitePointType::User, "USER", 98.0741, 100.0, 118.232, 0.3101, 0.3162}};
    // Both are positions in the lists above, not type values: 0 is the only function and 1 is D65,
    // between E at 0 and USER at 2. Reordering a list changes what is selected.
    c.selectedCmfIndex = 0;
    c.selectedWhitePointIndex = 1;
    return c;
}

// Drives the dialog through store signals. It is opened without a modal run, so the steps follow
// each other in plain order with a delivery between them.
TEST_F(DisabledStates, MeasureSetting)
{
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        QWidget mainWindow;
        auto view = std::make_shared<MeasureSettingView>(&mainWindow);
        MeasureSettingViewController controller(view, store, creator);
        // The supported choices go out before the values that select among them, and the open
        // signal comes last, so the dialog is filled by the time it appears.
        emit store->broadcast_UpdatedSupportedMeasureSettingMeasSettings(PlainModel(), App::SpeedMode::Normal);
        emit store->broadcast_InitMeasureSettingMeasSettingInfo(NormalNoSync(), true);
        emit store->broadcast_UpdatedSupportedCalcSettings(PlainModel(), D65WithoutUserCmf());
        emit store->broadcast_InitCalcSettingInfo(D65WithoutUserCmf());
        emit store->broadcast_OpenMeasureSetting(App::MeasureSettingModel{});
        DialogTest::Deliver();
        // Checked before any picture is taken: a dialog that did not open would make every later
        // check pointless.
        ASSERT_TRUE(view->isVisible());
        auto* tabs = qobject_cast<QTabWidget*>(Find(view.get(), "measSettings_tabWidget"));
        ASSERT_NE(tabs, nullptr);

        // NORMAL speed, NO SYNC: INTEG TIME and the INT SYNC fields off, with everything the model
        // lacks, and Apply before a change.
        Shoot(view.get(), l.name, "measure_setting_meas_normal_no_sync",
              {"integTime_lineEdit", "integTime_label", "integTimeUnit_label", "scan_lineEdit", "scanUnit_label",
               "scan_button", "syncFrame_label", "angle_comboBox", "darkMode_comboBox", "darkMode_label",
               "acquireDark_button", "preMeas_button", "m_btnApply"});

        // A change waits for Apply: export is off.
        emit store->broadcast_UpdatedMeasureSettingApplyStatusEnable(true);
        DialogTest::Deliver();
        Shoot(view.get(), l.name, "measure_setting_meas_unapplied", {"export_button"});

        // The calculation fields are on the second page, which has to be current for them to count
        // as visible. With D65 selected instead of USER, the white point fields are expected off,
        // and so is the delete button, as the list holds only the standard function.
        tabs->setCurrentIndex(1);
        Shoot(view.get(), l.name, "measure_setting_calc_d65",
              {"X_lineEdit", "Y_lineEdit", "Z_lineEdit", "sx_lineEdit", "sy_lineEdit", "Y1_lineEdit", "delete_button"});

        // While an operation runs the whole dialog is off.
        tabs->setCurrentIndex(0);
        emit store->broadcast_EnableMeasureSettingUi(false);
        Shoot(view.get(), l.name, "measure_setting_busy", {"speedMode_comboBox", "noSync_radioButton", "m_btnClose"});
        // The dialog is enabled again before it is closed, so the pass ends in the state a
        // finished operation leaves.
        emit store->broadcast_EnableMeasureSettingUi(true);
        emit store->broadcast_CloseMeasureSetting();
        DialogTest::Deliver();
    }
}

// A calibration of 401 rows, from 380 to 780, that has target values but no measured ones.
App::UserCalData TargetOnly()
{
    App::UserCalData data;
    data.id = QStringLiteral("LAB#2");
    for (int i = 0; i <= 400; ++i) {
        App::UserCalRow row;
        row.waveLength = 380 + i;
        // A sawtooth instead of a constant: i = 0 gives 0.012, i = 96 gives 1.164 and i = 97 drops
        // back to 0.012, so neighbouring rows differ and no target is zero.
        row.targetSpectrum = 0.012 * (1 + i % 97);
        // Measured value, level and wave hold the no-data marker, not zero, which would read as a
        // real reading. The register button is expected to stay off for such data.
        row.measuredSpectrum = App::NoDataValue;
        row.level = App::NoDataValue;
        row.wave = App::NoDataValue;
        data.rows.push_back(row);
    }
    return data;
}

// Fills all four pages before the window opens, then visits them one by one. The named controls
// are checked only while their page is current.
TEST_F(DisabledStates, InstrumentUtility)
{
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        QWidget mainWindow;
        auto view = std::make_shared<InstrumentUtilityView>(&mainWindow);
        InstrumentUtilityViewController controller(view, store, creator);
        auto* tabs = qobject_cast<QTabWidget*>(Find(view.get(), "tabWidget"));
        ASSERT_NE(tabs, nullptr);

        // A model in NORMAL speed without sync, a fixed angle and no negative-value choice.
        emit store->broadcast_UpdatedSupportedInstUtilMeasSettings(PlainModel(), true);
        emit store->broadcast_UpdatedSelectedAccessory(App::Accessory::None);
        emit store->broadcast_InitInstUtilMeasSettingInfo(NormalNoSync());
        // Accessories without calibration IDs or deletion, only the EXT-ND 10 attached.
        emit store->broadcast_UpdatedSupportedACCSettings(TabData::AccSupported({1, 2, 3, 4}, false, false));
        // Only the first slot is filled; the others keep their defaults. That is why the ND100 and
        // close-up radio buttons are expected off in the accessory picture.
        App::InstrumentUtilityACCSetting acc;
        acc.selectedAccessory = App::Accessory::ExternalNd10;
        acc.accessories[0].accessory = App::Accessory::ExternalNd10;
        acc.accessories[0].data.serialNo = "40120412";
        emit store->broadcast_UpdatedACCSettingInfo(acc);
        // A user-calibration channel not yet chosen.
        App::InstUtilitySupportedUserCalibSettings channels;
        // Names the channels with two digits: channel 3 becomes 03 and channel 10 stays 10.
        for (int channel = 1; channel <= 10; ++channel)
            channels.channels[channel] = QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0'));
        emit store->broadcast_UpdatedSupportedUserCalibSettings(channels);
        // Only channel 2 has an ID. No channel is selected yet, so the first calibration picture
        // shows the load, measure and register buttons off together.
        App::InstrumentUtilityUserCalib calib;
        calib.channelIds = {{2, "OLED-A"}};
        emit store->broadcast_UpdatedUserCalibInfo(calib);
        // No external voltage or date format; the backlight at measurement follows the backlight.
        App::InstUtilitySupportedSetupSettings setup = TabData::SetupSettings();
        setup.externalVoltages.clear();
        setup.dateFormats.clear();
        emit store->broadcast_UpdatedSupportedSetupSettings(setup);
        emit store->broadcast_UpdatedSetupInfo(TabData::SetupInfo());
        // Sent after the setup values. It accounts for the backlight-at-measurement caption and
        // its two radio buttons being off in the setup picture.
        emit store->broadcast_UpdatedBacklightAtMeasEnable(false);
        emit store->broadcast_OpenInstrumentUtility();
        DialogTest::Deliver();
        // The dialog's first picture follows at once, so the test waits until the window is on
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

        // Makes a page current by its object name and delivers what the switch posts, so the
        // controls of the new page are the visible ones when the picture is taken.
        const auto onTab = [&](const char* page) {
            tabs->setCurrentWidget(Find(view.get(), page));
            DialogTest::Deliver();
        };
        onTab("m_tabInstMeasSetting");
        Shoot(view.get(), l.name, "instrument_utility_meas_normal_no_sync",
              {"m_leInstIntegTime", "m_lblInstIntegTime", "m_lblInstIntegTimeUnit", "m_leInstScanFreq",
               "m_lblInstScanUnit", "m_btnInstScan", "m_cmbInstAngle", "m_lblInstNegativeValue", "m_btnApply"});
        onTab("m_tabACCSetting");
        Shoot(view.get(), l.name, "instrument_utility_acc_no_ids",
              {"m_leND10ID", "m_leND100ID", "m_leCloseupID", "m_btnND10DeleteCalib", "m_btnND100DeleteCalib",
               "m_btnCloseupDeleteCalib", "m_radioND100", "m_radioCloseup"});
        onTab("m_tabUserCalib");
        Shoot(view.get(), l.name, "instrument_utility_user_calib_no_channel",
              {"m_btnUserCalibFromFile", "m_btnUserCalibFromInst", "m_lineEditUserCalibID", "m_btnUserCalibMeasure",
               "m_btnUserCalibRegister", "m_chkUserCalibDecimalFormat"});
        // Second state of the same page. Channel 4 is selected but has no ID, as only channel 2
        // does, so reading from the instrument stays off. The loaded data lacks measured values,
        // so registering stays off too, and the open colour window takes its own button away.
        emit store->broadcast_UpdateUserCalibColorWindowButtonColor(QColor(255, 180, 40));
        emit store->broadcast_UpdatedUserCalibSelectedChannel(4);
        emit store->broadcast_LoadedUserCalib(TargetOnly());
        emit store->broadcast_OpenColorWindow(QColor(255, 180, 40));
        Shoot(view.get(), l.name, "instrument_utility_user_calib_color_window_open",
              {"m_btnUserCalibColorWindow", "m_btnUserCalibFromInst", "m_btnUserCalibRegister"});
        // Reported closed before leaving the page, so the colour window does not affect the
        // pictures that follow.
        emit store->broadcast_CloseColorWindow();
        onTab("m_tabSetup");
        Shoot(view.get(), l.name, "instrument_utility_setup_limited",
              {"m_cmbExtVoltage", "m_lblExtVoltage", "m_lblBacklightAtMeas", "m_radioBacklightAtMeasOn",
               "m_radioBacklightAtMeasOff", "m_lblDateFormat", "m_radioYMD", "m_radioDMY", "m_radioMDY"});
        // The busy picture names controls of the measurement page, so that page has to be current
        // again.
        onTab("m_tabInstMeasSetting");
        emit store->broadcast_EnableInstrumentUtilitySettingUi(false);
        Shoot(view.get(), l.name, "instrument_utility_busy", {"m_cmbInstSpeedMode", "m_radioInstNoSync", "m_btnClose"});
        // The busy state is undone before the close signal, in that order, since both travel
        // through the same queue.
        emit store->broadcast_EnableInstrumentUtilitySettingUi(true);
        emit store->broadcast_CloseInstrumentUtility();
        DialogTest::Deliver();
    }
}

// A settings model whose show-data entry is a pair with a false flag, which the dialog is expected
// to answer by disabling that caption and both its radio buttons. The language is passed in so
// that the selected entry agrees with the texts loaded for the picture.
App::ApplicationSettingsModel NoShowDataModel(App::Language language)
{
    App::ApplicationSettingsModel model;
    // The numbers are the keys that the selected format refers to, and the labels are not in
    // numeric order: the value 2 set below picks the entry with label 2, while key 1 carries label
    // 3.
    model.dateFormatOptions = {{0, APPLICATION_SETTINGS_LBL_SETTING_1}, {1, APPLICATION_SETTINGS_LBL_SETTING_3},
                               {2, APPLICATION_SETTINGS_LBL_SETTING_2}};
    model.numberFormatOptions = {{0, APPLICATION_SETTINGS_LBL_SETTING_5}, {1, APPLICATION_SETTINGS_LBL_SETTING_6}};
    model.languageOptions = {{App::English, {0, APPLICATION_SETTINGS_LBL_SETTING_11}},
                             {App::Japanese, {1, APPLICATION_SETTINGS_LBL_SETTING_12}},
                             {App::Chinese, {2, APPLICATION_SETTINGS_LBL_SETTING_13}}};
    model.dateFormat = 2;
    model.numberFormat = 0;
    model.showDataOnInstrument = {false, 0};
    model.language = language;
    return model;
}

// The settings dialogs, the channel manager and editor, the instrument selection, the list-column
// selection, the progress, pre-measurement and colour-window setting windows.
TEST_F(DisabledStates, Dialogs)
{
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        // All dialogs of one pass share this store, so a signal reaches every controller created
        // so far. Each dialog is therefore closed before the next one is opened.
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        // Declared before the dialogs it is the parent of, so they are destroyed first and it
        // never deletes a view that a shared pointer still owns.
        QWidget mainWindow;
        mainWindow.resize(1000, 800);

        auto appSetting = std::make_shared<ApplicationSettingView>(&mainWindow);
        ApplicationSettingViewController appController(appSetting, store, creator);
        EXPECT_TRUE(DialogTest::WhileModal(
            appSetting.get(), [&] { emit store->broadcast_OpenApplicationSettings(NoShowDataModel(l.language)); },
            [&] { emit store->broadcast_CloseApplicationSettings(); },
            [&] {
                // Nothing has been changed in the dialog yet, so Apply belongs to the disabled
                // controls besides the show-data ones.
                Shoot(appSetting.get(), l.name, "application_setting_no_show_data",
                      {"showDataOnInstrumentOff_radioButton", "showDataOnInstrumentOn_radioButton",
                       "showDataOnInstrument_label", "m_btnApply"});
                emit store->broadcast_EnableApplicationSettingUI(false);
                Shoot(appSetting.get(), l.name, "application_setting_busy", {"m_btnClose"});
                // Enabled and delivered while the dialog is still running, before the close signal
                // is emitted behind it.
                emit store->broadcast_EnableApplicationSettingUI(true);
                DialogTest::Deliver();
            }));

        auto listSelect = std::make_shared<ListItemSelectView>(&mainWindow);
        ListItemSelectViewController listController(listSelect, store, creator);
        const App::ListItemSelectModel listModel = ListItemSample::Model({3, 4, 5, 8, 9, 16});
        EXPECT_TRUE(DialogTest::WhileModal(
            listSelect.get(), [&] { emit store->broadcast_OpenListItemSelect(listModel); },
            [&] { emit store->broadcast_CloseListItemSelect(); },
            [&] {
                // Apply is checked through the view's accessor, so the list of names given to the
                // picture stays empty; the look of every disabled control is still tested there.
                EXPECT_FALSE(listSelect->ApplyButton()->isEnabled());
                Shoot(listSelect.get(), l.name, "list_item_select_unchanged", {});
                emit store->broadcast_EnableListItemSelectUI(false);
                // Needed before the next check: the picture function delivers signals as well, but
                // only after the Close button has been looked at.
                DialogTest::Deliver();
                EXPECT_FALSE(listSelect->CloseButton()->isEnabled());
                Shoot(listSelect.get(), l.name, "list_item_select_busy", {});
                emit store->broadcast_EnableListItemSelectUI(true);
                DialogTest::Deliver();
            }));

        auto manager = std::make_shared<ChDataManagementView>(&mainWindow);
        ChDataManagementViewController managerController(manager, store, creator);
        // Used twice: as the channels the dialog opens with and as the instrument's side of the
        // pending change below.
        const std::map<int, QString> onInstrument{{0, "OFF"}, {2, "LAB2"}, {5, "LAB5"}};
        EXPECT_TRUE(DialogTest::WhileModal(
            manager.get(), [&] { emit store->broadcast_OpenChDataManagement(onInstrument); },
            [&] { emit store->broadcast_CloseChDataManagement(); },
            [&] {
                EXPECT_FALSE(manager->ApplyButton()->isEnabled());
                Shoot(manager.get(), l.name, "channel_manager_unchanged", {});
                // A change not yet applied: channel 2 has an empty edited ID against LAB2 on the
                // instrument, while channels 0 and 5 are the same on both sides. The busy picture
                // thus shows a list with one edited row.
                App::InstrumentUtilityUserCalib pending;
                pending.channelIds = onInstrument;
                pending.editedChannelIds = {{0, "OFF"}, {2, QString()}, {5, "LAB5"}};
                emit store->broadcast_UpdateChDataManagementDisplayedSettings(pending);
                emit store->broadcast_EnableChDataManagementUi(false);
                DialogTest::Deliver();
                EXPECT_FALSE(manager->CloseButton()->isEnabled());
                Shoot(manager.get(), l.name, "channel_manager_busy", {});
                emit store->broadcast_EnableChDataManagementUi(true);
                DialogTest::Deliver();
            }));

        auto editor = std::make_shared<EditUserCalibrationView>(&mainWindow);
        EditUserCalibrationViewController editorController(editor, store, creator);
        // The same dialog is opened twice, first for an empty channel and then for a filled one,
        // so the second run also shows that the button states are set anew at each opening.
        for (const bool empty : {true, false}) {
            EXPECT_TRUE(DialogTest::WhileModal(
                editor.get(), [&] { emit store->broadcast_OpenEditUserCalibration(empty); },
                [&] { emit store->broadcast_CloseEditUserCalibration(); },
                [&] {
                    // The flag turns the buttons opposite ways: an empty channel can only be
                    // loaded, a filled one can be deleted or backed up. For empty = true the three
                    // checks expect true, false, false.
                    EXPECT_EQ(editor->LoadFromFileButton()->isEnabled(), empty);
                    EXPECT_EQ(editor->DeleteFromInstrumentButton()->isEnabled(), !empty);
                    EXPECT_EQ(editor->BackupToPcButton()->isEnabled(), !empty);
                    Shoot(editor.get(), l.name, empty ? "channel_editor_empty" : "channel_editor_filled", {});
                }));
        }

        auto select = std::make_shared<SelectDeviceDialogView>(&mainWindow);
        SelectDeviceDialogViewController selectController(select, store, creator);
        // The empty list goes out before the show signal, so the dialog opens with nothing to
        // choose and neither the box nor OK may be usable.
        emit store->broadcast_UpdateDeviceList({}, {});
        EXPECT_TRUE(DialogTest::WhileModal(
            select.get(), [&] { emit store->broadcast_ShowDialog_DeviceSelection(); },
            [&] { emit store->broadcast_HideDialog_DeviceSelection(); },
            [&] {
                EXPECT_FALSE(select->DeviceCombo()->isEnabled());
                EXPECT_FALSE(select->OkButton()->isEnabled());
                Shoot(select.get(), l.name, "select_device_none_found", {});
            }));

        // The view is built with the same number, 1, that the display signal below carries as its
        // type.
        auto progress = std::make_shared<ProgressBarWindowView>(&mainWindow, 1);
        ProgressBarWindowViewController progressController(progress, store, creator);
        emit store->broadcast_DisplayProgressDialog(static_cast<App::ProgressBarType>(1));
        emit store->broadcast_MeasurementOngoing();
        App::ProgressBarData data;
        // Every pair has a first number below its second, such as 3 of 10 or 420 of 1000, so the
        // window is pictured in the middle of a run.
        data.measCount = {3, 10};
        data.intervalTime = {20, 60};
        data.averagingCount = {2, 5};
        data.measTime = {1, 4};
        data.jobProgress = {420, 1000};
        emit store->broadcast_UpdateProgressBar(data);
        DialogTest::Deliver();
        // Stop has to be usable first, otherwise finding it disabled after the click would prove
        // nothing.
        ASSERT_TRUE(progress->StopButton()->isEnabled());
        // The button is checked right after the click with no delivery in between, so the window
        // must disable it by itself and not wait for an answer from the store.
        QTest::mouseClick(progress->StopButton(), Qt::LeftButton);
        EXPECT_FALSE(progress->StopButton()->isEnabled());
        Shoot(progress.get(), l.name, "progress_stop_pressed", {});
        emit store->broadcast_CloseProgressDialog();
        DialogTest::Deliver();

        auto preMeas = std::make_shared<PreMeasView>(&mainWindow);
        PreMeasViewController preMeasController(preMeas, store, creator);
        // Holds just two speed modes and two filter settings. The conditions select NORMAL and
        // OFF, which are both among them.
        App::PreMeasModel preModel;
        preModel.supportedSettings.speedModes = {{App::SpeedMode::Normal, {0, "NORMAL"}},
                                                 {App::SpeedMode::Manual, {2, "MANUAL"}}};
        preModel.supportedSettings.inNdFilters = {{App::BuiltInNDMode::Off, {0, "OFF"}},
                                                  {App::BuiltInNDMode::One, {1, "ON"}}};
        preModel.conditions.measSettings.speedMode = {true, static_cast<int>(App::SpeedMode::Normal)};
        preModel.conditions.measSettings.inNdFilter = {true, static_cast<int>(App::BuiltInNDMode::Off)};
        emit store->broadcast_OpenPreMeas(preModel);
        // The reload follows the opening with the same model and a false flag, after which the
        // speed box is expected off. Both signals are delivered together, in the order they were
        // emitted.
        emit store->broadcast_ReloadPreMeas(preModel, false);
        DialogTest::Deliver();
        EXPECT_FALSE(preMeas->SpeedModeCombo()->isEnabled());
        Shoot(preMeas.get(), l.name, "premeas_busy", {});
        emit store->broadcast_ClosePreMeas();
        DialogTest::Deliver();

        // One controller serves two views, the colour window and its settings. Neither has a
        // parent, so the shared pointers alone own them.
        auto window = std::make_shared<ColorWindowView>(nullptr);
        auto setting = std::make_shared<ColorWindowSettingView>(nullptr);
        ColorWindowViewController colorController(window, setting, store, creator);
        emit store->broadcast_OpenColorWindow(QColor(0, 128, 255));
        // Has to come after the opening signal, so that the button is switched off in a window
        // that is already set up.
        emit store->broadcast_ColorWindowUpdateCloseButtonEnabled(false);
        DialogTest::Deliver();
        // The window is asked from the controller, and this one is waited for and grabbed, not the
        // settings view passed in above.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(colorController.SettingWindow()));
        Shoot(colorController.SettingWindow(), l.name, "color_window_setting_close_disabled",
              {"m_btnColorWinSettingClose"});
        // Closed and delivered while the controller still exists, so no colour window stays open
        // into the next language.
        emit store->broadcast_CloseColorWindow();
        DialogTest::Deliver();
    }
}

} // namespace
