#include "views/ColorWindowView.h"

ColorWindowView::ColorWindowView(QWidget* parent)
    : QWidget(parent)
{
}

ColorWindowView::~ColorWindowView() = default;
