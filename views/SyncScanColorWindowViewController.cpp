#include "views/SyncScanColorWindowViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/ColorWindowView.h"

#include <utility>

SyncScanColorWindowViewController::SyncScanColorWindowViewController(std::shared_ptr<ColorWindowView> view,
                                                                     std::shared_ptr<MainApplication> store,
                                                                     std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

SyncScanColorWindowViewController::~SyncScanColorWindowViewController() = default;
