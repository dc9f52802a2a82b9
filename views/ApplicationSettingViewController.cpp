#include "views/ApplicationSettingViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/ApplicationSettingView.h"

#include <utility>

ApplicationSettingViewController::ApplicationSettingViewController(std::shared_ptr<ApplicationSettingView> view,
                                                                   std::shared_ptr<MainApplication> store,
                                                                   std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

ApplicationSettingViewController::~ApplicationSettingViewController() = default;
