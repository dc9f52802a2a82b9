#pragma once

// The chromaticity graph: a diagram background (x,y, u',v' or an a*b* chart) with one marker per
// measurement-list row. Zoom by wheel, reset by double click, pan by dragging, export through
// BitmapGenerator. The x,y and u',v' backgrounds are drawn on a pool thread and cached.

#include "app/records/ChromaRecords.h"
#include "graphs/BitmapGenerator.h"
#include "graphs/ChromaMapping.h"
#include "graphs/ChromaMarkers.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QGraphicsView>
#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class GraphContextMenu;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QTableWidgetItem;

// The graph's drawing settings.
struct ChromaDiagramSettings
{
    int diagramKind = 0; // 0 x,y; 1 u',v'; 2 a*b*
    int pixelSize = 400; // diagram side in device-independent pixels
    int whiteBackground = 0;
    int abRange = 100; // half-width of the a*b* chart
    bool showGrid = true;
    bool showWavelengthTicks = true;
};

namespace App {
namespace Chroma {

// The a*b* chart's frame inset at a magnification; 0 for a value that is no magnification.
int AbMargin(int mag);
// The next larger / smaller magnification; 500 and 100 stay.
int StepUp(int mag);
int StepDown(int mag);

} // namespace Chroma

class ChromaGraph;

} // namespace App

class ChromaGraphicsView : public QGraphicsView {
    Q_OBJECT
public:
    ChromaGraphicsView(QGraphicsScene* scene, App::ChromaGraph* graph);

    // Wheel and double-click events closer than this to the last accepted one are dropped.
    void SetMinIntervalMs(int ms) { minIntervalMs = ms; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The wavelength texts and the axis numbers the graph fits to the view and pins to its edges; a
    // scroll repaints the whole view so they stay there instead of moving with the picture.
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void scrollContentsBy(int dx, int dy) override;
    // The markers are no scene items: the graph finds them under the pointer.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // True, and the time restarted, when the interval has passed and the view is under the mouse.
    bool AcceptEvent();

    App::ChromaGraph* graph;
    QElapsedTimer lastEventTime; // monotonic
    int minIntervalMs = 100;
};

namespace App {

class ChromaGraph : public QWidget, public BitmapGenerator {
    Q_OBJECT
public:
    explicit ChromaGraph(QWidget* parent = nullptr);
    ~ChromaGraph() override;

    void AddPoint(const ChromaPointData& data, QTableWidgetItem* item);
    void RemovePointAt(int index);
    // The first `count` points removed at once, as RemovePointAt(0) `count` times would.
    void RemoveFirstPoints(int count);
    void HighlightLastPoint();
    void HighlightPointAt(int index);
    void UnhighlightSelectedPoint();
    void SetColorSpace(int kind);
    void Retranslate();
    GraphContextMenu* ContextMenu() const { return contextMenu; }

    // BitmapGenerator
    std::shared_ptr<BitmapGenerator> Clone() override;
    void SetBackgroundColor(const QColor& color) override;
    QSize GraphSize() override { return size(); }
    float ScaleX() override { return static_cast<float>(magnification) / 100.0f; }
    float ScaleY() override { return static_cast<float>(magnification) / 100.0f; }
    void ResizeScaled(QSize size, float sx, float sy) override;
    QImage RenderToImage() override;

    // Called by the view.
    void StepZoom(QWheelEvent* event);
    void ResetZoom(QMouseEvent* event);

