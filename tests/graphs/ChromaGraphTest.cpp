// The chromaticity graph: entries and markers, the a*b* range, highlighting, zoom steps with their
// tool tip, preview and render task, and the export twin.

#include "app/records/ChromaRecords.h"
#include "common/FormatUtil.h"
#include "common/ProgramPool.h"
#include "graphs/ChromaDiagram.h"
#include "graphs/ChromaGraph.h"
#include "graphs/GraphContextMenu.h"
#include "ChromaMarkerReference.h"
#include "GraphTestSupport.h"
#include "support/BoundedQtWait.h"
#include "support/BoundedWidgetWait.h"

#include <gtest/gtest.h>

#include <QGraphicsPixmapItem>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QThreadPool>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Drives a real graph widget through synthetic wheel, pointer and double-click events and compares
// its state and pixels with values worked out here or with a second way of drawing. A zoom step
// changes the magnification and shows a scaled preview at once, while the sharp picture is
// rendered on a pool thread and comes back as a queued event. Tests that look at the final picture
// therefore call FinishRender after such a step, and tests of the preview look before it. Tool
// tips are compared as English text, so an environment registered before the tests run sets the
// texts up, and a test that changes the language puts English back.
const ::testing::Environment* const englishTexts =
    ::testing::AddGlobalTestEnvironment(new EnglishTextsEnvironment);

// Stands for a coordinate that was not measured. The tests expect it, with either sign, not to
// count as beyond the a*b* range, and still to give the marker a place: the plot origin on x,y and
// the frame's edge on a*b*.
constexpr double kNoValue = std::numeric_limits<double>::max();

// Every point made here has the same u',v' of 0.2, 0.45, and a* and b* keep their defaults. Points
// that lie apart on x,y therefore fall on one place once the graph shows u',v'.
App::ChromaPointData Xy(double x, double y)
{
    App::ChromaPointData d;
    d.x = x;
    d.y = y;
    d.uPrime = 0.2;
    d.vPrime = 0.45;
    return d;
}

// The x,y place is fixed at 0.3, 0.3, so points that differ in a* and b* pile up on one spot of
// the x,y diagram. Tests that mix both helpers rely on that for overlapping markers.
App::ChromaPointData Ab(double a, double b)
{
    App::ChromaPointData d = Xy(0.3, 0.3);
    d.aStar = a;
    d.bStar = b;
    return d;
}

// A record that still takes up a row: the graph keeps an entry for it but makes no marker, so
// PointAt gives null there.
App::ChromaPointData Invalid()
{
    App::ChromaPointData d;
    d.valid = false;
    return d;
}

// Waits for the running render, then lets its queued result reach the graph.
// The pointer moved over `widget` (no button held), as the window system delivers it; QTest's move
// places the cursor, whose event goes to whichever window lies under it.
void PointerMove(QWidget* widget, const QPoint& pos)
{
    // The position is given in the widget's own coordinates, so callers pass the viewport together
    // with points from mapFromScene. sendEvent delivers before it returns, so a marker's brush can
    // be checked on the next line.
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// Both steps are needed. The wait ends when the pool thread is done, but the picture is handed
// over as an event to this thread, so without processEvents Background() would still be the old
// one.
void FinishRender(App::ChromaGraph& graph)
{
    BoundedWait::ChromaRenderEnd(graph);
    QCoreApplication::processEvents();
}

// A delta of 120 is one notch and moves one magnification step up, -120 one step down, and 0
// changes nothing. It returns without waiting for the render it may start, which lets a test look
// at the preview or send the next notch while a render is running.
void Wheel(App::ChromaGraph& graph, int delta)
{
    QWidget* viewport = graph.View()->viewport();
    QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &event);
}

// Asks the graph to go back to 100 %. Like the wheel, it is dropped when the view is not marked as
// under the mouse, and also while a render is running, so callers finish the render first if they
// want it to take effect.
void DoubleClick(App::ChromaGraph& graph)
{
    QWidget* viewport = graph.View()->viewport();
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}

// A graph that takes wheel and double-click events at once.
struct ZoomableGraph
{
    // No real pointer is over the view in a test, so the attribute that Qt would set is set by
    // hand. The interval of 0 lets several notches in a row count, and the wait at the end makes
    // each test start with no render under way.
    ZoomableGraph()
    {
        graph.resize(400, 400);
        graph.View()->setAttribute(Qt::WA_UnderMouse);
        graph.View()->SetMinIntervalMs(0);
        FinishRender(graph);
    }
    App::ChromaGraph graph;
};

// The kind picks the pair: 0 is x,y, 1 is u',v', 2 is a*b*, and an unknown kind such as 7 falls
// back to x,y.
TEST(ChromaPointData, CoordinatesAndBeyondAb100)
{
    App::ChromaPointData d = Ab(10, 20);
    d.x = 0.1;
    d.y = 0.2;
    d.uPrime = 0.3;
    d.vPrime = 0.4;
    EXPECT_EQ(d.Coordinates(0), std::make_pair(0.1, 0.2));
    EXPECT_EQ(d.Coordinates(1), std::make_pair(0.3, 0.4));
    EXPECT_EQ(d.Coordinates(2), std::make_pair(10.0, 20.0));
    EXPECT_EQ(d.Coordinates(7), std::make_pair(0.1, 0.2));

    // The limit itself still fits: 100 and -100 are not beyond, 100.5 and -101 are. An invalid
    // record is not beyond even at 150. The two coordinates are judged apart, so a missing a* with
    // b* = 120 still counts as beyond because of b*.
    const struct
    {
        double a, b;
        bool valid, beyond;
    } cases[] = {
        {100, -100, true, false},  {100.5, 0, true, true},      {0, -101, true, true},
        {150, 0, false, false},    {kNoValue, 0, true, false},  {0, kNoValue, true, false},
        {-kNoValue, 0, true, false}, {kNoValue, 120, true, true},
    };
    for (const auto& c : cases) {
        App::ChromaPointData p = Ab(c.a, c.b);
        p.valid = c.valid;
        EXPECT_EQ(p.IsBeyondAb100(), c.beyond) << c.a << ", " << c.b;
    }
    App::ChromaPointData defaults;
    EXPECT_TRUE(defaults.valid);
    EXPECT_EQ(defaults.x, 0.0);
}

// The margins follow 8 + 0.4 * magnification, for example 8 + 100 = 108 at 250 %. The steps are
// uneven, 20 up to 200 %, then 50 and 100, and both ends hold: up from 500 stays 500, down from
// 100 stays 100.
TEST(ChromaMag, StepsAndMargins)
{
    const int mags[] = {100, 120, 140, 160, 180, 200, 250, 300, 400, 500};
    const int margins[] = {48, 56, 64, 72, 80, 88, 108, 128, 168, 208};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(App::Chroma::AbMargin(mags[i]), margins[i]);
        EXPECT_EQ(App::Chroma::StepUp(mags[i]), mags[std::min(i + 1, 9)]);
        EXPECT_EQ(App::Chroma::StepDown(mags[i]), mags[std::max(i - 1, 0)]);
    }
    // A magnification that is not one of the ten steps gives 0, not a value in between: 110 would
    // be 52 by the rule above.
    EXPECT_EQ(App::Chroma::AbMargin(110), 0);
    EXPECT_EQ(App::Chroma::AbMargin(0), 0);
}

