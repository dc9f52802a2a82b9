#include "views/InstrumentUtilityView.h"

InstrumentUtilityView::InstrumentUtilityView(QWidget* parent)
    : QDialog(parent)
{
}

InstrumentUtilityView::~InstrumentUtilityView() = default;
