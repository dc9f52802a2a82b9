#pragma once

#include <QDialog>

// Placeholder: the window exists with its parent and shows nothing yet.
class ProgressBarWindowView : public QDialog {
    Q_OBJECT

public:
    ProgressBarWindowView(QWidget* parent, int progressKind);
    ~ProgressBarWindowView() override;

    int ProgressKind() const { return progressKind; }

private:
    int progressKind;
};
