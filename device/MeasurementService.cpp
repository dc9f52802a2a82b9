/*
 * Runs measurements on a worker that lives in its own thread, so that slow instrument calls never
 * block the owner's thread. Start and cancel requests go to the worker as queued signals; its
 * outcomes come back as queued signals, and the receive slots pass them to the action creator. A
 * new device means a new worker and thread, and the old pair is always stopped first. The outer
 * service only forwards to the implementation, which holds all the state.
 */
#include "device/MeasurementService.h"

#include "app/records/MetaTypes.h"
#include "device/MeasurementServiceWorker.h"

#include <QDeadlineTimer>

#include <utility>

namespace {

// Given to the waiting operation when stopping the worker, not the instrument, ends a measurement.
constexpr VQX::RetCode MeasurementCancelled{2005, 0};

} // namespace

MeasurementServiceImpl::MeasurementServiceImpl(std::shared_ptr<App::DeviceInfo> device,
                                               std::shared_ptr<IActionCreator> actionCreator, QObject* parent)
    : QObject(parent)
    , actionCreator(std::move(actionCreator))
{
    App::RegisterMetaTypes();  // the queued connections carry the records
    SetupWorker(std::move(device));
}

MeasurementServiceImpl::~MeasurementServiceImpl()
{
    // Reports nothing: no action may go out while the service is being destroyed.
    StopWorkerThread(false);
    actionCreator.reset();
    worker.reset();
    thread.reset();
}

void MeasurementServiceImpl::SetupWorker(std::shared_ptr<App::DeviceInfo> device)
{
    // Comes before the test for a device, so an empty device still stops the old worker and leaves
    // the service without one. A measurement on the old device is reported as cancelled before the
    // new worker exists.
    StopWorkerThread();
    if (!device)
        return;
    auto newWorker = std::make_shared<MeasurementServiceWorker>(std::move(device));
    thread = std::make_shared<MeasurementServiceWorkerThread>(newWorker);
    // Puts the worker's queued slots on the new thread. It is done before the start, while the
    // worker still belongs to the calling thread, as Qt requires.
    newWorker->moveToThread(thread.get());
    worker = newWorker;

    // The connections need no disconnecting when the device changes: Qt removes them when the
    // worker is destroyed.
    const auto* w = newWorker.get();
    connect(this, &MeasurementServiceImpl::broadcast_StartMeasurement, w,
            &MeasurementServiceWorker::do_StartMeasurement, Qt::QueuedConnection);
    connect(this, &MeasurementServiceImpl::broadcast_CancelMeasurement, w,
            &MeasurementServiceWorker::do_CancelMeasurement, Qt::QueuedConnection);
    connect(w, &MeasurementServiceWorker::broadcast_preMeasCompleted, this,
            &MeasurementServiceImpl::receive_preMeasCompleted, Qt::QueuedConnection);
    connect(w, &MeasurementServiceWorker::broadcast_preMeasFailed, this,
            &MeasurementServiceImpl::receive_preMeasFailed, Qt::QueuedConnection);
    connect(w, &MeasurementServiceWorker::broadcast_regularMeasCompleted, this,
            &MeasurementServiceImpl::receive_regularMeasCompleted, Qt::QueuedConnection);
    connect(w, &MeasurementServiceWorker::broadcast_regularMeasFailed, this,
            &MeasurementServiceImpl::receive_regularMeasFailed, Qt::QueuedConnection);
    connect(w, &MeasurementServiceWorker::broadcast_darkMeasCompleted, this,
            &MeasurementServiceImpl::receive_darkMeasCompleted, Qt::QueuedConnection);
    connect(w, &MeasurementServiceWorker::broadcast_darkMeasFailed, this,
            &MeasurementServiceImpl::receive_darkMeasFailed, Qt::QueuedConnection);
    connect(w, &MeasurementServiceWorker::broadcast_measCancelled, this,
            &MeasurementServiceImpl::receive_measCancelled, Qt::QueuedConnection);
    connect(w, &MeasurementServiceWorker::broadcast_cancelMeasFailed, this,
            &MeasurementServiceImpl::receive_cancelMeasFailed, Qt::QueuedConnection);
    connect(w, &MeasurementServiceWorker::broadcast_userPressedEscKey, this,
            &MeasurementServiceImpl::receive_userPressedEscKey, Qt::QueuedConnection);

    thread->start(QThread::NormalPriority);
    // From here on the thread object holds the only strong reference to the worker.
}

void MeasurementServiceImpl::StopWorkerThread(bool reportCancelled)
{
    if (!thread)
        return;
    // Ends the event loop once the slot now running returns. The wait has no limit, so a plug-in
    // call under way holds the caller until it comes back.
    thread->quit();
    thread->wait(QDeadlineTimer(QDeadlineTimer::Forever));
    // No callback may reach the worker once it is gone: cut them off before it is released.
    bool wasBusy = false;
    App::MeasurementType busyType = App::MeasurementType::MEAS_TYPE_REGULAR_MEAS;
    // With the thread ended no worker slot can change the state any more, so what is read here is
    // final. The type is copied because the worker is gone by the time of the report. A worker
    // that has already finished is not busy and is not reported, since it has sent its outcome
    // itself.
    if (const auto current = worker.lock()) {
        wasBusy = current->IsBusy();
        busyType = current->CurrentType();
        current->Detach();
    }
    // Destroys the worker along with the thread object, as the local strong reference ended with
    // the block above. The report follows last, so code that runs from it finds no worker, and
    // StartMeasurement answers false.
    thread.reset();
    // Its outcome will never be handled now: the operation waiting for it hears it was cancelled.
    if (wasBusy && reportCancelled && actionCreator)
        actionCreator->SystemMeasCancelled(App::MeasStatusPayload{busyType, MeasurementCancelled});
}

