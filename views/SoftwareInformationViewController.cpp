#include "views/SoftwareInformationViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "common/LocalizationUtil.h"
#include "views/SoftwareInformationView.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

SoftwareInformationViewController::SoftwareInformationViewController(std::shared_ptr<SoftwareInformationView> view,
                                                                     std::shared_ptr<MainApplication> store,
                                                                     std::shared_ptr<ActionCreator> actionCreator)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
    if (this->store)
        connect(this->store.get(), &MainApplication::broadcast_OpenManual, this,
                &SoftwareInformationViewController::receive_OpenManual, Qt::QueuedConnection);
}

SoftwareInformationViewController::~SoftwareInformationViewController() = default;

void SoftwareInformationViewController::receive_OpenManual(App::Language language)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(LocalizationUtil::GetManualPath(language)));
}
