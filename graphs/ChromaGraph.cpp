/*
 * Shows measured points as markers over a zoomable chromaticity or a*b* background. The view
 * passes its mouse, wheel and paint events to the graph, which picks points, changes the zoom and
 * draws the texts that must stay in view. Backgrounds come from GetBackgroundPixmap, either in a
 * task started by RequestRender or directly in RefreshBackground, and both ways end in
 * ShowBackground, which also places the markers again. The task fills the same unlocked caches as
 * direct calls, so code that starts a render or fetches a background first waits for renderFuture.
 * Entries of points match list rows, with null for an invalid one.
 */
#include "graphs/ChromaGraph.h"

#include "common/CommonUtilLook.h"
#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"
#include "common/ProgramPool.h"
#include "common/UiTexts.h"
#include "graphs/ChromaDiagram.h"
#include "graphs/GraphContextMenu.h"

#include <QBrush>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Parallel tables: the margin at an index belongs to the zoom percentage at the same index. StepUp
// and StepDown search the percentages by bisection, so these must stay in ascending order.
constexpr const auto& kMagnifications = App::Chroma::Magnifications;
constexpr const auto& kAbMargins = App::Chroma::AbMargins;

QPoint RoundedGlobal(const QPointF& p)
{
    return {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
}

// a* or b* held within the chart's outer range; NaN goes to the lower end.
double ClampAb(double v)
{
    if (v > 200.0)
        return 200.0;
    if (!(v > -200.0))
        return -200.0;
    return v;
}

} // namespace

namespace App {
namespace Chroma {

// A zoom that is not in the table gives margin 0, so the chart is then taken to fill its whole
// image.
int AbMargin(int mag)
{
    for (std::size_t i = 0; i < kMagnifications.size(); ++i)
        if (kMagnifications[i] == mag)
            return kAbMargins[i];
    return 0;
}

// Finds the first listed zoom strictly above mag, so mag itself need not be listed. At the top it
// returns the largest, which StepZoom recognises as no change.
int StepUp(int mag)
{
    const auto it = std::upper_bound(kMagnifications.begin(), kMagnifications.end(), mag);
    return it == kMagnifications.end() ? kMagnifications.back() : *it;
}

// lower_bound gives the first entry not below mag, so the one before it is the next smaller zoom,
// whether or not mag is listed.
int StepDown(int mag)
{
    const auto it = std::lower_bound(kMagnifications.begin(), kMagnifications.end(), mag);
    return it == kMagnifications.begin() ? kMagnifications.front() : *(it - 1);
}

} // namespace Chroma
} // namespace App

// ---------------------------------------------------------------------------------------------
// ChromaGraphicsView

ChromaGraphicsView::ChromaGraphicsView(QGraphicsScene* scene, App::ChromaGraph* graph)
    : QGraphicsView(scene, graph), graph(graph)
{
    lastEventTime.start();
    viewport()->setMouseTracking(true);
}

// One timer serves both wheel and double-click. A refused event does not restart it, so a steady
// stream of wheel events still gets one through per interval instead of being held off until it
// ends.
bool ChromaGraphicsView::AcceptEvent()
{
    if (lastEventTime.elapsed() < minIntervalMs || !underMouse())
        return false;
    lastEventTime.restart();
    return true;
}

// The base class is not called, so the wheel zooms and never scrolls the view.
void ChromaGraphicsView::wheelEvent(QWheelEvent* event)
{
    if (AcceptEvent())
        graph->StepZoom(event);
}

void ChromaGraphicsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (AcceptEvent())
        graph->ResetZoom(event);
}

void ChromaGraphicsView::drawForeground(QPainter* painter, const QRectF& rect)
{
    QGraphicsView::drawForeground(painter, rect);
    // The whole viewport is used rather than the exposed rect, because the places of the texts
    // depend on everything in view; with a partial rect they would shift between repaints.
    const QRectF visible = mapToScene(viewport()->rect()).boundingRect();
    graph->DrawWavelengthLabels(*painter, visible);
    graph->DrawPinnedAxisNumbers(*painter, visible);
}

void ChromaGraphicsView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // Scrolling may just move the pixels already on screen, which would carry the pinned numbers
    // and wavelength labels along. A full repaint puts them back at the edges.
    viewport()->update();
}

void ChromaGraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    QGraphicsView::mouseMoveEvent(event);
    const QPointF scenePos = mapToScene(event->position().toPoint());
    graph->HoverDrawnPoint(&scenePos);
}

