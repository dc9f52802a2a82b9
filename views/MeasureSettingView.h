#pragma once

#include <QDialog>

// Placeholder: the window exists with its parent and shows nothing yet.
class MeasureSettingView : public QDialog {
    Q_OBJECT

public:
    explicit MeasureSettingView(QWidget* parent);
    ~MeasureSettingView() override;
};
