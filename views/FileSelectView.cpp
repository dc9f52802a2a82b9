#include "views/FileSelectView.h"

#include "common/LocalizationUtil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QWindow>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeView>
#include <QXmlStreamReader>

namespace {

// The interface language: the one whose translation was loaded last.
App::Language InterfaceLanguage()
{
    const QString loaded = LocalizationUtil::LoadedTranslationPath();
    for (const App::Language language : {App::Japanese, App::Chinese})
        if (loaded == LocalizationUtil::TranslationFilePath(language))
            return language;
    return App::English;
}

// The comment of a type in its own file of the mime database (mime/<media>/<subtype>.xml in the
// XDG data folders, first found first) for the language: the one of the language's first tag that
// has one, else the plain one (English); empty when there is no file or no comment.
QString DatabaseComment(const QString& typeName, App::Language language)
{
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("mime/") + typeName + QStringLiteral(".xml"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList tags;  // best first
    if (language == App::Japanese)
        tags = {QStringLiteral("ja_JP"), QStringLiteral("ja")};
    else if (language == App::Chinese)
        tags = {QStringLiteral("zh_CN"), QStringLiteral("zh")};
    QString plain;
    QString localized;
    qsizetype rank = tags.size();
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement())
        return {};
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("comment")) {
            xml.skipCurrentElement();
            continue;
        }
        QString tag = xml.attributes().value(QLatin1String("http://www.w3.org/XML/1998/namespace"),
                                             QLatin1String("lang")).toString();
        tag.replace(QLatin1Char('-'), QLatin1Char('_'));
        const QString text = xml.readElementText().trimmed();
        if (text.isEmpty())
            continue;
        if (tag.isEmpty()) {
            if (plain.isEmpty())
                plain = text;
        } else if (const qsizetype at = tags.indexOf(tag); at >= 0 && at < rank) {
            rank = at;
            localized = text;
        }
    }
    return localized.isEmpty() ? plain : localized;
}

// The file list's model as the dialog shows it, with the type column's names of the dialog, and
// the desktop's type of any other file in the interface language instead of the session's.
class TypeNamesModel : public QIdentityProxyModel {
public:
    explicit TypeNamesModel(const FileSelectView* dialog) : QIdentityProxyModel(nullptr), dialog(dialog) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || index.column() != TypeColumn || role != Qt::DisplayRole)
            return QIdentityProxyModel::data(index, role);
        const QVariant shown = QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index.siblingAtColumn(0));
        if (files->isDir(file))
            return shown;
        const QString own = dialog->TypeNameOf(files->fileName(file));
        if (!own.isEmpty())
            return own;
        const QString comment = CommentOf(files->fileInfo(file), shown.toString());
        return comment.isEmpty() ? shown : comment;
    }

private:
    // The comment in the interface language of the type Qt found for the file, whose comment in the
    // session's language is `shown`; empty where the database has none. A repaint reads no file: the
    // type is kept per file (until Qt's text for it changes) and the comment per type.
    QString CommentOf(const QFileInfo& info, const QString& shown) const
    {
        if (shown.isEmpty())
            return {};
        const QString path = info.absoluteFilePath();
        auto known = typeOfFile.find(path);
        if (known == typeOfFile.end() || known->shown != shown) {
            if (typeOfFile.size() >= MaxFilesKept)
                typeOfFile.clear();
            // As Qt's file icon provider finds it: by the name, by the contents where that is not enough.
            known = typeOfFile.insert(path, {shown, types.mimeTypeForFile(info).name()});
        }
        const App::Language language = InterfaceLanguage();
        if (language != commentsLanguage) {
            comments.clear();
            commentsLanguage = language;
        }
        auto comment = comments.find(known->type);
        if (comment == comments.end())
            comment = comments.insert(known->type, DatabaseComment(known->type, language));
        return *comment;
    }

    struct FileType {
        QString shown;  // Qt's text when the type was found
        QString type;
    };

    static constexpr int TypeColumn = 2;
    static constexpr qsizetype MaxFilesKept = 10000;  // of all folders the dialog has shown
    const FileSelectView* dialog;
    QMimeDatabase types;
    mutable QHash<QString, FileType> typeOfFile;  // absolute path -> type
    mutable QHash<QString, QString> comments;     // type name -> comment in commentsLanguage
    mutable App::Language commentsLanguage = App::English;
};

} // namespace

FileSelectView::FileSelectView(QWidget* parent, const QString& directory)
    : QFileDialog(parent, QString(), directory, QString())
{
    auto* names = new TypeNamesModel(this);
    names->setParent(this);
    setProxyModel(names);
    // Connected after the dialog's own check of the name, which this one follows.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, &FileSelectView::EnableOpenForSuffixedName);
    connect(this, &QFileDialog::filterSelected, this, &FileSelectView::EnableOpenForSuffixedName);
}

QString FileSelectView::SuffixedTypedFile() const
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (acceptMode() != AcceptOpen || !edit)
        return {};
    const QString typed = edit->text().trimmed();
    const QString suffix = SuffixOfFilter(selectedNameFilter());
    if (typed.isEmpty() || suffix.isEmpty() || QFileInfo(typed).fileName().contains(QLatin1Char('.')))
        return {};
    const QDir folder = directory();
    if (QFileInfo::exists(folder.absoluteFilePath(typed)))
        return {};
    const QString suffixed = folder.absoluteFilePath(typed + QLatin1Char('.') + suffix);
    return QFileInfo(suffixed).isFile() ? suffixed : QString();
}

void FileSelectView::EnableOpenForSuffixedName()
{
    if (SuffixedTypedFile().isEmpty())
        return;
    if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        if (QPushButton* open = box->button(QDialogButtonBox::Open))
            open->setEnabled(true);
}

void FileSelectView::accept()
{
    const QString suffixed = SuffixedTypedFile();
    if (!suffixed.isEmpty()) {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        edit->setText(QFileInfo(suffixed).fileName());
    }
    QFileDialog::accept();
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

void FileSelectView::hideEvent(QHideEvent* event)
{
    if (QAbstractItemView* list = CompletionList())
        list->hide();
    QFileDialog::hideEvent(event);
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
