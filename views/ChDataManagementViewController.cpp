#include "views/ChDataManagementViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/ChDataManagementView.h"

#include <utility>

ChDataManagementViewController::ChDataManagementViewController(std::shared_ptr<ChDataManagementView> view,
                                                               std::shared_ptr<MainApplication> store,
                                                               std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

ChDataManagementViewController::~ChDataManagementViewController() = default;
