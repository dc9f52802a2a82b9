#include "views/FileSelectView.h"

#include <QDir>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeView>

FileSelectView::FileSelectView(QWidget* parent, const QString& directory)
    : QFileDialog(parent, QString(), directory, QString())
{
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
    QFileDialog::showEvent(event);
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
