#include "views/SelectDeviceDialogView.h"

SelectDeviceDialogView::SelectDeviceDialogView(QWidget* parent)
    : QDialog(parent)
{
}

SelectDeviceDialogView::~SelectDeviceDialogView() = default;
