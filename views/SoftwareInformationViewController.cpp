/*
 * Carries out the store's requests to open or hide the About dialog and to open the manual, and
 * turns the user's closing into an action. The store's signals come through queued connections, so
 * a handler runs later from the event loop and not inside the store's own emit. OnClose hides
 * nothing itself; hiding follows when the store broadcasts it.
 */
#include "views/SoftwareInformationViewController.h"

#include "app/Constants.h"
#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "common/LocalizationUtil.h"
#include "common/PdfViewerLookup.h"
#include "common/UiTexts.h"
#include "common/messagebox/MessageBoxView.h"
#include "views/SoftwareInformationView.h"

#include <QDesktopServices>
#include <QDir>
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
        // Queued delivery matters here because receive_ShowDialog does not return while the dialog
        // is up; a direct call would hold up the store's emit for all that time.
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
    // The widths are minimums: minor 5 becomes "05", while build 12345 keeps its five digits.
    return QStringLiteral("%1.%2.%3")
        .arg(SoftwareVersionMajor)
        .arg(SoftwareVersionMinor, 2, 10, QLatin1Char('0'))
        .arg(SoftwareVersionBuild, 4, 10, QLatin1Char('0'));
}

void SoftwareInformationViewController::receive_ShowDialog()
{
    if (!view)
        return;
    // Filled again at each opening, so that a language changed since the last one is picked up.
    // This and the focus call have to come before Exec, which blocks.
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
    const QString path = LocalizationUtil::GetManualPath(language);
    // The desktop is asked only when a viewer was found; if either test fails, the warning and the
    // box follow.
    if (PdfViewerLookup::Installed() && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    Log(QStringLiteral("SoftwareInformationViewController: no viewer for the manual ") + path, LogCategory::WarningLog);
    ShowNoViewer(path);
}

void SoftwareInformationViewController::ShowNoViewer(const QString& path)
{
    // A box of its own, answered here: no operation waits for it. The path goes into the box's
    // detail text, which wraps anywhere.
    auto* box = new MessageBoxView(view ? view->parentWidget() : nullptr, MESSAGE_MSG_ERR_NO_PDF_VIEWER,
                                   MESSAGE_TITLE_INFORMATION, 0, 0);
    box->SetContents(MESSAGE_MSG_ERR_NO_PDF_VIEWER, QDir::toNativeSeparators(path), QString(), MESSAGE_TITLE_INFORMATION,
                     0, 0);
    box->RestoreParent();
    // open() returns at once and the local pointer is lost while the box is still up, so the box
    // frees itself when accept closes it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box->Button1(), &QPushButton::clicked, box, &QDialog::accept);
    connect(box, &CustomQDialog::broadcast_DialogRejected, box, &QDialog::accept);
    box->open();
    box->FocusFirstButton();
}

void SoftwareInformationViewController::OnClose()
{
    Log("SoftwareInformation user pressed Close button", LogCategory::UserActionLog);
    if (actionCreator)
        actionCreator->UserDialogPressedClose();
}
