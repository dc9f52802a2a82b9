#include "views/ProgressBarWindowViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/ProgressBarWindowView.h"

#include <utility>

ProgressBarWindowViewController::ProgressBarWindowViewController(std::shared_ptr<ProgressBarWindowView> view,
                                                                 std::shared_ptr<MainApplication> store,
                                                                 std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

ProgressBarWindowViewController::~ProgressBarWindowViewController() = default;