// The picture has four pixels for each percent, so 100 % is 400 pixels, times the device pixel
// ratio in the stored pixmap. The index -1 means that nothing is selected.
TEST(ChromaGraph, ConstructionShowsTheSmallXyDiagram)
{
    App::ChromaGraph graph;
    const double d = FormatUtil::GetDevicePixelRatio();
    EXPECT_EQ(graph.Magnification(), 100);
    EXPECT_EQ(graph.SelectedIndex(), -1);
    EXPECT_EQ(graph.Background().height(), static_cast<int>(400 * d));
    EXPECT_EQ(graph.Settings().diagramKind, 0);
    EXPECT_EQ(graph.View()->backgroundBrush().color(), QColor(Qt::black));
    EXPECT_EQ(graph.contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_NE(graph.ContextMenu(), nullptr);
}

// Entry numbers must stay equal to the list's row numbers, because selection and removal go by
// them. Dropping an invalid record instead of keeping an empty entry would shift the rows after it
// by one.
TEST(ChromaGraph, InvalidRecordAddsAnEmptyEntryAndLaterRowsKeepTheirNumbers)
{
    App::ChromaGraph graph;
    graph.AddPoint(Xy(0.3, 0.3), nullptr);
    graph.AddPoint(Invalid(), nullptr);
    graph.AddPoint(Xy(0.4, 0.4), nullptr);
    ASSERT_EQ(graph.EntryCount(), 3);
    EXPECT_NE(graph.PointAt(0), nullptr);
    EXPECT_EQ(graph.PointAt(1), nullptr);
    ASSERT_NE(graph.PointAt(2), nullptr);
    EXPECT_DOUBLE_EQ(graph.PointAt(2)->Data().x, 0.4);

    graph.HighlightPointAt(1); // an empty entry: nothing highlighted
    EXPECT_EQ(graph.SelectedIndex(), -1);
    graph.HighlightLastPoint();
    EXPECT_EQ(graph.SelectedIndex(), 2);
    // The newest entry is now an empty one. Highlighting it must also take the highlight off entry
    // 2, or the graph would go on showing a point that is not the newest.
    graph.AddPoint(Invalid(), nullptr);
    graph.HighlightLastPoint();
    EXPECT_EQ(graph.SelectedIndex(), -1);
    EXPECT_FALSE(graph.PointAt(2)->IsHighlighted());
}

// The disc's rectangle runs from -4 to 4 around its own origin, so pos() is the centre of the
// marker. The pointer tests below aim at pos() for that reason.
TEST(ChromaGraph, MarkersAreWhiteDiscsAndTheHighlightedOneCyanOnTop)
{
    App::ChromaGraph graph;
    graph.AddPoint(Xy(0.3, 0.3), nullptr);
    graph.AddPoint(Xy(0.4, 0.4), nullptr);
    App::ChromaPoint* p = graph.PointAt(0);
    EXPECT_EQ(p->rect(), QRectF(-4, -4, 8, 8));
    EXPECT_EQ(p->brush().color(), QColor(Qt::white));

    graph.HighlightPointAt(0);
    EXPECT_EQ(p->brush().color(), QColor(Qt::cyan));
    graph.HighlightPointAt(1);
    EXPECT_EQ(p->brush().color(), QColor(Qt::white));
    EXPECT_EQ(graph.PointAt(1)->brush().color(), QColor(Qt::cyan));

    // With two entries, -1 and 2 are out of range and leave the selection as it is. This differs
    // from the index of an empty entry, which clears the selection.
    for (const int index : {-1, 2}) {
        graph.HighlightPointAt(index);
        EXPECT_EQ(graph.SelectedIndex(), 1) << index;
        EXPECT_TRUE(graph.PointAt(1)->IsHighlighted());
    }
    graph.UnhighlightSelectedPoint();
    EXPECT_EQ(graph.SelectedIndex(), -1);
    EXPECT_FALSE(graph.PointAt(1)->IsHighlighted());
}

// Follows one marker through hover and click and checks that the colour has two independent
// causes: the pointer being on it and its being highlighted. A marker turns white again only when
// neither holds.
TEST(ChromaGraph, HoverMakesAMarkerCyanAndAClickSelectsItsRow)
{
    App::ChromaGraph graph;
    graph.resize(440, 440);
    QTableWidget table(3, 1);
    for (int row = 0; row < 3; ++row) {
        // The table takes ownership of the item, and the graph is handed the same pointer to tie
        // the marker to a row. The three markers lie at x = 0.2, 0.3 and 0.4 with the same y.
        table.setItem(row, 0, new QTableWidgetItem(QString::number(row)));
        graph.AddPoint(Xy(0.2 + 0.1 * row, 0.3), table.item(row, 0));
    }
    graph.show();
    FinishRender(graph);
    QWidget* viewport = graph.View()->viewport();
    // Works out the place anew at each call, from scene to viewport coordinates, so it also serves
    // for the marker added later. It is used after show and FinishRender, when the view has its
    // final layout.
    const auto at = [&](int row) { return graph.View()->mapFromScene(graph.PointAt(row)->pos()); };
    // 40 pixels below a disc with a radius of 4, and below the row of markers, so no marker lies
    // there.
    const QPoint away = at(2) + QPoint(0, 40);
    App::ChromaPoint* p = graph.PointAt(2);

    PointerMove(viewport, at(2));
    EXPECT_EQ(p->brush().color(), QColor(Qt::cyan));
    PointerMove(viewport, away);
    EXPECT_EQ(p->brush().color(), QColor(Qt::white));

    // Another row is highlighted first, so that the click has to move the highlight and not merely
    // set one.
    graph.HighlightPointAt(0);
    QSignalSpy pressed(&graph, &App::ChromaGraph::ChromaPointPressed);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(2));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(graph.SelectedIndex(), 2);
    EXPECT_TRUE(p->IsHighlighted());
    EXPECT_FALSE(graph.PointAt(0)->IsHighlighted());
    PointerMove(viewport, away); // a highlighted marker stays cyan
    EXPECT_EQ(p->brush().color(), QColor(Qt::cyan));

    // A marker without a table item (the list's rows are no item objects) reports its place, which
    // is its row.
    graph.AddPoint(Xy(0.3, 0.4), nullptr);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(3));
    ASSERT_EQ(pressed.count(), 2);
    EXPECT_EQ(pressed.at(1).at(0).toInt(), 3);
    EXPECT_EQ(graph.SelectedIndex(), 3);
}

// The markers are no scene items: the pointer finds them through the view, the newest of
// overlapping ones first, the highlighted one above all.
TEST(ChromaGraph, ThePointerHoversAndPressesTheMarkersThePictureDraws)
{
    // Rows 0 and 1 share one place and row 2 lies apart and is highlighted, so that the order of
    // the search and the special place of the highlighted marker are both put to use.
    App::ChromaGraph graph;
    graph.resize(440, 440);
    QTableWidget table(3, 1);
    for (int row = 0; row < 3; ++row)
        table.setItem(row, 0, new QTableWidgetItem(QString::number(row)));
    graph.AddPoint(Xy(0.3, 0.3), table.item(0, 0));
    graph.AddPoint(Xy(0.3, 0.3), table.item(1, 0)); // on top of row 0
    graph.AddPoint(Xy(0.5, 0.4), table.item(2, 0));
    graph.HighlightPointAt(2);
    graph.show();
    FinishRender(graph);
    QWidget* viewport = graph.View()->viewport();
    const auto at = [&](int row) { return graph.View()->mapFromScene(graph.PointAt(row)->pos()); };
    App::ChromaPoint* under = graph.PointAt(0);
    App::ChromaPoint* top = graph.PointAt(1);
    App::ChromaPoint* highlighted = graph.PointAt(2);

    // The pointer is on both markers of the pile, but only the newer one may turn cyan. If both
    // did, a click would not match what the hover showed.
    PointerMove(viewport, at(1));
    EXPECT_EQ(top->brush().color(), QColor(Qt::cyan));
    EXPECT_EQ(under->brush().color(), QColor(Qt::white));
    PointerMove(viewport, at(1) + QPoint(30, 30));
    EXPECT_EQ(top->brush().color(), QColor(Qt::white));
    PointerMove(viewport, at(1));
    // The pointer can leave the view without a last move inside it, so the Leave event alone must
    // end the hover.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewport, &leave);
    EXPECT_EQ(top->brush().color(), QColor(Qt::white));

    QSignalSpy pressed(&graph, &App::ChromaGraph::ChromaPointPressed);
    // A press on empty ground sends no signal. The count must stay 0 here, or the numbers checked
    // below would be off by one.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(1) + QPoint(30, 30));
    EXPECT_EQ(pressed.count(), 0);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(1));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(graph.SelectedIndex(), 1);
    EXPECT_TRUE(top->IsHighlighted());
    EXPECT_FALSE(highlighted->IsHighlighted());
    // The one highlighted before, and the highlighted one pressed again.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(2));
    ASSERT_EQ(pressed.count(), 2);
    EXPECT_EQ(pressed.at(1).at(0).toInt(), 2);
    // Pressing the marker that is already highlighted still sends the signal, taking the count
    // from 2 to 3, so a listener can bring the row into view again.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(2));
    ASSERT_EQ(pressed.count(), 3);
    EXPECT_EQ(pressed.at(2).at(0).toInt(), 2);
    EXPECT_FALSE(under->IsHighlighted());
}

