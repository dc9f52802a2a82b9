#include "views/ColorSelectDataView.h"

ColorSelectDataView::ColorSelectDataView(QWidget* parent)
    : QDialog(parent)
{
}

ColorSelectDataView::~ColorSelectDataView() = default;
