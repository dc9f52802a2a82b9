#pragma once

#include <QFileDialog>

#include <QHash>

class QAbstractItemView;

// The open and save dialog of every operation; its controller configures and runs each one.
class FileSelectView : public QFileDialog {
    Q_OBJECT

public:
    // Opens in `directory`; Qt's dialog would otherwise list (and read every file of) the working
    // folder, which is the program's own.
    explicit FileSelectView(QWidget* parent, const QString& directory = StartFolder());
    ~FileSelectView() override;

    // A plain top-level window instead of a dialog of its parent. Clearing the Qt::Dialog flag alone
    // would also clear Qt::Window and make the dialog a child widget drawn inside its parent.
    void DropDialogType();

    // The suffix of a name filter's first pattern ("csv" of "CSV (*.csv *.txt)"); empty when that
    // pattern is not of the form "*.suffix" (such as "*" or "*.*").
    static QString SuffixOfFilter(const QString& nameFilter);

    // Where a dialog opens before the user has chosen a folder: the desktop folder, or the home
    // folder where there is none.
    static QString StartFolder();
    // The first desktop location, which may not exist; empty where there is none.
    static QString DesktopFolder();

    // The type column names a file of one of `nameFilters`' patterns ("*.suffix") by that filter's
    // name ("User calib reference value" of "User calib reference value (*.lrv)"), in the interface
    // language, instead of the desktop's name for the suffix. Other files keep the desktop's type,
    // named in the interface language where its mime database has that name, not in the session's.
    void SetTypeNames(const QStringList& nameFilters);
    // The filter name the type column shows for a file name; empty when it shows the desktop's type.
    QString TypeNameOf(const QString& fileName) const;

    // The completion list of the name field (null before the dialog has one).
    QAbstractItemView* CompletionList() const;

    // In an Open: the file a typed name without suffix names with the selected filter's suffix, as a
    // Save of that name wrote it, where the name itself names no file; else an empty text.
    QString SuffixedTypedFile() const;

public slots:
    // An Open of such a name opens the suffixed file.
    void accept() override;

private:
    // Qt enables Open only for a name that names a file: also for one that names a suffixed file.
    void EnableOpenForSuffixedName();

    QHash<QString, QString> typeNames; // lower-case suffix -> filter name

protected:
    void showEvent(QShowEvent* event) override;
    // The completion list is a window of its own: it goes with the dialog, however the dialog ends.
    void hideEvent(QHideEvent* event) override;
    // A press outside the open completion list closes it and still reaches what it pressed.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