// Any removal of an existing entry clears the highlight, whether the entry was the highlighted one
// or not. The selected index would otherwise point to a different row once the later entries move
// up.
TEST(ChromaGraph, RemovingRowsClearsSelectionOrHighlight)
{
    App::ChromaGraph graph;
    for (int i = 0; i < 4; ++i)
        graph.AddPoint(Xy(0.2 + 0.1 * i, 0.3), nullptr);
    graph.HighlightPointAt(2);
    graph.RemovePointAt(2);
    EXPECT_EQ(graph.SelectedIndex(), -1);
    EXPECT_EQ(graph.EntryCount(), 3);

    // Three entries are left and the middle one is highlighted. Removing entry 0 moves this marker
    // from 1 to 0: it stays the same object but loses its highlight.
    graph.HighlightPointAt(1);
    App::ChromaPoint* kept = graph.PointAt(1);
    graph.RemovePointAt(0);
    EXPECT_EQ(graph.SelectedIndex(), -1);
    EXPECT_FALSE(kept->IsHighlighted());
    EXPECT_EQ(graph.PointAt(0), kept);

    // Two entries are left, so 2 is just past the end. Out-of-range indexes are ignored and the
    // count stays 2.
    for (const int index : {-1, 2, 100})
        graph.RemovePointAt(index);
    EXPECT_EQ(graph.EntryCount(), 2);
}

TEST(ChromaGraph, RemovingTheFirstPointsAtOnceEqualsRemovingThemOneByOne)
{
    // The three cases are no selection, a selected point among the three removed, and a selected
    // point that survives the removal. In each the selection must end at -1.
    for (const int selected : {-1, 1, 3}) {
        App::ChromaGraph graph;
        std::vector<App::ChromaPoint*> made;
        for (int i = 0; i < 5; ++i) {
            // Point 2 lies beyond the a*b* range of 100, so the removed batch includes one that
            // counts for the range.
            graph.AddPoint(i == 2 ? Ab(150, 0) : Xy(0.2 + 0.1 * i, 0.3), nullptr);
            made.push_back(graph.PointAt(i));
        }
        graph.AddPoint(Xy(0.3, 0.3), nullptr);
        if (selected >= 0)
            graph.HighlightPointAt(selected);
        // Six entries minus three leaves three, and the marker made for entry 3 becomes entry 0.
        // The first three pointers in the vector are not used after this, since the graph may have
        // given up or reused those markers.
        graph.RemoveFirstPoints(3);
        EXPECT_EQ(graph.EntryCount(), 3);
        EXPECT_EQ(graph.PointAt(0), made[3]);
        EXPECT_EQ(graph.SelectedIndex(), -1);
        EXPECT_FALSE(made[3]->IsHighlighted()) << selected;
        // Asking for more than there are empties the graph: 10 is more than the 3 left, and the
        // count ends at 0.
        graph.RemoveFirstPoints(10);
        EXPECT_EQ(graph.EntryCount(), 0);
    }
}

// When one coordinate is off the axis the marker goes to the origin as a whole: x = 0.9 is too
// large, and y = 0.3 is then not used either. Places are whole pixels from the same mapping the
// diagram is drawn with, here for a side of 400.
TEST(ChromaGraph, XyPointBeyondTheAxisSitsAtThePlotOrigin)
{
    App::ChromaGraph graph;
    const Chroma::DiagramMapping m = Chroma::SetupDiagramGeometry(400, false);
    const QPoint origin = Chroma::ToPixelScaled(m, 0.0, 0.0);
    graph.AddPoint(Xy(0.9, 0.3), nullptr);
    graph.AddPoint(Xy(kNoValue, kNoValue), nullptr);
    graph.AddPoint(Xy(0.3, 0.3), nullptr);
    EXPECT_EQ(graph.PointAt(0)->pos(), QPointF(origin));
    EXPECT_EQ(graph.PointAt(1)->pos(), QPointF(origin));
    EXPECT_EQ(graph.PointAt(2)->pos(), QPointF(Chroma::ToPixelScaled(m, 0.3, 0.3)));
}

// The range is 100 until a measured value goes beyond it and 200 from then on, and it falls back
// once the last such point is removed. A change moves the markers already there, since the same
// a*b* value then lies at another pixel.
TEST(ChromaGraph, AbRangeFollowsPointsBeyond100)
{
    App::ChromaGraph graph;
    graph.AddPoint(Ab(50, 50), nullptr);
    // Kind 2 is the a*b* chart. The point 50, 50 then lies 150 of 200 units from the left: 48 +
    // 150 * 304 / 200 = 276 across, and 400 - 276 = 124 down, as y grows downwards on screen.
    graph.SetColorSpace(2);
    FinishRender(graph);
    EXPECT_EQ(graph.Settings().abRange, 100);
    // S = 400, e = 48, w = 304, R = 100.
    EXPECT_EQ(graph.PointAt(0)->pos(), QPointF(48 + 150 * 304 / 200, 400 - (48 + 150 * 304 / 200)));

    graph.AddPoint(Ab(kNoValue, 10), nullptr); // no value: not beyond, on the frame
    EXPECT_EQ(graph.Settings().abRange, 100);
    graph.AddPoint(Ab(-150, 20), nullptr);
    EXPECT_EQ(graph.Settings().abRange, 200);
    graph.AddPoint(Ab(250, 0), nullptr);
    // a* = 250 is held at 200: the frame's right edge S - e.
    EXPECT_EQ(graph.PointAt(3)->pos().x(), 400 - 48);
    // The point without an a* value also stands at the right edge, 352, although it played no part
    // in choosing the range.
    EXPECT_EQ(graph.PointAt(1)->pos().x(), 400 - 48);
    // With the range at 200 the point 50, 50 is 250 of 400 units from the left, so it moves
    // inwards from 276 to about 48 + 190 = 238.
    EXPECT_EQ(graph.PointAt(0)->pos(), QPointF(graph.MapAbToPixel(50, 50)));

    // The point at -150 still needs the wider range, so removing the one at 250 changes nothing.
    // When that one goes too, only 50 and the missing value are left, and 100 is enough again.
    graph.RemovePointAt(3);
    EXPECT_EQ(graph.Settings().abRange, 200);
    graph.RemovePointAt(2);
    EXPECT_EQ(graph.Settings().abRange, 100);
    EXPECT_EQ(graph.PointAt(0)->pos(), QPointF(48 + 150 * 304 / 200, 400 - (48 + 150 * 304 / 200)));
}

TEST(ChromaGraph, WheelStepShowsToolTipPreviewThenSharpDiagram)
{
    ZoomableGraph z;
    App::ChromaGraph& graph = z.graph;
    const double d = FormatUtil::GetDevicePixelRatio();
    graph.AddPoint(Xy(0.3, 0.3), nullptr);
    // Taken before the zoom, in the 400 pixel picture, as the base for the marker's place in the
    // preview.
    const QPointF before = graph.PointAt(0)->pos();

    Wheel(graph, 120);
    EXPECT_EQ(graph.View()->toolTip(), QStringLiteral("Magnification 120%"));
    EXPECT_EQ(graph.Magnification(), 120);
    EXPECT_EQ(graph.Settings().pixelSize, 480);
    EXPECT_EQ(graph.View()->sceneRect(), QRectF(0, 0, 480, 480));
    // Preview: the old image scaled, the marker moved onto it.
    EXPECT_EQ(graph.PixmapItem()->pixmap().height(), static_cast<int>(480 * d));
    // The background is still the 400 pixel render while the item on screen already shows 480.
    // This gap between the two is what tells the preview from the finished state.
    EXPECT_EQ(graph.Background().height(), static_cast<int>(400 * d));
    // The preview scales by 480 / 400 = 1.2. The tolerance of 1.5 pixels allows for rounding,
    // since the exact place comes only with the mapping for 480 further down.
    EXPECT_NEAR(graph.PointAt(0)->pos().x(), before.x() * 1.2, 1.5);

    FinishRender(graph);
    EXPECT_EQ(graph.Background().height(), static_cast<int>(480 * d));
    // Equal cache keys mean that the item shows the very pixmap that was rendered and not a scaled
    // copy of it.
    EXPECT_EQ(graph.PixmapItem()->pixmap().cacheKey(), graph.Background().cacheKey());
    const Chroma::DiagramMapping m = Chroma::SetupDiagramGeometry(480, false);
    EXPECT_EQ(graph.PointAt(0)->pos(), QPointF(Chroma::ToPixelScaled(m, 0.3, 0.3)));

    // Down twice: 100, then 100 stays with only the tool tip.
    Wheel(graph, -120);
    FinishRender(graph);
    EXPECT_EQ(graph.Magnification(), 100);
    // Emptied first, so that the text found after the next notch must have been set by that notch.
    // At the lower end the tool tip still appears, but no render may be started for an unchanged
    // size.
    graph.View()->setToolTip(QString());
    Wheel(graph, -120);
    EXPECT_EQ(graph.View()->toolTip(), QStringLiteral("Magnification 100%"));
    EXPECT_EQ(graph.Magnification(), 100);
    EXPECT_FALSE(graph.IsRendering());
    Wheel(graph, 0);
    EXPECT_EQ(graph.Magnification(), 100);
}

