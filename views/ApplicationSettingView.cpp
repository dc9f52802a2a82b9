#include "views/ApplicationSettingView.h"

ApplicationSettingView::ApplicationSettingView(QWidget* parent)
    : QDialog(parent)
{
}

ApplicationSettingView::~ApplicationSettingView() = default;
