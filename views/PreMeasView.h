#pragma once

#include <QDialog>

// Placeholder: the window exists with its parent and shows nothing yet.
class PreMeasView : public QDialog {
    Q_OBJECT

public:
    explicit PreMeasView(QWidget* parent);
    ~PreMeasView() override;
};
