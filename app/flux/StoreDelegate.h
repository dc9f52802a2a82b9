#pragma once

#include "app/flux/Action.h"

#include <memory>

namespace flux_qt {

// What a store hands its actions on to (the user operations).
class StoreDelegate {
public:
    virtual ~StoreDelegate() = default;
    virtual void process(const std::shared_ptr<Action>& action) = 0;
};

} // namespace flux_qt
