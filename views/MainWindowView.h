#pragma once

#include <QWidget>

// Placeholder: the window exists with its parent and shows nothing yet.
class MainWindowView : public QWidget {
    Q_OBJECT

public:
    explicit MainWindowView(QWidget* parent);
    ~MainWindowView() override;
};
