#include "views/MeasureSettingViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/MeasureSettingView.h"

#include <utility>

MeasureSettingViewController::MeasureSettingViewController(std::shared_ptr<MeasureSettingView> view,
                                                           std::shared_ptr<MainApplication> store,
                                                           std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

MeasureSettingViewController::~MeasureSettingViewController() = default;
