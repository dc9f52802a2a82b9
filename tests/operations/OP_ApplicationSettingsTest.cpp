/*
 * Drives the application-settings dialog operation without a window or a real instrument. A test
 * starts the operation through the harness, sends it the actions the dialog would send, and judges
 * it by the order of its signals, its requests to the stack, the calls on a fake sensor, the
 * settings in memory and the files in the user folder. Start has to come before Apply or Edit,
 * because their payload is the model carried by the open signal. Failures come from scripted
 * return codes or from a folder that blocks a temporary file, and Resume stands for a pushed
 * operation that has popped.
 */
#include "operations/OP_ApplicationSettings.h"

#include "common/CommonUtilRetCode.h"
#include "operations/support/OperationHarness.h"
#include "support/FakeSettingParts.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The recorder finds signals by name, so these strings must match the operation's signal names
// exactly. With a misspelt name, a check that a signal was not emitted would pass without testing
// anything.
const QString Open = QStringLiteral("broadcast_OpenApplicationSettings");
const QString Close = QStringLiteral("broadcast_CloseApplicationSettings");
const QString Applied = QStringLiteral("broadcast_ApplicationSettingsApplied");
const QString Enable = QStringLiteral("broadcast_EnableApplicationSettingUI");
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString LanguageChanged = QStringLiteral("broadcast_DisplayLanguageChanged");
const QString SettingsFile = QStringLiteral("AppSetupInfo.json");
// The name carries the product name and firmware version of the device that the harness makes; it
// has to change together with them.
const QString MeasFile = QStringLiteral("VQ-7700_FW1.00.0000.json");

using DisplaySensor = FakeVqx::FakeSensor<FakeVqx::FakeComCommandPart, FakeVqx::FakeDisplayOnRemotePart>;

// An instrument is optional here. A test that needs one calls ConnectInstrument before Start,
// because the display options are put into the model when the dialog opens.
class ApplicationSettingsTest : public ::testing::Test {
protected:
    ApplicationSettingsTest()
    {
        // One default entry in each list gives the selected indexes an entry to point at.
        h.data->appSetupInfo.calcSettings.cmfList = {App::CmfEntry{}};
        h.data->appSetupInfo.calcSettings.whitePointList = {App::WhitePointEntry{}};
        // Valid and off, so that an Apply with showData 0 is no change and one with 1 is.
        h.data->appMeasConditions.showDataOnInstrument = {true, 0};
    }

    // A connected instrument whose profile offers the given display-in-remote-mode option ids.
    std::shared_ptr<App::DeviceInfo> ConnectInstrument(std::shared_ptr<VQX::ISensor> withSensor,
                                                       std::vector<int> displayOptions = {0, 1})
    {
        // The recorded sensor calls carry this 4 as their first argument, as in
        // SetMeasuredValueDisplayOnRemoteMode(4,1).
        auto device = h.ConnectDevice("S1", std::move(withSensor), 4);
        device->dataProfile.displayDataInRemoteMode.supported = true;
        // The option names are a meaningless "x" on purpose: the OFF and ON that the model shows
        // must come from the ids 0 and 1, not from the profile's text.
        for (int id : displayOptions)
            device->dataProfile.displayDataInRemoteMode.options.push_back({QStringLiteral("x"), id});
        // The config needs the device as well, since the name of the measurement-conditions file
        // is made from it.
        h.measConditionsConfig->SetDeviceInfo(device);
        return device;
    }

    // This is the model as last opened. It does not follow a later Apply, so a second Apply starts
    // again from the values at the opening.
    App::ApplicationSettingsModel Opened() const { return recorder.Last(Open).Arg<App::ApplicationSettingsModel>(0); }

