// The diagram renderer gives the same image on pool threads, side by side, as on the calling thread.

#include "graphs/ChromaDiagram.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QImage>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

QImage RenderImage(bool uv)
{
    return Chroma::RenderDiagramPixmap(0, Qt::black, 500, 1.5, QStringLiteral("DejaVu Sans"),
                                       QLocale(QLocale::German, QLocale::Germany), true, true, uv)
        .toImage();
}

TEST(ChromaDiagramThreads, BothVariantsOnPoolThreadsMatchTheCallingThread)
{
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    QFuture<QImage> xy = QtConcurrent::run(&pool, RenderImage, false);
    QFuture<QImage> uv = QtConcurrent::run(&pool, RenderImage, true);
    const QImage xyHere = RenderImage(false);
    const QImage uvHere = RenderImage(true);
    ASSERT_FALSE(xyHere.isNull());
    ASSERT_NE(xyHere, uvHere);
    EXPECT_EQ(xy.result(), xyHere);
    EXPECT_EQ(uv.result(), uvHere);
}

} // namespace
