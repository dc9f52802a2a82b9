/*
 * Drives the measure-setting operation as the dialog would and gives tests three places to look
 * for the outcome: the signals it emitted, the setter calls that reached the fake instrument, and
 * the files in the user folder. The constructor fills the shared data and connects the device,
 * then a test calls Opened to start the operation with empty records. After that the small senders
 * turn user input into actions, and the readers fetch the latest signal arguments, calls or saved
 * settings.
 */
#pragma once

// The measure-setting operation's test fixture: a VQ-7700 profile, the stored calculation
// settings, a fake instrument with every setting the dialog writes, and the operation with a
// signal recorder.

#include "operations/OP_MeasureSetting.h"

#include "common/CommonUtilRetCode.h"
#include "operations/MeasureSettingSamples.h"
#include "operations/support/OperationHarness.h"
#include "support/FakeSettingParts.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The recorder finds signals by these names. They are plain text that the compiler does not
// compare with the operation's signals, so a renamed signal has to be renamed here as well.
const QString Open = QStringLiteral("broadcast_OpenMeasureSetting");
const QString Close = QStringLiteral("broadcast_CloseMeasureSetting");
const QString InitMeas = QStringLiteral("broadcast_InitMeasSettingInfo");
const QString InitCalc = QStringLiteral("broadcast_InitCalcSettingInfo");
const QString SupportedMeas = QStringLiteral("broadcast_UpdatedSupportedMeasSettings");
const QString SupportedCalc = QStringLiteral("broadcast_UpdatedSupportedCalcSettings");
const QString Updated = QStringLiteral("broadcast_UpdatedMeasSettingInfo");
const QString ApplyStatus = QStringLiteral("broadcast_UpdatedApplyStatusEnable");
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString Enable = QStringLiteral("broadcast_EnableMeasureSettingUi");
const QString ApplyDone = QStringLiteral("broadcast_MeasureSettingApplyDone");
const QString Angle = QStringLiteral("broadcast_UpdateMeasAngle");
const QString HideFile = QStringLiteral("broadcast_HideFileSelectDialog");
const QString SetBusy = QStringLiteral("broadcast_SetBusyCursor");
const QString Unset = QStringLiteral("broadcast_UnsetCursor");
const QString UpdatedCalc = QStringLiteral("broadcast_UpdatedCalcSettingInfo");
const QString ShowFile = QStringLiteral("broadcast_ShowFileSelectDialog");
const QString MeasFile = QStringLiteral("VQ-7700_FW1.00.0000.json");
const QString SettingsFile = QStringLiteral("AppSetupInfo.json");

// Message texts. LastBox returns the first argument of the latest question, so a comparison with
// one of these has to match to the character, line break included.
const QString CommRetry = QStringLiteral("Communication error with instrument. Retry?");
const QString WillDisconnect =
    QStringLiteral("The instrument will be disconnected because the measuring conditions cannot be determined.");
const QString Invalidate = QStringLiteral(
    "If you change the conditions, the results of pre-measurement and dark measurement are invalid. Continue?");
const QString EraseData =
    QStringLiteral("If you change the calculation settings, the previous data will be erased. Continue?");
const QString SaveFailed = QStringLiteral(
    "Failed to save system file. Retry?\nIf you select \"No\", you may not be able to restore the measurement "
    "conditions the next time you use the application.");
const QString CalcSaveFailed = QStringLiteral("Failed to save the calculation settings.");

using Sensor = FakeVqx::FakeSensor<FakeVqx::FakeComCommandPart, FakeVqx::FakeSpeedPart, FakeVqx::FakeSyncModePart,
                                   FakeVqx::FakeAnglePart, FakeVqx::FakeFrameModePart, FakeVqx::FakeDarklessPart,
                                   FakeVqx::FakeUserCalChannelPart, FakeVqx::FakeIsoColorPart,
                                   FakeVqx::FakeObserverPart, FakeVqx::FakeRemoteModePart, FakeVqx::FakeSyncPart>;

// The list is taken by value and moved on, so the braced options in Profile are not copied a
// second time here.
inline App::ProfileOptionList Options(std::vector<App::ProfileOption> options)
{
    return {true, std::move(options)};
}

// A VQ-7700 whose speed modes NORMAL, FAST and MANUAL allow IN-ND OFF and ONE, MANUAL also AUTO.
inline App::DataProfile Profile(bool angleControlled)
{
    App::DataProfile p;
    p.syncMode.supported = true;
    p.syncFrequency = {true, {20.0, 200.0}, {20.0, 200.0}};
    // The two ranges use different units, so 60 in the second is far longer than 4000 in the
    // first. Compare limits only together with their unit text.
    p.integrationTime = {true, {1, 4000, QStringLiteral("ms")}, {1, 60, QStringLiteral("s")}};
    // TWO is offered here but no speed mode below allows it, so an option in this list is not
    // necessarily selectable.
    p.builtinNDMode = Options({{"OFF", 0}, {"ONE", 1}, {"AUTO", 2}, {"TWO", 3}});
    p.darklessMode = Options({{"STD", 0}, {"ID", 1}});
    p.speedMode.supported = true;
    // The last two lists of each entry name the IN-ND and darkless options that the mode allows.
    // Moving from NORMAL with ID to FAST, or from MANUAL with AUTO to NORMAL, therefore leaves a
    // choice that the new mode does not list.
    p.speedMode.options = {{"NORMAL", 0, {}, {"OFF", "ONE"}, {"STD", "ID"}},
                           {"FAST", 1, {}, {"OFF", "ONE"}, {"STD"}},
                           {"MULTI-NORMAL", 2, {}, {"OFF", "ONE"}, {"STD"}},
                           {"MANUAL", 3, {}, {"OFF", "ONE", "AUTO"}, {"STD", "ID"}}};
    p.measurementAngle = Options({{"1", 0}, {"0.2", 1}, {"0.1", 2}});
    p.cmf = Options({{"CIE1931", 0}, {"CIE2015", 1}});
    p.observer = Options({{"2", 0}, {"10", 1}});
    // Only this flag depends on the argument. The angle options above are present either way, so
    // two profiles differ in nothing else.
    p.supportedFeatures.measurementAngleControlling = angleControlled;
    return p;
}

