#pragma once

// The export interface of the graphs: an image of the graph for the clipboard or a file, made from
// an off-screen twin so that the graph on screen never changes while it is exported.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <memory>

class BitmapGenerator {
public:
    virtual ~BitmapGenerator() = default;

    // A parentless, never-shown twin holding a copy of the graph's data and settings (not its
    // colours), resized to GraphSize with both scale factors 1.
    virtual std::shared_ptr<BitmapGenerator> Clone() = 0;
    // Sets the background colour and renders again.
    virtual void SetBackgroundColor(const QColor& color) = 0;
    virtual QSize GraphSize() = 0;
    virtual float ScaleX() = 0;
    virtual float ScaleY() = 0;
    // Resizes to ((int)(width * sx), (int)(height * sy)).
    virtual void ResizeScaled(QSize size, float sx, float sy) = 0;
    // Renders and composes the export image.
    virtual QImage RenderToImage() = 0;

    // The export image on the background colour; an invalid colour keeps the twin's default
    // colours.
    QImage RenderToPixmap(const QColor& backgroundColor);

    // The export image of a rendered picture: the source grown by the export margins, ARGB32, at
    // the screen's device pixel ratio.
    static QImage ComposeExportImage(const QPixmap& source);
};
