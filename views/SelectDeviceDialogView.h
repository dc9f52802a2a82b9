#pragma once

#include <QDialog>

// Placeholder: the window exists with its parent and shows nothing yet.
class SelectDeviceDialogView : public QDialog {
    Q_OBJECT

public:
    explicit SelectDeviceDialogView(QWidget* parent);
    ~SelectDeviceDialogView() override;
};
