#pragma once

#include <QDialog>

// Placeholder: the window exists with its parent and shows nothing yet.
class ChDataManagementView : public QDialog {
    Q_OBJECT

public:
    explicit ChDataManagementView(QWidget* parent);
    ~ChDataManagementView() override;
};
