#include "views/ColorWindowSettingView.h"

ColorWindowSettingView::ColorWindowSettingView(QWidget* parent)
    : QWidget(parent)
{
}

ColorWindowSettingView::~ColorWindowSettingView() = default;
