#include "views/InstrumentUtilityViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/InstrumentUtilityView.h"

#include <utility>

InstrumentUtilityViewController::InstrumentUtilityViewController(std::shared_ptr<InstrumentUtilityView> view,
                                                                 std::shared_ptr<MainApplication> store,
                                                                 std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

InstrumentUtilityViewController::~InstrumentUtilityViewController() = default;
