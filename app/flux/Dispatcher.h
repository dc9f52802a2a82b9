#pragma once

#include "app/flux/Action.h"
#include "app/flux/Middleware.h"
#include "app/flux/Store.h"

#include <QMutex>
#include <QObject>

#include <deque>
#include <memory>
#include <vector>

namespace flux_qt {

// Runs actions one at a time, oldest first, in the thread it lives in: each passes the middlewares
// in order and then goes to every store. Any thread may dispatch. Middlewares and stores are added
// before the dispatcher's thread starts and never change afterwards.
class Dispatcher : public QObject {
    Q_OBJECT

public:
    Dispatcher();
    ~Dispatcher() override;

    void AddMiddleware(std::shared_ptr<Middleware> middleware);
    void AddStore(std::shared_ptr<Store> store);

    // Lets go of the middlewares, the stores and the actions still queued, which hold shares of
    // the objects that hold the dispatcher. Only after the dispatcher's thread has ended.
    void ReleaseStoresAndMiddlewares();

    // Takes ownership of a heap-allocated action and queues it.
    void dispatch(Action* action);

signals:
    void newActionAdded();

private:
    void ProcessNextAction();

    std::vector<std::shared_ptr<Middleware>> middlewares;
    std::vector<std::shared_ptr<Store>> stores;
    std::deque<std::shared_ptr<Action>> queue;
    QMutex mutex;  // guards queue only
};

} // namespace flux_qt
