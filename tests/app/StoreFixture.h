#pragma once

// A store built as start-up builds it, on a dispatcher whose thread does not run.
#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "app/flux/Dispatcher.h"
#include "app/records/MetaTypes.h"

#include <memory>

struct StoreObjects {
    StoreObjects() { App::RegisterMetaTypes(); }

    std::shared_ptr<flux_qt::Dispatcher> dispatcher = std::make_shared<flux_qt::Dispatcher>();
    std::shared_ptr<ActionCreator> creator = std::make_shared<ActionCreator>(dispatcher);
    std::shared_ptr<MainApplication> store = std::make_shared<MainApplication>(creator);
};
