#pragma once

// Icons whose disabled pixmap is the normal one faded, as disabled texts are dimmed: the style's own
// disabled pixmap is lighter than the normal one on the dark theme and reads as enabled.
#include <QAbstractButton>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace FadedIcon {

// The icon at `size` (and twice that, for high-density screens) with a faded disabled pixmap.
inline QIcon WithFadedDisabled(const QIcon& icon, const QSize& size)
{
    QIcon result;
    for (const int scale : {1, 2}) {
        const QPixmap normal = icon.pixmap(size * scale);
        if (normal.isNull())
            continue;
        QPixmap faded(normal.size());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.35);
        painter.drawPixmap(0, 0, normal);
        painter.end();
        result.addPixmap(normal, QIcon::Normal);
        result.addPixmap(faded, QIcon::Disabled);
    }
    return result;
}

// Gives every icon button under `root` a faded disabled pixmap.
inline void FadeDisabledIcons(QWidget* root)
{
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (!button->icon().isNull())
            button->setIcon(WithFadedDisabled(button->icon(), button->iconSize()));
}

} // namespace FadedIcon
