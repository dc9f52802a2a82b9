#include "views/PreMeasViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/PreMeasView.h"

#include <utility>

PreMeasViewController::PreMeasViewController(std::shared_ptr<PreMeasView> view,
                                             std::shared_ptr<MainApplication> store,
                                             std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

PreMeasViewController::~PreMeasViewController() = default;
