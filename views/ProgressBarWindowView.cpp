#include "views/ProgressBarWindowView.h"

ProgressBarWindowView::ProgressBarWindowView(QWidget* parent, int progressKind)
    : QDialog(parent)
    , progressKind(progressKind)
{
}

ProgressBarWindowView::~ProgressBarWindowView() = default;
