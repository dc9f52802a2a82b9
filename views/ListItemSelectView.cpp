#include "views/ListItemSelectView.h"

ListItemSelectView::ListItemSelectView(QWidget* parent)
    : QDialog(parent)
{
}

ListItemSelectView::~ListItemSelectView() = default;
