#pragma once

// An action creator whose every method does nothing; derive and override the actions a test reads.
#include "app/IActionCreator.h"

class NullActionCreator : public IActionCreator {
public:
    NullActionCreator() = default;
    virtual ~NullActionCreator() = default;

#define LUMIVO_NULL_NONE(method, type) void method() override {}
#define LUMIVO_NULL_WITH(method, payload, type) void method(payload) override {}
    LUMIVO_ACTION_CREATOR_METHODS(LUMIVO_NULL_NONE, LUMIVO_NULL_WITH)
#undef LUMIVO_NULL_NONE
#undef LUMIVO_NULL_WITH
};