    // The model as opened with the given changes, sent as the Apply button's payload.
    void Apply(int dateFormat, int numberFormat, int language, int showData)
    {
        // The four parameters are set on each call, so a setting meant to stay must be passed as
        // it is. After a default opening, Apply(0, 0, 2, 0) changes the language alone.
        App::ApplicationSettingsModel edited = Opened();
        edited.dateFormat = dateFormat;
        edited.numberFormat = numberFormat;
        edited.language = language;
        edited.showDataOnInstrument.value = showData;
        h.Send(op, ActionType::USER_APPLICATION_SETTINGS_DIALOG_PRESSED_APPLY_BUTTON, QVariant::fromValue(edited));
    }
    // Reports an edit as the dialog does while the user is still choosing. It leaves a change
    // unapplied, which is what the question on closing depends on.
    void Edit(int dateFormat)
    {
        App::ApplicationSettingsModel edited = Opened();
        edited.dateFormat = dateFormat;
        h.Send(op, ActionType::USER_APPLICATION_SETTINGS_DIALOG_UPDATED_GUI, QVariant::fromValue(edited));
    }

    QJsonObject SavedSettings() const { return QJsonDocument::fromJson(h.ReadUserFile(SettingsFile)).object(); }
    // The language as the settings file gives it back at the next start; -1 when it cannot be read.
    int SavedLanguage() const
    {
        // A separate reader takes the value from the disk, so a language that was changed in
        // memory but not saved cannot pass.
        AppSetupInfoConfig reader(h.UserFolder(), h.ProgramFolder());
        App::AppSetupInfo info;
        return reader.ReadFromAppSetupInfoFile(info) ? static_cast<int>(info.language) : -1;
    }

    // Arguments 1 and 2 of the signal hold the return-code message and the command log; they are
    // left to the test of the failed instrument call.
    void ExpectBox(const QString& message, const QString& title, App::UserDialogType type,
                   App::UserDialogResponseConfig buttons) const
    {
        const auto box = recorder.Last(AskUser);
        EXPECT_EQ(box.Arg<QString>(0), message);
        EXPECT_EQ(box.Arg<QString>(3), title);
        EXPECT_EQ(box.Arg<App::UserDialogType>(4), type);
        EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), buttons);
    }

    // The order of these members matters: the operation is built from the harness's parts and the
    // recorder from the operation's address, and members are constructed in the order of their
    // declaration.
    OperationHarness h;
    OP_ApplicationSettings op{h.data, h.creator, h.measConditionsConfig, h.appSetupConfig};
    SignalRecorder recorder{&op};
};

// Both files share this text, but the box type tells them apart: Warning for the application
// settings and Error for the measurement conditions.
const QString SaveFailed = QStringLiteral(
    "Failed to save system file. Retry?\nIf you select \"No\", you may not be able to restore the measurement "
    "conditions the next time you use the application.");

TEST_F(ApplicationSettingsTest, OpeningShowsTheCurrentSettingsAndTheInstrumentsDisplayOptions)
{
    // The ids are out of order and include an unknown one. The model's map sorts 1 and 0 by key
    // and leaves 5 out.
    ConnectInstrument(std::make_shared<DisplaySensor>(), {1, 5, 0});
    h.data->appSetupInfo.dateFormat = App::DateFormat::DayMonthYear;
    h.data->appSetupInfo.numberFormat = App::DisplayNumberFormat::Exponent;
    h.data->appSetupInfo.language = App::Japanese;
    h.data->appMeasConditions.showDataOnInstrument = {true, 1};
    h.Start(op);

    ASSERT_EQ(recorder.Names(), (QStringList{Open}));
    const App::ApplicationSettingsModel model = Opened();
    EXPECT_EQ(model.dateFormatOptions,
              (std::map<int, QString>{{0, "YYYY/MM/DD"}, {1, "MM/DD/YYYY"}, {2, "DD/MM/YYYY"}}));
    EXPECT_EQ(model.numberFormatOptions, (std::map<int, QString>{{0, "[****.****[F]]"}, {1, "[*.****E+*[E]]"}}));
    EXPECT_EQ(model.languageOptions, (std::map<App::Language, App::OptionText>{{App::English, {0, "ENGLISH"}},
                                                                                {App::Japanese, {1, "日本語"}},
                                                                                {App::Chinese, {2, "简体中文"}}}));
    EXPECT_EQ(model.showDataOptions, (std::map<int, QString>{{0, "OFF"}, {1, "ON"}})); // 5 is no option
    EXPECT_EQ(model.dateFormat, 2);
    EXPECT_EQ(model.numberFormat, 1);
    EXPECT_EQ(model.language, 1);
    EXPECT_TRUE(model.showDataOnInstrument.valid);
    EXPECT_EQ(model.showDataOnInstrument.value, 1);
}

