#include "views/FileSelectViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "views/FileSelectView.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>

#include <utility>

FileSelectViewController::FileSelectViewController(std::shared_ptr<FileSelectView> v, std::shared_ptr<StoreSignals> s,
                                                   std::shared_ptr<IActionCreator> a)
    : store(std::move(s)), actionCreator(std::move(a)), directory(QString())
{
    using C = FileSelectViewController;
    if (store) {
        constexpr auto queued = Qt::QueuedConnection;
        const StoreSignals* st = store.get();
        connect(st, &StoreSignals::broadcast_UpdatedGlobalAppInfo, this, &C::receive_UpdatedGlobalAppInfo, queued);
        connect(st, &StoreSignals::broadcast_ShowFileSelectDialog, this, &C::receive_ShowFileSelectDialog, queued);
        connect(st, &StoreSignals::broadcast_HideFileSelectDialog, this, &C::receive_HideFileSelectDialog, queued);
    }
    // Until the user chooses a folder: the desktop folder, else the home folder (Linux desktops
    // often have no Desktop folder); never the working folder, which is the program's.
    SetDirectoryPath(FileSelectView::DesktopFolder()); // says so when there is none
    directory.setPath(FileSelectView::StartFolder());
    viewGuard = v.get();
    view = std::move(v);
    defaultParent = view ? view->parentWidget() : nullptr;
}

FileSelectViewController::~FileSelectViewController() = default;

void FileSelectViewController::SetParentWidgets(QWidget* colorWindowWidget, QWidget* colorWindowSettingWidget)
{
    colorWindow = colorWindowWidget;
    colorWindowSetting = colorWindowSettingWidget;
}

void FileSelectViewController::SetDirectoryPath(const QString& path)
{
    if (!path.isEmpty() && QDir(path).exists()) {
        directory.setPath(path);
        return;
    }
    Log(QStringLiteral("%1: Unable to set %2 as file select directory")
            .arg(QStringLiteral("FileSelectViewController::SetDirectoryPath"), path),
        LogCategory::WarningLog);
}

void FileSelectViewController::receive_UpdatedGlobalAppInfo(const App::AppSetupInfo& appInfo)
{
    if (!appInfo.lastFileSelectPath.isEmpty())
        SetDirectoryPath(appInfo.lastFileSelectPath);
}

namespace {

// Qt's dialog takes the patterns of a filter apart at blanks only: "(*.txt; *.bin)" would look
// for "*.txt;" and never show a text file. The patterns are separated by blanks alone.
QString DialogNameFilters(const QString& filters)
{
    static const QRegularExpression separator(QStringLiteral("\\s*;\\s*"));
    QStringList list = filters.split(QStringLiteral(";;"));
    for (QString& filter : list) {
        const qsizetype open = filter.lastIndexOf(u'(');
        const qsizetype close = filter.lastIndexOf(u')');
        if (open < 0 || close < open)
            continue;
        QString patterns = filter.mid(open + 1, close - open - 1);
        patterns.replace(separator, QStringLiteral(" "));
        filter = filter.left(open + 1) + patterns.trimmed() + filter.mid(close);
    }
    return list.join(QStringLiteral(";;"));
}

} // namespace

QWidget* FileSelectViewController::ChooseParent() const
{
    QWidget* active = QApplication::activeWindow();
    // The last dialog may still be reported active just after it closed; it is released with the
    // next one, which would take its own child down with it: its window stands in for it.
    if (active && viewGuard && (active == viewGuard || viewGuard->isAncestorOf(active))) {
        QWidget* const owner = viewGuard->parentWidget();
        active = owner ? owner->window() : nullptr;
    }
    if (!colorWindow || !colorWindowSetting || !active)
        return defaultParent;
    const auto onActiveScreen = [active](const QWidget* window) {
        return window->isVisible() && window->screen() == active->screen();
    };
    if (onActiveScreen(colorWindow))
        return colorWindow;
    if (onActiveScreen(colorWindowSetting))
        return colorWindowSetting;
    return active;
}

