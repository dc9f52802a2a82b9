#pragma once

// The widget base of the two line graphs: the picture is rendered in full into one pixmap and
// shown in a graphics view that never scrolls.

#include "graphs/GraphPainter.h"

#include <QColor>
#include <QGraphicsView>
#include <QPixmap>
#include <QSize>
#include <QWidget>

class QGraphicsPixmapItem;
class QGraphicsScene;

namespace App {

class LineGraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    explicit LineGraphicsView(QWidget* parent);

protected:
    // Accepted and ignored: the view never scrolls and the parent never sees them.
    void wheelEvent(QWheelEvent* event) override;
    // Arrow keys are accepted; no key reaches QGraphicsView.
    void keyPressEvent(QKeyEvent* event) override;
};

class BaseLineGraph : public QWidget {
    Q_OBJECT
public:
    explicit BaseLineGraph(QWidget* parent);
    ~BaseLineGraph() override;

    // Forgets the data and renders again.
    virtual void Clear() = 0;
    // Renders the picture from the current data and settings and shows it.
    virtual void Redraw() = 0;

    // The plot area is white on a light background (HSV value >= 128), else DarkPlotAreaColor.
    void UpdatePlotAreaColor();

    const QPixmap& Pixmap() const { return pixmap; }
    const PlotArea& GetPlotArea() const { return plotArea; }
    QColor BackgroundColor() const { return backgroundColor; }
    QColor PlotAreaColor() const { return plotAreaColor; }
    LineGraphicsView* View() const { return view; }

protected:
    // Makes the scene the picture's logical size and renders again. Derived graphs compute their
    // plot area first.
    void resizeEvent(QResizeEvent* event) override;
    // A picture put off while hidden is rendered now.
    void showEvent(QShowEvent* event) override;

    // Renders now; or, while the graph lies hidden in a shown window (on a page not chosen), once
    // it is shown again.
    void RedrawWhenShown();

    // The trend frame of a picture of the given logical size in this graph's plot area, grid and
    // colours; counts, numbers, titles and legend are left to the caller.
    GraphPainter::TrendFrame TrendFrameOf(int width, int height) const;

    // Shows a newly rendered picture.
    void ShowPixmap(const QPixmap& picture);

    // The BitmapGenerator operations as every line graph has them.
    void ResizeLineGraph(QSize size, float sx, float sy);
    // The background colour, the plot area's colour that follows it, and a new picture.
    void SetLineGraphBackground(const QColor& color);
    QImage RenderLineGraphImage();
    // The state a twin takes over from the graph it exports, besides the graph's own data.
    void CopyLineGraphState(const BaseLineGraph& from);

    QPixmap pixmap;
    QGraphicsPixmapItem* pixmapItem = nullptr;  // owned by scene
    LineGraphicsView* view = nullptr;
    QGraphicsScene* scene = nullptr;
    PlotArea plotArea;
    QColor backgroundColor;
    QColor plotAreaColor;
    int gridRows = 5;

private:
    bool redrawPending = false;
};

} // namespace App