TEST_F(ApplicationSettingsTest, WithoutAnInstrumentThereAreNoDisplayOptionsAndTheValueStaysInMemory)
{
    h.Start(op);
    EXPECT_TRUE(Opened().showDataOptions.empty());

    Apply(0, 0, 0, 1);
    // The first Enable locks the dialog and the last one unlocks it, with Applied in between. Open
    // is in the list because the recorder was not cleared after the start.
    EXPECT_EQ(recorder.Names(), (QStringList{Open, Enable, Applied, Enable}));
    EXPECT_EQ(h.data->appMeasConditions.showDataOnInstrument.value, 1);
    EXPECT_TRUE(QDir(h.UserFolder()).entryList(QDir::Files).isEmpty()); // no file of any kind
}

TEST_F(ApplicationSettingsTest, ApplyWithNothingChangedWritesNothingAndCallsNothing)
{
    auto sensor = std::make_shared<DisplaySensor>();
    ConnectInstrument(sensor);
    h.Start(op);
    // Cleared so that index 0 and index 2 below mean the first and the last signal of the Apply.
    recorder.Clear();

    Apply(0, 0, 0, 0);
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, Applied, Enable}));
    EXPECT_FALSE(recorder.Emissions()[0].Arg<bool>(0));
    EXPECT_TRUE(recorder.Emissions()[2].Arg<bool>(0));
    EXPECT_TRUE(sensor->Calls().empty());
    EXPECT_FALSE(h.UserFileExists(SettingsFile));
    EXPECT_FALSE(h.UserFileExists(MeasFile));
    EXPECT_TRUE(h.RequestTexts().isEmpty());
}

TEST_F(ApplicationSettingsTest, ApplyingTheLanguageSavesItAndAnnouncesIt)
{
    h.Start(op);
    recorder.Clear();

    Apply(0, 0, 2, 0);
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, LanguageChanged, Applied, Enable}));
    EXPECT_EQ(recorder.Last(LanguageChanged).Arg<App::Language>(0), App::Chinese);
    EXPECT_EQ(h.data->appSetupInfo.language, App::Chinese);
    EXPECT_EQ(SavedLanguage(), 2);
    // A leftover .tmp would mean that the step from the temporary file to the real one was not
    // finished.
    EXPECT_FALSE(h.UserFileExists(SettingsFile + ".tmp"));
    EXPECT_TRUE(h.RequestTexts().isEmpty()); // no list redraw

    // A second apply of the same values changes nothing more.
    recorder.Clear();
    // The model sent still derives from the opening, where the language was 0, yet nothing counts
    // as changed. The operation compares with the current settings, which hold 2 by now.
    Apply(0, 0, 2, 0);
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, Applied, Enable}));
}

