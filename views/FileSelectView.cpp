#include "views/FileSelectView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeView>

namespace {

// The file list's model as the dialog shows it, with the type column's names of the dialog.
class TypeNamesModel : public QIdentityProxyModel {
public:
    explicit TypeNamesModel(const FileSelectView* dialog) : QIdentityProxyModel(nullptr), dialog(dialog) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files && index.column() == TypeColumn && role == Qt::DisplayRole) {
            const QModelIndex file = mapToSource(index.siblingAtColumn(0));
            if (!files->isDir(file)) {
                const QString own = dialog->TypeNameOf(files->fileName(file));
                if (!own.isEmpty())
                    return own;
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int TypeColumn = 2;
    const FileSelectView* dialog;
};

} // namespace

FileSelectView::FileSelectView(QWidget* parent, const QString& directory)
    : QFileDialog(parent, QString(), directory, QString())
{
    auto* names = new TypeNamesModel(this);
    names->setParent(this);
    setProxyModel(names);
}

void FileSelectView::SetTypeNames(const QStringList& nameFilters)
{
    typeNames.clear();
    static const QRegularExpression blanks(QStringLiteral("[\\s;]+"));
    for (const QString& filter : nameFilters) {
        const int open = filter.lastIndexOf(QLatin1Char('('));
        const int close = filter.lastIndexOf(QLatin1Char(')'));
        if (open <= 0 || close < open)
            continue;
        const QString name = filter.left(open).trimmed();
        if (name.isEmpty())
            continue;
        for (const QString& pattern : filter.mid(open + 1, close - open - 1).split(blanks, Qt::SkipEmptyParts)) {
            const QString suffix = SuffixOfFilter(pattern);
            if (!suffix.isEmpty() && !typeNames.contains(suffix.toLower()))
                typeNames.insert(suffix.toLower(), name);
        }
    }
}

QString FileSelectView::TypeNameOf(const QString& fileName) const
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == fileName.size() - 1)
        return {};
    return typeNames.value(fileName.mid(dot + 1).toLower());
}

QString FileSelectView::DesktopFolder()
{
    const QStringList desktops = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation);
    return desktops.isEmpty() ? QString() : desktops.first();
}

QString FileSelectView::StartFolder()
{
    const QString desktop = DesktopFolder();
    if (!desktop.isEmpty() && QDir(desktop).exists())
        return QDir(desktop).absolutePath();
    return QDir::homePath();
}

FileSelectView::~FileSelectView() = default;

void FileSelectView::DropDialogType()
{
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
}

void FileSelectView::showEvent(QShowEvent* event)
{
    // Qt sizes the size, type and date columns for its default font and a short date; in the
    // program's font and the locale's date form they would be cut. They follow their contents and
    // the name column takes the rest of the width.
    if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // The name field's completion list is a window of its own, outside the dialog's style: it is
    // named for the style sheet, and a press beside it is not lost in closing it.
    if (QAbstractItemView* list = CompletionList()) {
        list->setObjectName(QStringLiteral("fileDialogCompletions"));
        list->removeEventFilter(this);
        list->installEventFilter(this);
    }
    QFileDialog::showEvent(event);
}

QAbstractItemView* FileSelectView::CompletionList() const
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QCompleter* completer = edit ? edit->completer() : nullptr;
    return completer ? completer->popup() : nullptr;
}

bool FileSelectView::eventFilter(QObject* watched, QEvent* event)
{
    auto* list = qobject_cast<QAbstractItemView*>(watched);
    if (!list || event->type() != QEvent::MouseButtonPress || !list->isVisible())
        return QFileDialog::eventFilter(watched, event);
    const auto* press = static_cast<QMouseEvent*>(event);
    const QPoint global = press->globalPosition().toPoint();
    if (list->rect().contains(list->mapFromGlobal(global)))
        return QFileDialog::eventFilter(watched, event);
    list->hide();
    QWidget* const target = QApplication::widgetAt(global);
    QWindow* const window = windowHandle();
    if (target && target->window() == this && window && isEnabled()) {
        // Delivered at once, before the release that follows it, as if the list had not been open.
        const QPointF local = window->mapFromGlobal(press->globalPosition());
        QMouseEvent again(QEvent::MouseButtonPress, local, local, press->globalPosition(), press->button(),
                          press->buttons(), press->modifiers());
        QCoreApplication::sendEvent(window, &again);
    }
    return true;
}

QString FileSelectView::SuffixOfFilter(const QString& nameFilter)
{
    QString patterns = nameFilter.trimmed();
    const int open = patterns.lastIndexOf(QLatin1Char('('));
    const int close = patterns.lastIndexOf(QLatin1Char(')'));
    if (open >= 0 && close > open)
        patterns = patterns.mid(open + 1, close - open - 1);
    const QStringList list = patterns.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
    if (list.isEmpty() || !list.first().startsWith(QLatin1String("*.")))
        return {};
    const QString suffix = list.first().mid(2);
    static const QRegularExpression wildcard(QStringLiteral("[*?\\[\\]]"));
    if (suffix.isEmpty() || suffix.contains(wildcard))
        return {};
    return suffix;
}
