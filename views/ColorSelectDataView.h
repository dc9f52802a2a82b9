#pragma once

#include <QDialog>

// Placeholder: the window exists with its parent and shows nothing yet.
class ColorSelectDataView : public QDialog {
    Q_OBJECT

public:
    explicit ColorSelectDataView(QWidget* parent);
    ~ColorSelectDataView() override;
};