TEST_F(ApplicationSettingsTest, AFormatChangeRedrawsTheListBeforeTheApplyEnds)
{
    struct Case {
        int dateFormat;
        int numberFormat;
    };
    for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{2, 1}}) {
        // A new harness for each case keeps the formats saved by one case from hiding a change in
        // the next: after {0, 1}, the number format of {2, 1} would be no change.
        OperationHarness fresh;
        OP_ApplicationSettings settings(fresh.data, fresh.creator, fresh.measConditionsConfig, fresh.appSetupConfig);
        SignalRecorder seen(&settings);
        fresh.Start(settings);
        auto edited = seen.Last(Open).Arg<App::ApplicationSettingsModel>(0);
        edited.dateFormat = c.dateFormat;
        edited.numberFormat = c.numberFormat;
        fresh.Send(settings, ActionType::USER_APPLICATION_SETTINGS_DIALOG_PRESSED_APPLY_BUTTON,
                   QVariant::fromValue(edited));

        EXPECT_EQ(fresh.RequestTexts(), (QStringList{"push 12"})) << c.dateFormat << c.numberFormat;
        // The apply is suspended while the pushed operation redraws the list, so Applied has to
        // wait for the Resume below.
        EXPECT_EQ(seen.Count(Applied), 0);
        const QJsonObject saved = QJsonDocument::fromJson(fresh.ReadUserFile(SettingsFile)).object();
        // The default of -1 keeps a missing key from passing as the valid value 0.
        EXPECT_EQ(saved.value("dateFormat").toInt(-1), c.dateFormat);
        EXPECT_EQ(saved.value("numberFormat").toInt(-1), c.numberFormat);

        fresh.Resume(settings); // the list use case popped
        EXPECT_EQ(seen.Count(Applied), 1);
        EXPECT_EQ(seen.Count(LanguageChanged), 0);
    }
}

TEST_F(ApplicationSettingsTest, AFailedSettingsFileRollsBackTheThreeFieldsAndCanBeRetried)
{
    h.Start(op);
    // The rollback may touch just the three fields of this dialog. Restoring a copy of the whole
    // settings taken at the opening would lose this 20.
    h.data->appSetupInfo.colorWindowRgb = {10, 20, 30}; // changed elsewhere while the dialog is open
    // A directory cannot be opened as a file for writing, so saving fails until the folder is
    // removed.
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir(SettingsFile + ".tmp")); // a folder where the file goes
    recorder.Clear();

    Apply(1, 1, 1, 0);
    // LanguageChanged is missing here: the new language is announced after the file has been
    // saved, not before.
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, AskUser}));
    ExpectBox(SaveFailed, "Application Error", App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);
    // The old values are back while the box is still open, before the user has answered.
    EXPECT_EQ(h.data->appSetupInfo.dateFormat, App::DateFormat::YearMonthDay);
    EXPECT_EQ(h.data->appSetupInfo.numberFormat, App::DisplayNumberFormat::FixedPoint);
    EXPECT_EQ(h.data->appSetupInfo.language, App::English);
    EXPECT_EQ(h.data->appSetupInfo.colorWindowRgb.green, 20);
    EXPECT_EQ(h.LogLinesWith("OP_ApplicationSettings::do_Substate_02_02_Showing_Application_Settings_File_Failure: "
                             "Failed to save system file")
                  .size(),
              1);

    // Yes retries and fails again; No leaves the dialog open with nothing applied.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(recorder.Count(AskUser), 2);
    recorder.Clear();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    // Declining gives the dialog back without Applied, so it does not take the chosen values for
    // applied ones.
    EXPECT_EQ(recorder.Names(), (QStringList{Enable}));
    EXPECT_TRUE(recorder.Last(Enable).Arg<bool>(0));
    EXPECT_EQ(h.data->appSetupInfo.language, App::English);

    // Once the file can be written, the same apply goes through.
    ASSERT_TRUE(QDir(h.UserFolder()).rmdir(SettingsFile + ".tmp"));
    recorder.Clear();
    Apply(1, 1, 1, 0);
    EXPECT_EQ(recorder.Count(LanguageChanged), 1);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 12"}));
    EXPECT_EQ(SavedLanguage(), 1);
    EXPECT_EQ(h.data->appSetupInfo.colorWindowRgb.green, 20);
}

TEST_F(ApplicationSettingsTest, RetryAfterAFailedWriteSavesTheChosenValues)
{
    h.Start(op);
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir(SettingsFile + ".tmp"));
    Apply(0, 0, 1, 0);
    ASSERT_TRUE(QDir(h.UserFolder()).rmdir(SettingsFile + ".tmp"));
    recorder.Clear();

    // The choice survives the rollback inside the operation, so Yes can save it without a new
    // Apply. The leading Enable is absent because the dialog is still locked from the first try.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(recorder.Names(), (QStringList{LanguageChanged, Applied, Enable}));
    EXPECT_EQ(h.data->appSetupInfo.language, App::Japanese);
    EXPECT_EQ(SavedLanguage(), 1);
}

