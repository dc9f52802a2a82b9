#include "graphs/ChromaMarkers.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace App {

namespace {

// Larger than any scene the graph shows (the largest magnification's diagram): the layer is asked
// to paint wherever the view exposes markers.
const QRectF kLayerBounds(-100000.0, -100000.0, 200000.0, 200000.0);

QRect MarkerArea(const QGraphicsItem& marker)
{
    return marker.sceneBoundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
}

} // namespace

ChromaMarkerLayer::ChromaMarkerLayer(QGraphicsView* view, const std::vector<ChromaPoint*>& points)
    : view(view), points(points)
{
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF ChromaMarkerLayer::boundingRect() const
{
    return kLayerBounds;
}

bool ChromaMarkerLayer::Draws(const ChromaPoint& point) const
{
    return enabled && !point.IsHighlighted();
}

void ChromaMarkerLayer::SetEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    if (scene() != nullptr) {
        for (QGraphicsItem* item : scene()->items()) {
            if (item->type() == QGraphicsEllipseItem::Type)
                static_cast<ChromaPoint*>(static_cast<QGraphicsEllipseItem*>(item))->UpdateContents();
        }
    }
    picture = QPixmap();
    Invalidate();
}

void ChromaMarkerLayer::Touch(const QGraphicsItem& marker)
{
    if (!enabled)
        return;
    if (whole) { // drawn again as a whole anyway
        if (!wholeAsked) {
            wholeAsked = true;
            update();
        }
        return;
    }
    // Past a few hundred places (a list emptied at once) the whole picture costs less.
    if (++touches > touchesAtMost) {
        Invalidate();
        return;
    }
    const QRect place = MarkerArea(marker);
    dirty += place.translated(-area.topLeft().toPoint());
    update(place);
}

void ChromaMarkerLayer::Add(const ChromaPoint& point)
{
    if (!enabled || whole || pending.size() >= touchesAtMost) {
        Touch(point);
        return;
    }
    pending.push_back(&point);
    update(MarkerArea(point));
}

void ChromaMarkerLayer::Forget(const ChromaPoint& point)
{
    pending.erase(std::remove(pending.begin(), pending.end(), &point), pending.end());
}

void ChromaMarkerLayer::Invalidate()
{
    whole = true;
    wholeAsked = true;
    pending.clear();
    dirty = QRegion();
    touches = 0;
    update();
}

QRectF ChromaMarkerLayer::NeededArea() const
{
    const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
    return QRectF((view->sceneRect() | visible).toAlignedRect());
}

void ChromaMarkerLayer::Render(QPainter& painter, const QRectF& within) const
{
    // As the view paints an item: its own pen and brush, translated to its place, the view's hints.
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(view->renderHints(), true);
    // The points in row order are the markers in stacking order (ChromaGraph::AddPoint).
    for (const ChromaPoint* point : points) {
        // A marker is only moved, never turned or scaled: its place is its bounds moved to its position.
        if (point != nullptr && point->boundingRect().translated(point->pos()).intersects(within))
            Draw(painter, *point);
    }
}

void ChromaMarkerLayer::Draw(QPainter& painter, const ChromaPoint& point) const
{
    if (!point.IsShown() || !Draws(point))
        return;
    const qreal ratio = picture.devicePixelRatio();
    const QTransform place = point.sceneTransform() * QTransform::fromTranslate(-area.left(), -area.top());
    // A marker at a whole pixel is the same pixels wherever it is: drawn once, then copied.
    if (ratio == std::round(ratio) && place.type() <= QTransform::TxTranslate && place.dx() == std::round(place.dx())
        && place.dy() == std::round(place.dy())) {
        const QPixmap& sprite = Sprite(point, ratio);
        painter.resetTransform();
        painter.drawPixmap(QPointF(place.dx() - SpriteMargin, place.dy() - SpriteMargin), sprite);
        return;
    }
    painter.setTransform(place);
    painter.setPen(point.pen());
    painter.setBrush(point.brush());
    painter.drawEllipse(point.rect());
}

const QPixmap& ChromaMarkerLayer::Sprite(const ChromaPoint& point, qreal ratio) const
{
    for (const MarkerSprite& made : sprites) {
        if (made.ratio == ratio && made.pen == point.pen() && made.brush == point.brush() && made.rect == point.rect())
            return made.pixmap;
    }
    if (sprites.size() >= 8)
        sprites.clear();
    const QRectF r = point.rect();
    const QSize size(static_cast<int>(std::ceil(r.width())) + 2 * SpriteMargin,
                     static_cast<int>(std::ceil(r.height())) + 2 * SpriteMargin);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(view->renderHints(), true);
    painter.translate(SpriteMargin, SpriteMargin);
    painter.setPen(point.pen());
    painter.setBrush(point.brush());
    painter.drawEllipse(r);
    painter.end();
    sprites.push_back({ratio, point.pen(), point.brush(), r, pixmap});
    return sprites.back().pixmap;
}

void ChromaMarkerLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (!enabled || scene() == nullptr)
        return;
    const QRectF needed = NeededArea();
    const qreal ratio = painter->device()->devicePixelRatio();
    if (whole || !area.contains(needed) || picture.isNull() || picture.devicePixelRatio() != ratio) {
        area = needed;
        picture = QPixmap((area.size() * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter out(&picture);
        Render(out, area);
        pending.clear();
        whole = false;
        wholeAsked = false;
        dirty = QRegion();
        touches = 0;
    } else if (!dirty.isEmpty()) {
        // Each part of the changed places by itself: the places of a batch's oldest and newest
        // markers lie apart, and what lies between them is left as it is.
        constexpr int partsAtMost = 32;
        const QList<QRect> parts = dirty.rectCount() <= partsAtMost ? QList<QRect>(dirty.begin(), dirty.end())
                                                                   : QList<QRect>{dirty.boundingRect()};
        QPainter out(&picture);
        for (const QRect& part : parts) {
            out.resetTransform();
            out.setClipRect(part);
            out.setCompositionMode(QPainter::CompositionMode_Source);
            out.fillRect(part, Qt::transparent);
            out.setCompositionMode(QPainter::CompositionMode_SourceOver);
            Render(out, QRectF(part).translated(area.topLeft()));
        }
        dirty = QRegion();
        touches = 0;
    }
    if (!pending.empty()) {
        // The newest markers lie above every other one in the picture: drawn over it as they are.
        QPainter out(&picture);
        out.setRenderHints(out.renderHints(), false);
        out.setRenderHints(view->renderHints(), true);
        for (const ChromaPoint* point : pending)
            Draw(out, *point);
        pending.clear();
    }
    const QRect target = option->exposedRect.toAlignedRect() & area.toAlignedRect();
    if (target.isEmpty())
        return;
    const QRectF source(QPointF(target.topLeft() - area.topLeft().toPoint()) * ratio, QSizeF(target.size()) * ratio);
    painter->drawPixmap(QRectF(target), picture, source);
}

// ---------------------------------------------------------------------------------------------
// ChromaPoint

ChromaPoint::ChromaPoint(double x, double y) : QObject(nullptr), QGraphicsEllipseItem(-4, -4, 8, 8), x(x), y(y)
{
    setPos(x, y);
    setBrush(Qt::white);
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIsFocusable);
}

void ChromaPoint::SetStacking(qreal z)
{
    stacking = z;
    if (!highlighted)
        setZValue(z);
}

void ChromaPoint::SetLayer(ChromaMarkerLayer* value)
{
    layer = value;
    UpdateContents();
}

void ChromaPoint::UpdateContents()
{
    const bool drawn = layer != nullptr && layer->Draws(*this);
    setFlag(QGraphicsItem::ItemHasNoContents, drawn);
    setVisible(shown && !drawn);
}

void ChromaPoint::SetShown(bool on)
{
    shown = on;
    UpdateContents();
}

void ChromaPoint::Touch()
{
    if (layer != nullptr)
        layer->Touch(*this);
}

void ChromaPoint::SetPlace(double sceneX, double sceneY)
{
    x = sceneX;
    y = sceneY;
    // A hidden marker (kept for reuse) is in no picture.
    if (shown)
        Touch();
    setPos(x, y);
    if (shown)
        Touch();
}

void ChromaPoint::SetHighlighted(bool on)
{
    highlighted = on;
    setBrush(on ? Qt::cyan : Qt::white);
    UpdateContents();
    Touch();
    update();
}

void ChromaPoint::HoverEnter()
{
    setBrush(Qt::cyan);
    Touch();
}

void ChromaPoint::HoverLeave()
{
    setBrush(highlighted ? Qt::cyan : Qt::white);
    Touch();
}

void ChromaPoint::Press()
{
    SetHighlighted(true);
    emit ChromaPointPressed(this);
}

void ChromaPoint::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    HoverEnter();
}

void ChromaPoint::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    HoverLeave();
}

void ChromaPoint::mousePressEvent(QGraphicsSceneMouseEvent*)
{
    Press();
}

} // namespace App
