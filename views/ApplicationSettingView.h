#pragma once

#include <QDialog>

// Placeholder: the window exists with its parent and shows nothing yet.
class ApplicationSettingView : public QDialog {
    Q_OBJECT

public:
    explicit ApplicationSettingView(QWidget* parent);
    ~ApplicationSettingView() override;
};
