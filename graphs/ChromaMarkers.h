#pragma once

// The chromaticity graph's markers: one point per measurement-list row, all drawn by one scene item
// through one cached picture.

#include "app/records/ChromaRecords.h"

#include <QBrush>
#include <QGraphicsItem>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QTransform>

#include <cstddef>
#include <vector>

class QGraphicsView;
class QTableWidgetItem;

namespace App {

class ChromaMarkerLayer;

// A row's point: its record, its table item, its scene place and its state. It is no scene item:
// the layer draws it, the graph finds it under the pointer.
class ChromaPoint {
public:
    ChromaPoint(double sceneX, double sceneY);

    // The marker's centre in the scene.
    QPointF pos() const { return place; }
    // The marker's look: a disc of 8 pixels around its centre with the default pen, white, cyan
    // while highlighted or under the pointer.
    static QRectF rect() { return {-4.0, -4.0, 8.0, 8.0}; }
    static QPen pen() { return {}; }
    QBrush brush() const { return QBrush(highlighted || hovered ? Qt::cyan : Qt::white); }
    // The scene area the marker paints (its disc and its pen).
    QRectF SceneBounds() const;
    // Whether a press or the pointer at `scenePos` hits the marker (its disc with its pen).
    bool Contains(const QPointF& scenePos) const;

    const ChromaPointData& Data() const { return data; }
    void SetData(const ChromaPointData& value) { data = value; }
    QTableWidgetItem* TableItem() const { return tableItem; }
    void SetTableItem(QTableWidgetItem* item) { tableItem = item; }
    bool IsHighlighted() const { return highlighted; }
    bool IsHovered() const { return hovered; }

private:
    friend class ChromaGraph;
    QPointF place;
    ChromaPointData data;
    QTableWidgetItem* tableItem = nullptr;
    bool highlighted = false;
    bool hovered = false;
};

// Draws every point of the graph: the points in row order (a newer one above an older one) into a
// picture of the visible scene, drawn again only where one of them changed (added, moved,
// recoloured, removed), so a repaint of the view draws one picture; the highlighted point above the
// picture. Only the points in the area drawn are visited, and of the points at one place only the
// newest is drawn (no pen or brush is smoothed, so it covers the older ones wholly). Disabled, the
// points are drawn at each repaint, without a picture.
class ChromaMarkerLayer : public QGraphicsItem {
public:
    // `points`: the graph's rows, null for a row without a point.
    ChromaMarkerLayer(QGraphicsView* view, const std::vector<ChromaPoint*>& points);

    enum { Type = UserType + 1 };
    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    // The point's place is drawn again (called before and after a move).
    void Touch(const ChromaPoint& point);
    // A point just added after all others.
    void Add(const ChromaPoint& point);
    // A point about to be deleted (its place touched before).
    void Forget(const ChromaPoint& point);
    // The point drawn above all others, or null.
    void SetHighlighted(const ChromaPoint* point);
    const ChromaPoint* Highlighted() const { return highlighted; }
    // Everything is drawn again (points moved, a new scene size).
    void Invalidate();

private:
    QRectF NeededArea() const;
    // The points meeting `within` (the painter's coordinates: the scene moved by -origin), in row
    // order, the newest of each place only.
    void Render(QPainter& painter, const QRegion& within, const QPointF& origin) const;
    void Draw(QPainter& painter, const ChromaPoint& point, const QPointF& origin, const QTransform& base) const;
    static constexpr std::size_t touchesAtMost = 1024;
    // The marker's look drawn once at a whole-pixel place, with room for its pen around it.
    static constexpr int SpriteMargin = 8;
    const QPixmap& Sprite(const QBrush& brush, qreal ratio) const;

    struct MarkerSprite {
        qreal ratio;
        QBrush brush;
        QPixmap pixmap;
    };
    mutable std::vector<MarkerSprite> sprites;

    QGraphicsView* view;
    const std::vector<ChromaPoint*>& points;
    const ChromaPoint* highlighted = nullptr;
    QRectF area;
    QPixmap picture;
    QRegion dirty; // in picture coordinates (device-independent)
    std::vector<const ChromaPoint*> pending; // added since the last paint, in row order
    std::size_t touches = 0; // places in `dirty`
    bool whole = true;
    bool wholeAsked = false; // the view was asked to repaint the whole layer
    bool enabled = true;
};

} // namespace App
