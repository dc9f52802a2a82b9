#pragma once

#include "app/flux/Action.h"

#include <memory>

namespace flux_qt {

// Receives every action that passed the middlewares, in the dispatcher's thread.
class Store {
public:
    virtual ~Store() = default;
    virtual void process(const std::shared_ptr<Action>& action) = 0;
};

} // namespace flux_qt
