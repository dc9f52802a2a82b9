#pragma once

// Whether a disabled control reads as disabled in a grabbed picture: each disabled control is sampled
// in the picture, and again in a grab with every widget enabled. The disabled one must show its text or mark dimmer, or, where it shows neither, a background
// of its own.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace DisabledLook {

// The most common grey inside a rectangle (its background) and the grey farthest from it that a few
// pixels show (its text, frame or mark).
struct Look {
    int background = 0;
    int ink = 0;
    int Contrast() const { return std::abs(ink - background); }
};

inline Look Sample(const QImage& image, const QRect& logical)
{
    const qreal ratio = image.devicePixelRatio();
    QRect r(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
            QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
    r = r.adjusted(2, 2, -2, -2) & image.rect();
    std::array<int, 256> count{};
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++count[static_cast<std::size_t>(qGray(image.pixel(x, y)))];
    Look look;
    for (int g = 0; g < 256; ++g)
        if (count[static_cast<std::size_t>(g)] > count[static_cast<std::size_t>(look.background)])
            look.background = g;
    // The ink: the grey that at least three pixels reach or pass in their distance from the
    // background. Counted over the distances, not per grey: a thin anti-aliased stroke spreads its
    // pixels over many greys, few of them alike.
    look.ink = look.background;
    int reached = 0;
    for (int distance = 255; distance > 0 && reached < 3; --distance) {
        for (const int g : {look.background - distance, look.background + distance}) {
            if (g < 0 || g > 255 || reached >= 3)
                continue;
            reached += count[static_cast<std::size_t>(g)];
            if (reached >= 3)
                look.ink = g;
        }
    }
    return look;
}

// The controls a user reads or operates: buttons, fields, boxes and the labels that caption them.
inline bool IsControl(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().trimmed().isEmpty();
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// The disabled visible controls of `view`, inner widgets of spin boxes and combo boxes left out.
inline std::vector<QWidget*> DisabledControls(QWidget* view)
{
    std::vector<QWidget*> found;
    for (QWidget* w : view->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(view) || w->isEnabled() || !IsControl(w) || w->isWindow())
            continue;
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        found.push_back(w);
    }
    return found;
}

// Checks every disabled visible control of `view` in `shot` (the view's grab as saved) against
// its look in a grab with every widget of the view enabled. Returns how many were checked.
inline int ExpectDisabledLook(QWidget* view, const QImage& shot, const std::string& where)
{
    const std::vector<QWidget*> controls = DisabledControls(view);
    std::vector<QWidget*> disablers;
    if (view->testAttribute(Qt::WA_ForceDisabled))
        disablers.push_back(view);
    for (QWidget* w : view->findChildren<QWidget*>())
        if (w->testAttribute(Qt::WA_ForceDisabled))
            disablers.push_back(w);
    for (QWidget* w : disablers)
        w->setEnabled(true);
    QCoreApplication::sendPostedEvents();
    const QImage enabledShot = view->grab().toImage();
    for (QWidget* w : disablers)
        w->setEnabled(false);
    QCoreApplication::sendPostedEvents();
    for (QWidget* w : controls) {
        const QRect rect(w->mapTo(view, QPoint(0, 0)), w->size());
        const Look off = Sample(shot, rect);
        const Look on = Sample(enabledShot, rect);
        const bool dimmer = off.Contrast() < on.Contrast();
        const bool ownPanel = on.Contrast() == 0 && off.Contrast() == 0 && off.background != on.background;
        EXPECT_TRUE(dimmer || ownPanel)
            << where << ' ' << w->metaObject()->className() << ' ' << w->objectName().toStdString()
            << ": disabled background " << off.background << " ink " << off.ink << ", enabled background "
            << on.background << " ink " << on.ink;
    }
    return static_cast<int>(controls.size());
}

} // namespace DisabledLook
