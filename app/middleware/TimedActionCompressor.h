#pragma once

#include "app/ActionType.h"
#include "app/DebugLogger.h"
#include "app/flux/Middleware.h"

#include <QMutex>
#include <QObject>
#include <QVariant>

#include <functional>
#include <list>
#include <memory>

class QTimer;

namespace flux_qt {
class Dispatcher;
}

// Logging base of the action compressor.
template <typename Logger = DebugLogger>
class BaseTimedActionCompressor : public Logger {
};

// Pools a burst of actions of one type and lets one action of that type through once the burst
// has been quiet for the interval: the timer's time-out hands `dispatch` a fresh action, and that
// action is the one that passes. Actions of other types pass unchanged.
//
// `process` runs in the dispatcher's thread, where the timer is made and lives; the time-out runs
// in the thread of the compressor object. The mutex serialises the two.
class TimedActionCompressor : public QObject,
                              public BaseTimedActionCompressor<DebugLogger>,
                              public flux_qt::Middleware {
    Q_OBJECT

public:
    // Publishes by handing `dispatch` an action of the watched type with `payload`; that action,
    // and no other, is the one that passes, so an action that arrives while it is on its way is
    // pooled as the start of a new burst instead of passing in its place.
    TimedActionCompressor(ActionType watchedType, std::function<void(flux_qt::Action*)> dispatch,
                          QVariant payload, int intervalMs);
    ~TimedActionCompressor() override;

    // A `dispatch` that sends the published action through `dispatcher` as the action creator
    // would, or deletes it once the dispatcher is gone.
    static std::function<void(flux_qt::Action*)> DispatchThrough(const std::shared_ptr<flux_qt::Dispatcher>& dispatcher);

    std::shared_ptr<flux_qt::Action> process(const std::shared_ptr<flux_qt::Action>& action) override;

    void OnTimeout();

private:
    const ActionType watchedType;
    std::shared_ptr<QTimer> timer;  // null while nothing is pooled
    const int intervalMs;
    QMutex mutex;  // guards timer, pool and publishing
    std::list<std::shared_ptr<flux_qt::Action>> pool;  // oldest first
    bool publishing = false;  // the publish callback ran; its action has not passed yet
    const std::function<void(flux_qt::Action*)> dispatch;
    const QVariant payload;
    const flux_qt::Action* published = nullptr;  // the action `dispatch` was given, until it passes
    std::size_t burstSize = 0;                     // the pooled actions it stands for
};
