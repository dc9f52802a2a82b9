#pragma once

#include "app/flux/Action.h"

#include <memory>

namespace flux_qt {

// One link of the dispatcher's chain. Returns the action that goes on: the one given, another
// one, or null to swallow it. Runs in the dispatcher's thread, one action at a time.
class Middleware {
public:
    virtual ~Middleware() = default;
    virtual std::shared_ptr<Action> process(const std::shared_ptr<Action>& action) = 0;
};

} // namespace flux_qt
