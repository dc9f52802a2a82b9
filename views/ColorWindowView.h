#pragma once

#include <QWidget>

// Placeholder: the window exists with its parent and shows nothing yet.
class ColorWindowView : public QWidget {
    Q_OBJECT

public:
    explicit ColorWindowView(QWidget* parent);
    ~ColorWindowView() override;
};