TEST(ChromaGraph, EventsTooSoonOrNotUnderTheMouseAreDropped)
{
    ZoomableGraph z;
    App::ChromaGraph& graph = z.graph;
    // An hour as the interval makes sure that the notch falls within it, however slowly the test
    // runs.
    graph.View()->SetMinIntervalMs(3600 * 1000);
    Wheel(graph, 120);
    EXPECT_EQ(graph.Magnification(), 100);

    // The interval no longer stands in the way, so what drops the next events is the missing
    // under-mouse attribute alone. Not even the tool tip may show for them.
    graph.View()->SetMinIntervalMs(0);
    graph.View()->setAttribute(Qt::WA_UnderMouse, false);
    Wheel(graph, 120);
    DoubleClick(graph);
    EXPECT_EQ(graph.Magnification(), 100);
    EXPECT_TRUE(graph.View()->toolTip().isEmpty());

    graph.View()->setAttribute(Qt::WA_UnderMouse, true);
    Wheel(graph, 120);
    EXPECT_EQ(graph.Magnification(), 120);
    // The hour now counts from the notch just accepted, which leaves the graph at 120 %.
    graph.View()->SetMinIntervalMs(3600 * 1000);
    Wheel(graph, 120); // within the interval of the last accepted one
    EXPECT_EQ(graph.Magnification(), 120);
    FinishRender(graph);
}

TEST(ChromaGraph, DoubleClickResetsButNotWhileRendering)
{
    ZoomableGraph z;
    App::ChromaGraph& graph = z.graph;
    Wheel(graph, 120);
    Wheel(graph, 120);
    FinishRender(graph);
    ASSERT_EQ(graph.Magnification(), 140);

    // Hold the program's pool, where the graph renders, so that the next render cannot finish.
    QThreadPool* pool = ProgramPool::Instance();
    // The pool is shared by the whole program, so its thread count is kept here and put back
    // below. With a limit of one thread, a single blocking task is enough to keep the graph's
    // render waiting.
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // Both semaphores are captured by reference in the task, so the test waits for the task to end
    // before they go out of scope. One tells that the task runs, the other lets it go on.
    QSemaphore release;
    QSemaphore started;
    QFuture<void> blocker = ProgramPool::Run([&] {
        // Signals first and then blocks with a time limit, so that a test that stops early does
        // not leave the pool thread waiting for ever.
        started.release();
        if (!release.tryAcquire(1, BoundedWait::DefaultMs))
            BoundedWait::Fail("the test to release the pool", BoundedWait::DefaultMs);
    });
    // The notch must come after the task has taken the thread. Otherwise the render could start
    // first and be finished before IsRendering is checked.
    ASSERT_TRUE(started.tryAcquire(1, BoundedWait::DefaultMs)) << "the blocking task did not start";
    Wheel(graph, 120);
    ASSERT_TRUE(graph.IsRendering());
    graph.View()->setToolTip(QString());
    // The step to 160 is still rendering, so the double-click is dropped: no change of
    // magnification and no tool tip.
    DoubleClick(graph);
    EXPECT_EQ(graph.Magnification(), 160);
    EXPECT_TRUE(graph.View()->toolTip().isEmpty());
    // The order matters: the thread must be freed before the render queued behind the blocking
    // task can run, and the graph's own wait comes last.
    release.release();
    BoundedWait::FutureEnd(blocker, "the task that blocked the pool");
    FinishRender(graph);
    pool->setMaxThreadCount(threads);

    // The same double-click counts now that nothing is rendering, and it goes from 160 straight to
    // 100, not one step down.
    DoubleClick(graph);
    EXPECT_EQ(graph.View()->toolTip(), QStringLiteral("Magnification 100%"));
    EXPECT_EQ(graph.Magnification(), 100);
    FinishRender(graph);
    EXPECT_EQ(graph.Background().height(), static_cast<int>(400 * FormatUtil::GetDevicePixelRatio()));
}

// Zoomed in, the picture's own axis numbers scroll out of view: the visible part of both axes keeps
// its numbers along the view's bottom and left edges, drawn apart from each other in the view,
// and they stay at the edges while the picture is dragged. At 100 % the picture's own numbers show
// and none are added; a*b* charts carry their own.
TEST(ChromaGraph, ZoomedInTheAxisNumbersStayAtTheViewsEdges)
{
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        ZoomableGraph z;
        App::ChromaGraph& graph = z.graph;
        graph.resize(440, 440);  // the whole unzoomed diagram in view, as in the main window
        graph.SetColorSpace(kind);
        graph.show();
        FinishRender(graph);
        QWidget* viewport = graph.View()->viewport();
        // The part of the picture in view, in scene coordinates. It is worked out at each call
        // because the scroll bars move between calls.
        const auto visible = [&] { return graph.View()->mapToScene(viewport->rect()).boundingRect(); };
        // Draws into a throwaway image for the sake of the returned rectangles; the image's pixels
        // are not looked at. What really reaches the screen is checked further down from a grab of
        // the viewport.
        const auto pinned = [&] {
            QImage scratch(viewport->size(), QImage::Format_RGB32);
            QPainter painter(&scratch);
            return graph.DrawPinnedAxisNumbers(painter, visible());
        };
        EXPECT_TRUE(pinned().empty());
        // Nine notches lead through the ten steps from 100 % to 500 %. They are sent without
        // waiting, and the one wait afterwards brings the picture for the last of them.
        for (int i = 0; i < 9; ++i)
            Wheel(graph, 120);
        FinishRender(graph);
        ASSERT_EQ(graph.Magnification(), 500);
        for (QScrollBar* bar : {graph.View()->horizontalScrollBar(), graph.View()->verticalScrollBar()})
            bar->setValue(bar->maximum() / 2);  // the middle of the diagram
        for (const int drag : {0, 150}) {
            SCOPED_TRACE(drag);
            // Lowering the scroll value by 150 slides the picture as a drag would. The numbers
            // have to be placed anew for the new part in view and still lie at its edges.
            graph.View()->horizontalScrollBar()->setValue(graph.View()->horizontalScrollBar()->value() - drag);
            QCoreApplication::processEvents();
            const std::vector<QRectF> numbers = pinned();
            const QRectF seen = visible();
            int alongBottom = 0;
            int alongLeft = 0;
            // Counts a number for the lower axis if it ends within 20 of the bottom edge and for
            // the left axis if it begins within 40 of the left edge. The inner loop starts at i +
            // 1, so each pair is compared once.
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                EXPECT_TRUE(seen.contains(numbers[i]));
                alongBottom += numbers[i].bottom() > seen.bottom() - 20 ? 1 : 0;
                alongLeft += numbers[i].left() < seen.left() + 40 ? 1 : 0;
                for (std::size_t j = i + 1; j < numbers.size(); ++j)
                    EXPECT_FALSE(numbers[i].intersects(numbers[j]));
            }
            EXPECT_GE(alongBottom, 1);
            EXPECT_GE(alongLeft, 1);
            // What the view shows: grey number pixels on the black strip at its bottom edge (right of
            // the left strip).
            const QImage shown = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The grab is in device pixels, so the strip's height of 14 and the start at 60 from
            // the left are multiplied by the ratio.
            int grey = 0;
            int black = 0;
            const int ratio = qRound(shown.devicePixelRatio());
            const int band = 14 * ratio;
            for (int y = shown.height() - band; y < shown.height(); ++y)
                for (int x = 60 * ratio; x < shown.width(); ++x) {
                    const QRgb p = shown.pixel(x, y);
                    // The mask leaves out the alpha byte, so what counts is pure black in red,
                    // green and blue. A grey pixel has three equal channels from 31 to 110, which
                    // keeps out the black strip and anything brighter.
                    black += (p & 0xffffffu) == 0 ? 1 : 0;
                    grey += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 30 && qRed(p) <= 110 ? 1 : 0;
                }
            // More than half of the strip must be black, so that the numbers stand on a background
            // of their own and not on the diagram. With the grey count above 10, some digits must
            // really be drawn there.
            EXPECT_GT(black, (shown.width() - 60 * ratio) * band / 2);
            EXPECT_GT(grey, 10);
        }
    }
    // At 500 % the chart is 2000 pixels wide with a margin of 208. The part passed in, 0 to 400
    // both ways, holds the frame's upper left corner but is far from its lower edge, and is given
    // by hand because this graph is not shown.
    ZoomableGraph ab;
    ab.graph.SetColorSpace(2);
    FinishRender(ab.graph);
    for (int i = 0; i < 9; ++i)
        Wheel(ab.graph, 120);
    FinishRender(ab.graph);
    QImage scratch(64, 64, QImage::Format_RGB32);
    QPainter painter(&scratch);
    // The chart's own numbers left of its frame are in view, those under it are not: pinned ones.
    EXPECT_FALSE(ab.graph.DrawPinnedAxisNumbers(painter, QRectF(0, 0, 400, 400)).empty());
}

