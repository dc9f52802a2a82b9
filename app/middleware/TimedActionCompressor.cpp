/*
 * Debounces one action type. While watched actions keep coming, process pools them and restarts a
 * single-shot timer; when it runs out, OnTimeout makes one action, notes its address and hands it
 * to dispatch. That action comes back through process, is recognised by its address and clears the
 * burst it stands for from the pool.
 */
#include "app/middleware/TimedActionCompressor.h"

#include "app/LogCategory.h"
#include "app/flux/Dispatcher.h"

#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// A timer is deleted in its own thread: stopping it from another thread is not allowed.
void DeleteTimer(QTimer* timer)
{
    if (timer->thread() == QThread::currentThread())
        delete timer;
    else
        timer->deleteLater();
}

} // namespace

TimedActionCompressor::TimedActionCompressor(ActionType watchedType, std::function<void(flux_qt::Action*)> dispatch,
                                             QVariant payload, int intervalMs)
    : QObject(nullptr)
    , watchedType(watchedType)
    , intervalMs(intervalMs)
    , dispatch(std::move(dispatch))
    , payload(std::move(payload))
{
}

std::function<void(flux_qt::Action*)>
TimedActionCompressor::DispatchThrough(const std::shared_ptr<flux_qt::Dispatcher>& dispatcher)
{
    // The dispatcher owns its middlewares, so a strong pointer captured here would close an
    // ownership cycle once the compressor is one of them.
    return [weak = std::weak_ptr<flux_qt::Dispatcher>(dispatcher)](flux_qt::Action* action) {
        if (const auto target = weak.lock())
            target->dispatch(action);
        else
            delete action;
    };
}

TimedActionCompressor::~TimedActionCompressor()
{
    const QMutexLocker lock(&mutex);
    timer.reset();
}

std::shared_ptr<flux_qt::Action> TimedActionCompressor::process(const std::shared_ptr<flux_qt::Action>& action)
{
    const QMutexLocker lock(&mutex);
    if (!action || action->type != watchedType)
        return action;

    if (publishing && action.get() == published) {
        // With 5 actions pooled at the time-out and 2 more since, burst is 5 and 2 stay pooled.
        // The minimum keeps the erase inside the list.
        const std::size_t burst = std::min(burstSize, pool.size());
        LogDeferred(LogCategory::InfoLog, [&] {
            return QStringLiteral("TimedActionCompressor::process: Publishing a single ")
                   + ActionTypeName(action->type) + QStringLiteral(" action from ")
                   + QString::number(burst) + QStringLiteral(" pooled Action(s).");
        });
        // A burst that began while the action was on its way stays pooled, with its timer.
        pool.erase(pool.begin(), std::next(pool.begin(), std::ptrdiff_t(burst)));
        if (pool.empty())
            timer.reset();
        publishing = false;
        published = nullptr;
        return action;
    }

    LogDeferred(LogCategory::InfoLog, [&] {
        return QStringLiteral("TimedActionCompressor::process: Consuming an Action of type:")
               + ActionTypeName(action->type);
    });
    pool.push_back(action);
    if (timer) {
        // Starting a running timer begins the full interval again, so the time-out waits for
        // quiet.
        timer->start();
    } else {
        timer = std::shared_ptr<QTimer>(new QTimer(), DeleteTimer);
        timer->setSingleShot(true);
        timer->setInterval(intervalMs);
        connect(timer.get(), &QTimer::timeout, this, &TimedActionCompressor::OnTimeout,
                Qt::QueuedConnection);
        timer->start();
    }
    return nullptr;
}

void TimedActionCompressor::OnTimeout()
{
    const QMutexLocker lock(&mutex);
    // A time-out delivered after the pool was emptied publishes nothing.
    if (!dispatch || pool.empty())
        return;
    // The action stands for the actions pooled so far.
    auto* action = new flux_qt::Action{watchedType, payload, false};
    burstSize = pool.size();
    published = action;
    publishing = true;
    // Runs under the lock, so the callback must only queue the action: calling process directly
    // from here would deadlock on the non-recursive mutex.
    dispatch(action);
}
