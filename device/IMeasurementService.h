#pragma once

#include "app/records/DeviceRecords.h"
#include "app/records/MeasRecords.h"

#include <memory>

// Runs the instrument's asynchronous measurements, one request at a time, and reports every
// outcome as one system action. Owned through a shared pointer to the implementing class, never
// deleted through the interface.
class IMeasurementService {
public:
    // Stops the current worker and, for a device, makes a new one for it.
    virtual void SetSensor(std::shared_ptr<App::DeviceInfo> device) = 0;
    // Stops the worker thread and lets the worker go.
    virtual void Stop() = 0;
    // True when the request was handed to the worker. Never blocks.
    virtual bool StartMeasurement(App::MeasurementType type) = 0;
    // True when a cancel was handed to the worker. Never blocks.
    virtual bool CancelMeasurement() = 0;
    // The last accepted measurement has ended: its outcome is sent, or about to be. Never blocks.
    virtual bool HasEndedMeasurement() const { return false; }

protected:
    IMeasurementService() = default;
    IMeasurementService(const IMeasurementService&) = default;
    IMeasurementService& operator=(const IMeasurementService&) = default;
    ~IMeasurementService() = default;
};
