#include "device/MeasurementServiceWorker.h"

#include "device/DeviceCommUtil.h"

#include <QMetaObject>

#include <deque>
#include <optional>
#include <utility>

namespace {

constexpr int StateRequesting = 1;
constexpr int StateMeasuring = 2;
constexpr int StateFinished = 3;

constexpr int RegularType = static_cast<int>(App::MeasurementType::MEAS_TYPE_REGULAR_MEAS);
constexpr int DarkType = static_cast<int>(App::MeasurementType::MEAS_TYPE_DARK_MEAS);

constexpr int EscapeKeyCode = 1000;
constexpr int DarkRequestEscapeKeyCode = 2018;
constexpr int MeasurementCancelledCode = 2005;
constexpr int NothingToCancelCode = 2006;

bool IsExactSuccess(const VQX::RetCode& result)
{
    return result.code == 0 && result.category == 0;
}

} // namespace

struct MeasurementServiceWorker::Completion {
    bool dark = false;
    VQX::MeasurementResult result;
    VQX::RetCode retCode;
};

// What the plug-in's callbacks hold of the worker. The worker pointer is cut under the link's
// mutex, and posting happens under it, so a callback never posts to a destroyed worker.
class MeasurementServiceWorker::CallbackLink {
public:
    explicit CallbackLink(MeasurementServiceWorker* worker)
        : worker(worker)
    {
    }

    void Post(Completion completion)
    {
        const std::lock_guard lock(mutex);
        if (worker == nullptr)
            return;
        pending.push_back(std::move(completion));
        QMetaObject::invokeMethod(worker, &MeasurementServiceWorker::DrainCompletions, Qt::QueuedConnection);
    }

    std::optional<Completion> Take()
    {
        const std::lock_guard lock(mutex);
        if (pending.empty())
            return std::nullopt;
        Completion completion = std::move(pending.front());
        pending.pop_front();
        return completion;
    }

    void Cut()
    {
        const std::lock_guard lock(mutex);
        worker = nullptr;
        pending.clear();
    }

private:
    std::mutex mutex;
    MeasurementServiceWorker* worker;
    std::deque<Completion> pending;
};

MeasurementServiceWorker::MeasurementServiceWorker(std::shared_ptr<App::DeviceInfo> device)
    : device(std::move(device))
    , link(std::make_shared<CallbackLink>(this))
{
}

MeasurementServiceWorker::~MeasurementServiceWorker()
{
    link->Cut();
}

bool MeasurementServiceWorker::IsMeasuring() const
{
    return state.load() == StateMeasuring;
}

bool MeasurementServiceWorker::CanStart() const
{
    const int current = state.load();
    return current != StateRequesting && current != StateMeasuring;
}

void MeasurementServiceWorker::Detach()
{
    link->Cut();
    DeviceCommUtil::RegisterMeasurementCompletionCallback(
        [](VQX::MeasurementResult, VQX::RetCode, void*) {}, nullptr, device);
    DeviceCommUtil::RegisterDarkMeasurementCompletionCallback([](VQX::RetCode, void*) {}, nullptr, device);
}

App::MeasurementType MeasurementServiceWorker::CurrentType() const
{
    return static_cast<App::MeasurementType>(type.load());
}

void MeasurementServiceWorker::do_StartMeasurement(App::MeasurementType requested)
{
    const std::lock_guard lock(mutex);
    if (!CanStart())
        return;  // a request or measurement is under way
    if (requested == App::MeasurementType::MEAS_TYPE_REGULAR_MEAS)
        StartRegularMeasurement();
    else if (requested == App::MeasurementType::MEAS_TYPE_DARK_MEAS)
        StartDarkMeasurement();
}

void MeasurementServiceWorker::StartRegularMeasurement()
{
    const int owedBeforeRequest = owedCompletions;
    state.exchange(StateRequesting);
    type.exchange(RegularType);

    const std::weak_ptr<CallbackLink> weakLink = link;
    DeviceCommUtil::RegisterMeasurementCompletionCallback(
        [weakLink](VQX::MeasurementResult result, VQX::RetCode retCode, void*) {
            if (const auto target = weakLink.lock())
                target->Post({false, std::move(result), retCode});
        },
        nullptr, device);

    int expected = 0;
    const VQX::RetCode result = DeviceCommUtil::MeasureAsync(expected, device);
    HandleEarlierCompletions(owedBeforeRequest);
    EndRequest(result, !DeviceCommUtil::IsFailed(result), result.code == EscapeKeyCode, expected);
}

