#pragma once

#include <QFileDialog>

// The open and save dialog of every operation; its controller configures and runs each one.
class FileSelectView : public QFileDialog {
    Q_OBJECT

public:
    explicit FileSelectView(QWidget* parent);
    ~FileSelectView() override;

    // A plain top-level window instead of a dialog of its parent. Clearing the Qt::Dialog flag alone
    // would also clear Qt::Window and make the dialog a child widget drawn inside its parent.
    void DropDialogType();

    // The suffix of a name filter's first pattern ("csv" of "CSV (*.csv *.txt)"); empty when that
    // pattern is not of the form "*.suffix" (such as "*" or "*.*").
    static QString SuffixOfFilter(const QString& nameFilter);

protected:
    void showEvent(QShowEvent* event) override;
};
