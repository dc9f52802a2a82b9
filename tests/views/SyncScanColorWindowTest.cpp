// The synchronisation-scan colour window and its controller offscreen: the first placement beside
// the active window, maximized openings, the close flag and the close action, the title after a
// language change, and re-creation under the active window.
#include "app/ActionType.h"
#include "app/StoreSignals.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/RecordingActionCreator.h"
#include "views/ColorWindowView.h"
#include "views/DialogTestSupport.h"
#include "views/SyncScanColorWindowViewController.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sends store signals to the colour window's controller and checks the view it currently holds.
// The fixture's helpers emit one signal each and deliver pending events, so effects can be checked
// right after the call. The controller may replace its view when the parent changes, so tests ask
// Window() again each time and use a QPointer to follow an earlier view. Placement and re-creation
// depend on which window is active, so Activate shows a window and waits until it really is. A
// failed ASSERT in Activate ends only that helper, and the test goes on.
void Activate(QWidget* window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Owns the store, the action creator and the first view, and builds the controller on them. The
// controller starts with no active window and English texts, so each test sets up its own
// surroundings.
class SyncScanColorWindow : public ::testing::Test {
protected:
    SyncScanColorWindow()
    {
        EXPECT_TRUE(LoadLocalizationResource(qApp, App::English));
        QApplication::setActiveWindow(nullptr);
        controller = std::make_unique<SyncScanColorWindowViewController>(window, store, creator);
        // Drops whatever was logged while the controller was built, so tests count only their own
        // lines.
        log.Clear();
    }
    ~SyncScanColorWindow() override
    {
        // The controller goes first, so that Qt warnings raised while it is torn down are still
        // caught by the check below.
        controller.reset();
        LoadLocalizationResource(qApp, App::English);
        DialogTest::ExpectNoQtWarnings();
    }
    // The result can change after UpdateParent and is null once a parent dialog has deleted the
    // view, so it should not be kept across such steps.
    ColorWindowView* Window() const { return controller->ColorWindow(); }
    void Open(QColor color)
    {
        emit store->broadcast_SyncScanOpenColorWindow(color);
        DialogTest::Deliver();
    }
    // Hides by the store's signal. The window's own close only asks for this and leaves it
    // visible.
    void Hide()
    {
        emit store->broadcast_SyncScanCloseColorWindow();
        DialogTest::Deliver();
    }
    void SetCloseEnabled(bool enabled)
    {
        emit store->broadcast_SyncScanColorWindowUpdateCloseButtonEnabled(enabled);
        DialogTest::Deliver();
    }
    void UpdateParent()
    {
        emit store->broadcast_SyncScanColorWindowUpdateParent();
        DialogTest::Deliver();
    }
    // Esc and the window's close button.
    void TryToClose()
    {
        QTest::keyClick(Window(), Qt::Key_Escape);
        Window()->close();
    }

    LogCapture log;
    // Declared before the store, the view and the controller, so that warnings are captured from
    // their creation until after their destruction.
    DialogTest::QtWarnings warnings;
    std::shared_ptr<StoreSignals> store = std::make_shared<StoreSignals>();
    std::shared_ptr<RecordingActionCreator> creator = std::make_shared<RecordingActionCreator>();
    // The view the controller starts with. The fixture keeps it alive, so it still exists after
    // the controller has moved on to a re-created one.
    std::shared_ptr<ColorWindowView> window = std::make_shared<ColorWindowView>(nullptr);
    std::unique_ptr<SyncScanColorWindowViewController> controller;
};

// The position is computed once, at the first opening. Later ones keep wherever the window was
// left and take over only the new colour.
TEST_F(SyncScanColorWindow, FirstOpeningGoesBesideTheActiveWindowAndLaterOnesStayPut)
{
    QDialog active;
    active.setGeometry(100, 50, 900, 600);
    Activate(&active);
    // The expected position is derived from this geometry, so the test stops if the platform
    // placed the dialog elsewhere.
    ASSERT_EQ(active.geometry(), QRect(100, 50, 900, 600));
    Open(QColor(10, 20, 30));
    ASSERT_TRUE(Window()->isVisible());
    // The right edge of a QRect is left + width - 1, here 100 + 900 - 1 = 999. A width of 900 /
    // 4.5 = 200 is taken off, giving 799; y is the dialog's top edge.
    EXPECT_EQ(Window()->pos(), QPoint(799, 50));  // the frame at 999 - 900 / 4.5
    EXPECT_EQ(Window()->GetColor(), QColor(10, 20, 30));
    EXPECT_TRUE(creator->Types().empty());

    Hide();
    EXPECT_FALSE(Window()->isVisible());
    Window()->move(40, 30);
    // Placed again from this geometry the window would land near x = 688, so finding it at 40
    // shows that nothing was recomputed.
    active.setGeometry(300, 200, 500, 400);
    Open(Qt::white);
    EXPECT_EQ(Window()->pos(), QPoint(40, 30));
    EXPECT_EQ(Window()->GetColor(), QColor(Qt::white));
}

// The first opening uses up the placement even when there was no active window to place it by.
TEST_F(SyncScanColorWindow, FirstOpeningWithoutAnActiveWindowStaysWhereItIsForGood)
{
    window->move(60, 70);
    const QPoint where = window->pos();
    Open(Qt::red);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->pos(), where);

    Hide();
    QDialog active;
    active.setGeometry(100, 50, 900, 600);
    // This dialog is active for the second opening, and the position must still not change.
    Activate(&active);
    Open(Qt::red);
    EXPECT_EQ(Window()->pos(), where);
}

