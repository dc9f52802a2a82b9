#include "common/widgets/TableWidgets.h"

#include <QEvent>
#include <QPainter>
#include <QTableView>

namespace {
// The header pressed last, shared by every table; GUI thread only.
unsigned char lastPressedHeader = RowColExclusiveSelectFilter::ColumnHeader;
} // namespace

RowColExclusiveSelectFilter::RowColExclusiveSelectFilter(QTableView* view, unsigned char headerId, QObject* parent)
    : QObject(parent), view(view), headerId(headerId)
{
}

bool RowColExclusiveSelectFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && lastPressedHeader != headerId) {
        if (view)
            view->clearSelection();
        lastPressedHeader = headerId;
    }
    return QObject::eventFilter(watched, event);
}

void ColorWindowPushButton::SetColor(const QColor& c)
{
    color = c;
    repaint();
}

void ColorWindowPushButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect frame = rect().adjusted(8, 8, -8, -8);
    painter.fillRect(frame, QColor(112, 112, 112));
    painter.fillRect(frame.adjusted(2, 2, -2, -2), color);
    // Disabled, the swatch is dimmed like the rest of the button, so it does not invite a click.
    if (!isEnabled())
        painter.fillRect(frame, QColor(0, 0, 0, 176));
}
