#pragma once

#include <QDialog>

// Placeholder: the window exists with its parent and shows nothing yet.
class ListItemSelectView : public QDialog {
    Q_OBJECT

public:
    explicit ListItemSelectView(QWidget* parent);
    ~ListItemSelectView() override;
};
