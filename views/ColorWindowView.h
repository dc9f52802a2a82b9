#pragma once

#include "views/ColorWindowDialog.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRect>

#include <utility>

class QFrame;
class QVBoxLayout;

namespace Ui {

// The colour window's widget tree: a margin frame around the colour area.
struct ColorWindowView {
    QVBoxLayout* verticalLayout = nullptr;
    QFrame* m_frameColorWindowMargin = nullptr;
    QVBoxLayout* body = nullptr;
    QFrame* m_frameColorWindowColorArea = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

// A patch of one colour as a target for the instrument, framed by a black margin or, in frameless
// mode, filling the whole borderless window. It never closes itself (ColorWindowDialog).
class ColorWindowView : public ColorWindowDialog {
    Q_OBJECT

public:
    explicit ColorWindowView(QWidget* parent);
    ~ColorWindowView() override;

    QColor GetColor() const { return color; }
    void SetColor(QColor color);
    bool IsFullScreenMode() const { return fullScreenMode; }
    void SetFullScreenMode(bool on, bool show);
    QByteArray GetSavedGeometry() const { return savedGeometry; }
    void SetSavedGeometry(QByteArray geometry) { savedGeometry = std::move(geometry); }
    void SetTitle();

    Ui::ColorWindowView* ui;

protected:
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString AreaStyleSheet() const;

    bool fullScreenMode = false;
    bool dragging = false;
    QPointF pressPosition;
    QColor color = Qt::black;
    QByteArray savedGeometry;
    QRect normalGeometryWhenMaximized;
};
