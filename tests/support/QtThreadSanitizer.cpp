// ThreadSanitizer support for test binaries whose threads talk through Qt's queued calls.
//
// The system's Qt is not built with ThreadSanitizer: the lock under which Qt hands a queued call
// from one thread to another is invisible to it, so everything the sending thread wrote before the
// call looks unordered against what the slot reads. Instead of hiding races inside slots, the
// hand-over is made visible: the queued-call event is released by the sending thread when Qt
// allocates it (after the sender's writes, before the event is posted) and acquired by the
// receiving thread when Qt delivers it. Races between threads of our own, slots included, are
// reported. Tasks run on Qt's thread pool are ordered the same way through their future: the
// start is released when the task is started and acquired when it runs, its end is released when
// it reports finished and acquired by whoever waits for it. A function given to the pool without a
// future is wrapped: its start is released on the wrapper and acquired when the wrapper runs, its
// end released on the pool and acquired when waitForDone() sees the pool idle (a pool thread that
// is not yet waiting for work takes the next task under Qt's lock alone, which the checker cannot
// see). A thread's end is ordered the same way:
// it is released when the thread emits a signal (its last is finished()) and acquired when
// QThread::wait() or isFinished() sees it ended. Compiled into the test binaries of the
// ThreadSanitizer build only.

#include <QCoreApplication>
#include <QEvent>
#include <QFutureInterfaceBase>
#include <QMetaMethod>
#include <QThread>
#include <QThreadPool>

#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

extern "C" {
void __tsan_acquire(void* addr);
void __tsan_release(void* addr);
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                              void (*freeHook)(const volatile void*));
}

