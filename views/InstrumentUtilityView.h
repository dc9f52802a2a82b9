#pragma once

#include <QDialog>

// Placeholder: the window exists with its parent and shows nothing yet.
class InstrumentUtilityView : public QDialog {
    Q_OBJECT

public:
    explicit InstrumentUtilityView(QWidget* parent);
    ~InstrumentUtilityView() override;
};
