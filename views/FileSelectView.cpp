#include "views/FileSelectView.h"

FileSelectView::FileSelectView(QWidget* parent)
    : QDialog(parent)
{
}

FileSelectView::~FileSelectView() = default;