namespace {

// Heap size of Qt's queued-call event on the system's Qt; corrected from the first delivered event
// if another Qt build differs.
constexpr std::size_t kQueuedCallEventSize = 120;
std::atomic<std::size_t> queuedCallEventSize{kQueuedCallEventSize};

// Qt copies a queued call's arguments into blocks of their own after it has allocated the event,
// and posts the event before the signal's emission ends. Those copies come after the release
// above, so while a signal with arguments is emitted the event stays open: it is released once
// more when the emission ends (or the thread allocates the next event, or emits again), and the
// receiving thread waits for that before it acquires the event. One open event per thread.
constexpr int kMaxEmissionDepth = 32;
thread_local int emissionArguments[kMaxEmissionDepth];
thread_local int emissionDepth = 0;

constexpr int kThreadSlots = 1024;
std::atomic<void*> openEvents[kThreadSlots];
std::atomic<int> usedThreadSlots{0};
std::atomic<int> openEventCount{0};
thread_local int threadSlot = -1;
thread_local void* openEvent = nullptr;

int ThreadSlot()
{
    if (threadSlot == -1) {
        const int slot = usedThreadSlots.fetch_add(1, std::memory_order_relaxed);
        threadSlot = slot < kThreadSlots ? slot : -2; // -2: no slot left, events are not kept open
    }
    return threadSlot;
}

int CurrentEmissionArguments()
{
    if (emissionDepth <= 0 || emissionDepth > kMaxEmissionDepth)
        return 0;
    return emissionArguments[emissionDepth - 1];
}

void CloseOpenEvent()
{
    if (openEvent == nullptr)
        return;
    __tsan_release(openEvent);
    openEvents[threadSlot].store(nullptr, std::memory_order_release);
    openEventCount.fetch_sub(1, std::memory_order_relaxed);
    openEvent = nullptr;
}

// The slot holding the event, or -1.
int SlotOfOpenEvent(const void* event)
{
    const int used = std::min(usedThreadSlots.load(std::memory_order_relaxed), kThreadSlots);
    for (int slot = 0; slot < used; ++slot) {
        if (openEvents[slot].load(std::memory_order_acquire) == event)
            return slot;
    }
    return -1;
}

// Waits until the sending thread has closed the event (bounded, so a sender that waits for this
// thread in the rest of its emission cannot hang the test).
void WaitUntilClosed(const void* event)
{
    if (openEventCount.load(std::memory_order_relaxed) == 0)
        return;
    if (openEvent == event) { // posted to this thread by itself, delivered inside its emission
        CloseOpenEvent();
        return;
    }
    const int slot = SlotOfOpenEvent(event);
    if (slot < 0)
        return;
    for (int i = 0; i < 2000000 && openEvents[slot].load(std::memory_order_acquire) == event; ++i)
        sched_yield();
}

void OnAllocation(const volatile void* block, std::size_t size)
{
    if (size != queuedCallEventSize.load(std::memory_order_relaxed))
        return;
    CloseOpenEvent();
    void* event = const_cast<void*>(block);
    __tsan_release(event);
    if (CurrentEmissionArguments() > 0 && ThreadSlot() >= 0) {
        openEvent = event;
        openEventCount.fetch_add(1, std::memory_order_relaxed);
        openEvents[threadSlot].store(event, std::memory_order_release);
    }
}

// The runtime installs a malloc hook only together with a free hook.
void OnFree(const volatile void*) {}

bool OnEventDelivery(void** data)
{
    auto* event = static_cast<QEvent*>(data[1]);
    WaitUntilClosed(event);
    __tsan_acquire(event);
    if (event->type() == QEvent::MetaCall) {
        const std::size_t size = __sanitizer_get_allocated_size(event);
        if (size != 0 && size != queuedCallEventSize.load(std::memory_order_relaxed)) {
            std::fprintf(stderr, "thread checker: queued-call events are %zu bytes, not %zu\n", size,
                         queuedCallEventSize.load());
            queuedCallEventSize.store(size, std::memory_order_relaxed);
        }
    }
    return false; // deliver as usual
}

// Every signal a thread object emits is released on it; QThreadPrivate::finish emits finished()
// from the ending thread after everything the thread ran.
// The number of arguments of the signal Qt numbers signalIndex: signals only, counted over the
// methods of the class and its bases in method order.
int SignalArguments(const QMetaObject* metaObject, int signalIndex)
{
    int signal = 0;
    for (int i = 0; i < metaObject->methodCount(); ++i) {
        const QMetaMethod method = metaObject->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        if (signal++ == signalIndex)
            return method.parameterCount();
    }
    return 0;
}

void OnSignalBegin(QObject* caller, int signalIndex, void**)
{
    CloseOpenEvent();
    if (emissionDepth >= 0 && emissionDepth < kMaxEmissionDepth)
        emissionArguments[emissionDepth] = SignalArguments(caller->metaObject(), signalIndex);
    ++emissionDepth;
    if (qobject_cast<QThread*>(caller) != nullptr)
        __tsan_release(caller);
}

void OnSignalEnd(QObject*, int)
{
    CloseOpenEvent();
    if (emissionDepth > 0)
        --emissionDepth;
}

} // namespace

// QtCore's signal-emission hooks (the set QTest's signal dumper installs), declared as QtCore has them.
struct QSignalSpyCallbackSet {
    using BeginCallback = void (*)(QObject* caller, int signalOrMethodIndex, void** argv);
    using EndCallback = void (*)(QObject* caller, int signalOrMethodIndex);
    BeginCallback signal_begin_callback;
    BeginCallback slot_begin_callback;
    EndCallback signal_end_callback;
    EndCallback slot_end_callback;
};
void qt_register_signal_spy_callbacks(QSignalSpyCallbackSet* callbacks);

namespace {

[[maybe_unused]] const bool installed = [] {
    if (!__sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree))
        std::fprintf(stderr, "thread checker: queued-call hand-over not visible (no allocation hook)\n");
    static QSignalSpyCallbackSet signalCallbacks{OnSignalBegin, nullptr, OnSignalEnd, nullptr};
    qt_register_signal_spy_callbacks(&signalCallbacks);
    return QInternal::registerCallback(QInternal::EventNotifyCallback, OnEventDelivery);
}();

