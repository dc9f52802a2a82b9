#include "views/ChDataManagementView.h"

ChDataManagementView::ChDataManagementView(QWidget* parent)
    : QDialog(parent)
{
}

ChDataManagementView::~ChDataManagementView() = default;
