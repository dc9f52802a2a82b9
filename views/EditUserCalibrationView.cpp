#include "views/EditUserCalibrationView.h"

EditUserCalibrationView::EditUserCalibrationView(QWidget* parent)
    : QDialog(parent)
{
}

EditUserCalibrationView::~EditUserCalibrationView() = default;
