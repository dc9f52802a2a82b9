#pragma once

#include "common/widgets/CustomQDialog.h"

#include <memory>

namespace Ui {
class MeasureSettingView;
}

// The Measure Setting dialog: the Meas Setting and Calc Setting tabs with Apply and Close. It builds
// its form and sets its texts; its controller and the two tab controllers reach the widgets through
// `ui` and do everything else. Escape and the window's close button only emit broadcast_DialogRejected.
class MeasureSettingView : public CustomQDialog {
    Q_OBJECT

public:
    explicit MeasureSettingView(QWidget* parent);
    ~MeasureSettingView() override;

    // Every text that has a translation key, from the current UI texts. The fixed texts (the button
    // texts "Scan", "Acquire Dark", "Registration", "Delete" and the white-point letters) stay English.
    void Retranslate();

    // The generated form: one member per named widget.
    const std::unique_ptr<Ui::MeasureSettingView> ui;
};
