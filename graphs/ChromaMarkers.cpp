/*
 * Draws the graph's markers through one scene item that keeps them in a cached picture of the
 * scene. Touch, Add, SetHighlighted and Invalidate only note what changed and ask for a repaint;
 * paint then brings the picture up to date and copies the exposed part to the view. Its order is
 * fixed: the whole picture or its dirty places through Render, then the pending markers on top,
 * then the copy, and last the highlighted marker, which stays out of the picture. The layer holds
 * plain pointers to the points, so Forget must run before one is deleted.
 */
#include "graphs/ChromaMarkers.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <utility>

namespace App {

namespace {

// Larger than any scene the graph shows (the largest magnification's diagram): the layer is asked
// to paint wherever the view exposes markers.
const QRectF kLayerBounds(-100000.0, -100000.0, 200000.0, 200000.0);

QRect MarkerArea(const ChromaPoint& point)
{
    return point.SceneBounds().toAlignedRect().adjusted(-1, -1, 1, 1);
}

// Cells of a region, marked where the region lies: whether a marker may meet the region costs a
// look at the few cells under it, whatever the number of the region's rectangles.
class RegionCells {
public:
    explicit RegionCells(const QRegion& region) : bounds(region.boundingRect())
    {
        columns = (bounds.width() + Size - 1) / Size;
        rows = (bounds.height() + Size - 1) / Size;
        on.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
        for (const QRect& r : region) {
            const QRect c = Cells(r);
            for (int y = c.top(); y <= c.bottom(); ++y)
                std::fill_n(on.begin() + y * columns + c.left(), c.width(), 1);
        }
    }