void ChromaGraphicsView::mousePressEvent(QMouseEvent* event)
{
    // A press on a marker is the marker's: no drag starts.
    if (graph->PressDrawnPoint(mapToScene(event->position().toPoint()))) {
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

bool ChromaGraphicsView::viewportEvent(QEvent* event)
{
    // No move event follows once the pointer has left, so the hover mark has to be cleared here.
    if (event->type() == QEvent::Leave)
        graph->HoverDrawnPoint(nullptr);
    return QGraphicsView::viewportEvent(event);
}

// ---------------------------------------------------------------------------------------------
// ChromaGraph

namespace App {

ChromaGraph::ChromaGraph(QWidget* parent) : QWidget(parent), contextMenu(new GraphContextMenu(this))
{
    // The signal is emitted from the render task. The default connection type queues it when that
    // runs on another thread, so the slot touches the scene on this object's own thread.
    connect(this, &ChromaGraph::ChromaDrawFinished, this, &ChromaGraph::OnChromaDrawFinished);

    scene = new QGraphicsScene(-150, -150, 300, 300, this);
    // Indexed: a repaint draws only the markers in the area it exposes, not every marker of a full
    // list checked one by one.
    scene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    view = new ChromaGraphicsView(scene, this);
    view->setBackgroundBrush(Qt::black);
    view->setFrameShape(QFrame::NoFrame);
    auto* layout = new QHBoxLayout;
    layout->addWidget(view);
    setLayout(layout);
    // The hidden bars still hold range and position, which SetMagnification reads and restores.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    background = GetBackgroundPixmap(CurrentInputs());
    mapping = ::Chroma::SetupDiagramGeometry(400, false);
    pixmapItem = scene->addPixmap(background);
    view->setSceneRect(scene->itemsBoundingRect());
    markerLayer = new ChromaMarkerLayer(view, points);
    scene->addItem(markerLayer);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, contextMenu, &GraphContextMenu::showGraphContextMenu);
}

ChromaGraph::~ChromaGraph()
{
    // The task uses this object and its caches, so it must end before any member goes.
    renderFuture.waitForFinished();
    // Override cursors form an application-wide stack; a graph destroyed under the pointer gets no
    // leave event to undo its own push.
    if (overrideCursorPushed)
        QGuiApplication::restoreOverrideCursor();
    // The marker layer goes with the scene, before the points it draws are deleted.
    delete scene; // the background item and the marker layer
    scene = nullptr;
    for (ChromaPoint* point : points)
        delete point;
}

// Takes a copy of all that a render depends on, so the settings may change while a task still
// works from the old values.
ChromaGraph::RenderInputs ChromaGraph::CurrentInputs() const
{
    return {settings, magnification, FormatUtil::GetDevicePixelRatio(), CommonUtil::GetUiFontFamily(),
            LocalizationUtil::DefaultLocale()};
}

// Runs in the render task as well as in direct calls, and the caches have no lock: wait for
// renderFuture before calling it. Settings are read from the argument, not from the members.
QPixmap ChromaGraph::GetBackgroundPixmap(const RenderInputs& in)
{
    const ChromaDiagramSettings& s = in.settings;
    if (s.diagramKind == 2) {
        // Range 200 at zoom 150 on white gives the key 200_150_1. The device pixel ratio is left
        // out because the chart is a ready-made image for each zoom.
        const QString key = QString::asprintf("%d_%d_%d", s.abRange, in.mag, s.whiteBackground);
        const auto it = abImageCache.constFind(key);
        if (it != abImageCache.constEnd())
            return *it;
        const QString path = QString::asprintf(":/images/lab/ab_%s_graph_%d_%dp.png",
                                               s.whiteBackground != 0 ? "white" : "black", s.abRange, in.mag);
        const QPixmap pixmap(path);
        abImageCache.insert(key, pixmap);
        return pixmap;
    }
    const QString key = QString::asprintf("%d_%d_%d_%f", s.diagramKind, in.mag, s.whiteBackground, in.ratio);
    const auto it = renderedCache.constFind(key);
    if (it != renderedCache.constEnd())
        return *it;
    // The last argument leaves out the wavelength texts: DrawWavelengthLabels draws them at each
    // repaint, fitted to the part in view.
    const QPixmap pixmap = ::Chroma::RenderDiagramPixmap(
        0, s.whiteBackground != 0 ? Qt::white : Qt::black, s.pixelSize, in.ratio, in.fontFamily, in.locale,
        s.showGrid, s.showWavelengthTicks, s.diagramKind == 1, nullptr, false);
    renderedCache.insert(key, pixmap);
    return pixmap;
}

std::vector<QRectF> ChromaGraph::DrawPinnedAxisNumbers(QPainter& painter, const QRectF& visible) const
{
    if (settings.diagramKind != 2 && !settings.showGrid)
        return {};
    ::Chroma::PinnedAxes axes;
    if (settings.diagramKind == 2) {
        // The chart image: -R .. R inside a frame inset by the margin, numbers every R/2 under and
        // left of it, the titles below and left of those.
        const double side = magnification / 100.0 * baseSize;
        const double e = Chroma::AbMargin(magnification);
        const double range = settings.abRange;
        axes.plot = QRectF(e, e, side - 2.0 * e, side - 2.0 * e);
        axes.xMin = axes.yMin = -range;
        axes.xMax = axes.yMax = range;
        // Range 100 gives steps of 50: -100, -50, 0, 50 and 100.
        axes.step = range / 2.0;
        axes.labelAtYMin = false;
        axes.xTitle = QStringLiteral("a*");
        axes.yTitle = QStringLiteral("b*");
        axes.rowBottom = side;
        axes.columnLeft = 0.0;
    } else {
        axes = ::Chroma::DiagramPinnedAxes(settings.pixelSize, settings.diagramKind == 1);
    }
    return ::Chroma::DrawPinnedAxes(painter, visible, axes, view->backgroundBrush().color(),
                                    CommonUtil::GetUiFontFamily(), LocalizationUtil::DefaultLocale());
}

std::vector<QRect> ChromaGraph::DrawWavelengthLabels(QPainter& painter, const QRectF& visible) const
{
    if (settings.diagramKind == 2 || !settings.showWavelengthTicks)
        return {};
    const bool uv = settings.diagramKind == 1;
    const QString family = CommonUtil::GetUiFontFamily();
    const ::Chroma::PinnedAxes axes = ::Chroma::DiagramPinnedAxes(settings.pixelSize, uv);
    // With the grid on, the strips of pinned numbers take part of the view and the labels must
    // keep off them; without it no strips are drawn and the visible plot is all free.
    const QRectF free = settings.showGrid
                            ? ::Chroma::PinnedPlotArea(visible, axes, family, LocalizationUtil::DefaultLocale())
                            : axes.plot.intersected(visible);
    // Whole pixels inside it, clear of the frame's and the strips' lines.
    const QRect within(QPoint(static_cast<int>(std::ceil(free.left())) + 2,
                              static_cast<int>(std::ceil(free.top())) + 2),
                       QPoint(static_cast<int>(std::floor(free.right())) - 3,
                              static_cast<int>(std::floor(free.bottom())) - 3));
    if (free.isEmpty() || within.isEmpty())
        return {};
    const QColor ink = settings.whiteBackground != 0 ? QColor(Qt::black) : QColor(Qt::white);
    return ::Chroma::DrawWavelengthTexts(painter, 0, settings.pixelSize, uv, ink, family, within);
}

qint64 ChromaGraph::CacheBytes() const
{
    qint64 bytes = 0;
    // The cast comes first so that the product is computed in 64 bits. Depth is rounded up to
    // whole bytes: 400 by 400 pixels at 32 bits count 640000.
    for (const QHash<QString, QPixmap>* cache : {&renderedCache, &abImageCache})
        for (const QPixmap& pixmap : *cache)
            bytes += qint64(pixmap.width()) * pixmap.height() * ((pixmap.depth() + 7) / 8);
    return bytes;
}

// Maps -R to R linearly onto the frame inside the margin, with b* growing upward. With S 400,
// margin 20 and R 100 the frame is 360 wide, so a = 50 gives px 290 and b = 50 gives py 110.
QPoint ChromaGraph::MapAbToPixel(double a, double b) const
{
    const int S = static_cast<int>(magnification / 100.0 * baseSize);
    const int e = Chroma::AbMargin(magnification);
    const int R = settings.abRange;
    const int w = S - 2 * e;
    const int px = static_cast<int>(e + (ClampAb(a) + R) * w / (2.0 * R));
    const int py = S - static_cast<int>(e + (ClampAb(b) + R) * w / (2.0 * R));
    return {px, py};
}

// The a*b* position follows from zoom and range alone. The other diagrams go through mapping,
// which must belong to the background that the caller is placing for.
QPointF ChromaGraph::ScenePosition(const ChromaPointData& data, bool useGivenRatio, double ratio) const
{
    const auto [c1, c2] = data.Coordinates(settings.diagramKind);
    if (settings.diagramKind == 2)
        return MapAbToPixel(c1, c2);
    const QPoint pixel = useGivenRatio ? ::Chroma::ToPixelScaledBy(mapping, c1, c2, ratio)
                                       : ::Chroma::ToPixelScaled(mapping, c1, c2);
    return pixmapItem->mapToScene(QPointF(pixel));
}

// Returns true only on a change, so that callers redraw just then. One point beyond 100 is enough
// to select the 200 chart.
bool ChromaGraph::UpdateAbRange()
{
    const int wanted = outOfRangeCount > 0 ? 200 : 100;
    if (settings.abRange == wanted)
        return false;
    settings.abRange = wanted;
    return true;
}

void ChromaGraph::AddPoint(const ChromaPointData& data, QTableWidgetItem* item)
{
    if (!data.valid) {
        // The null entry keeps later indices equal to their list rows.
        points.push_back(nullptr);
        return;
    }
    // Counted in every diagram kind, so that SetColorSpace can choose the right a*b* chart at
    // once.
    if (data.IsBeyondAb100())
        ++outOfRangeCount;
    // Must come before the position is computed, which depends on the range. The refresh also
    // moves the points already present.
    if (settings.diagramKind == 2 && UpdateAbRange())
        RefreshBackground();
    const QPointF scenePos = ScenePosition(data, false, 0.0);
    auto* point = new ChromaPoint(std::trunc(scenePos.x()), std::trunc(scenePos.y()));
    point->SetData(data);
    point->SetTableItem(item);
    points.push_back(point);
    markerLayer->Add(*point);
}

// Undoes what AddPoint and hovering registered for the point. Deleting it and erasing its entry
// are left to the caller, and must come afterwards.
void ChromaGraph::Drop(ChromaPoint* point)
{
    if (point->Data().IsBeyondAb100())
        --outOfRangeCount;
    // The next mouse move would otherwise write to a deleted point.
    if (point == hovered)
        hovered = nullptr;
    markerLayer->Touch(*point);
    markerLayer->Forget(*point);
}

void ChromaGraph::SetHighlight(ChromaPoint& point, bool on)
{
    point.highlighted = on;
    // Switching a point off clears the layer's highlight only if it is that point's, so another
    // point's highlight survives.
    if (on)
        markerLayer->SetHighlighted(&point);
    else if (markerLayer->Highlighted() == &point)
        markerLayer->SetHighlighted(nullptr);
}

// Null stands both for an index out of range, including the -1 of no selection, and for an invalid
// entry.
ChromaPoint* ChromaGraph::PointAt(int index) const
{
    if (index < 0 || index >= EntryCount())
        return nullptr;
    return points[static_cast<std::size_t>(index)];
}

void ChromaGraph::RemovePointAt(int index)
{
    if (index < 0 || index >= EntryCount())
        return;
    // Either way the selection ends, since later indices shift down by one. Only a point that
    // stays needs its highlight reset.
    if (index == selectedIndex)
        selectedIndex = -1;
    else
        UnhighlightSelectedPoint();
    if (ChromaPoint* point = points[static_cast<std::size_t>(index)]) {
        Drop(point);
        delete point;
    }
    points.erase(points.begin() + index);
    if (settings.diagramKind == 2 && UpdateAbRange())
        RefreshBackground();
}

// Erases and refreshes once for the whole block instead of once per point. A negative count
// removes nothing and one that is too large removes everything.
void ChromaGraph::RemoveFirstPoints(int count)
{
    const int n = std::clamp(count, 0, EntryCount());
    if (n == 0)
        return;
    // Removing point 0 clears the selection, and resets the highlight of a selected later point.
    if (selectedIndex >= n)
        UnhighlightSelectedPoint();
    selectedIndex = -1;
    for (int i = 0; i < n; ++i) {
        if (ChromaPoint* point = points[static_cast<std::size_t>(i)]) {
            Drop(point);
            delete point;
        }
    }
    points.erase(points.begin(), points.begin() + n);
    if (settings.diagramKind == 2 && UpdateAbRange())
        RefreshBackground();
}

void ChromaGraph::UnhighlightSelectedPoint()
{
    if (selectedIndex == -1)
        return;
    if (ChromaPoint* point = PointAt(selectedIndex))
        SetHighlight(*point, false);
    selectedIndex = -1;
}

void ChromaGraph::HighlightLastPoint()
{
    if (points.empty())
        return;
    UnhighlightSelectedPoint();
    // If the last entry is invalid, the old highlight is already gone and nothing is selected.
    if (ChromaPoint* point = points.back()) {
        SetHighlight(*point, true);
        selectedIndex = EntryCount() - 1;
    }
}

void ChromaGraph::HighlightPointAt(int index)
{
    if (index < 0 || index >= EntryCount())
        return;
    UnhighlightSelectedPoint();
    if (ChromaPoint* point = PointAt(index)) {
        SetHighlight(*point, true);
        selectedIndex = index;
    }
}

ChromaPoint* ChromaGraph::DrawnPointAt(const QPointF& scenePos) const
{
    // The highlighted marker lies above all; the others in row order, the newest on top.
    if (ChromaPoint* point = PointAt(selectedIndex); point != nullptr && point->Contains(scenePos))
        return point;
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        if (*it != nullptr && (*it)->Contains(scenePos))
            return *it;
    }
    return nullptr;
}

// A null position means that the pointer has left. Only the markers losing and gaining the hover
// are touched, and a move that stays on the same marker repaints nothing.
void ChromaGraph::HoverDrawnPoint(const QPointF* scenePos)
{
    ChromaPoint* now = scenePos != nullptr ? DrawnPointAt(*scenePos) : nullptr;
    if (now == hovered)
        return;
    if (hovered != nullptr) {
        hovered->hovered = false;
        markerLayer->Touch(*hovered);
    }
    hovered = now;
    if (now != nullptr) {
        now->hovered = true;
        markerLayer->Touch(*now);
    }
}

bool ChromaGraph::PressDrawnPoint(const QPointF& scenePos)
{
    ChromaPoint* point = DrawnPointAt(scenePos);
    if (point == nullptr)
        return false;
    OnChromaPointPressed(point);
    return true;
}

void ChromaGraph::OnChromaPointPressed(ChromaPoint* point)
{
    if (point == nullptr)
        return;
    int row = -1;
    // The table item knows its current row; an item that is in no table gives -1.
    if (QTableWidgetItem* item = point->TableItem()) {
        row = item->tableWidget() != nullptr ? item->row() : -1;
    } else {
        // Points are kept in step with the list rows, so a point's place is its row.
        const auto found = std::find(points.begin(), points.end(), point);
        if (found == points.end())
            return;
        row = static_cast<int>(found - points.begin());
    }
    // Sent before the highlight moves. If a directly connected slot selects a point itself, the
    // lines below clear that selection and highlight the pressed point.
    emit ChromaPointPressed(row);
    UnhighlightSelectedPoint();
    SetHighlight(*point, true);
    selectedIndex = row;
}

// Recomputes every marker from its data, so rounding does not build up over repeated zooming. The
// scale stretches positions of the old mapping to a new size; a*b* positions already follow the
// current zoom and are not scaled.
void ChromaGraph::PlacePoint(double scale, bool useGivenRatio, double ratio)
{
    for (ChromaPoint* point : points) {
        if (point == nullptr)
            continue;
        QPointF pos = ScenePosition(point->Data(), useGivenRatio, ratio);
        if (settings.diagramKind != 2)
            pos *= scale;
        point->place = pos;
    }
    markerLayer->Invalidate();
}

void ChromaGraph::StepZoom(QWheelEvent* event)
{
    const int dy = event->angleDelta().y();
    // A purely horizontal wheel movement has no vertical delta and must not count as zooming out.
    if (dy == 0)
        return;
    const int mag = dy > 0 ? Chroma::StepUp(magnification) : Chroma::StepDown(magnification);
    ShowMagnificationToolTip(mag, RoundedGlobal(event->globalPosition()));
    if (mag != magnification)
        SetMagnification(mag);
    else if (background.devicePixelRatio() != FormatUtil::GetDevicePixelRatio())
        RequestRender();
}

void ChromaGraph::ResetZoom(QMouseEvent* event)
{
    // A double-click during a render is dropped rather than made to wait for it.
    if (renderFuture.isRunning())
        return;
    ShowMagnificationToolTip(100, RoundedGlobal(event->globalPosition()));
    if (magnification != 100)
        SetMagnification(100);
    else if (background.devicePixelRatio() != FormatUtil::GetDevicePixelRatio())
        RequestRender();
}

void ChromaGraph::ShowMagnificationToolTip(int mag, const QPoint& globalPos)
{
    const QString text = QStringLiteral("%1 %2%").arg(TOOLTIP_CHROMA_MAG).arg(mag);
    view->setToolTip(text);
    if (underMouse())
        QToolTip::showText(globalPos, text);
}

// Shows a quick preview first: the old background stretched to the new size, with the markers
// scaled to match. The sharp image then arrives through RequestRender and OnChromaDrawFinished.
void ChromaGraph::SetMagnification(int mag)
{
    // Read before the scene rect changes the bars' ranges. A bar without range counts as centred,
    // so the first zoom in opens on the middle.
    const auto fraction = [](const QScrollBar* bar) {
        return bar->maximum() == 0 ? 0.5f : static_cast<float>(bar->value()) / static_cast<float>(bar->maximum());
    };
    const float fx = fraction(view->horizontalScrollBar());
    const float fy = fraction(view->verticalScrollBar());

    magnification = mag;
    const int N = 4 * mag;
    const int abSize = baseSize * mag / 100;
    const int H = background.height();
    const double r = background.devicePixelRatio();
    settings.pixelSize = N;
    view->setSceneRect(0, 0, N, N);

    // The diagram size is in device pixels here: zoom 200 at ratio 1.5 gives N 800 and t 1200. The
    // a*b* chart has no such factor.
    const int t = settings.diagramKind == 2 ? abSize : static_cast<int>(r * N);
    pixmapItem->setPixmap(background.isNull()
                              ? QPixmap()
                              : background.scaled(t, t, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    const double d = FormatUtil::GetDevicePixelRatio();
    // The mapping still describes the old background until ShowBackground replaces it. Going from
    // zoom 100 to 200 at ratio 1, H is 400 and N 800, so markers move by a factor of 2.
    PlacePoint(H > 0 ? N * d / H : 1.0, true, d);
    RequestRender();

    view->horizontalScrollBar()->setValue(static_cast<int>(view->horizontalScrollBar()->maximum() * fx));
    view->verticalScrollBar()->setValue(static_cast<int>(view->verticalScrollBar()->maximum() * fy));
}

void ChromaGraph::RequestRender()
{
    // Lets only one task at a time fill the caches, at the price of blocking the caller until the
    // previous one ends.
    renderFuture.waitForFinished();
    const RenderInputs inputs = CurrentInputs();
    renderFuture = ProgramPool::Run([this, inputs] {
        const QPixmap pixmap = GetBackgroundPixmap(inputs);
        // The zoom travels with the image so that the receiver can tell whether it still applies.
        emit ChromaDrawFinished(pixmap, static_cast<Chroma::Mag>(inputs.mag));
    });
}

void ChromaGraph::ShowBackground(const QPixmap& pixmap)
{
    background = pixmap;
    pixmapItem->setPixmap(background);
    pixmapItem->setPos(0, 0);
    // The mapping has to match the new image before PlacePoint uses it. The a*b* chart does not
    // use it, so it is left alone there.
    if (settings.diagramKind != 2)
        mapping = ::Chroma::SetupDiagramGeometry(settings.pixelSize, settings.diagramKind == 1);
    PlacePoint(1.0, false, 0.0);
}

void ChromaGraph::OnChromaDrawFinished(QPixmap pixmap, Chroma::Mag magVal)
{
    // The zoom has changed since this render was requested; SetMagnification has requested another
    // for the new one.
    if (static_cast<int>(magVal) != magnification)
        return;
    ShowBackground(pixmap);
}

// Returns with the new background shown and the markers placed, for callers that go on to use
// them; RequestRender does the same work in a task.
void ChromaGraph::RefreshBackground()
{
    renderFuture.waitForFinished();
    ShowBackground(GetBackgroundPixmap(CurrentInputs()));
}

void ChromaGraph::SetColorSpace(int kind)
{
    if (kind == settings.diagramKind)
        return;
    settings.diagramKind = kind;
    // Chooses the range before the inputs are copied for the render. Markers move when its result
    // is shown.
    if (kind == 2)
        UpdateAbRange();
    RequestRender();
}

void ChromaGraph::Retranslate()
{
    contextMenu->Retranslate();
    RefreshBackground();
}

// Builds an independent graph with copies of the points, for export. The order matters: diagram
// kind and zoom are set before points are added, because AddPoint computes positions from them.
std::shared_ptr<BitmapGenerator> ChromaGraph::Clone()
{
    auto twin = std::make_shared<ChromaGraph>();
    // The twin starts from this graph's backgrounds (shared pixmaps); no task may be filling them.
    renderFuture.waitForFinished();
    twin->renderedCache.insert(renderedCache);
    twin->abImageCache.insert(abImageCache);
    if (twin->settings.diagramKind != settings.diagramKind) {
        twin->settings.diagramKind = settings.diagramKind;
        if (settings.diagramKind == 2)
            twin->UpdateAbRange();
        twin->RequestRender();
    }
    twin->whiteFlag = whiteFlag;
    twin->settings.whiteBackground = settings.whiteBackground;
    twin->magnification = magnification;
    twin->settings.pixelSize = settings.pixelSize;
    twin->view->setBackgroundBrush(view->backgroundBrush());
    twin->view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (ChromaPoint* point : points) {
        if (point == nullptr)
            twin->points.push_back(nullptr);
        else
            twin->AddPoint(point->Data(), nullptr);
    }
    twin->selectedIndex = selectedIndex;
    if (selectedIndex != -1) {
        // Reset first, so that HighlightPointAt finds no earlier selection to clear and sets the
        // index itself.
        twin->selectedIndex = -1;
        twin->HighlightPointAt(selectedIndex);
    }
    twin->layout()->setSpacing(0);
    twin->layout()->setContentsMargins(0, 0, 0, 0);
    twin->resize(400, 400);
    // Without an export colour nothing else would replace the twin's own 400-pixel x,y background.
    if (magnification != 100 || settings.diagramKind != 0 || settings.whiteBackground != 0)
        twin->RefreshBackground();
    twin->view->setSceneRect(0, 0, settings.pixelSize, settings.pixelSize);
    return twin;
}

void ChromaGraph::SetBackgroundColor(const QColor& color)
{
    // Only opaque white counts as white; an invalid, translucent or other colour gives the black
    // background.
    const bool white = color.isValid() && color.rgba() == QColor(255, 255, 255).rgba();
    whiteFlag = white ? 1 : 0;
    view->setBackgroundBrush(white ? Qt::white : Qt::black);
    settings.whiteBackground = white ? 1 : 0;
    renderFuture.waitForFinished();
    RefreshBackground();
}

void ChromaGraph::SetMarkerCache(bool on)
{
    markerLayer->SetEnabled(on);
}

void ChromaGraph::ResizeScaled(QSize size, float sx, float sy)
{
    resize(static_cast<int>(size.width() * sx), static_cast<int>(size.height() * sy));
}

QImage ChromaGraph::RenderToImage()
{
    renderFuture.waitForFinished();
    const double d = FormatUtil::GetDevicePixelRatio();
    QImage image(static_cast<int>(width() * d), static_cast<int>(height() * d), QImage::Format_ARGB32);
    // With the ratio set, render draws in widget units: a width of 400 at ratio 1.5 fills 600
    // image pixels.
    image.setDevicePixelRatio(d);
    // A new QImage has undefined content, which would show wherever the widget paints nothing.
    image.fill(Qt::transparent);
    render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return ComposeExportImage(QPixmap::fromImage(std::move(image)));
}

void ChromaGraph::enterEvent(QEnterEvent* event)
{
    view->setDragMode(QGraphicsView::ScrollHandDrag);
    // The flag pairs each push with one pop. The arrow overrides the hand cursor that
    // ScrollHandDrag sets.
    if (!overrideCursorPushed) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        overrideCursorPushed = true;
    }
    QWidget::enterEvent(event);
}

void ChromaGraph::leaveEvent(QEvent* event)
{
    view->setDragMode(QGraphicsView::NoDrag);
    if (overrideCursorPushed) {
        QGuiApplication::restoreOverrideCursor();
        overrideCursorPushed = false;
    }
    QWidget::leaveEvent(event);
}

// The image size follows the zoom, not the widget, so at an unchanged device pixel ratio the
// request is usually answered from the cache.
void ChromaGraph::resizeEvent(QResizeEvent*)
{
    RequestRender();
}

} // namespace App
