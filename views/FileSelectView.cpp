#include "views/FileSelectView.h"

#include <QRegularExpression>

FileSelectView::FileSelectView(QWidget* parent)
    : QFileDialog(parent, QString(), QString(), QString())
{
}

FileSelectView::~FileSelectView() = default;

void FileSelectView::DropDialogType()
{
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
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