void FileSelectViewController::ReplaceView(QWidget* parent)
{
    // The parent may delete the dialog first; the guard keeps the release from deleting it twice.
    auto* dialog = new FileSelectView(parent, directory.absolutePath());
    const QPointer<FileSelectView> guard(dialog);
    view = std::shared_ptr<FileSelectView>(dialog, [guard](FileSelectView*) { delete guard.data(); });
    viewGuard = dialog;
}

void FileSelectViewController::DetachFromParent(FileSelectView* dialog, QWidget* parent)
{
    // A window that dims itself (setEnabled(false)) while it waits for the answer would disable its
    // child windows too, this dialog with them: it runs as a top-level window, kept above and
    // centred on its parent's window, and goes back to the parent once answered.
    if (!parent)
        return;
    QWidget* const owner = parent->window();
    dialog->setParent(nullptr, dialog->windowFlags());
    // Its own size hint is narrow in Japanese and Chinese: room for the list's name, size, type
    // and date, within the screen.
    QSize size = dialog->sizeHint().expandedTo(QSize(760, 480));
    if (const QScreen* screen = owner->screen())
        size = size.boundedTo(screen->availableSize());
    dialog->resize(size);
    dialog->move(owner->frameGeometry().center() - dialog->rect().center());
    dialog->winId();
    if (QWindow* const window = dialog->windowHandle())
        window->setTransientParent(owner->windowHandle());
}

void FileSelectViewController::receive_ShowFileSelectDialog(App::FileSelectType fileSelectType, QString fileName,
                                                            QString dialogTitle, QString fileFilter,
                                                            App::FileSelectRequestCode requestCode)
{
    if (running) {
        Log(QStringLiteral("FileSelectViewController::receive_ShowFileSelectDialog: a file dialog is already open; "
                           "request %1 ignored")
                .arg(int(requestCode)),
            LogCategory::WarningLog);
        return;
    }
    QWidget* const parent = ChooseParent();
    ReplaceView(parent);
    FileSelectView* const dialog = viewGuard.data();
    if (colorWindow && colorWindow->isVisible() && parent != colorWindow && parent != colorWindowSetting)
        dialog->DropDialogType();
    closedByRequest = false;

    const bool save = fileSelectType == App::FileSelectType::Save;
    dialog->setHistory({});
    dialog->setNameFilter(DialogNameFilters(fileFilter));
    dialog->SetTypeNames(dialog->nameFilters());
    dialog->setWindowTitle(dialogTitle);
    dialog->setDirectory(directory.absolutePath() + QStringLiteral("/"));
    dialog->selectFile(fileName);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) {
        // Qt's own dialog adds no extension to a typed name: the selected filter's suffix does.
        dialog->setDefaultSuffix(FileSelectView::SuffixOfFilter(dialog->selectedNameFilter()));
        connect(dialog, &QFileDialog::filterSelected, dialog,
                [dialog](const QString& filter) { dialog->setDefaultSuffix(FileSelectView::SuffixOfFilter(filter)); });
    }

    running = true;
    const QPointer<QWidget> owner(parent);
    DetachFromParent(dialog, parent);
    const int result = dialog->exec();
    running = false;
    if (viewGuard && owner)
        viewGuard->setParent(owner, viewGuard->windowFlags());

    if (result == QDialog::Accepted && viewGuard) {
        const QStringList files = viewGuard->selectedFiles();
        const QString file = files.isEmpty() ? QString() : files.first();
        const QFileInfo info(file);
        directory = info.absoluteDir();
        if (actionCreator)
            actionCreator->UserFileDialogPressedAcceptButton(
                App::FileSelectOutputPayLoad{file, info.absolutePath(), requestCode});
    } else if (!closedByRequest && actionCreator) {
        actionCreator->UserFileDialogPressedCancelButton();
    }
    if (viewGuard && viewGuard->parentWidget())
        viewGuard->parentWidget()->activateWindow();
}

void FileSelectViewController::receive_HideFileSelectDialog()
{
    closedByRequest = true;
    if (viewGuard)
        viewGuard->close();
}
