#include "views/FileSelectViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/FileSelectView.h"

#include <utility>

FileSelectViewController::FileSelectViewController(std::shared_ptr<FileSelectView> view,
                                                   std::shared_ptr<MainApplication> store,
                                                   std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
}

FileSelectViewController::~FileSelectViewController() = default;

void FileSelectViewController::SetParentWidgets(QWidget* colorWindow, QWidget* colorWindowSetting)
{
    this->colorWindow = colorWindow;
    this->colorWindowSetting = colorWindowSetting;
}
