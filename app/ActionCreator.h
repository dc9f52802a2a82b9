#pragma once

#include "app/IActionCreator.h"
#include "app/flux/Dispatcher.h"

#include <QObject>

#include <memory>

// Builds one action per call and hands it to the dispatcher. Keeps no state but the dispatcher,
// takes no lock of its own and may be called from any thread: the dispatcher's queue keeps each
// thread's actions in order.
class ActionCreator : public QObject, public IActionCreator {
    Q_OBJECT

public:
    explicit ActionCreator(std::shared_ptr<flux_qt::Dispatcher> dispatcher);
    ~ActionCreator() override;

#define LUMIVO_OVERRIDE_NONE(method, type) void method() override;
#define LUMIVO_OVERRIDE_WITH(method, payload, type) void method(payload value) override;
    LUMIVO_ACTION_CREATOR_METHODS(LUMIVO_OVERRIDE_NONE, LUMIVO_OVERRIDE_WITH)
#undef LUMIVO_OVERRIDE_NONE
#undef LUMIVO_OVERRIDE_WITH

private:
    void Dispatch(ActionType type, QVariant payload);

    const std::shared_ptr<flux_qt::Dispatcher> dispatcher;
};
