#include "views/ColorWindowViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/ColorWindowSettingView.h"
#include "views/ColorWindowView.h"

#include <utility>

ColorWindowViewController::ColorWindowViewController(std::shared_ptr<ColorWindowView> view,
                                                     std::shared_ptr<ColorWindowSettingView> settingView,
                                                     std::shared_ptr<MainApplication> store,
                                                     std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , settingView(std::move(settingView))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

ColorWindowViewController::~ColorWindowViewController() = default;
