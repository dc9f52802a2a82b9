/*
 * Exports a graph by cloning it, sizing and colouring the clone and letting the clone render; a
 * static helper sets a finished picture inside the margins.
 */
#include "graphs/BitmapGenerator.h"

#include "common/FormatUtil.h"
#include "graphs/GraphConstants.h"

#include <QPainter>
#include <QPalette>

QImage BitmapGenerator::RenderToPixmap(const QColor& backgroundColor)
{
    const std::shared_ptr<BitmapGenerator> twin = Clone();
    if (!twin)
        return {};
    // The factors come from this graph because the clone's own are 1.
    twin->ResizeScaled(twin->GraphSize(), ScaleX(), ScaleY());
    if (backgroundColor.isValid())
        twin->SetBackgroundColor(backgroundColor);
    return twin->RenderToImage();
}

QImage BitmapGenerator::ComposeExportImage(const QPixmap& source)
{
    const double ratio = FormatUtil::GetDevicePixelRatio();
    const QMargins& margins = GraphConstants::ExportMargins;
    const QSize size = source.size().grownBy(margins);
    QImage image(size, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QPalette().color(QPalette::Window));
    QPainter painter(&image);
    // The source is placed pixel for pixel: the painter works in logical pixels of the image.
    QPixmap placed = source;
    placed.setDevicePixelRatio(ratio);
    // The margins count device pixels: 30 at ratio 1.5 becomes 20 logical pixels, which the
    // painter scales back to 30.
    painter.drawPixmap(QPointF(margins.left() / ratio, margins.top() / ratio), placed);
    painter.end();
    return image;
}