// Hiding keeps the maximized state, and the next opening must not reset it to a normal size.
TEST_F(SyncScanColorWindow, AMaximizedWindowOpensMaximized)
{
    Open(Qt::red);
    Window()->showMaximized();
    Hide();
    Open(Qt::green);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_TRUE(Window()->isMaximized());
}

TEST_F(SyncScanColorWindow, ClosingIsOneLoggedActionOnlyWhileAllowedAndEveryOpeningAllowsIt)
{
    Open(Qt::red);
    // Has to follow Open, because opening allows closing again.
    SetCloseEnabled(false);
    TryToClose();
    EXPECT_TRUE(creator->Types().empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(Window()->isVisible());

    Hide();  // still forbidden when hidden; the next opening allows it again
    Open(Qt::blue);
    EXPECT_TRUE(Window()->IsCloseEnabled());
    QTest::keyClick(Window(), Qt::Key_Escape);
    EXPECT_EQ(creator->Types(), std::vector<ActionType>{ActionType::USER_COLOR_WINDOW_DIALOG_PRESSED_CLOSE_BUTTON});
    // The action carries no data.
    EXPECT_FALSE(creator->Records()[0].payload.isValid());
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].category, QStringLiteral("UserActionLog"));
    EXPECT_EQ(lines[0].text, QStringLiteral("SyncScanColorWindow user pressed Close button"));
    EXPECT_TRUE(Window()->isVisible());  // the operation hides it

    creator->Clear();
    // The same request comes from the window's close button; clearing first makes it the only
    // recorded action.
    Window()->close();
    EXPECT_EQ(creator->Types(), std::vector<ActionType>{ActionType::USER_COLOR_WINDOW_DIALOG_PRESSED_CLOSE_BUTTON});
}

TEST_F(SyncScanColorWindow, ALanguageChangeWhileHiddenRetitlesWithoutShowing)
{
    // Loading changes the texts, and the signal below makes the controller fetch the title again.
    // The test performs both steps.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Japanese));
    emit store->broadcast_DisplayLanguageChanged(App::Japanese);
    DialogTest::Deliver();
    EXPECT_EQ(Window()->windowTitle(), COLOR_WINDOW_WINDOW_TITLE);
    EXPECT_NE(Window()->windowTitle(), QStringLiteral("Color Window"));
    EXPECT_FALSE(Window()->isVisible());

    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    emit store->broadcast_DisplayLanguageChanged(App::English);
    DialogTest::Deliver();
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Color Window"));
}

// The active window normally becomes the new parent. When that is the colour window itself it
// cannot be its own parent, so it must be left alone.
TEST_F(SyncScanColorWindow, UpdateParentWhileTheWindowItselfIsActiveChangesNothing)
{
    Open(Qt::red);
    Activate(Window());
    // A QPointer turns null if its widget is deleted, so the comparison below also fails when the
    // view was replaced.
    QPointer<ColorWindowView> before = Window();
    const QRect geometry = Window()->geometry();
    UpdateParent();
    EXPECT_EQ(Window(), before.data());
    EXPECT_EQ(Window()->parentWidget(), nullptr);
    EXPECT_EQ(Window()->geometry(), geometry);
}

