#pragma once

#include <QDialog>

// Placeholder: the window exists with its parent and shows nothing yet.
class FileSelectView : public QDialog {
    Q_OBJECT

public:
    explicit FileSelectView(QWidget* parent);
    ~FileSelectView() override;
};
