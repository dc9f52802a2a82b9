#include "views/EditUserCalibrationViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/EditUserCalibrationView.h"

#include <utility>

EditUserCalibrationViewController::EditUserCalibrationViewController(std::shared_ptr<EditUserCalibrationView> view,
                                                                     std::shared_ptr<MainApplication> store,
                                                                     std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

EditUserCalibrationViewController::~EditUserCalibrationViewController() = default;