TEST_F(ApplicationSettingsTest, TheDisplaySettingGoesToTheInstrumentAndItsFile)
{
    auto sensor = std::make_shared<DisplaySensor>();
    ConnectInstrument(sensor);
    h.Start(op);
    recorder.Clear();

    Apply(0, 0, 0, 1);
    // The arguments are the device number 4 and the chosen value 1.
    EXPECT_EQ(sensor->Calls(), (std::vector<std::string>{"SetMeasuredValueDisplayOnRemoteMode(4,1)"}));
    EXPECT_EQ(h.data->appMeasConditions.showDataOnInstrument.value, 1);
    EXPECT_TRUE(h.UserFileExists(MeasFile));
    EXPECT_FALSE(h.UserFileExists(MeasFile + ".tmp"));
    EXPECT_FALSE(h.UserFileExists(SettingsFile)); // the application settings did not change
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, Applied, Enable}));
}

TEST_F(ApplicationSettingsTest, AnInstrumentWithoutTheFeatureKeepsTheValueAsIfApplied)
{
    // This sensor lacks the display interface altogether. The operation then skips the call but
    // still stores and saves the value, without showing a box.
    ConnectInstrument(std::make_shared<FakeVqx::BareSensor>());
    h.Start(op);
    Apply(0, 0, 0, 1);

    EXPECT_EQ(h.data->appMeasConditions.showDataOnInstrument.value, 1);
    EXPECT_TRUE(h.UserFileExists(MeasFile));
    EXPECT_EQ(recorder.Count(Applied), 1);
    EXPECT_EQ(recorder.Count(AskUser), 0);
}

TEST_F(ApplicationSettingsTest, TheInstrumentsEscKeyClosesTheDialogAndHandsTheKeyDown)
{
    auto sensor = std::make_shared<DisplaySensor>();
    // Code 1000 is not treated as a communication error here. There is no box to answer; the
    // dialog closes, and the pop carries 184 down to the operation below. The value stays 0 and no
    // file is written.
    sensor->Script("SetMeasuredValueDisplayOnRemoteMode", {{1000, 0}});
    ConnectInstrument(sensor);
    h.Start(op);
    recorder.Clear();

    Apply(0, 0, 0, 1);
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, Close}));
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop 184"}));
    EXPECT_EQ(h.data->appMeasConditions.showDataOnInstrument.value, 0);
    EXPECT_FALSE(h.UserFileExists(MeasFile));
}

TEST_F(ApplicationSettingsTest, AFailedInstrumentCallCanBeRetriedOrEndsInDisconnection)
{
    auto sensor = std::make_shared<DisplaySensor>();
    // Two refusals are scripted, one for the Apply and one for the retry after Yes.
    sensor->Script("SetMeasuredValueDisplayOnRemoteMode", {{1011, 0}, {1011, 0}});
    ConnectInstrument(sensor);
    h.Start(op);
    recorder.Clear();

    Apply(0, 0, 0, 1);
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, AskUser}));
    ExpectBox("Communication error with instrument. Retry?", "Communication Error", App::UserDialogType::Error,
              App::UserDialogResponseConfig::YesNo);
    EXPECT_EQ(recorder.Last(AskUser).Arg<QString>(1), CommonUtil::GetRetCodeMessage(1011));
    EXPECT_TRUE(recorder.Last(AskUser).Arg<QString>(2).startsWith("Send command: "));
    EXPECT_EQ(h.LogLinesWith("Failed to set display on remote mode settings!").size(), 1);
    // The value is stored after the instrument has accepted it, so a refused call leaves the old
    // 0.
    EXPECT_EQ(h.data->appMeasConditions.showDataOnInstrument.value, 0);

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(sensor->CallCount("SetMeasuredValueDisplayOnRemoteMode"), 2);
    EXPECT_EQ(recorder.Count(AskUser), 2);

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    ExpectBox("The instrument will be disconnected because the measuring conditions cannot be determined.",
              "Communication Error", App::UserDialogType::Error, App::UserDialogResponseConfig::Ok);
    // The switch waits until the user has acknowledged the second box; after that, operation 3
    // replaces the dialog instead of returning to the one below.
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(recorder.Names().last(), Close);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"switch 3"}));
    EXPECT_FALSE(h.UserFileExists(MeasFile));
}

