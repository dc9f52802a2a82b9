#include "views/SelectDeviceDialogViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/SelectDeviceDialogView.h"

#include <utility>

SelectDeviceDialogViewController::SelectDeviceDialogViewController(std::shared_ptr<SelectDeviceDialogView> view,
                                                                   std::shared_ptr<MainApplication> store,
                                                                   std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

SelectDeviceDialogViewController::~SelectDeviceDialogViewController() = default;