// A user colour-matching function with every value the same.
inline App::CmfEntry UserCmf(const QString& name, double value)
{
    // All three curves are flat, so one sample is enough to tell two functions with different
    // values apart.
    return {App::CmfStandard::User, name, std::vector<double>(401, value), std::vector<double>(401, value),
            std::vector<double>(401, value), 683.0};
}

inline App::CalcSettings StoredCalc()
{
    App::CalcSettings c;
    // The two standard entries have empty curves. The user entry has curves of a single sample and
    // 680.0 instead of 683.0, which sets it apart from them and from the 401-sample functions of
    // UserCmf.
    c.cmfList = {App::CmfEntry{App::CmfStandard::Cie1931_2, QStringLiteral("CIE1931"), {}, {}, {}, 683.0},
                 App::CmfEntry{App::CmfStandard::Cie1964_10, QStringLiteral("CIE1964"), {}, {}, {}, 683.0},
                 App::CmfEntry{App::CmfStandard::User, QStringLiteral("mine"), {1.0}, {1.0}, {1.0}, 680.0}};
    c.whitePointList = {App::WhitePointEntry{App::WhitePointType::EqualEnergy, QStringLiteral("E"), 100, 100, 100,
                                             0.3333, 0.3333}};
    return c;
}

class MeasureSettingTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the operation already exists when the data is
    // filled. It is not started before Opened, and by then the settings and the device are in
    // place.
    MeasureSettingTest()
    {
        h.data->appMeasConditions.measSettings = SampleMeasConditions();
        h.data->appMeasConditions.showDataOnInstrument = {true, 1};
        h.data->appMeasConditions.listSettings = MeasConditionsConfig::MakeDefaultListSettings();
        h.data->appSetupInfo.calcSettings = StoredCalc();
        Connect(true);
    }

    // The profile is filled in before the configuration is handed the device. Every call uses the
    // same fake sensor, so its recorded calls carry over until they are cleared.
    void Connect(bool angleControlled)
    {
        auto device = h.ConnectDevice("S1", sensor, 7);
        device->dataProfile = Profile(angleControlled);
        h.measConditionsConfig->SetDeviceInfo(device);
    }

    // Opens the dialog and forgets what the opening emitted and called.
    void Opened()
    {
        // Starting comes before the clearing, so later checks see only what the test itself
        // caused. Shown and LastBox then need a signal emitted after this point.
        h.Start(op);
        recorder.Clear();
        sensor->ClearCalls();
        h.ClearActions();
    }

    // The payload stays an empty QVariant for actions that carry no data, such as Apply.
    void Send(ActionType type, QVariant payload = {}) { h.Send(op, type, std::move(payload)); }
    void SelectSync(App::SyncMode mode, const QString& text)
    {
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_SYNC_MODE,
             QVariant::fromValue(App::SyncSettingsPayload{mode, text}));
    }
    void SelectSpeed(App::SpeedMode mode)
    {
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_SPEED_MODE, QVariant::fromValue(mode));
    }
    // The text goes out as typed, without parsing, so a test can also pass input that is not a
    // number or is out of range.
    void TypeTime(const QString& text)
    {
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_EDITED_INTEG_TIME, QVariant::fromValue(text));
    }
    void TypeFrequency(const QString& text)
    {
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_EDITED_SYNC_FREQUENCY, QVariant::fromValue(text));
    }
    void Apply() { Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_APPLY_BUTTON); }

    App::MeasConditions Shown() const { return recorder.Last(Updated).Arg<App::MeasConditions>(0); }
    QString LastBox() const { return recorder.Last(AskUser).Arg<QString>(0); }
    // Keeps the order of the calls. With a start position of 0, rfind can match only at the
    // beginning, so this is a prefix test: a name that has Set further in is left out.
    std::vector<std::string> SetterCalls() const
    {
        std::vector<std::string> setters;
        for (const std::string& call : sensor->Calls())
            if (call.rfind("Set", 0) == 0)
                setters.push_back(call);
        return setters;
    }
    // Text that is not JSON, or that has no such object, gives an empty object and no error, so
    // check for a key before relying on the absence of another.
    QJsonObject SavedMeasSettings() const
    {
        return QJsonDocument::fromJson(h.ReadUserFile(MeasFile)).object().value("measSettings").toObject();
    }
    // Gives bare names, subfolders included. Hidden entries are left out because the filter does
    // not ask for them.
    QStringList UserFiles() const { return QDir(h.UserFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    // The order of these members matters: the operation is built from the harness and the recorder
    // from the operation, and destruction runs the other way round.
    OperationHarness h;
    std::shared_ptr<Sensor> sensor = std::make_shared<Sensor>();
    OP_MeasureSetting op{h.data, h.creator, h.measConditionsConfig, h.appSetupConfig};
    SignalRecorder recorder{&op};
};

} // namespace