    // Read access for the main window's tests and the twin.
    int Magnification() const { return magnification; }
    int SelectedIndex() const { return selectedIndex; }
    int EntryCount() const { return static_cast<int>(points.size()); }
    ChromaPoint* PointAt(int index) const;
    const ChromaDiagramSettings& Settings() const { return settings; }
    const QPixmap& Background() const { return background; }
    QGraphicsPixmapItem* PixmapItem() const { return pixmapItem; }
    ChromaGraphicsView* View() const { return view; }
    // Zoomed in, the image's own axis numbers scroll out of view or too few stay in it: the numbers
    // of the visible part of the axes (finer where the zoom leaves room, with a dotted finer grid),
    // the a*b* chart's titles and the frame's edge are drawn along the bottom and left edges of
    // `visible` (scene coordinates), each number where the image has its value
    // (Chroma::DrawPinnedAxes). Nothing without a grid or while the image's own numbers are in
    // view at their own step. Returns the rectangles of the texts drawn.
    std::vector<QRectF> DrawPinnedAxisNumbers(QPainter& painter, const QRectF& visible) const;
    // The x,y and u',v' images carry the wavelength ticks without their texts: the texts of the
    // ticks whose locus point is in view are drawn inside the part of the plot that `visible`
    // (scene coordinates) shows and the pinned axis numbers leave free, whole, each beside its tick
    // or moved inward (Chroma::DrawWavelengthTexts). Returns their rectangles, one per labelled
    // tick (empty: not drawn); nothing for the a*b* chart or without wavelength ticks.
    std::vector<QRect> DrawWavelengthLabels(QPainter& painter, const QRectF& visible) const;
    bool IsRendering() const { return renderFuture.isRunning(); }
    // Waits for the running background render; its result arrives by the event loop.
    void WaitForRender() { renderFuture.waitForFinished(); }
    // Bytes of image data held by both background caches.
    qint64 CacheBytes() const;
    // Scene position of an a*b* pair at the current magnification and range.
    QPoint MapAbToPixel(double a, double b) const;
    // The markers drawn through one cached picture (the default), or all at each repaint.
    void SetMarkerCache(bool on);
    ChromaMarkerLayer* MarkerLayer() const { return markerLayer; }

signals:
    void ChromaPointPressed(int measNo);
    void ChromaDrawFinished(QPixmap pixmap, App::Chroma::Mag magVal);

public slots:
    void OnChromaDrawFinished(QPixmap pixmap, App::Chroma::Mag magVal);
    // A press on `point`: its row is reported and highlighted.
    void OnChromaPointPressed(App::ChromaPoint* point);

    // The marker drawn on top at `scenePos` (the highlighted one above all), or null.
    ChromaPoint* DrawnPointAt(const QPointF& scenePos) const;
    // The pointer over `scenePos` of the view (null: gone).
    void HoverDrawnPoint(const QPointF* scenePos);
    // A press at `scenePos`: true when it pressed a marker.
    bool PressDrawnPoint(const QPointF& scenePos);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a background lookup needs of the GUI thread, taken there.
    struct RenderInputs
    {
        ChromaDiagramSettings settings;
        int mag = 100;
        double ratio = 1.0;
        QString fontFamily;
        QLocale locale;
    };
    RenderInputs CurrentInputs() const;
    QPixmap GetBackgroundPixmap(const RenderInputs& inputs);
    bool UpdateAbRange();
    void PlacePoint(double scale, bool useGivenRatio, double ratio);
    QPointF ScenePosition(const ChromaPointData& data, bool useGivenRatio, double ratio) const;
    void SetMagnification(int mag);
    void ShowMagnificationToolTip(int mag, const QPoint& globalPos);
    void RequestRender();
    void RefreshBackground();
    // Shows `pixmap` as the background at (0, 0), updates the mapping and re-places the markers.
    void ShowBackground(const QPixmap& pixmap);

    ChromaDiagramSettings settings;
    QPixmap background;
    ::Chroma::DiagramMapping mapping;
    QGraphicsPixmapItem* pixmapItem = nullptr;
    ChromaMarkerLayer* markerLayer = nullptr; // above the background; draws every marker
    ChromaGraphicsView* view = nullptr;
    QGraphicsScene* scene = nullptr;
    QHash<QString, QPixmap> renderedCache;
    QHash<QString, QPixmap> abImageCache;
    int whiteFlag = 0;
    QFuture<void> renderFuture;
    int baseSize = 400;
    int outOfRangeCount = 0;
    int magnification = 100;
    std::vector<ChromaPoint*> points; // one entry per list row, owned; null for an invalid measurement
    // `point` highlighted (drawn above the others) or not.
    void SetHighlight(ChromaPoint& point, bool on);
    // `point`, about to be deleted, off the graph.
    void Drop(ChromaPoint* point);
    int selectedIndex = -1;
    ChromaPoint* hovered = nullptr; // the marker under the pointer
    GraphContextMenu* contextMenu = nullptr;
    bool overrideCursorPushed = false;
};

} // namespace App