TEST_F(ApplicationSettingsTest, AFailedMeasConditionsFileCanBeRetriedOrLeftStale)
{
    ConnectInstrument(std::make_shared<DisplaySensor>());
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir(MeasFile + ".tmp"));
    h.Start(op);
    recorder.Clear();

    Apply(0, 0, 0, 1);
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, AskUser}));
    ExpectBox(SaveFailed, "Application Error", App::UserDialogType::Error, App::UserDialogResponseConfig::YesNo);
    EXPECT_EQ(h.LogLinesWith("OP_ApplicationSettings::do_Substate_02_05_03_Showing_App_Meas_Condition_File_Failure: "
                             "Failed to write Meas setting file")
                  .size(),
              1);

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(recorder.Count(AskUser), 2);

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(recorder.Count(Applied), 1);
    // The instrument already took the value before the file failed, so memory keeps 1 to agree
    // with it. The application settings differ: their fields are rolled back when the file cannot
    // be written.
    EXPECT_EQ(h.data->appMeasConditions.showDataOnInstrument.value, 1); // applied in memory
    EXPECT_FALSE(h.UserFileExists(MeasFile));
}

TEST_F(ApplicationSettingsTest, ClosingAsksOnlyWhenChangesAreUnapplied)
{
    h.Start(op);
    recorder.Clear();
    Edit(2);
    EXPECT_TRUE(recorder.Names().isEmpty());

    h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(recorder.Names(), (QStringList{AskUser, Enable}));
    ExpectBox("Do you want to quit the dialog without applying the setting changes?", "Confirmation",
              App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_TRUE(recorder.Last(Enable).Arg<bool>(0));
    EXPECT_TRUE(h.RequestTexts().isEmpty());

    recorder.Clear();
    h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // Close gives the first two signals, the question and the locking Enable. Yes adds another
    // Enable and then Close.
    EXPECT_EQ(recorder.Names(), (QStringList{AskUser, Enable, Enable, Close}));
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
    // An edit lives in the operation until Apply, so leaving the dialog drops it and the stored
    // format stays as it was.
    EXPECT_EQ(h.data->appSetupInfo.dateFormat, App::DateFormat::YearMonthDay);
}

TEST_F(ApplicationSettingsTest, ClosingRightAfterOpeningClosesAtOnce)
{
    h.Start(op);
    recorder.Clear();
    h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(recorder.Names(), (QStringList{Enable, Close}));
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));

    // The next start opens afresh.
    recorder.Clear();
    // The same object is started again: after its pop the operation must be back at its beginning
    // and hold nothing from the first run.
    h.Start(op);
    EXPECT_EQ(recorder.Names(), (QStringList{Open}));
}

