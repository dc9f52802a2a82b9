#include "views/ColorSelectDataViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/ColorSelectDataView.h"

#include <utility>

ColorSelectDataViewController::ColorSelectDataViewController(std::shared_ptr<ColorSelectDataView> view,
                                                             std::shared_ptr<MainApplication> store,
                                                             std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

ColorSelectDataViewController::~ColorSelectDataViewController() = default;
