#include "views/SoftwareInformationViewController.h"

#include "app/Constants.h"
#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "common/LocalizationUtil.h"
#include "views/SoftwareInformationView.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

#include <utility>

SoftwareInformationViewController::SoftwareInformationViewController(std::shared_ptr<SoftwareInformationView> v,
                                                                     std::shared_ptr<StoreSignals> s,
                                                                     std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), store(std::move(s)), actionCreator(std::move(a))
{
    using C = SoftwareInformationViewController;
    if (store) {
        const StoreSignals* st = store.get();
        connect(st, &StoreSignals::broadcast_OpenAbout, this, &C::receive_ShowDialog, Qt::QueuedConnection);
        connect(st, &StoreSignals::broadcast_CloseAbout, this, &C::receive_HideDialog, Qt::QueuedConnection);
        connect(st, &StoreSignals::broadcast_OpenManual, this, &C::receive_OpenManual, Qt::QueuedConnection);
    }
    if (!view)
        return;
    connect(view->CloseButton(), &QPushButton::clicked, this, &C::OnClose);
    connect(view.get(), &CustomQDialog::broadcast_DialogRejected, this, &C::OnClose);
}

SoftwareInformationViewController::~SoftwareInformationViewController() = default;

QString SoftwareInformationViewController::VersionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(SoftwareVersionMajor)
        .arg(SoftwareVersionMinor, 2, 10, QLatin1Char('0'))
        .arg(SoftwareVersionBuild, 4, 10, QLatin1Char('0'));
}

void SoftwareInformationViewController::receive_ShowDialog()
{
    if (!view)
        return;
    view->Retranslate(VersionText());
    view->FocusDialog();
    modalRun.Exec(view.get());
}

void SoftwareInformationViewController::receive_HideDialog()
{
    DialogSlots::HideDialog(view.get());
}

void SoftwareInformationViewController::receive_OpenManual(App::Language language)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(LocalizationUtil::GetManualPath(language)));
}

void SoftwareInformationViewController::OnClose()
{
    Log("SoftwareInformation user pressed Close button", LogCategory::UserActionLog);
    if (actionCreator)
        actionCreator->UserDialogPressedClose();
}
