#pragma once

#include <QFileDialog>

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

protected:
    void showEvent(QShowEvent* event) override;
};
