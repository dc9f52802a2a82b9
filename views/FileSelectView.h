#pragma once

#include <QFileDialog>

// The open and save dialog of every operation; its controller configures and runs each one.
class FileSelectView : public QFileDialog {
    Q_OBJECT

public:
    explicit FileSelectView(QWidget* parent);
    ~FileSelectView() override;

    // The suffix of a name filter's first pattern ("csv" of "CSV (*.csv *.txt)"); empty when that
    // pattern is not of the form "*.suffix" (such as "*" or "*.*").
    static QString SuffixOfFilter(const QString& nameFilter);
};
