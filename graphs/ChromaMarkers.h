#pragma once

// The chromaticity graph's markers: one item per measurement-list row, and the layer that draws
// them through one cached picture.

#include "app/records/ChromaRecords.h"

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsItem>
#include <QObject>
#include <QPen>
#include <QPixmap>
#include <QRectF>
#include <QRegion>

#include <cstddef>
#include <vector>

class QGraphicsView;
class QTableWidgetItem;

namespace App {

class ChromaPoint;

// The markers drawn once into a picture of the visible scene, in the scene's stacking order, and
// drawn again only where one of them changed (added, moved, shown or hidden, recoloured, removed):
// a repaint of the view then draws one picture instead of every marker in its area. The
// highlighted marker is not in the picture: it draws itself, above the others. Disabled, every
// marker draws itself.
class ChromaMarkerLayer : public QGraphicsItem {
public:
    // `points`: the graph's markers in stacking order.
    ChromaMarkerLayer(QGraphicsView* view, const std::vector<ChromaPoint*>& points);

    enum { Type = UserType + 1 };
    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    // Whether the picture draws `point` (else the point draws itself).
    bool Draws(const ChromaPoint& point) const;
    // The marker's place, before and after a change, is drawn again.
    void Touch(const QGraphicsItem& marker);
    // A marker just placed above all others is drawn over the picture.
    void Add(const ChromaPoint& point);
    // A marker about to be deleted.
    void Forget(const ChromaPoint& point);
    // Everything is drawn again (markers moved, a new scene size).
    void Invalidate();

private:
    QRectF NeededArea() const;
    void Render(QPainter& painter, const QRectF& within) const;
    void Draw(QPainter& painter, const ChromaPoint& point) const;
    static constexpr std::size_t touchesAtMost = 1024;
    // The marker's look drawn once at a whole-pixel place, with room for its pen around it.
    static constexpr int SpriteMargin = 8;
    const QPixmap& Sprite(const ChromaPoint& point, qreal ratio) const;

    struct MarkerSprite {
        qreal ratio;
        QPen pen;
        QBrush brush;
        QRectF rect;
        QPixmap pixmap;
    };
    mutable std::vector<MarkerSprite> sprites;

    QGraphicsView* view;
    const std::vector<ChromaPoint*>& points;
    QRectF area;
    QPixmap picture;
    QRegion dirty; // in picture coordinates (device-independent)
    std::vector<const ChromaPoint*> pending; // added since the last paint, in stacking order
    std::size_t touches = 0; // places in `dirty`
    bool whole = true;
    bool wholeAsked = false; // the view was asked to repaint the whole layer
    bool enabled = true;
};

class ChromaPoint : public QObject, public QGraphicsEllipseItem {
    Q_OBJECT
public:
    ChromaPoint(double x, double y);

    // The place among the markers when not highlighted (its z value): a newer marker lies above.
    void SetStacking(qreal z);
    qreal Stacking() const { return stacking; }
    // Drawn by `layer`'s picture unless highlighted.
    void SetLayer(ChromaMarkerLayer* value);
    // Follows the layer: a marker the picture draws is hidden from the scene, which then neither
    // paints it nor searches it (ChromaGraph finds it under the pointer).
    void UpdateContents();
    // Whether the marker is on the graph (a spare kept for reuse is not).
    bool IsShown() const { return shown; }
    void SetShown(bool on);
    // The pointer's arrival, departure and press, from the scene's events or from ChromaGraph's
    // own search of the markers the picture draws.
    void HoverEnter();
    void HoverLeave();
    void Press();

    // Moves the marker to another scene position, as if made there.
    void SetPlace(double sceneX, double sceneY);
    const ChromaPointData& Data() const { return data; }
    void SetData(const ChromaPointData& value) { data = value; }
    QTableWidgetItem* TableItem() const { return tableItem; }
    void SetTableItem(QTableWidgetItem* item) { tableItem = item; }
    bool IsHighlighted() const { return highlighted; }
    // Sets the flag and the brush (cyan or white).
    void SetHighlighted(bool on);

signals:
    void ChromaPointPressed(App::ChromaPoint* point);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // The layer draws the marker's place again.
    void Touch();

    double x;
    double y;
    bool highlighted = false;
    ChromaPointData data;
    QTableWidgetItem* tableItem = nullptr;
    ChromaMarkerLayer* layer = nullptr;
    qreal stacking = 0;
    bool shown = true;
};

} // namespace App