void MeasurementServiceWorker::StartDarkMeasurement()
{
    const int owedBeforeRequest = owedCompletions;
    state.exchange(StateRequesting);
    type.exchange(DarkType);

    const std::weak_ptr<CallbackLink> weakLink = link;
    DeviceCommUtil::RegisterDarkMeasurementCompletionCallback(
        [weakLink](VQX::RetCode retCode, void*) {
            if (const auto target = weakLink.lock())
                target->Post({true, {}, retCode});
        },
        nullptr, device);

    int expected = 0;
    const VQX::RetCode result = DeviceCommUtil::DarkMeasureAsync(expected, device);
    HandleEarlierCompletions(owedBeforeRequest);
    EndRequest(result, IsExactSuccess(result), result.code == DarkRequestEscapeKeyCode, expected);
}

void MeasurementServiceWorker::EndRequest(VQX::RetCode result, bool accepted, bool escapeKey, int expectedTimeSecs)
{
    if (!accepted) {
        state.exchange(StateFinished);
        if (escapeKey)
            emit broadcast_userPressedEscKey();
        else
            emit broadcast_preMeasFailed(CurrentType(), result);
        return;
    }
    state.exchange(StateMeasuring);
    ++owedCompletions;
    emit broadcast_preMeasCompleted(CurrentType(), result, expectedTimeSecs);
}

void MeasurementServiceWorker::OnRegularMeasurementCompleted(const VQX::MeasurementResult& result,
                                                             VQX::RetCode retCode, const void*)
{
    state.exchange(StateFinished);
    if (retCode.code <= 999 && (retCode.category & 0xF0) == 0)
        emit broadcast_regularMeasCompleted(retCode, result);
    else if (retCode.code == EscapeKeyCode)
        emit broadcast_userPressedEscKey();
    else if (retCode.code == MeasurementCancelledCode)
        return;  // the cancel has been reported already
    else
        emit broadcast_regularMeasFailed(retCode, result);
}

void MeasurementServiceWorker::OnDarkMeasurementCompleted(VQX::RetCode retCode, const void*)
{
    if (!IsExactSuccess(retCode)) {
        state.exchange(StateFinished);
        if (retCode.code == EscapeKeyCode)
            emit broadcast_userPressedEscKey();
        else
            emit broadcast_darkMeasFailed(retCode);
        return;
    }
    VQX::DarkMeasInfo info;
    const VQX::RetCode readResult = DeviceCommUtil::GetDarkResult(info, device);
    state.exchange(StateFinished);
    if (readResult.code == EscapeKeyCode)
        emit broadcast_userPressedEscKey();
    else
        emit broadcast_darkMeasCompleted(readResult, info);
}

void MeasurementServiceWorker::do_CancelMeasurement()
{
    const std::lock_guard lock(mutex);
    if (state.load() != StateMeasuring)
        return;
    const int current = type.load();
    VQX::RetCode result = DeviceCommUtil::NoPlugin;
    if (current == RegularType)
        result = DeviceCommUtil::CancelMeasureAsync(device);
    else if (current == DarkType)
        result = DeviceCommUtil::CancelDarkMeasureAsync(device);

    if (IsExactSuccess(result) || result.code == NothingToCancelCode) {
        state.exchange(StateFinished);
        emit broadcast_measCancelled(CurrentType(), result);
    } else if (result.code == EscapeKeyCode) {
        emit broadcast_userPressedEscKey();
    } else {
        emit broadcast_cancelMeasFailed(CurrentType(), result);
    }
}

void MeasurementServiceWorker::DrainCompletions()
{
    const std::lock_guard lock(mutex);
    while (const auto completion = link->Take())
        Handle(*completion);
}

void MeasurementServiceWorker::HandleEarlierCompletions(int owedBeforeRequest)
{
    for (int handled = 0; handled < owedBeforeRequest; ++handled) {
        const auto completion = link->Take();
        if (!completion)
            return;
        Handle(*completion);
    }
}

void MeasurementServiceWorker::Handle(const Completion& completion)
{
    if (owedCompletions > 0)
        --owedCompletions;
    if (completion.dark)
        OnDarkMeasurementCompleted(completion.retCode, nullptr);
    else
        OnRegularMeasurementCompleted(completion.result, completion.retCode, nullptr);
}

MeasurementServiceWorkerThread::MeasurementServiceWorkerThread(std::shared_ptr<MeasurementServiceWorker> worker)
    : worker(std::move(worker))
{
}

MeasurementServiceWorkerThread::~MeasurementServiceWorkerThread()
{
    // The owner stops the thread first; a thread object must never be destroyed while it runs.
    if (isRunning()) {
        quit();
        wait();
    }
}

void MeasurementServiceWorkerThread::run()
{
    exec();
}