// Walks one window through two changes of parent and checks that colour, full-screen mode, close
// flag and minimized state are carried over to the new view where the test set them.
TEST_F(SyncScanColorWindow, UpdateParentRecreatesUnderTheActiveWindowKeepingTheState)
{
    // Allocated on the heap because the test deletes it before the end; its own cleanup must not
    // run a second time.
    auto* first = new QDialog;
    first->resize(300, 200);
    Activate(first);
    Open(QColor(12, 34, 56));
    Window()->setGeometry(320, 220, 400, 300);
    Window()->SetFullScreenMode(true, true);
    SetCloseEnabled(false);
    // Makes the dialog active again after the colour window was opened. With the colour window
    // active, UpdateParent would do nothing.
    Activate(first);
    QPointer<ColorWindowView> topLevel = Window();
    UpdateParent();
    ASSERT_NE(Window(), topLevel.data());
    // Reading the old view is possible because the fixture's shared pointer still owns it.
    EXPECT_FALSE(topLevel->isVisible());  // the first view stays with its owner, hidden
    EXPECT_EQ(Window()->parentWidget(), first);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->GetColor(), QColor(12, 34, 56));
    EXPECT_TRUE(Window()->IsFullScreenMode());
    EXPECT_FALSE(Window()->IsCloseEnabled());

    // The parent already is the active window: nothing is re-created and the geometry stays.
    QPointer<ColorWindowView> underFirst = Window();
    const QRect geometry = Window()->geometry();
    UpdateParent();
    EXPECT_EQ(Window(), underFirst.data());
    EXPECT_EQ(Window()->geometry(), geometry);

    // Minimized under another parent: re-created under the active window, shown minimized.
    Window()->showMinimized();
    ASSERT_TRUE(Window()->isMinimized());
    // Becomes the parent of the last view and deletes it when the test body ends, before the
    // fixture destroys the controller.
    QDialog second;
    second.resize(300, 200);
    Activate(&second);
    UpdateParent();
    ASSERT_NE(Window(), underFirst.data());
    EXPECT_EQ(Window()->parentWidget(), &second);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_TRUE(Window()->isMinimized());
    EXPECT_EQ(Window()->GetColor(), QColor(12, 34, 56));
    // The flag has now survived two re-creations, although it was set only once on the first view.
    EXPECT_FALSE(Window()->IsCloseEnabled());

    // The new view is wired: closing still forbidden, then allowed.
    TryToClose();
    EXPECT_TRUE(creator->Types().empty());
    SetCloseEnabled(true);
    QTest::keyClick(Window(), Qt::Key_Escape);
    EXPECT_EQ(creator->Types(), std::vector<ActionType>{ActionType::USER_COLOR_WINDOW_DIALOG_PRESSED_CLOSE_BUTTON});
    delete first;
    // The view made under the first dialog must not outlive it, even though the controller has
    // since replaced it.
    EXPECT_TRUE(underFirst.isNull());
}

// A hidden view is re-created too but stays hidden. The second half covers a view that is lost
// together with its parent.
TEST_F(SyncScanColorWindow, UpdateParentWhileHiddenRecreatesAndStaysHidden)
{
    Open(Qt::yellow);
    Hide();
    {
        // Lives only in this block, so its destruction deletes the view that was placed under it.
        QDialog active;
        active.resize(300, 200);
        Activate(&active);
        QPointer<ColorWindowView> before = Window();
        UpdateParent();
        ASSERT_NE(Window(), before.data());
        EXPECT_EQ(Window()->parentWidget(), &active);
        EXPECT_FALSE(Window()->isVisible());
        EXPECT_EQ(Window()->GetColor(), QColor(Qt::yellow));
    }
    // The dialog took the view with it; the next opening brings it back top-level.
    EXPECT_EQ(Window(), nullptr);
    // Called while the controller has no view, before Open has to create one.
    UpdateParent();
    Open(Qt::cyan);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->parentWidget(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    // The new view takes its colour from the opening signal, not from the yellow of the deleted
    // one.
    EXPECT_EQ(Window()->GetColor(), QColor(Qt::cyan));
}

} // namespace
