#pragma once

#include "common/widgets/CustomQDialog.h"

#include <memory>

class QPushButton;
class QRegularExpressionValidator;

namespace Ui {
class ChDataManagementView;
}

// The user-calibration channel manager: ten rows CH01 to CH10, each with its ID edit and Edit button
// (both carrying the int property "ChannelNo"), then Apply and Close. Its controller reaches the rows
// by object name.
class ChDataManagementView : public CustomQDialog {
    Q_OBJECT

public:
    // The instrument keeps this many user-calibration channels.
    static constexpr int channelCount = 10;

    explicit ChDataManagementView(QWidget* parent);
    ~ChDataManagementView() override;

    // Title, channel labels and buttons from the current UI texts.
    void Retranslate();
    // Clears the footer buttons' hover look, then gives the dialog the focus.
    void FocusDialog() override;

    QPushButton* ApplyButton() const;
    QPushButton* CloseButton() const;

private:
    std::unique_ptr<Ui::ChDataManagementView> form;
    QRegularExpressionValidator* idValidator = nullptr;
};
