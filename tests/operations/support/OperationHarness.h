#pragma once

// Drives one user operation through actions, the way the store does, and records what it did:
// the use-case requests and other actions it sent (a recording action creator), the signals it
// emitted (SignalRecorder) and, for a fake sensor, the instrument calls in between.
//
// The operation works on the real settings classes, whose files live in a temporary per-user
// folder of the harness, and on the real DeviceCommUtil in front of a fake VQX::ISensor
// (support/FakeSensor.h, support/FakeSettingParts.h). The English UI texts are loaded,
// so message texts compare as English sentences. The debug log is on and captured.
//
//   OperationHarness h;
//   OP_SelectMeasDevice op(h.discovery, h.data, h.creator);
//   SignalRecorder signals(&op);
//   h.Start(op);                                  // SYSTEM_START_CURRENT_USE_CASE
//   h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
//   EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
//   h.Resume(op);                                 // what a pushed use case's pop delivers

#include "app/ActionType.h"
#include "app/IUserOperation.h"
#include "app/UseCaseType.h"
#include "app/records/ApplicationData.h"
#include "config/AppSetupInfoConfig.h"
#include "config/MeasConditionsConfig.h"
#include "device/IDiscoveryUtil.h"
#include "operations/support/SignalRecorder.h"
#include "support/FakeSensor.h"
#include "support/LogCapture.h"
#include "support/RecordingActionCreator.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

// A device list that the test sets; counts the searches.
class FakeDiscovery final : public IDiscoveryUtil {
public:
    VQX::RetCode RefreshDeviceList() override;
    std::vector<App::DeviceInfo> GetDeviceList() override;
    int GetOldFirmwareDeviceCount() override { return oldFirmwareCount; }
    int GetModelBDeviceCount() override { return 0; }

    std::vector<App::DeviceInfo> devices;   // what the next refresh finds
    VQX::RetCode refreshResult{0, 0};
    int oldFirmwareCount = 0;               // model-B instruments left out for their firmware
    int refreshCount = 0;

private:
    std::vector<App::DeviceInfo> listed;    // the list of the last refresh
};

class OperationHarness {
public:
    using Operation = IUserOperation<DebugLogger, DefaultPerfMeasurer>;

    OperationHarness();
    OperationHarness(const OperationHarness&) = delete;
    OperationHarness& operator=(const OperationHarness&) = delete;

    // The per-user folder of this harness, ending in "/".
    QString UserFolder() const;
    // The program folder (no settings file unless a test writes one), ending in "/".
    QString ProgramFolder() const;
    // Builds the application-settings object anew, as at program start: it looks for
    // "AppSetupInfo.json" at construction.
    void ReloadAppSetupConfig();
    // Writes text as "AppSetupInfo.json" in the per-user folder and reloads the settings object.
    void WriteAppSetupFile(const QByteArray& text);
    QByteArray ReadUserFile(const QString& name) const;
    bool UserFileExists(const QString& name) const;

    // Deliveries, each one call of `process` with a new action.
    static void Start(Operation& operation);                 // SYSTEM_START_CURRENT_USE_CASE
    static void Resume(Operation& operation);                // SYSTEM_CONTINUE_CURRENT_USE_CASE
    static void Send(Operation& operation, ActionType type, QVariant payload = {});

    // Use-case requests and other actions the operation sent, oldest first.
    std::vector<RecordingActionCreator::Record> Actions() const;
    // The switch, push and pop requests as "switch 27", "push 1", "pop", "pop 185" (the
    // follow-up action's value); other actions as "action <value>".
    QStringList RequestTexts() const;
    void ClearActions();

    // A record as discovery makes it, with the sensor given.
    static App::DeviceInfo MakeDevice(const std::string& serialNumber, std::shared_ptr<VQX::ISensor> sensor = {},
                                      const std::string& productName = "VQ-7700", int variationCode = 0);
    // A record as MakeDevice makes it, opened with the handle given, now the connected instrument.
    std::shared_ptr<App::DeviceInfo> ConnectDevice(const std::string& serialNumber,
                                                   std::shared_ptr<VQX::ISensor> sensor, int handle = 7);

    // Signals between instrument calls: "signal broadcast_X" and "call Method(args)" in order.
    static QStringList Timeline(const SignalRecorder& recorder, const FakeVqx::FakeSensorCore& sensor);
    // Makes the recorder mark each signal with the sensor's call count.
    static void MarkWithCalls(SignalRecorder& recorder, const FakeVqx::FakeSensorCore& sensor);

    // The arguments of the last broadcast_WaitingForUserResponse; empty texts and -1 when none came.
    struct Box {
        QString message, error, details, title;
        int type = -1, buttons = -1;
    };
    static Box LastBox(const SignalRecorder& recorder);

    // Log lines "Category: text" that contain the text.
    QStringList LogLinesWith(const QString& text) const;

private:
    QTemporaryDir home;
    QTemporaryDir programDir;

public:
    LogCapture log;
    std::shared_ptr<RecordingActionCreator> creator;
    std::shared_ptr<App::ApplicationData> data;
    std::shared_ptr<FakeDiscovery> discovery;
    std::shared_ptr<AppSetupInfoConfig> appSetupConfig;
    std::shared_ptr<MeasConditionsConfig> measConditionsConfig;
};
