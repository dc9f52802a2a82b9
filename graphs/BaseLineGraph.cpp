/*
 * Hosts a line graph's finished picture in a graphics view and decides when it is drawn again. A
 * change of size or background, or the showing of a graph whose redraw was put off, leads to the
 * derived class's Redraw, which can build on TrendFrameOf and passes its result to ShowPixmap.
 * ShowPixmap keeps the pixmap that the export later composes and clears the mark of a postponed
 * redraw.
 */
#include "graphs/BaseLineGraph.h"

#include "graphs/BitmapGenerator.h"
#include "graphs/GraphConstants.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QWheelEvent>

namespace App {

namespace {

// Logical size of the placeholder shown until the first resize.
constexpr int PlaceholderWidth = 2000;
constexpr int PlaceholderHeight = 1000;

} // namespace

LineGraphicsView::LineGraphicsView(QWidget* parent) : QGraphicsView(parent) {}

void LineGraphicsView::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void LineGraphicsView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        event->accept();
        break;
    default:
        break;
    }
}

BaseLineGraph::BaseLineGraph(QWidget* parent)
    : QWidget(parent),
      backgroundColor(GraphConstants::DefaultGraphBackground),
      plotAreaColor(GraphConstants::DarkPlotAreaColor)
{
    view = new LineGraphicsView(this);
    scene = new QGraphicsScene();
    view->setScene(scene);
    view->setBackgroundBrush(QBrush(Qt::black, Qt::SolidPattern));
    // The picture fills the view from its top-left corner, with nothing around it.
    view->setFrameShape(QFrame::NoFrame);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Redraw is pure virtual here and the derived part does not exist yet, so the constructor
    // draws an empty frame itself.
    pixmap = GraphPainter::DrawTrendFrame(TrendFrameOf(PlaceholderWidth, PlaceholderHeight));

    pixmapItem = scene->addPixmap(pixmap);
    view->setSceneRect(scene->itemsBoundingRect());
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    setLayout(layout);
}

BaseLineGraph::~BaseLineGraph()
{
    // The view does not own its scene; the view itself goes with the widget's children.
    view->setScene(nullptr);
    delete scene;
}

void BaseLineGraph::UpdatePlotAreaColor()
{
    plotAreaColor = backgroundColor.value() >= 128 ? QColor(Qt::white) : GraphConstants::DarkPlotAreaColor;
}

void BaseLineGraph::resizeEvent(QResizeEvent* event)
{
    // The picture is rendered at the widget's logical size, so that is the scene's size too.
    const QSize size = event->size();
    view->setSceneRect(0, 0, size.width(), size.height());
    Redraw();
}

void BaseLineGraph::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // ShowPixmap clears the flag, so a Redraw that did not end there would run again at every
    // showing.
    if (redrawPending)
        Redraw();
}

void BaseLineGraph::RedrawWhenShown()
{
    // A graph whose whole window is hidden, such as a parentless export twin, is not put off: it
    // may never be shown, yet its picture is needed.
    if (!isVisible() && window()->isVisible()) {
        redrawPending = true;
        return;
    }
    Redraw();
}

GraphPainter::TrendFrame BaseLineGraph::TrendFrameOf(int width, int height) const
{
    GraphPainter::TrendFrame frame;
    frame.width = width;
    frame.height = height;
    frame.gridRows = gridRows;
    frame.area = plotArea;
    frame.background = backgroundColor;
    frame.plotAreaColor = plotAreaColor;
    return frame;
}

void BaseLineGraph::ShowPixmap(const QPixmap& picture)
{
    redrawPending = false;
    pixmap = picture;
    pixmapItem->setPixmap(pixmap);
}

void BaseLineGraph::ResizeLineGraph(QSize size, float sx, float sy)
{
    // The product is cut, not rounded: a width of 333 at 0.5 gives 166.
    resize(static_cast<int>(static_cast<float>(size.width()) * sx),
           static_cast<int>(static_cast<float>(size.height()) * sy));
}

void BaseLineGraph::SetLineGraphBackground(const QColor& color)
{
    backgroundColor = color;
    // Must come before Redraw, because TrendFrameOf copies both colours into the frame.
    UpdatePlotAreaColor();
    Redraw();
}

QImage BaseLineGraph::RenderLineGraphImage()
{
    // Renders first, so that the export does not compose an old pixmap when a redraw was put off
    // or no resize event has arrived.
    Redraw();
    return BitmapGenerator::ComposeExportImage(pixmap);
}

void BaseLineGraph::CopyLineGraphState(const BaseLineGraph& from)
{
    plotArea = from.plotArea;
}

} // namespace App
