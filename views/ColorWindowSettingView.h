#pragma once

#include <QWidget>

// Placeholder: the window exists with its parent and shows nothing yet.
class ColorWindowSettingView : public QWidget {
    Q_OBJECT

public:
    explicit ColorWindowSettingView(QWidget* parent);
    ~ColorWindowSettingView() override;
};