// The state a future shares with its promise and the task: the pointer after the vtable.
static_assert(sizeof(QFutureInterfaceBase) == 2 * sizeof(void*));
void* SharedState(const QFutureInterfaceBase* future)
{
    return *reinterpret_cast<void* const*>(reinterpret_cast<const char*>(future) + sizeof(void*));
}

template <typename Function>
Function QtCoreFunction(const char* symbol)
{
    void* function = dlsym(RTLD_NEXT, symbol);
    if (function == nullptr) {
        std::fprintf(stderr, "thread checker: %s not found\n", symbol);
        std::abort();
    }
    return reinterpret_cast<Function>(function);
}

// A function run on the pool, acquired by the thread that runs it before it reads any of it.
struct OrderedPoolTask {
    std::function<void()> function;
    QThreadPool* pool;
    void operator()()
    {
        __tsan_acquire(this);
        function();
        __tsan_release(pool);
    }
};
static_assert(sizeof(OrderedPoolTask) > 2 * sizeof(void*), "held on the heap by std::function");

} // namespace

// Qt's own functions, called through these from our code (they are reached through the
// procedure linkage table, so the test binary's definitions come first).
void QFutureInterfaceBase::reportStarted()
{
    static const auto next = QtCoreFunction<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase13reportStartedEv");
    __tsan_release(SharedState(this));
    next(this);
}

bool QFutureInterfaceBase::isCanceled() const
{
    static const auto next = QtCoreFunction<bool (*)(const QFutureInterfaceBase*)>("_ZNK20QFutureInterfaceBase10isCanceledEv");
    __tsan_acquire(SharedState(this));
    return next(this);
}

void QFutureInterfaceBase::reportFinished()
{
    static const auto next = QtCoreFunction<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase14reportFinishedEv");
    __tsan_release(SharedState(this));
    next(this);
}

bool QFutureInterfaceBase::isFinished() const
{
    static const auto next = QtCoreFunction<bool (*)(const QFutureInterfaceBase*)>("_ZNK20QFutureInterfaceBase10isFinishedEv");
    const bool finished = next(this);
    if (finished)
        __tsan_acquire(SharedState(this));
    return finished;
}

void QFutureInterfaceBase::waitForFinished()
{
    static const auto next = QtCoreFunction<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
    next(this);
    __tsan_acquire(SharedState(this));
}

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    static const auto next = QtCoreFunction<void (*)(QThreadPool*, std::function<void()>, int)>(
        "_ZN11QThreadPool5startESt8functionIFvvEEi");
    // Held on the heap (too large for the function's own buffer): the address stays when it moves.
    std::function<void()> ordered = OrderedPoolTask{std::move(functionToRun), this};
    __tsan_release(ordered.target<OrderedPoolTask>());
    next(this, std::move(ordered), priority);
}

bool QThreadPool::waitForDone(int msecs)
{
    static const auto next = QtCoreFunction<bool (*)(QThreadPool*, int)>("_ZN11QThreadPool11waitForDoneEi");
    const bool done = next(this, msecs);
    if (done)
        __tsan_acquire(this);
    return done;
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto next = QtCoreFunction<bool (*)(QThread*, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = next(this, deadline);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::isFinished() const
{
    static const auto next = QtCoreFunction<bool (*)(const QThread*)>("_ZNK7QThread10isFinishedEv");
    const bool finished = next(this);
    if (finished)
        __tsan_acquire(const_cast<QThread*>(this));
    return finished;
}

extern "C" {

__attribute__((visibility("default"))) const char* __tsan_default_options()
{
    // A longer history, so the earlier access of a report keeps its stack and the suppressions
    // below can match it.
    return "ignore_noninstrumented_modules=1:history_size=6";
}

__attribute__((visibility("default"))) const char* __tsan_default_suppressions()
{
    // Qt's copy of a queued call's arguments into its event, and their release after delivery:
    // Qt-internal storage, written after the event was allocated.
    return "race:QMetaType::create\n"
           "race:QMetaType::construct\n"
           "race:QMetaType::destroy\n"
           "race:QMetaType::destruct\n";
}

} // extern "C"
