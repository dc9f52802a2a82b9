#pragma once

#include <QDialog>

// Placeholder: the window exists with its parent and shows nothing yet.
class SoftwareInformationView : public QDialog {
    Q_OBJECT

public:
    explicit SoftwareInformationView(QWidget* parent);
    ~SoftwareInformationView() override;
};
