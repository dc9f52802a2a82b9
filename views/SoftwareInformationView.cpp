#include "views/SoftwareInformationView.h"

SoftwareInformationView::SoftwareInformationView(QWidget* parent)
    : QDialog(parent)
{
}

SoftwareInformationView::~SoftwareInformationView() = default;