    // May answer yes for a rectangle that only shares a cell with the region, but not no for one
    // whose pixels meet it, since each region rectangle marks every cell it reaches into. A marker
    // spanning 95.5 .. 104.5 touches pixels 95 .. 104.
    bool Meets(const QRectF& rect) const
    {
        // The pixels the rectangle touches, within the bounds.
        const int left = std::max(bounds.left(), static_cast<int>(std::floor(rect.left())));
        const int top = std::max(bounds.top(), static_cast<int>(std::floor(rect.top())));
        const int right = std::min(bounds.right(), static_cast<int>(std::ceil(rect.right())) - 1);
        const int bottom = std::min(bounds.bottom(), static_cast<int>(std::ceil(rect.bottom())) - 1);
        if (left > right || top > bottom)
            return false;
        const int x0 = (left - bounds.left()) / Size;
        const int x1 = (right - bounds.left()) / Size;
        for (int y = (top - bounds.top()) / Size; y <= (bottom - bounds.top()) / Size; ++y)
            for (int x = x0; x <= x1; ++x)
                if (on[static_cast<std::size_t>(y * columns + x)] != 0)
                    return true;
        return false;
    }

private:
    static constexpr int Size = 16;
    QRect Cells(const QRect& r) const
    {
        return QRect(QPoint((r.left() - bounds.left()) / Size, (r.top() - bounds.top()) / Size),
                     QPoint((r.right() - bounds.left()) / Size, (r.bottom() - bounds.top()) / Size));
    }
    QRect bounds;
    int columns = 0;
    int rows = 0;
    std::vector<char> on;
};

struct PlaceHash {
    std::size_t operator()(const std::pair<double, double>& p) const
    {
        const auto x = std::bit_cast<std::uint64_t>(p.first);
        const auto y = std::bit_cast<std::uint64_t>(p.second);
        return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ull) ^ (y + 0x632BE59BD9B4E019ull + (x << 6)));
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// ChromaPoint

ChromaPoint::ChromaPoint(double sceneX, double sceneY) : place(sceneX, sceneY) {}

QRectF ChromaPoint::SceneBounds() const
{
    // The disc and half the pen's width around it.
    static const QRectF bounds = [] {
        // Every point has the same disc and pen, so the bounds around (0, 0) are worked out once.
        // The default pen is 1 wide, which makes them -4.5 .. 4.5 both ways.
        const qreal half = pen().widthF() / 2.0;
        return rect().adjusted(-half, -half, half, half);
    }();
    return bounds.translated(place);
}

bool ChromaPoint::Contains(const QPointF& scenePos) const
{
    // The shape a disc item of this look is hit by: the disc with its pen's stroke.
    static const QPainterPath shape = [] {
        QGraphicsEllipseItem item(rect());
        item.setPen(pen());
        return item.shape();
    }();
    // The bounds test is the cheap way out. The path is built once around (0, 0), so the position
    // is taken relative to the marker's centre.
    return SceneBounds().contains(scenePos) && shape.contains(scenePos - place);
}

// ---------------------------------------------------------------------------------------------
// ChromaMarkerLayer

ChromaMarkerLayer::ChromaMarkerLayer(QGraphicsView* view, const std::vector<ChromaPoint*>& points)
    : view(view), points(points)
{
    // Makes Qt pass the area really exposed in exposedRect. Without the flag it would be the whole
    // bounding rectangle, and paint would work on a square of 200000 units.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF ChromaMarkerLayer::boundingRect() const
{
    return kLayerBounds;
}

void ChromaMarkerLayer::SetEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    picture = QPixmap();
    Invalidate();
}

void ChromaMarkerLayer::Touch(const ChromaPoint& point)
{
    const QRect place = MarkerArea(point);
    if (!enabled) {
        update(place);
        return;
    }
    if (whole) { // drawn again as a whole anyway
        // The layer starts with `whole` set but no repaint asked for, so the first call asks and
        // later ones have nothing to add until paint resets both flags.
        if (!wholeAsked) {
            wholeAsked = true;
            update();
        }
        return;
    }
    // Past a thousand places (a list emptied at once) the whole picture costs less.
    if (++touches > touchesAtMost) {
        Invalidate();
        return;
    }
    // Scene to picture coordinates: with the picture's corner at (-50, -20), a marker area
    // starting at (94, 94) becomes one starting at (144, 114).
    dirty += place.translated(-area.topLeft().toPoint());
    update(place);
}

void ChromaMarkerLayer::Add(const ChromaPoint& point)
{
    // A pending marker needs no clearing and no pass over the other points, since it only goes on
    // top. That works only on a picture that will be kept, so a disabled layer, a coming rebuild
    // or a list already holding 1024 goes through Touch.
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
    if (highlighted == &point)
        highlighted = nullptr;
}

void ChromaMarkerLayer::SetHighlighted(const ChromaPoint* point)
{
    if (point == highlighted)
        return;
    // The one highlighted before goes back into the picture, the new one out of it.
    const ChromaPoint* before = highlighted;
    highlighted = point;
    if (before != nullptr)
        Touch(*before);
    if (point != nullptr) {
        // paint draws the pending markers without asking whether one is highlighted, so a point
        // left in the list would get into the picture as well.
        pending.erase(std::remove(pending.begin(), pending.end(), point), pending.end());
        Touch(*point);
    }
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

// Scene rectangle and visible part together, so scrolling inside the scene rectangle does not
// outgrow the picture. The edges are whole numbers, so picture and scene coordinates differ by a
// whole offset and the toPoint() calls on the corner lose nothing.
QRectF ChromaMarkerLayer::NeededArea() const
{
    const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
    return QRectF((view->sceneRect() | visible).toAlignedRect());
}

void ChromaMarkerLayer::Render(QPainter& painter, const QRegion& within, const QPointF& origin) const
{
    if (within.isEmpty())
        return;
    // As the view paints an item: the view's hints.
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(view->renderHints(), true);
    // `within` is in the painter's coordinates: the scene moved by -origin.
    const RegionCells cells(within);
    const bool single = within.rectCount() == 1;
    const QRectF bounds = QRectF(within.boundingRect()).translated(origin);
    std::vector<const ChromaPoint*> drawn;
    for (const ChromaPoint* point : points) {
        if (point == nullptr || point == highlighted)
            continue;
        const QRectF r = point->SceneBounds();
        if (r.intersects(bounds) && (single || cells.Meets(r.translated(-origin))))
            drawn.push_back(point);
    }
    // Unsmoothed, the newest marker at a place covers the older ones there wholly.
    if (!painter.testRenderHint(QPainter::Antialiasing) && drawn.size() > 1) {
        // Walked from the newest back, so the first marker met at a place stays. The older ones
        // become null instead of being erased, which keeps the rest in row order: of rows 2, 5 and
        // 9 at one place only 9 is drawn.
        std::unordered_set<std::pair<double, double>, PlaceHash> places;
        places.reserve(drawn.size());
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
            if (!places.emplace((*it)->pos().x(), (*it)->pos().y()).second)
                *it = nullptr;
    }
    const QTransform base = painter.worldTransform();
    for (const ChromaPoint* point : drawn)
        if (point != nullptr)
            Draw(painter, *point, origin, base);
    painter.setWorldTransform(base);
}

void ChromaMarkerLayer::Draw(QPainter& painter, const ChromaPoint& point, const QPointF& origin,
                             const QTransform& base) const
{
    const qreal ratio = painter.device()->devicePixelRatio();
    // For a point at (100, 60) in a picture whose corner is (-50, -20), with an identity base,
    // this is a shift by (150, 80), and the sprite's corner goes to (142, 72).
    const QTransform place = QTransform::fromTranslate(point.pos().x() - origin.x(), point.pos().y() - origin.y()) * base;
    // A marker at a whole pixel is the same pixels wherever it is: drawn once, then copied.
    if (ratio == std::round(ratio) && place.type() <= QTransform::TxTranslate && place.dx() == std::round(place.dx())
        && place.dy() == std::round(place.dy())) {
        const QPixmap& sprite = Sprite(point.brush(), ratio);
        // dx and dy already contain the base transform; leaving it set would apply it twice.
        painter.resetTransform();
        painter.drawPixmap(QPointF(place.dx() - SpriteMargin, place.dy() - SpriteMargin), sprite);
        return;
    }
    painter.setTransform(place);
    painter.setPen(ChromaPoint::pen());
    painter.setBrush(point.brush());
    painter.drawEllipse(ChromaPoint::rect());
}

// The reference points into the `sprites` vector and holds only until the next call, which may
// clear or regrow it; Draw uses it at once. A marker is white or cyan, so one pixel ratio needs
// two entries of the eight.
const QPixmap& ChromaMarkerLayer::Sprite(const QBrush& brush, qreal ratio) const
{
    for (const MarkerSprite& made : sprites) {
        if (made.ratio == ratio && made.brush == brush)
            return made.pixmap;
    }
    if (sprites.size() >= 8)
        sprites.clear();
    const QRectF r = ChromaPoint::rect();
    // A disc 8 wide with a margin of 8 on each side gives 24 by 24, or 48 by 48 device pixels at
    // ratio 2. The disc's centre lies at (8, 8), the same margin Draw subtracts.
    const QSize size(static_cast<int>(std::ceil(r.width())) + 2 * SpriteMargin,
                     static_cast<int>(std::ceil(r.height())) + 2 * SpriteMargin);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(view->renderHints(), true);
    painter.translate(SpriteMargin, SpriteMargin);
    painter.setPen(ChromaPoint::pen());
    painter.setBrush(brush);
    painter.drawEllipse(r);
    painter.end();
    sprites.push_back({ratio, brush, pixmap});
    return sprites.back().pixmap;
}

void ChromaMarkerLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (scene() == nullptr)
        return;
    const QRectF exposed = option->exposedRect;
    if (!enabled) {
        painter->save();
        Render(*painter, QRegion(exposed.toAlignedRect()), QPointF());
        painter->restore();
    } else {
        const QRectF needed = NeededArea();
        const qreal ratio = painter->device()->devicePixelRatio();
        if (whole || !area.contains(needed) || picture.isNull() || picture.devicePixelRatio() != ratio) {
            area = needed;
            picture = QPixmap((area.size() * ratio).toSize());
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter out(&picture);
            Render(out, QRegion(QRect(QPoint(), area.size().toSize())), area.topLeft());
            pending.clear();
            whole = false;
            wholeAsked = false;
            dirty = QRegion();
            touches = 0;
        } else if (!dirty.isEmpty()) {
            // The changed places cleared and drawn again, in one pass over the points.
            QPainter out(&picture);
            // The clip holds both the clearing and the drawing to the dirty places; a marker
            // reaching across their edge would otherwise be painted a second time over its own
            // pixels.
            out.setClipRegion(dirty);
            // Source mode writes the transparent colour itself; painted in the usual mode it would
            // leave the old markers standing.
            out.setCompositionMode(QPainter::CompositionMode_Source);
            out.fillRect(dirty.boundingRect(), Qt::transparent);
            out.setCompositionMode(QPainter::CompositionMode_SourceOver);
            Render(out, dirty, area.topLeft());
            dirty = QRegion();
            touches = 0;
        }
        if (!pending.empty()) {
            // The newest markers lie above every other one in the picture: drawn over it as they are.
            QPainter out(&picture);
            out.setRenderHints(out.renderHints(), false);
            out.setRenderHints(view->renderHints(), true);
            const QTransform base = out.worldTransform();
            for (const ChromaPoint* point : pending)
                Draw(out, *point, area.topLeft(), base);
            pending.clear();
        }
        const QRect target = exposed.toAlignedRect() & area.toAlignedRect();
        if (!target.isEmpty()) {
            // The source is in the picture's device pixels: at ratio 2, with the picture's left
            // edge at -50, a target starting at 30 reads from (30 + 50) * 2 = 160.
            const QRectF source(QPointF(target.topLeft() - area.topLeft().toPoint()) * ratio,
                                QSizeF(target.size()) * ratio);
            painter->drawPixmap(QRectF(target), picture, source);
        }
    }
    if (highlighted != nullptr && highlighted->SceneBounds().intersects(exposed)) {
        // As the view draws a disc item of the marker's look at its place.
        painter->save();
        painter->translate(highlighted->pos());
        painter->setPen(ChromaPoint::pen());
        painter->setBrush(highlighted->brush());
        painter->drawEllipse(ChromaPoint::rect());
        painter->restore();
    }
}

} // namespace App
