#pragma once

#include <QDialog>

// Placeholder: the window exists with its parent and shows nothing yet.
class EditUserCalibrationView : public QDialog {
    Q_OBJECT

public:
    explicit EditUserCalibrationView(QWidget* parent);
    ~EditUserCalibrationView() override;
};