bool MeasurementServiceImpl::StartMeasurement(App::MeasurementType type)
{
    if (!thread)
        return false;
    const auto current = worker.lock();
    if (!current || !current->CanStart())
        return false;
    // Only queues the request. The worker tests CanStart again when it gets there, because its
    // state may have changed in between, and then drops the request silently.
    emit broadcast_StartMeasurement(type);
    return true;
}

bool MeasurementServiceImpl::CancelMeasurement()
{
    if (!thread)
        return false;
    const auto current = worker.lock();
    // False also while the start request is still with the instrument: only an accepted
    // measurement can be cancelled.
    if (!current || !current->IsMeasuring())
        return false;
    emit broadcast_CancelMeasurement();
    return true;
}

bool MeasurementServiceImpl::HasEndedMeasurement() const
{
    const auto current = worker.lock();
    // A start the instrument refused does not count as ended, since the worker requires an
    // accepted one.
    return thread && current && current->HasEndedMeasurement();
}

void MeasurementServiceImpl::receive_preMeasCompleted(App::MeasurementType type, VQX::RetCode retCode,
                                                      int expectedTimeSecs)
{
    actionCreator->SystemPremeasCompleted(App::PreMeasPayload{type, retCode, expectedTimeSecs});
}

void MeasurementServiceImpl::receive_preMeasFailed(App::MeasurementType type, VQX::RetCode retCode)
{
    actionCreator->SystemPremeasFailed(App::PreMeasPayload{type, retCode, 0});
}

void MeasurementServiceImpl::receive_regularMeasCompleted(VQX::RetCode retCode, VQX::MeasurementResult result)
{
    actionCreator->SystemMeasCompleted(
        App::MeasResultPayload{App::MeasurementType::MEAS_TYPE_REGULAR_MEAS, retCode, std::move(result), {}});
}

void MeasurementServiceImpl::receive_regularMeasFailed(VQX::RetCode retCode, VQX::MeasurementResult result)
{
    // The result may be empty: a measurement that passes its deadline arrives here with {2015, 0}
    // and a default result.
    actionCreator->SystemMeasFailed(
        App::MeasResultPayload{App::MeasurementType::MEAS_TYPE_REGULAR_MEAS, retCode, std::move(result), {}});
}

void MeasurementServiceImpl::receive_darkMeasCompleted(VQX::RetCode retCode, VQX::DarkMeasInfo result)
{
    // The code is that of reading the dark result after the measurement succeeded, so it can be
    // other than {0, 0}; check it before using the result.
    actionCreator->SystemMeasCompleted(
        App::MeasResultPayload{App::MeasurementType::MEAS_TYPE_DARK_MEAS, retCode, {}, result});
}

void MeasurementServiceImpl::receive_darkMeasFailed(VQX::RetCode retCode)
{
    // Can follow a cancel: a dark measurement that ends with code 2005 is sent here as well, after
    // SystemMeasCancelled.
    actionCreator->SystemMeasFailed(
        App::MeasResultPayload{App::MeasurementType::MEAS_TYPE_DARK_MEAS, retCode, {}, {}});
}

void MeasurementServiceImpl::receive_measCancelled(App::MeasurementType type, VQX::RetCode retCode)
{
    // The code tells the cases apart: {0, 0} when the instrument accepted the cancel, {2006, 0}
    // when it had nothing to cancel and no other outcome came. StopWorkerThread sends {2005, 0}
    // itself.
    actionCreator->SystemMeasCancelled(App::MeasStatusPayload{type, retCode});
}

void MeasurementServiceImpl::receive_cancelMeasFailed(App::MeasurementType type, VQX::RetCode retCode)
{
    // The worker stays in its measuring state, so the measurement's own outcome is still to come
    // and another cancel may be tried.
    actionCreator->SystemCancelmeasFailed(App::MeasStatusPayload{type, retCode});
}

void MeasurementServiceImpl::receive_userPressedEscKey()
{
    // Stands in place of the failed action when a request or measurement ends this way, so no
    // other outcome follows for it. When a cancel call returns the key code, the measurement stays
    // under way.
    actionCreator->UserInstrumentPressedEscButton();
}

MeasurementService::MeasurementService(std::shared_ptr<App::DeviceInfo> device,
                                       std::shared_ptr<IActionCreator> actionCreator)
    : QObject(nullptr)
    , impl(std::make_shared<MeasurementServiceImpl>(std::move(device), std::move(actionCreator), this))
{
}

MeasurementService::~MeasurementService()
{
    impl.reset();  // before QObject's destructor, which would otherwise delete it as a child
}

void MeasurementService::SetSensor(std::shared_ptr<App::DeviceInfo> device)
{
    // Blocks until the old worker's thread has ended. Giving the same device again also replaces
    // the worker.
    impl->SetupWorker(std::move(device));
}

void MeasurementService::Stop()
{
    // Afterwards start and cancel answer false until SetSensor gives a device; a second Stop does
    // nothing.
    impl->StopWorkerThread();
}

bool MeasurementService::StartMeasurement(App::MeasurementType type)
{
    return impl->StartMeasurement(type);
}

bool MeasurementService::CancelMeasurement()
{
    return impl->CancelMeasurement();
}

bool MeasurementService::HasEndedMeasurement() const
{
    return impl->HasEndedMeasurement();
}