TEST_F(ApplicationSettingsTest, ShowDataOnWarnsOnlyWithTheUsersOwnCalculationSettings)
{
    struct Case {
        const char* name;
        App::CmfStandard cmf;
        App::WhitePointType whitePoint;
        int cmfIndex;
        bool warns;
    };
    // Either a user-defined colour-matching function or a white point other than the standard one
    // is enough for a warning. In the last case index 3 lies outside a list of one entry, so no
    // entry is looked up and no warning comes.
    const Case cases[] = {
        {"standard", App::CmfStandard::Cie1931_2, App::WhitePointType::EqualEnergy, 0, false},
        {"user cmf", App::CmfStandard::User, App::WhitePointType::EqualEnergy, 0, true},
        {"other white point", App::CmfStandard::Cie1964_10, App::WhitePointType::D65_2, 0, true},
        {"cmf index outside the list", App::CmfStandard::User, App::WhitePointType::EqualEnergy, 3, false},
    };
    for (const Case& c : cases) {
        OperationHarness fresh;
        App::CmfEntry cmf;
        cmf.standard = c.cmf;
        App::WhitePointEntry whitePoint;
        whitePoint.type = c.whitePoint;
        fresh.data->appSetupInfo.calcSettings.cmfList = {cmf};
        fresh.data->appSetupInfo.calcSettings.whitePointList = {whitePoint};
        fresh.data->appSetupInfo.calcSettings.selectedCmfIndex = c.cmfIndex;
        OP_ApplicationSettings settings(fresh.data, fresh.creator, fresh.measConditionsConfig, fresh.appSetupConfig);
        SignalRecorder seen(&settings);
        fresh.Start(settings);
        seen.Clear();

        fresh.Send(settings, ActionType::USER_APPLICATION_SETTINGS_DIALOG_SELECTED_SHOW_DATA_RADIO_BUTTON_ON);
        EXPECT_EQ(seen.Count(AskUser), c.warns ? 1 : 0) << c.name;
        if (!c.warns)
            continue;
        EXPECT_EQ(seen.Last(AskUser).Arg<QString>(0),
                  "The measured values displayed by the application and the instrument may be different.");
        EXPECT_EQ(seen.Last(AskUser).Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::Ok);
        fresh.Send(settings, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        // Close pops at once, which shows that the warning returned to the idle state and that the
        // radio button alone does not count as an unapplied change.
        fresh.Send(settings, ActionType::USER_DIALOG_PRESSED_CLOSE); // back in the idle state
        EXPECT_EQ(fresh.RequestTexts(), (QStringList{"pop"})) << c.name;
    }
}

TEST_F(ApplicationSettingsTest, TheListItemSelectionDisablesTheDialogUntilItEnds)
{
    h.Start(op);
    recorder.Clear();
    h.Send(op, ActionType::USER_APPLICATION_SETTINGS_DIALOG_PRESSED_LIST_ITEM_BUTTON);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 13"}));
    EXPECT_FALSE(recorder.Last(Enable).Arg<bool>(0));

    h.Resume(op);
    EXPECT_EQ(recorder.Count(Enable), 2);
    EXPECT_TRUE(recorder.Last(Enable).Arg<bool>(0));
}

TEST_F(ApplicationSettingsTest, LossOfTheInstrumentClosesTheDialogAndHandsItDown)
{
    ConnectInstrument(std::make_shared<DisplaySensor>());
    h.Start(op);
    // An unapplied edit would normally bring up the question on closing. When the instrument is
    // lost, the dialog closes without it, and the pop carries 185.
    Edit(1);
    recorder.Clear();
    h.Send(op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    EXPECT_EQ(recorder.Names(), (QStringList{Close}));
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop 185"}));
}

TEST_F(ApplicationSettingsTest, UnexpectedActionsAndPayloadsAreLoggedAndChangeNothing)
{
    h.Start(op);
    recorder.Clear();
    h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    // An int in place of the settings model must be refused as unhandled; reading it as a model
    // would apply default values over the user's settings.
    h.Send(op, ActionType::USER_APPLICATION_SETTINGS_DIALOG_PRESSED_APPLY_BUTTON, QVariant(7));
    h.Send(op, ActionType::USER_APPLICATION_SETTINGS_DIALOG_UPDATED_GUI, QVariant(QStringLiteral("x")));

    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_EQ(h.LogLinesWith("OP_ApplicationSettings::do_SubState_01_Idle_State: unhandled action: "
                             "ActionType::SYSTEM_TIMER_FIRED")
                  .size(),
              1);
    // The Apply and the GUI-update action names share this beginning, so the two bad payloads give
    // two lines.
    EXPECT_EQ(h.LogLinesWith("unhandled action: ActionType::USER_APPLICATION_SETTINGS_DIALOG").size(), 2);
    // Still idle: Close closes at once.
    h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
}

} // namespace
