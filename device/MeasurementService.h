#pragma once

#include "app/IActionCreator.h"
#include "app/records/DeviceRecords.h"
#include "app/records/MeasRecords.h"
#include "device/IMeasurementService.h"
#include "device/ServiceBases.h"
#include "plugins/vqx/VQXRecords.h"

#include <QObject>

#include <memory>

class MeasurementServiceWorker;
class MeasurementServiceWorkerThread;

// Owns the worker thread, hands requests to the worker and turns the worker's outcomes into
// actions. Lives in the thread of its owner; its slots run there.
class MeasurementServiceImpl : public QObject, public BaseServiceImpl<> {
    Q_OBJECT

public:
    MeasurementServiceImpl(std::shared_ptr<App::DeviceInfo> device,
                           std::shared_ptr<IActionCreator> actionCreator, QObject* parent);
    ~MeasurementServiceImpl() override;

    // Stops the current worker; for a device, makes a worker for it on a new thread.
    void SetupWorker(std::shared_ptr<App::DeviceInfo> device);
    // Ends the worker thread and releases it with the worker; does nothing without one. A
    // measurement under way is reported as cancelled when `reportCancelled` is set.
    void StopWorkerThread(bool reportCancelled = true);
    bool StartMeasurement(App::MeasurementType type);
    bool CancelMeasurement();
    bool HasEndedMeasurement() const;

signals:
    void broadcast_StartMeasurement(App::MeasurementType type);
    void broadcast_CancelMeasurement();

private slots:
    void receive_preMeasCompleted(App::MeasurementType type, VQX::RetCode retCode, int expectedTimeSecs);
    void receive_preMeasFailed(App::MeasurementType type, VQX::RetCode retCode);
    void receive_regularMeasCompleted(VQX::RetCode retCode, VQX::MeasurementResult result);
    void receive_regularMeasFailed(VQX::RetCode retCode, VQX::MeasurementResult result);
    void receive_darkMeasCompleted(VQX::RetCode retCode, VQX::DarkMeasInfo result);
    void receive_darkMeasFailed(VQX::RetCode retCode);
    void receive_measCancelled(App::MeasurementType type, VQX::RetCode retCode);
    void receive_cancelMeasFailed(App::MeasurementType type, VQX::RetCode retCode);
    void receive_userPressedEscKey();

private:
    std::shared_ptr<MeasurementServiceWorkerThread> thread;
    std::weak_ptr<MeasurementServiceWorker> worker;
    std::shared_ptr<IActionCreator> actionCreator;
};

// The measurement service the program holds: one per run, in the store's thread. Every operation
// forwards to its Impl.
class MeasurementService : public QObject, public IMeasurementService, public BaseService<> {
    Q_OBJECT

public:
    // device may be empty: no worker exists until SetSensor gives one.
    MeasurementService(std::shared_ptr<App::DeviceInfo> device, std::shared_ptr<IActionCreator> actionCreator);
    ~MeasurementService() override;

    void SetSensor(std::shared_ptr<App::DeviceInfo> device) override;
    void Stop() override;
    bool StartMeasurement(App::MeasurementType type) override;
    bool CancelMeasurement() override;
    bool HasEndedMeasurement() const override;

private:
    std::shared_ptr<MeasurementServiceImpl> impl;
};