// At every zoom step, looking at the middle of a diagram the size of the main window's graph, each
// axis keeps at least two numbers in view (three from 400 % on, where the step gets finer), none
// overlapping another, all inside the view: on x,y, u',v' and the a*b* chart alike.
TEST(ChromaGraph, EveryZoomStepKeepsNumbersOnBothAxes)
{
    for (const int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        ZoomableGraph z;
        App::ChromaGraph& graph = z.graph;
        // Smaller than the 480 pixels of the first zoom step, so a part of the picture is out of
        // view at every step tested. The loop starts at 1 because 100 % is not looked at.
        graph.resize(300, 300);
        graph.SetColorSpace(kind);
        graph.show();
        FinishRender(graph);
        QWidget* viewport = graph.View()->viewport();
        for (int step = 1; step < 10; ++step) {
            Wheel(graph, 120);
            FinishRender(graph);
            SCOPED_TRACE(graph.Magnification());
            for (QScrollBar* bar : {graph.View()->horizontalScrollBar(), graph.View()->verticalScrollBar()})
                bar->setValue(bar->maximum() / 2);
            QCoreApplication::processEvents();
            const QRectF seen = graph.View()->mapToScene(viewport->rect()).boundingRect();
            QImage scratch(viewport->size(), QImage::Format_RGB32);
            QPainter painter(&scratch);
            const std::vector<QRectF> numbers = graph.DrawPinnedAxisNumbers(painter, seen);
            int alongBottom = 0;
            int alongLeft = 0;
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                EXPECT_TRUE(seen.contains(numbers[i]));
                // The lower axis takes numbers that end within 24 of the bottom edge. The left
                // axis takes those that end within 60 of the left edge, but not those reaching
                // lower than 20 above the bottom, so that the row's first number does not pass for
                // one of the column.
                alongBottom += numbers[i].bottom() > seen.bottom() - 24 ? 1 : 0;
                alongLeft += numbers[i].right() < seen.left() + 60 && numbers[i].bottom() <= seen.bottom() - 20 ? 1 : 0;
                for (std::size_t j = i + 1; j < numbers.size(); ++j)
                    EXPECT_FALSE(numbers[i].intersects(numbers[j]));
            }
            // 400 % and 500 % need three numbers on each axis, the smaller steps two.
            const int least = graph.Magnification() >= 400 ? 3 : 2;
            EXPECT_GE(alongBottom, least);
            EXPECT_GE(alongLeft, least);
        }
    }
}

// At 100 % and at every zoom step of x,y and u',v', wherever the view looks (a view the size of the
// main window's graph and one that shows the unzoomed diagram whole): every wavelength text drawn
// lies whole inside the part of the plot in view, clear of the pinned axis numbers and their
// strips, of the other texts and of the locus's colours, near its tick; every labelled tick whose
// locus point lies well inside that part has its text, and with the whole diagram in view every
// labelled tick has one.
TEST(ChromaGraph, EveryZoomStepKeepsWavelengthLabelsWholeInsideThePlot)
{
    // Shares of each scroll bar's range, from one end to the other. Five across and five down give
    // 25 places at each of the ten magnifications. Where the whole picture fits, the range is
    // empty and they fall together.
    const double fractions[] = {0.0, 0.3, 0.5, 0.7, 1.0};
    for (const int kind : {0, 1})
        for (const int side : {300, 440}) {
            SCOPED_TRACE(testing::Message() << (kind == 1 ? "u'v' " : "xy ") << side);
            const bool uv = kind == 1;
            ZoomableGraph z;
            App::ChromaGraph& graph = z.graph;
            graph.resize(side, side);
            graph.SetColorSpace(kind);
            graph.show();
            FinishRender(graph);
            QWidget* viewport = graph.View()->viewport();
            // Kept in the order of the tick list, because the labels come back in that order with
            // one rectangle for each labelled tick. The two lists are read side by side by index
            // below.
            std::vector<Chroma::WavelengthTick> labelled;
            for (const Chroma::WavelengthTick& tick : Chroma::WavelengthTicks(0, uv))
                if (tick.labelled)
                    labelled.push_back(tick);
            int drawnAtAll = 0;
            for (int step = 0; step < 10; ++step) {
                if (step > 0) {
                    Wheel(graph, 120);
                    FinishRender(graph);
                }
                SCOPED_TRACE(graph.Magnification());
                const int size = graph.Settings().pixelSize;
                // Four pixels for each percent. The plot area and the mapping below are made for
                // this size, so a wrong size would spoil every check that follows.
                ASSERT_EQ(size, 4 * graph.Magnification());
                const Chroma::PinnedAxes axes = Chroma::DiagramPinnedAxes(size, uv);
                const Chroma::DiagramMapping m = Chroma::MappingForSide(size, uv, 1.0);
                for (const double fx : fractions)
                    for (const double fy : fractions) {
                        SCOPED_TRACE(testing::Message() << "scrolled to " << fx << ", " << fy);
                        QScrollBar* h = graph.View()->horizontalScrollBar();
                        QScrollBar* v = graph.View()->verticalScrollBar();
                        // Rounded to the nearest step of the bar: a maximum of 185 at 0.3 gives
                        // 55.5 and so 56.
                        h->setValue(static_cast<int>(std::lround(h->maximum() * fx)));
                        v->setValue(static_cast<int>(std::lround(v->maximum() * fy)));
                        QCoreApplication::processEvents();
                        const QRectF seen = graph.View()->mapToScene(viewport->rect()).boundingRect();
                        QImage scratch(viewport->size(), QImage::Format_RGB32);
                        QPainter painter(&scratch);
                        // Labels and numbers are drawn for the same part in view, so that their
                        // rectangles can be compared with each other.
                        const std::vector<QRect> labels = graph.DrawWavelengthLabels(painter, seen);
                        const std::vector<QRectF> numbers = graph.DrawPinnedAxisNumbers(painter, seen);
                        // Must stop the test if it fails, since the labels' index is also used for
                        // the ticks. A label that is not drawn is a null rectangle, not a missing
                        // one.
                        ASSERT_EQ(labels.size(), labelled.size());
                        // The strips of the pinned numbers: the row (the lowest numbers, side by side) from
                        // 2 above its numbers down to the view's edge, the column from the view's edge to 4
                        // right of its numbers.
                        double lowest = -1e9;
                        // y grows downwards, so the largest top belongs to the lowest number.
                        for (const QRectF& n : numbers)
                            lowest = std::max(lowest, n.top());
                        const auto inRow = [&](const QRectF& n) { return std::abs(n.top() - lowest) < 0.01; };
                        // Two or more numbers at that height make a row. A single one is the
                        // lowest of the column, and then no row is pinned and nothing is cut off
                        // at the bottom.
                        const bool rowPinned = std::count_if(numbers.begin(), numbers.end(), inRow) >= 2;
                        // Both start at the view's own edges, so without numbers nothing is cut
                        // off. A row number with its top at 284 moves the lower limit up to 282,
                        // and a column number that ends at 30 moves the left limit to 34.
                        double rowTop = seen.bottom();
                        double columnRight = seen.left();
                        for (const QRectF& n : numbers) {
                            if (rowPinned && inRow(n))
                                rowTop = std::min(rowTop, n.top() - 2.0);
                            else
                                columnRight = std::max(columnRight, n.right() + 4.0);
                        }
                        // The part of the plot that is in view and not covered by the two strips.
                        // Only for a tick well inside this area is a text demanded.
                        QRectF free = axes.plot.intersected(seen);
                        free.setBottom(std::min(free.bottom(), rowTop));
                        free.setLeft(std::max(free.left(), columnRight));
                        const QImage shown = viewport->grab().toImage();
                        for (std::size_t i = 0; i < labels.size(); ++i) {
                            const QRect& label = labels[i];
                            // Both ends of the tick in picture pixels: the point on the locus and
                            // the outer end near which the text belongs.
                            const QPoint locus = Chroma::ToPixel(m, labelled[i].locus.x(), labelled[i].locus.y());
                            const QPoint end = Chroma::ToPixel(m, labelled[i].end.x(), labelled[i].end.y());
                            SCOPED_TRACE(testing::Message() << labelled[i].wavelength << " nm at " << label.x()
                                                            << ',' << label.y() << ' ' << label.width() << 'x'
                                                            << label.height());
                            if (label.isNull()) {
                                // Not drawn: only where its locus point is outside or near the edge of the free part.
                                EXPECT_FALSE(free.adjusted(45, 45, -45, -45).contains(locus));
                                // The remaining checks measure a drawn text, so a null rectangle
                                // must not get to them.
                                continue;
                            }
                            ++drawnAtAll;
                            // The conversion matters for the edges: bottom() of a QRect is one
                            // less than top plus height, while that of a QRectF is the full sum,
                            // which is the one to compare with the limits.
                            const QRectF r(label);
                            // Drawn in by one pixel on each side, so that a text may not touch the
                            // border of the plot.
                            EXPECT_TRUE(axes.plot.adjusted(1, 1, -1, -1).contains(r));
                            EXPECT_TRUE(seen.contains(r));
                            EXPECT_LE(r.bottom(), rowTop);
                            EXPECT_GE(r.left(), columnRight);
                            for (const QRectF& n : numbers)
                                EXPECT_FALSE(r.intersects(n)) << "the pinned number at " << n.x() << ',' << n.y();
                            for (std::size_t j = i + 1; j < labels.size(); ++j)
                                EXPECT_FALSE(label.intersects(labels[j])) << "the text of " << labelled[j].wavelength;
                            // Near its tick: within four lines of the segment from the locus point to the end.
                            const QPointF centre = r.center();
                            const QPointF a(locus);
                            const QPointF b(end);
                            const QPointF ab = b - a;
                            // The share of the way along the tick at which it comes nearest to the
                            // text's centre, held between its two ends. For a tick from 0,0 to
                            // 10,0 and a centre at 14,3 it is 140 / 100 = 1.4, held at 1, so the
                            // distance is measured from 10,0 and is 5. The lower bound of 1.0
                            // keeps a tick of no length from dividing by zero.
                            const double t = std::clamp(QPointF::dotProduct(centre - a, ab) /
                                                            std::max(1.0, QPointF::dotProduct(ab, ab)),
                                                        0.0, 1.0);
                            const QPointF nearest = a + t * ab;
                            EXPECT_LE(std::hypot(centre.x() - nearest.x(), centre.y() - nearest.y()),
                                      4.0 * label.height());
                            // Readable: what the view shows there is the text on the background (and the grid),
                            // never the locus's colours.
                            const QRectF inView(graph.View()->mapFromScene(r.topLeft()), r.size());
                            // A pixel counts as coloured if its channels differ, so black, white
                            // and grey pass. The label was moved into viewport coordinates first,
                            // because the grab shows the viewport and not the scene.
                            EXPECT_FALSE(AnyPixel(shown, inView, [](QColor c) {
                                return c.red() != c.green() || c.green() != c.blue();
                            }));
                        }
                        // A side of 440 holds the 400 pixels of the unzoomed picture, so there is
                        // no excuse for leaving a text out.
                        if (side == 440 && graph.Magnification() == 100) {
                            const auto drawn = [](const QRect& r) { return !r.isNull(); };
                            EXPECT_EQ(std::count_if(labels.begin(), labels.end(), drawn),
                                      static_cast<long>(labelled.size()));
                        }
                    }
            }
            // The checks above skip labels that are not drawn, so a graph that draws none could
            // pass many of them. This total over the ten steps and 25 places keeps the test from
            // being empty.
            EXPECT_GT(drawnAtAll, 200);
        }
}

