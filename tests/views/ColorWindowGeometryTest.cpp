// The colour window's arithmetic without a window manager: leaving frameless mode, dragging,
// dragging out of the maximized state, and the first placement of the setting dialog.
#include "support/QtPrinters.h"
#include "views/ColorWindowGeometry.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ColorWindowGeometry;

TEST(ColorWindowGeometry, LeavingFramelessModeKeepsTheClientAreaInPlace)
{
    struct Case {
        QPoint client;
        QRect geometry;
        QRect frame;
        QPoint expected;
    };
    const Case cases[] = {
        {{100, 200}, {100, 200, 648, 648}, {100, 200, 648, 648}, {100, 200}},   // no frame (offscreen)
        {{100, 200}, {104, 230, 648, 648}, {100, 200, 656, 682}, {96, 170}},    // 4 px border, 30 px title
        {{0, 0}, {8, 31, 648, 648}, {0, 0, 664, 687}, {-8, -31}},               // may go off screen
        {{-50, 10}, {-46, 40, 648, 648}, {-50, 10, 656, 682}, {-54, -20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramedPositionKeepingClient(c.client, c.geometry, c.frame), c.expected) << c.client.x() << "," << c.client.y();
}

TEST(ColorWindowGeometry, DraggingFollowsTheCursorTruncatingTowardZero)
{
    struct Case {
        QPointF global;
        QPointF press;
        QRect expected;
    };
    const Case cases[] = {
        {{500, 400}, {20, 30}, {480, 370, 648, 700}},
        {{500.9, 400.9}, {20.2, 30.2}, {480, 370, 648, 700}},  // 480.7 and 370.7 truncated
        {{10.5, 5.5}, {20.0, 30.0}, {-9, -24, 648, 700}},      // -9.5 and -24.5 truncated toward zero
        {{0, 0}, {0, 0}, {0, 0, 648, 700}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DraggedGeometry(c.global, c.press, QSize(648, 700)), c.expected) << c.global.x();
}

TEST(ColorWindowGeometry, DraggingAMaximizedWindowRestoresItsNormalSizeUnderTheCursor)
{
    struct Case {
        QPointF global;
        QPointF scene;
        QSize maximized;
        QSize normal;
        QPoint press;
        QRect geometry;
    };
    const Case cases[] = {
        // The middle of a 1280-wide window stays the middle of the 648-wide one.
        {{640, 10}, {640, 10}, {1280, 1000}, {648, 700}, {324, 7}, {316, 3, 648, 700}},
        // Near the right edge: 1200/1280*648 = 607.5 -> 607.
        {{1200, 500}, {1200, 500}, {1280, 1000}, {648, 700}, {607, 350}, {593, 150, 648, 700}},
        {{0, 0}, {0, 0}, {1280, 1000}, {648, 700}, {0, 0}, {0, 0, 648, 700}},
        // A frame of no size scales to the origin instead of dividing by zero.
        {{300, 300}, {300, 300}, {0, 0}, {648, 700}, {0, 0}, {300, 300, 648, 700}},
    };
    for (const Case& c : cases) {
        const RestoredDrag drag = RestoreMaximizedDrag(c.global, c.scene, c.maximized, c.normal);
        EXPECT_EQ(drag.press, c.press) << c.global.x();
        EXPECT_EQ(drag.geometry, c.geometry) << c.global.x();
    }
}

TEST(ColorWindowGeometry, FirstPlacementOfTheSettingDialog)
{
    const QRect main(100, 50, 1200, 800);  // centre x = 100 + 1199 / 2 = 699
    const QRect dialog(400, 300, 600, 500);
    struct Case {
        const char* active;
        QRect activeGeometry;
        std::optional<QRect> mainWindow;
        int width;
        QPoint expected;
    };
    const Case cases[] = {
        // The main window active: its widget's name differs from the native window's, so the native
        // window is looked up, and the dialog is centred on it at its top.
        {"MainWindowView", main, main, 648, {699 - 324, 50}},
        {"MainWindowViewWindow", main, std::nullopt, 648, {699 - 324, 50}},
        // Measure setting and pre-measurement: a third of the dialog's width right of the centre.
        {"MeasureSettingView", dialog, main, 648, {699 + 216, 50}},
        {"PreMeasView", dialog, main, 648, {699 + 216, 50}},
        // Another dialog: centred on the main window.
        {"InstrumentUtilityView", dialog, main, 648, {699 - 324, 50}},
        // No main window found: the active window is the reference.
        {"InstrumentUtilityView", dialog, std::nullopt, 648, {699 - 324, 300}},
        {"MeasureSettingView", dialog, std::nullopt, 648, {699 + 216, 300}},
        // Odd widths: both divisions truncate.
        {"MainWindowView", main, main, 649, {699 - 324, 50}},
        {"PreMeasView", dialog, main, 650, {699 + 216, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingDialogPosition(QString::fromLatin1(c.active), c.activeGeometry, c.mainWindow, c.width),
                  c.expected)
            << c.active << ' ' << c.width;
}

TEST(ColorWindowGeometry, TheColourWindowSitsDirectlyBelowTheDialogFrame)
{
    EXPECT_EQ(ColorWindowPositionBelow(QRect(375, 50, 648, 152)), QPoint(375, 202));
    EXPECT_EQ(ColorWindowPositionBelow(QRect(0, 0, 656, 186)), QPoint(0, 186));
}

} // namespace
