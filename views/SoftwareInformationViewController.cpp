#include "views/SoftwareInformationViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/SoftwareInformationView.h"

#include <utility>

SoftwareInformationViewController::SoftwareInformationViewController(std::shared_ptr<SoftwareInformationView> view,
                                                                     std::shared_ptr<MainApplication> store,
                                                                     std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

SoftwareInformationViewController::~SoftwareInformationViewController() = default;
