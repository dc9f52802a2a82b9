#pragma once

// The chromaticity graph as it looks with each marker a disc item of its own: the reference the
// graph's own drawing of its markers is compared with.

#include "graphs/ChromaGraph.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QImage>

#include <memory>
#include <vector>

// The graph grabbed with its marker layer hidden and one disc item per point in its place: white,
// cyan when highlighted or hovered, newer above older, the highlighted one above all.
inline QImage GrabWithMarkersOneByOne(App::ChromaGraph& graph)
{
    QGraphicsScene* scene = graph.View()->scene();
    std::vector<std::unique_ptr<QGraphicsEllipseItem>> items;
    for (int i = 0; i < graph.EntryCount(); ++i) {
        const App::ChromaPoint* point = graph.PointAt(i);
        if (point == nullptr)
            continue;
        auto item = std::make_unique<QGraphicsEllipseItem>(QRectF(-4, -4, 8, 8));
        item->setPos(point->pos());
        item->setBrush(point->IsHighlighted() || point->IsHovered() ? Qt::cyan : Qt::white);
        item->setZValue(point->IsHighlighted() ? 2.0 : 1.0); // equal values stack in insertion order
        scene->addItem(item.get());
        items.push_back(std::move(item));
    }
    graph.MarkerLayer()->setVisible(false);
    const QImage image = graph.grab().toImage();
    items.clear();
    graph.MarkerLayer()->setVisible(true);
    return image;
}

// Device pixels that differ between two pictures of one size; -1 for different sizes.
inline int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            count += p[column] != q[column] ? 1 : 0;
    }
    return count;
}