// A result carries the magnification it was made for, and the graph takes it only if that is still
// the current one. Otherwise a slow render could put a smaller picture under markers already
// placed for the larger.
TEST(ChromaGraph, ARenderResultForAnEarlierZoomIsDropped)
{
    ZoomableGraph z;
    App::ChromaGraph& graph = z.graph;
    const double d = FormatUtil::GetDevicePixelRatio();
    Wheel(graph, 120);
    Wheel(graph, 120); // the 120 result is queued behind this step
    FinishRender(graph);
    EXPECT_EQ(graph.Magnification(), 140);
    EXPECT_EQ(graph.Background().height(), static_cast<int>(560 * d));

    // Hands in a result for 120 % directly while the graph stands at 140 %. The 10 pixel picture
    // must not replace the 560 pixel one.
    QPixmap stale(10, 10);
    graph.OnChromaDrawFinished(stale, App::Chroma::Mag120);
    EXPECT_EQ(graph.Background().height(), static_cast<int>(560 * d));
}

// White must be exact: one channel at 254 or an alpha of 254 gives black, and so does an invalid
// colour.
TEST(ChromaGraph, OnlyOpaqueWhiteGivesTheWhiteBackground)
{
    const struct
    {
        QColor colour;
        int white;
    } cases[] = {
        {QColor(255, 255, 255), 1},      {QColor(Qt::white), 1},     {QColor(255, 255, 255, 254), 0},
        {QColor(254, 255, 255), 0},      {QColor(Qt::black), 0},     {QColor(), 0},
        {QColor(Qt::cyan), 0},
    };
    for (const auto& c : cases) {
        App::ChromaGraph graph;
        graph.SetBackgroundColor(c.colour);
        EXPECT_EQ(graph.Settings().whiteBackground, c.white) << c.colour.name(QColor::HexArgb).toStdString();
        EXPECT_EQ(graph.View()->backgroundBrush().color(), c.white ? QColor(Qt::white) : QColor(Qt::black));
        // Read with no wait after SetBackgroundColor, so the picture must be in the new colour
        // when that call returns. Pixel 1, 1 lies in the outer margin, clear of the diagram.
        const QImage image = graph.Background().toImage();
        EXPECT_EQ(image.pixelColor(1, 1), c.white ? QColor(Qt::white) : QColor(Qt::black));
    }
}

TEST(ChromaGraph, ExportAtAMagnificationHasItsSizeAndTheTwinItsState)
{
    ZoomableGraph z;
    App::ChromaGraph& graph = z.graph;
    const double d = FormatUtil::GetDevicePixelRatio();
    // Entry 2 is empty, so the twin must keep the gap as well. If it skipped it, entry 3 would be
    // a different point.
    for (int i = 0; i < 5; ++i)
        graph.AddPoint(i == 2 ? Invalid() : Xy(0.2 + 0.05 * i, 0.35), nullptr);
    graph.HighlightPointAt(3);
    Wheel(graph, 120);
    Wheel(graph, 120);
    FinishRender(graph);
    ASSERT_EQ(graph.Magnification(), 140);

    const QSize onScreen = graph.size();
    for (const QColor& colour : {QColor(Qt::white), QColor(Qt::black), QColor()}) {
        const QImage image = graph.RenderToPixmap(colour);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        // 140 % gives 4 * 140 = 560 pixels a side before the device pixel ratio, whatever the size
        // of the widget on screen.
        EXPECT_EQ(image.size(), QSize(static_cast<int>(560 * d), static_cast<int>(560 * d)));
        EXPECT_EQ(image.devicePixelRatio(), d);
        const QColor corner = image.pixelColor(2, 2);
        EXPECT_EQ(corner, colour == QColor(Qt::white) ? QColor(Qt::white) : QColor(Qt::black));
        // The highlighted marker is cyan in the export.
        const QPointF p = graph.PointAt(3)->pos();
        EXPECT_EQ(PixelAt(image, p.x(), p.y()), QColor(Qt::cyan));
    }
    // An export must leave the graph on screen as it was, in size and in background, even after
    // the white one.
    EXPECT_EQ(graph.size(), onScreen);
    EXPECT_EQ(graph.Settings().whiteBackground, 0);

    // The twin belongs to the returned shared pointer, and the cast pointer is valid only as long
    // as that lives. It has no parent widget, which would otherwise delete it a second time.
    const std::shared_ptr<BitmapGenerator> generator = graph.Clone();
    auto* twin = dynamic_cast<App::ChromaGraph*>(generator.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->parentWidget(), nullptr);
    EXPECT_EQ(twin->EntryCount(), 5);
    EXPECT_EQ(twin->PointAt(2), nullptr);
    EXPECT_EQ(twin->SelectedIndex(), 3);
    EXPECT_TRUE(twin->PointAt(3)->IsHighlighted());
    EXPECT_EQ(twin->Magnification(), 140);
    EXPECT_EQ(twin->ScaleX(), 1.4f);
    // Without an export colour the twin still has the zoomed background.
    EXPECT_EQ(twin->Background().height(), graph.Background().height());
    // The whole picture is compared, not only its size, since a twin could have the right height
    // and yet show another diagram or colour.
    EXPECT_EQ(twin->Background().toImage(), graph.Background().toImage());
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(twin->PointAt(i)->pos(), graph.PointAt(i)->pos()) << i;
}

