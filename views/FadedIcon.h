#pragma once

// Icons whose disabled pixmap is the normal one faded, as disabled texts are dimmed: the style's own
// disabled pixmap is lighter than the normal one on the dark theme and reads as enabled.
#include <QAbstractButton>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace FadedIcon {

// Draws the source icon at whatever pixel size is asked, so it stays sharp at every device pixel
// ratio; in the disabled mode the normal pixmap faded.
class FadedIconEngine : public QIconEngine {
public:
    explicit FadedIconEngine(const QIcon& source) : source(source) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `size` is in device pixels; the caller gives the pixmap its ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        QPixmap normal = source.pixmap(size, 1.0, mode == QIcon::Disabled ? QIcon::Normal : mode, state);
        if (mode != QIcon::Disabled || normal.isNull())
            return normal;
        QPixmap faded(normal.size());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.35);
        painter.drawPixmap(0, 0, normal);
        return faded;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap shown = scaledPixmap(rect.size() * ratio, mode, state, ratio);
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, shown);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return source.actualSize(size, mode == QIcon::Disabled ? QIcon::Normal : mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return source.availableSizes(mode == QIcon::Disabled ? QIcon::Normal : mode, state);
    }
    QIconEngine* clone() const override { return new FadedIconEngine(source); }
    QString key() const override { return QStringLiteral("FadedIconEngine"); }

private:
    QIcon source;
};

// The icon with a faded disabled pixmap, drawn from `icon` at every size and device pixel ratio.
inline QIcon WithFadedDisabled(const QIcon& icon, const QSize& = {})
{
    return QIcon(new FadedIconEngine(icon));
}

// Gives every icon button under `root` a faded disabled pixmap.
inline void FadeDisabledIcons(QWidget* root)
{
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (!button->icon().isNull())
            button->setIcon(WithFadedDisabled(button->icon(), button->iconSize()));
}

} // namespace FadedIcon
