#include "views/ListItemSelectViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/ListItemSelectView.h"

#include <utility>

ListItemSelectViewController::ListItemSelectViewController(std::shared_ptr<ListItemSelectView> view,
                                                           std::shared_ptr<MainApplication> store,
                                                           std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

ListItemSelectViewController::~ListItemSelectViewController() = default;
