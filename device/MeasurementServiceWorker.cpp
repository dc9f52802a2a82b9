#include "device/MeasurementServiceWorker.h"

#include "device/DeviceCommUtil.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>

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
constexpr VQX::RetCode NoReply{2015, 0};

bool IsExactSuccess(const VQX::RetCode& result)
{
    return result.code == 0 && result.category == 0;
}

} // namespace

struct MeasurementServiceWorker::Completion {
    std::uint64_t request = 0; // the request whose measurement it ends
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

    // The oldest completion; with `before`, only one of an earlier request than that.
    std::optional<Completion> Take(std::optional<std::uint64_t> before = std::nullopt)
    {
        const std::lock_guard lock(mutex);
        if (pending.empty() || (before && pending.front().request >= *before))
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

bool MeasurementServiceWorker::HasEndedMeasurement() const
{
    return startAccepted.load() && state.load() == StateFinished;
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

std::atomic<int>& MeasurementServiceWorker::CompletionSlackMs()
{
    static std::atomic<int> slack{DefaultCompletionSlackMs};
    return slack;
}

bool MeasurementServiceWorker::IsBusy() const
{
    return !CanStart();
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

std::uint64_t MeasurementServiceWorker::BeginRequest()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto it = owed.begin(); it != owed.end();)
        it = it->second < now ? owed.erase(it) : std::next(it);
    startAccepted = false;
    return ++currentRequest;
}

void MeasurementServiceWorker::StartRegularMeasurement()
{
    const std::uint64_t request = BeginRequest();
    state.exchange(StateRequesting);
    type.exchange(RegularType);

    const std::weak_ptr<CallbackLink> weakLink = link;
    DeviceCommUtil::RegisterMeasurementCompletionCallback(
        [weakLink, request](VQX::MeasurementResult result, VQX::RetCode retCode, void*) {
            if (const auto target = weakLink.lock())
                target->Post({request, false, std::move(result), retCode});
        },
        nullptr, device);

    int expected = 0;
    const VQX::RetCode result = DeviceCommUtil::MeasureAsync(expected, device);
    HandleEarlierCompletions();
    EndRequest(result, !DeviceCommUtil::IsFailed(result), result.code == EscapeKeyCode, expected);
}

void MeasurementServiceWorker::StartDarkMeasurement()
{
    const std::uint64_t request = BeginRequest();
    state.exchange(StateRequesting);
    type.exchange(DarkType);

    const std::weak_ptr<CallbackLink> weakLink = link;
    DeviceCommUtil::RegisterDarkMeasurementCompletionCallback(
        [weakLink, request](VQX::RetCode retCode, void*) {
            if (const auto target = weakLink.lock())
                target->Post({request, true, {}, retCode});
        },
        nullptr, device);

    int expected = 0;
    const VQX::RetCode result = DeviceCommUtil::DarkMeasureAsync(expected, device);
    HandleEarlierCompletions();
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
    startAccepted = true;
    state.exchange(StateMeasuring);
    cancelVerdictPending = false;
    // The completion is waited for until the measurement's own deadline, and no longer.
    const auto wait = std::chrono::milliseconds(std::int64_t(std::max(expectedTimeSecs, 0)) * 1000
                                                + CompletionSlackMs().load());
    owed[currentRequest] = std::chrono::steady_clock::now() + wait;
    const std::uint64_t request = currentRequest;
    QTimer::singleShot(wait, this, [this, request] { OnCompletionOverdue(request); });
    emit broadcast_preMeasCompleted(CurrentType(), result, expectedTimeSecs);
}

void MeasurementServiceWorker::OnCompletionOverdue(std::uint64_t request)
{
    const std::lock_guard lock(mutex);
    if (owed.erase(request) == 0 || request != currentRequest || state.load() != StateMeasuring)
        return;
    state.exchange(StateFinished);
    // A cancel that found nothing to cancel and no outcome since: it stays the cancel it was.
    if (std::exchange(cancelVerdictPending, false)) {
        emit broadcast_measCancelled(CurrentType(), VQX::RetCode{NothingToCancelCode, 0});
        return;
    }
    // The plug-in never called back: the measurement failed with no reply, so nothing waits for ever.
    if (CurrentType() == App::MeasurementType::MEAS_TYPE_DARK_MEAS)
        emit broadcast_darkMeasFailed(NoReply);
    else
        emit broadcast_regularMeasFailed(NoReply, {});
}

void MeasurementServiceWorker::OnRegularMeasurementCompleted(const VQX::MeasurementResult& result,
                                                             VQX::RetCode retCode, const void*)
{
    state.exchange(StateFinished);
    // The cancel has been reported (now, if it was left open): nothing more.
    if (ReportCancelLeftOpen(retCode))
        return;
    if (retCode.code <= 999 && (retCode.category & 0xF0) == 0)
        emit broadcast_regularMeasCompleted(retCode, result);
    else if (retCode.code == EscapeKeyCode)
        emit broadcast_userPressedEscKey();
    else
        emit broadcast_regularMeasFailed(retCode, result);
}

bool MeasurementServiceWorker::ReportCancelLeftOpen(VQX::RetCode retCode)
{
    const bool verdictPending = std::exchange(cancelVerdictPending, false);
    if (retCode.code != MeasurementCancelledCode)
        return false;
    if (verdictPending)
        emit broadcast_measCancelled(CurrentType(), VQX::RetCode{NothingToCancelCode, 0});
    return true;
}

void MeasurementServiceWorker::OnDarkMeasurementCompleted(VQX::RetCode retCode, const void*)
{
    // A cancelled dark measurement still goes out as a failure, after the cancel.
    ReportCancelLeftOpen(retCode);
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

    if (result.code == NothingToCancelCode) {
        // The measurement had ended, or ends now: its outcome, which follows, is the answer.
        cancelVerdictPending = true;
    } else if (IsExactSuccess(result)) {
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

void MeasurementServiceWorker::HandleEarlierCompletions()
{
    // A completion that comes during the start belongs to an earlier measurement while one is
    // owed: one delivered through the callback that measurement was started with says so itself,
    // any other is taken for the oldest owed one (a plug-in may call the callback registered now).
    for (;;) {
        const auto earlier = std::find_if(owed.begin(), owed.end(),
                                          [this](const auto& entry) { return entry.first != currentRequest; });
        if (earlier == owed.end())
            return;
        auto completion = link->Take();
        if (!completion)
            return;
        if (completion->request == currentRequest || owed.count(completion->request) == 0)
            completion->request = earlier->first;
        HandleEarlier(*completion);
    }
}

void MeasurementServiceWorker::HandleEarlier(const Completion& completion)
{
    // An earlier measurement's outcome takes effect before the current request's own outcome (during
    // the request) or after it has ended, never in the middle of the current one.
    if (owed.erase(completion.request) == 0 || state.load() == StateMeasuring)
        return;
    const int currentState = state.load();
    const int currentType = type.load();
    type.exchange(completion.dark ? DarkType : RegularType);
    if (completion.dark)
        OnDarkMeasurementCompleted(completion.retCode, nullptr);
    else
        OnRegularMeasurementCompleted(completion.result, completion.retCode, nullptr);
    type.exchange(currentType);
    state.exchange(currentState);
}

void MeasurementServiceWorker::Handle(const Completion& completion)
{
    if (completion.request != currentRequest) {
        HandleEarlier(completion);
        return;
    }
    // Only an outcome that is owed counts: one handled already, or past its deadline, is dropped.
    if (owed.erase(completion.request) == 0)
        return;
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
