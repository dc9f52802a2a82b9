// The line-graph widget base: placeholder, resizing, the view at the device pixel ratio, export of
// an off-screen twin, and a view that never scrolls.

#include "GraphTestSupport.h"

#include "app/records/Language.h"

#include <QGraphicsView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Records the wheel and key events that reach it.
class RecordingParent : public QWidget {
public:
    // Qt passes a wheel or key event on to the parent when the child leaves it unaccepted, so a
    // count above zero means that an event got through the graph.
    int wheels = 0;
    int keys = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        ++keys;
        event->accept();
    }
};

// Fractions are cut off, not rounded: a logical width of 401 at ratio 1.5 gives 601 device pixels.
QSize DeviceSize(QSize logical, double d)
{
    return {static_cast<int>(logical.width() * d), static_cast<int>(logical.height() * d)};
}

// QImage equality also compares the format, so pictures from different sources are brought to one
// format without alpha before they are compared.
QImage Rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB888);
}

// Background at the bottom-left corner, plot fill inside the plot area away from grid and frame.
void ExpectColours(const QImage& image, const PlotArea& area, const QColor& background, const QColor& plot)
{
    // The image height is in device pixels while PixelAt takes logical coordinates, hence the
    // division by the ratio.
    EXPECT_EQ(PixelAt(image, 3, image.height() / image.devicePixelRatio() - 3).rgb(), background.rgb());
    EXPECT_EQ(PixelAt(image, area.left + area.width * 0.3, area.bottom - area.height * 0.4).rgb(), plot.rgb());
}

// Before the first resize there is only the placeholder and an empty plot area, and Redraw has not
// run.
TEST(LineGraph, NeverResizedHoldsThePlaceholderUntilTheFirstResize)
{
    FrameGraph graph;
    EXPECT_EQ(graph.Pixmap().deviceIndependentSize().toSize(), QSize(2000, 1000));
    EXPECT_EQ(graph.GetPlotArea(), PlotArea());
    EXPECT_EQ(graph.BackgroundColor(), QColor(0, 0, 0));
    EXPECT_EQ(graph.PlotAreaColor(), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(graph.redraws, 0);
    EXPECT_EQ(graph.Pixmap().toImage().pixelColor(10, 10), QColor(0, 0, 0));

    // Qt holds back the resize event of a hidden widget until it is shown. The two calls therefore
    // lead to a single redraw, as the count below confirms.
    graph.resize(400, 300);
    graph.show();
    EXPECT_EQ(graph.Pixmap().deviceIndependentSize().toSize(), QSize(400, 300));
    // The width gives 400 - 123 = 277. The height gives 300 - 32 = 268, less the bottom reserve,
    // which makes 250.
    EXPECT_EQ(graph.GetPlotArea(), PlotArea(105, 30, 277, 250));
    EXPECT_EQ(graph.redraws, 1);
}

TEST(LineGraph, PictureFillsTheViewFromItsTopLeftAtTheScreenRatio)
{
    const double d = FormatUtil::GetDevicePixelRatio();
    // Checked first, because at a wrong ratio the size checks below would still agree with each
    // other and prove nothing about the ratio this run is meant for.
    ASSERT_DOUBLE_EQ(d, ExpectedDevicePixelRatio());
    QWidget window;
    window.resize(400, 300);
    // The window is declared before its child, so the graph is destroyed first and leaves the
    // window's child list. In the other order the window would try to delete an object on the
    // stack.
    FrameGraph graph(&window);
    graph.count = 5;
    graph.resize(400, 300);
    window.show();

    const QImage picture = graph.Pixmap().toImage();
    EXPECT_EQ(picture.size(), DeviceSize(graph.size(), d));
    EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), d);
    // The scene is measured in logical units, so its size stays 400 x 300 at every ratio, although
    // the picture has more pixels at a higher one.
    EXPECT_EQ(graph.View()->sceneRect(), QRectF(0, 0, 400, 300));
    EXPECT_EQ(graph.View()->mapFromScene(QPointF(0, 0)), QPoint(0, 0));
    EXPECT_EQ(graph.View()->geometry(), QRect(0, 0, 400, 300));
    // What the view shows is the picture, pixel for pixel.
    const QImage shown = graph.grab().toImage();
    ASSERT_EQ(shown.size(), picture.size());
    EXPECT_TRUE(Rgb(shown) == Rgb(picture));
}

TEST(LineGraph, ResizeRendersAgainAtTheNewSize)
{
    FrameGraph graph;
    graph.resize(400, 300);
    graph.show();
    // The graph is visible by now, so this resize takes effect at once. One side grows and the
    // other shrinks, so a scene rectangle that only ever grew would fail.
    graph.resize(640, 200);
    EXPECT_EQ(graph.Pixmap().deviceIndependentSize().toSize(), QSize(640, 200));
    EXPECT_EQ(graph.View()->sceneRect(), QRectF(0, 0, 640, 200));
    EXPECT_EQ(graph.GetPlotArea(), PlotArea(105, 30, 517, 150));
}

// The switch lies between 127 and 128. Pure blue tells lightness from perceived brightness: its
// HSL lightness is half of 255 and counts as light, while a weighted grey such as qGray gives only
// 39.
TEST(LineGraph, PlotAreaColourFollowsTheBackgroundLightness)
{
    const struct {
        QColor background;
        QColor plot;
    } cases[] = {
        {QColor(127, 127, 127), QColor(0x20, 0x20, 0x20)},
        {QColor(128, 128, 128), QColor(Qt::white)},
        {QColor(0, 0, 255), QColor(Qt::white)},
        {QColor(Qt::black), QColor(0x20, 0x20, 0x20)},
    };
    for (const auto& c : cases) {
        FrameGraph graph;
        graph.SetBackgroundColor(c.background);
        EXPECT_EQ(graph.PlotAreaColor(), c.plot) << c.background.name().toStdString();
    }
}

class LineGraphExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        graph.resize(500, 320);
        // The count must be set before show(), because the redraw that show() brings about reads
        // it and a later assignment alone redraws nothing. From 3 on, the frame has numbers.
        graph.count = 4;
        graph.show();
    }
    FrameGraph graph;
};

// The screen background differs from the requested one in several rows, to show that the export
// does not take it over. An invalid colour means black, even when the screen graph is white or
// green.
TEST_F(LineGraphExport, BlackWhiteAndInvalidBackgrounds)
{
    const double d = FormatUtil::GetDevicePixelRatio();
    const PlotArea area = graph.GetPlotArea();
    const struct {
        QColor screen;   // the on-screen graph's background
        QColor requested;
        QColor background;
        QColor plot;
    } cases[] = {
        {Qt::black, Qt::black, QColor(0, 0, 0), QColor(0x20, 0x20, 0x20)},
        {Qt::black, Qt::white, QColor(Qt::white), QColor(Qt::white)},
        {Qt::white, QColor(), QColor(0, 0, 0), QColor(0x20, 0x20, 0x20)},
        {QColor(0, 80, 0), QColor(), QColor(0, 0, 0), QColor(0x20, 0x20, 0x20)},
    };
    for (const auto& c : cases) {
        graph.SetBackgroundColor(c.screen);
        const QImage image = graph.RenderToPixmap(c.requested);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), DeviceSize(graph.size(), d));
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), d);
        ExpectColours(image, area, c.background, c.plot);
    }
}

TEST_F(LineGraphExport, ExportLeavesTheScreenGraphAlone)
{
    // The lightness of this colour is (40 + 90) / 2 = 65, below 128, so the plot area on screen
    // stays dark while the export gets a white one.
    graph.SetBackgroundColor(QColor(40, 40, 90));
    const QImage before = graph.Pixmap().toImage();
    const QSize size = graph.size();
    // The twin counts its own redraws, so this number may not change. A rise would mean that the
    // export had drawn on the screen graph, even if its picture looked the same afterwards.
    const int redraws = graph.redraws;

    const QImage white = graph.RenderToPixmap(Qt::white);
    ExpectColours(white, graph.GetPlotArea(), Qt::white, Qt::white);

    EXPECT_TRUE(graph.Pixmap().toImage() == before);
    EXPECT_EQ(graph.size(), size);
    EXPECT_EQ(graph.BackgroundColor(), QColor(40, 40, 90));
    EXPECT_EQ(graph.PlotAreaColor(), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(graph.redraws, redraws);
}

TEST_F(LineGraphExport, TheImageIsTheRenderedPicture)
{
    // With no margins the export is the twin's picture: the same as the screen graph's at the
    // same colours.
    const QImage image = graph.RenderToPixmap(Qt::black);
    // The fixture never sets a background, so the screen graph still has its default black, the
    // colour requested here. The export is ARGB32, hence the conversion on both sides.
    EXPECT_TRUE(Rgb(image) == Rgb(graph.Pixmap().toImage()));
}

TEST(LineGraphicsView, WheelAndArrowKeysNeitherScrollNorReachTheParent)
{
    RecordingParent parent;
    parent.resize(400, 300);
    FrameGraph graph(&parent);
    graph.resize(400, 300);
    parent.show();
    QGraphicsView* view = graph.View();
    // A scene larger than the view, so that scrolling would show.
    view->setSceneRect(0, 0, 4000, 4000);
    // Both bars start away from their ends, so that scrolling in either direction would change the
    // value.
    view->horizontalScrollBar()->setValue(500);
    view->verticalScrollBar()->setValue(500);

    QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Wheel events reach a scroll area through its viewport, key events go to the view itself.
    // sendEvent returns after delivery, so the events may live on the stack and the results can be
    // read right away.
    QApplication::sendEvent(view->viewport(), &wheel);
    for (const int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
    }
    EXPECT_EQ(view->horizontalScrollBar()->value(), 500);
    EXPECT_EQ(view->verticalScrollBar()->value(), 500);
    // Not scrolling is not enough: an event that the view ignored would leave the bars alone and
    // still travel up to the parent.
    EXPECT_EQ(parent.wheels, 0);
    EXPECT_EQ(parent.keys, 0);
}

TEST(LineGraphScreenshots, TrendFrameInEveryLanguage)
{
    ForEachLanguage([](const QString& tag) {
        for (const int count : {0, 7}) {
            FrameGraph graph;
            graph.count = count;
            // Count 0 shows the frame without numbers and count 7 the one with numbers, each with
            // another colour space, so that both variants can be seen.
            graph.colorSpace = count == 0 ? 1 : 3;
            graph.resize(560, 300);
            graph.show();
            const QString name = QStringLiteral("%1/line_frame_%2_%3_x%4.png")
                                     .arg(ScreenshotFolder(), tag)
                                     .arg(count)
                                     .arg(RatioTag());
            EXPECT_TRUE(graph.grab().save(name));
            // Cutting off the four characters of ".png" turns line_frame_en_0_x1.png into
            // line_frame_en_0_x1_white.png.
            EXPECT_TRUE(graph.RenderToPixmap(Qt::white).save(name.chopped(4) + QStringLiteral("_white.png")));
        }
    });
}

} // namespace
