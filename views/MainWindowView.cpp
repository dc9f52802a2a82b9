#include "views/MainWindowView.h"

MainWindowView::MainWindowView(QWidget* parent)
    : QWidget(parent)
{
}

MainWindowView::~MainWindowView() = default;
