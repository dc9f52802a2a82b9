/*
 * Hands actions from the dispatching threads over to the dispatcher's own: dispatch appends to the
 * queue and emits a signal, and each queued slot run takes the oldest action through the
 * middlewares to the stores.
 */
#include "app/flux/Dispatcher.h"

#include <QMutexLocker>

namespace flux_qt {

Dispatcher::Dispatcher()
    : QObject(nullptr)
{
    // Queued: each emission runs ProcessNextAction once, in the dispatcher's own thread.
    connect(this, &Dispatcher::newActionAdded, this, &Dispatcher::ProcessNextAction,
            Qt::QueuedConnection);
}

Dispatcher::~Dispatcher() = default;

void Dispatcher::AddMiddleware(std::shared_ptr<Middleware> middleware)
{
    middlewares.push_back(std::move(middleware));
}

void Dispatcher::AddStore(std::shared_ptr<Store> store)
{
    stores.push_back(std::move(store));
}

void Dispatcher::ReleaseStoresAndMiddlewares()
{
    // Declared outside the lock's scope, so the dropped actions are destroyed after the mutex is
    // released.
    std::deque<std::shared_ptr<Action>> dropped;
    {
        const QMutexLocker lock(&mutex);
        dropped.swap(queue);
    }
    middlewares.clear();
    stores.clear();
}

void Dispatcher::dispatch(Action* action)
{
    const QMutexLocker lock(&mutex);
    queue.push_back(std::shared_ptr<Action>(action));
    // Emitted under the lock, so the runs are queued in the order the actions were.
    emit newActionAdded();
}

void Dispatcher::ProcessNextAction()
{
    std::shared_ptr<Action> action;
    {
        // Held only while the action is taken: the mutex is not recursive, so a middleware or
        // store that dispatches from within process would otherwise deadlock.
        const QMutexLocker lock(&mutex);
        if (queue.empty())
            return;
        action = std::move(queue.front());
        queue.pop_front();
    }
    if (!action)
        return;

    for (const auto& middleware : middlewares) {
        action = middleware->process(action);
        if (!action)
            return;
    }
    for (const auto& store : stores)
        store->process(action);
}

} // namespace flux_qt
