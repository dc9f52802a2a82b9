#pragma once

#include <QObject>

class QWidget;

namespace WindowFit {

// Shrinks a window larger than the available area of its screen (its minimum size too) to that
// area, frame included, and moves it into the area. A window that fits is left as it is, wherever
// it stands; a null widget or one without a screen is ignored.
void FitToScreen(QWidget* window);

// Installed on the application: fits every window to its screen as it is shown, so none opens
// larger than the screen (a large scale factor on a small screen) with controls out of reach.
// Frameless, full-screen and maximized windows, pop-ups and tool tips are left alone.
class ScreenFitFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace WindowFit