TEST(ChromaGraph, TwinOfUvAndAbGraphs)
{
    for (const int kind : {1, 2}) {
        App::ChromaGraph graph;
        // Beyond 100 on a*, so on the a*b* chart the twin has to take over the wider range too.
        // For u',v' the same point lies at the helper's fixed place.
        graph.AddPoint(Ab(150, 20), nullptr);
        graph.SetColorSpace(kind);
        FinishRender(graph);
        const std::shared_ptr<BitmapGenerator> generator = graph.Clone();
        auto* twin = dynamic_cast<App::ChromaGraph*>(generator.get());
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->Settings().diagramKind, kind);
        EXPECT_EQ(twin->Settings().abRange, graph.Settings().abRange);
        EXPECT_EQ(twin->Background().toImage(), graph.Background().toImage());
        EXPECT_EQ(twin->PointAt(0)->pos(), graph.PointAt(0)->pos());
    }
}

// Qt keeps override cursors on a stack. If a second enter pushed again, one leave would not clear
// it, and if a second leave popped again, it could take a cursor set elsewhere. Dragging by hand
// is switched on and off along with it.
TEST(ChromaGraph, EnterAndLeavePushAndPopTheCursorOnce)
{
    App::ChromaGraph graph;
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&graph, &enter);
    QCoreApplication::sendEvent(&graph, &enter);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    EXPECT_EQ(graph.View()->dragMode(), QGraphicsView::ScrollHandDrag);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&graph, &leave);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(graph.View()->dragMode(), QGraphicsView::NoDrag);
    QCoreApplication::sendEvent(&graph, &leave);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace

namespace {

// Two colours, two ranges and ten magnifications make the forty pictures. The graph places its
// markers by the margin table, so the frame in each picture must lie where the table says.
TEST(AbChartImages, AllFortyExistWithTheirSizeResolutionAndFrame)
{
    for (const char* colour : {"black", "white"})
        for (const int range : {100, 200})
            for (std::size_t i = 0; i < App::Chroma::Magnifications.size(); ++i) {
                // The two tables run side by side: the margin at one index belongs to the
                // magnification at the same index.
                const int mag = App::Chroma::Magnifications[i];
                const int e = App::Chroma::AbMargins[i];
                const QString path = QString::asprintf(":/images/lab/ab_%s_graph_%d_%dp.png", colour, range, mag);
                const QImage image(path);
                ASSERT_FALSE(image.isNull()) << path.toStdString();
                EXPECT_EQ(image.size(), QSize(4 * mag, 4 * mag)) << path.toStdString();
                // The resolution is stored as whole dots per metre, so 120 dpi becomes 4724 and
                // comes back as 119.99. The tolerance of 0.1 covers that.
                EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 120.0, 0.1) << path.toStdString();
                EXPECT_FALSE(image.hasAlphaChannel()) << path.toStdString();
                const QColor background = image.pixelColor(1, 1);
                EXPECT_EQ(background, std::strcmp(colour, "black") == 0 ? QColor(Qt::black) : QColor(Qt::white));
                // The frame's corners and the disc's centre.
                const int n = 4 * mag;
                // Two opposite corners of the frame, at 100 % the pixels 48, 48 and 352, 352. A
                // frame with a different margin or size would leave at least one of them in the
                // background colour.
                EXPECT_NE(image.pixelColor(e, e), background) << path.toStdString();
                EXPECT_NE(image.pixelColor(n - e, n - e), background) << path.toStdString();
                EXPECT_NE(image.pixelColor(n / 2 + 3, n / 2 + 3), background) << path.toStdString();
            }
}

TEST(ChromaGraph, AbChartFollowsRangeAndMagnification)
{
    ZoomableGraph z;
    App::ChromaGraph& graph = z.graph;
    graph.SetColorSpace(2);
    FinishRender(graph);
    // Images in different formats do not compare as equal, so the chart is first brought to the
    // format of the background.
    EXPECT_EQ(graph.Background().toImage(), QImage(QStringLiteral(":/images/lab/ab_black_graph_100_100p.png"))
                                                .convertToFormat(graph.Background().toImage().format()));
    // The value of 120 needs the range of 200, and the chart for it is in place as soon as
    // AddPoint returns, with no render to wait for.
    graph.AddPoint(Ab(120, 0), nullptr);
    EXPECT_EQ(graph.Background().toImage(), QImage(QStringLiteral(":/images/lab/ab_black_graph_200_100p.png"))
                                                .convertToFormat(graph.Background().toImage().format()));
    Wheel(graph, 120);
    // a*b* markers go straight to their final place; the preview is the chart scaled to 480.
    EXPECT_EQ(graph.PointAt(0)->pos(), QPointF(graph.MapAbToPixel(120, 0)));
    EXPECT_EQ(graph.PixmapItem()->pixmap().width(), 480);
    FinishRender(graph);
    // Now it is the chart made for 120 %, 480 pixels wide, in place of the scaled one.
    EXPECT_EQ(graph.Background().width(), 480);
    const QImage exported = graph.RenderToPixmap(QColor(Qt::white));
    EXPECT_EQ(exported.size(), QSize(480, 480) * FormatUtil::GetDevicePixelRatio());
    EXPECT_EQ(PixelAt(exported, 2, 2), QColor(Qt::white));
}

} // namespace

namespace {

// Texts come from two paths. The menu's titles are set when Retranslate is called, while the tool
// tip is looked up at each notch and follows the newly loaded language without it, as the Chinese
// step shows.
TEST(ChromaGraph, RetranslateFollowsTheLanguage)
{
    ZoomableGraph z;
    App::ChromaGraph& graph = z.graph;
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Japanese));
    graph.Retranslate();
    EXPECT_EQ(graph.ContextMenu()->CopyMenu()->title(), QStringLiteral("クリップボードへ"));
    Wheel(graph, 120);
    EXPECT_EQ(graph.View()->toolTip(), QStringLiteral("倍率 120%"));
    FinishRender(graph);
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Chinese));
    Wheel(graph, 120);
    EXPECT_EQ(graph.View()->toolTip(), QStringLiteral("放大倍率 140%"));
    FinishRender(graph);
    // The loaded language holds for the whole program, so English has to be back for the tests
    // that run after this one.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
}

} // namespace

