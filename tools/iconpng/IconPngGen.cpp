// Renders an SVG icon into square PNGs for the hicolor theme:
//   lumivo_iconpng SVG OUT_DIR NAME SIZE...  writes OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Loads the SVG once and renders it afresh at each requested size, so small icons are not scaled
// from large ones. Sizes are handled in argument order, and a bad size or failed write stops the
// run with earlier PNGs kept.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: lumivo_iconpng SVG OUT_DIR NAME SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read the icon %s\n", qPrintable(args[1]));
        return 1;
    }
    for (qsizetype i = 4; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "not an icon size: %s\n", qPrintable(args[i]));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels; clearing them keeps the uncovered parts
        // transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        // One arg call fills both %2 places: size 48 gives "48x48".
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(size);
        const QString file = folder + u'/' + args[3] + QStringLiteral(".png");
        const QString temporary = file + QStringLiteral(".tmp");
        // The old icon is removed only after the new one is saved, since QFile::rename does not
        // overwrite.
        if (!QDir().mkpath(folder) || !image.save(temporary, "PNG")
            || (QFile::exists(file) && !QFile::remove(file)) || !QFile::rename(temporary, file)) {
            QFile::remove(temporary);
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
