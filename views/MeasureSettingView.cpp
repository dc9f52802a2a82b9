#include "views/MeasureSettingView.h"

MeasureSettingView::MeasureSettingView(QWidget* parent)
    : QDialog(parent)
{
}

MeasureSettingView::~MeasureSettingView() = default;