// The markers drawn through the cached picture look as the markers drawn each by itself, after
// each kind of change: overlapping markers added, the oldest taken away and their markers reused,
// a highlight moved, a marker hovered, one removed, a zoom, a resize and the list emptied.
TEST(ChromaGraph, CachedMarkersLookAsMarkersDrawnOneByOne)
{
    // Two graphs get the same treatment, one with the marker cache and one without, and must look
    // the same after each step. The one without is the reference.
    ZoomableGraph cached;
    ZoomableGraph plain;
    plain.graph.SetMarkerCache(false);
    ASSERT_TRUE(cached.graph.MarkerLayer()->Enabled());
    for (ZoomableGraph* z : {&cached, &plain}) {
        z->graph.show();
        FinishRender(z->graph);
    }
    // Numbers the points made so far. It decides where a point lies, so both graphs must start a
    // step from the same value.
    int seed = 0;
    const auto addOverlapping = [&seed](App::ChromaGraph& graph, int count) {
        // Spacing of 0.002 and 0.003 is less than a marker's width on the 400 pixel diagram, so
        // neighbours overlap and the order of drawing shows in the picture.
        for (int i = 0; i < count; ++i, ++seed)
            graph.AddPoint(Xy(0.30 + 0.002 * (seed % 40), 0.32 + 0.003 * (seed % 7)), nullptr);
    };
    // The pointer over marker 5's place, where newer markers lie on it, and away again.
    const auto hover = [](App::ChromaGraph& graph, bool enter) {
        PointerMove(graph.View()->viewport(), enter ? graph.View()->mapFromScene(graph.PointAt(5)->pos()) : QPoint(2, 2));
    };
    struct Step {
        const char* name;
        std::function<void(App::ChromaGraph&)> apply;
    };
    // The steps build on one another, so their order is part of the test. The count goes from 120
    // to 90 and back to 120, to 119 after the single removal, to 0, and ends at 15.
    const std::vector<Step> steps{
        {"added", [&](App::ChromaGraph& g) { addOverlapping(g, 120); }},
        {"newest highlighted", [](App::ChromaGraph& g) { g.HighlightLastPoint(); }},
        {"oldest removed, markers reused",
         [&](App::ChromaGraph& g) {
             // Removing and adding in one step, with no drawing in between, is the case where a
             // cached picture could still hold markers that have since been given new places.
             g.RemoveFirstPoints(30);
             addOverlapping(g, 30);
             g.HighlightLastPoint();
         }},
        {"an older one selected", [](App::ChromaGraph& g) { g.HighlightPointAt(10); }},
        {"hovered", [&](App::ChromaGraph& g) { hover(g, true); }},
        {"hover left", [&](App::ChromaGraph& g) { hover(g, false); }},
        {"one removed", [](App::ChromaGraph& g) { g.RemovePointAt(20); }},
        {"zoomed in",
         [](App::ChromaGraph& g) {
             Wheel(g, 120);
             Wheel(g, 120);
             FinishRender(g);
         }},
        {"resized",
         [](App::ChromaGraph& g) {
             g.resize(520, 460);
             FinishRender(g);
         }},
        {"zoomed back",
         [](App::ChromaGraph& g) {
             // Accepted because the render of the step before was waited for; while one is running
             // it would be dropped.
             DoubleClick(g);
             FinishRender(g);
         }},
        {"emptied", [](App::ChromaGraph& g) { g.RemoveFirstPoints(g.EntryCount()); }},
        {"added again", [&](App::ChromaGraph& g) { addOverlapping(g, 15); }},
    };
    const QImage empty = cached.graph.grab().toImage();
    for (const Step& step : steps) {
        // The first graph's step moves the count on, so it is put back before the second graph's.
        // In the first step both get points 0 to 119, and the count then stands at 120.
        const int first = seed;
        step.apply(cached.graph);
        seed = first;
        step.apply(plain.graph);
        QCoreApplication::processEvents();
        // Brought to one format without alpha, so that the comparison is about the colours alone.
        const QImage a = cached.graph.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage b = plain.graph.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(a.size(), b.size()) << step.name;
        EXPECT_TRUE(a == b) << step.name;
        // Two graphs that draw no markers would also look alike, so the first step must differ
        // from the empty picture.
        if (std::strcmp(step.name, "added") == 0) {
            EXPECT_FALSE(a == empty.convertToFormat(QImage::Format_RGB32)); // the markers are there to compare
        }
    }
}

// The graph's drawing of many markers against the same points drawn as one disc item each, after
// each kind of change: points piled at a few places and spread, full-list batches (the oldest
// removed, the newest highlighted), an older point under newer ones selected and hovered, one
// removed, zooms with their preview, each colour space, and the list emptied and filled again.
TEST(ChromaGraph, ManyMarkersLookAsOneDiscItemEach)
{
    // One graph is enough here, because the reference is drawn from its own points after each
    // step.
    ZoomableGraph z;
    App::ChromaGraph& graph = z.graph;
    graph.show();
    FinishRender(graph);
    int next = 0;
    const auto add = [&](int count) {
        for (int i = 0; i < count; ++i, ++next) {
            // The fractional parts of multiples of 0.618 and 0.382 spread evenly between 0 and 1
            // and are the same in each run, so a failure can be repeated without random numbers.
            const double f = std::fmod(next * 0.618, 1.0);
            const double g = std::fmod(next * 0.382, 1.0);
            // Six of the first 3000 records are invalid, numbers 7, 507 and so on up to 2507, so
            // that empty entries lie among the markers. The rest are one third spread on a*b*,
            // beyond 100 where f is below 1/6 or above 5/6, and two thirds piled on 35 places of
            // x,y.
            if (next % 500 == 7)
                graph.AddPoint(Invalid(), nullptr);
            else if (next % 3 == 0)
                graph.AddPoint(Ab(-150 + 300 * f, -80 + 160 * g), nullptr); // spread; some beyond 100
            else
                graph.AddPoint(Xy(0.31 + 0.001 * (next % 7), 0.33 + 0.001 * (next % 5)), nullptr);
        }
    };
    // What a full list does when new rows come in: the oldest go, as many new ones are added and
    // the newest is highlighted, so the count stays the same. The points go to the one graph of
    // this test, which is also the one passed in.
    const auto batch = [&](App::ChromaGraph& g) {
        g.RemoveFirstPoints(100);
        add(100);
        g.HighlightLastPoint();
    };
    // A point of the pile with newer ones on it.
    const int buried = 4;
    struct Step {
        const char* name;
        std::function<void(App::ChromaGraph&)> apply;
    };
    const std::vector<Step> steps{
        {"added", [&](App::ChromaGraph&) { add(3000); }},
        {"newest highlighted", [](App::ChromaGraph& g) { g.HighlightLastPoint(); }},
        {"a full-list batch", batch},
        {"two more batches",
         [&](App::ChromaGraph& g) {
             batch(g);
             batch(g);
         }},
        {"a buried one selected", [&](App::ChromaGraph& g) { g.HighlightPointAt(buried); }},
        {"hovered",
         [&](App::ChromaGraph& g) {
             // The highlight is moved away first, so that the buried marker is cyan only because
             // of the pointer. A newer marker may be the one that the pointer finds there, and the
             // reference has to agree on that too.
             g.HighlightLastPoint();
             PointerMove(g.View()->viewport(), g.View()->mapFromScene(g.PointAt(buried)->pos()));
         }},
        {"hover left", [](App::ChromaGraph& g) { PointerMove(g.View()->viewport(), QPoint(2, 2)); }},
        {"one removed", [](App::ChromaGraph& g) { g.RemovePointAt(g.EntryCount() / 2); }},
        {"zoom preview", [](App::ChromaGraph& g) { Wheel(g, 120); }},
        {"zoomed in",
         [](App::ChromaGraph& g) {
             // Ends the render begun by the preview step, so that the next notch starts from a
             // finished 120 % picture and leads to 140 %.
             FinishRender(g);
             Wheel(g, 120);
             FinishRender(g);
         }},
        {"u'v'",
         [](App::ChromaGraph& g) {
             g.SetColorSpace(1);
             FinishRender(g);
         }},
        {"a*b*",
         [](App::ChromaGraph& g) {
             g.SetColorSpace(2);
             FinishRender(g);
         }},
        {"a batch on a*b*", batch},
        {"x,y, zoomed back",
         [](App::ChromaGraph& g) {
             g.SetColorSpace(0);
             FinishRender(g);
             DoubleClick(g);
             FinishRender(g);
         }},
        {"emptied", [](App::ChromaGraph& g) { g.RemoveFirstPoints(g.EntryCount()); }},
        {"added again",
         [&](App::ChromaGraph& g) {
             add(40);
             g.HighlightLastPoint();
         }},
    };
    // processEvents comes before the grab so that events still queued from the step are handled
    // first, and both pictures are then taken of the same state.
    for (const Step& step : steps) {
        step.apply(graph);
        QCoreApplication::processEvents();
        const QImage drawn = graph.grab().toImage();
        EXPECT_EQ(DifferentPixels(drawn, GrabWithMarkersOneByOne(graph)), 0) << step.name;
        // Three batches have removed 300 entries by now, so entry 4 is point 304, at x = 0.313 and
        // y = 0.334. Point 374 and others after it lie on the same place, so cyan at its centre
        // proves that the highlighted marker is drawn above newer ones.
        if (std::strcmp(step.name, "a buried one selected") == 0) {
            // Above the newer markers on it.
            const QPoint at = graph.View()->mapTo(&graph, graph.View()->mapFromScene(graph.PointAt(buried)->pos()));
            EXPECT_EQ(PixelAt(drawn, at.x(), at.y()), QColor(Qt::cyan));
        }
    }
    // After being emptied the graph holds just the 40 points of the last step.
    EXPECT_EQ(graph.EntryCount(), 40);
}
