#include "views/PreMeasView.h"

PreMeasView::PreMeasView(QWidget* parent)
    : QDialog(parent)
{
}

PreMeasView::~PreMeasView() = default;
