// The colour window, its setting dialog and their controller offscreen: frames and style sheets,
// frameless mode, what Esc and the title-bar close report, the views staying enabled under a
// disabled parent, the input table, the first placement, re-parenting (the views' state kept, no
// colour action, deleted once), the Up round trip through the colour operation and the close flag.
#include "app/StoreSignals.h"
#include "app/ViewControllerLogger.h"
#include "common/CommonUtilLook.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "common/widgets/CustomInputWidgets.h"
#include "common/widgets/TableWidgets.h"
#include "operations/OP_ColorWindow.h"
#include "operations/support/OperationHarness.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/RecordingActionCreator.h"
#include "views/ColorWindowSettingView.h"
#include "views/ColorWindowView.h"
#include "views/ColorWindowViewController.h"
#include "views/DialogTestSupport.h"
#include "views/PreMeasView.h"
#include "views/PreMeasViewController.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Exercises the two colour views at three depths: alone, under their controller with a bare store
// and a recording action creator, and joined to a real colour operation. Under the controller a
// test emits a store signal, lets DialogTest::Deliver process it and then reads the widgets. Input
// runs the other way, from a simulated key, click or value change to a record in the creator.
// Re-parenting replaces the controller's views, so tests ask the controller for the current ones.
// In each fixture the English texts are loaded before the first view is built.
QString Black() { return QStringLiteral("background-color: #000000;"); }
QString Area(int r, int g, int b) { return StyleUtil::BackgroundColorStyle(r, g, b); }

// activateWindow only asks the window system, while setActiveWindow changes Qt's own idea of the
// active window; the wait then confirms it. A failed ASSERT here leaves this helper alone: the
// calling test is marked failed but runs on.
void Activate(QWidget* window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// ---- The views alone ----------------------------------------------------------------------

// English texts before any view is built.
struct EnglishTexts {
    // Loading happens in a constructor so that a member of this type, declared ahead of the views,
    // runs first. EXPECT is used because the ASSERT macros return from the function, which a
    // constructor does not allow.
    EnglishTexts() { EXPECT_TRUE(LoadLocalizationResource(qApp, App::English)); }
};

// Members are built in the order of declaration, so the language stands before either view takes
// its texts. Both views are plain members without a parent: a test must not hand them to a widget
// that would delete its children.
class ColorWindowViews : public ::testing::Test {
protected:
    QFrame* Margin() const { return window.ui->m_frameColorWindowMargin; }
    QFrame* ColorArea() const { return window.ui->m_frameColorWindowColorArea; }

    EnglishTexts english;
    ColorWindowView window{nullptr};
    ColorWindowSettingView setting{nullptr};
};

// Walks one window through its states in order: as constructed, coloured while framed, frameless
// but hidden, framed again, and last frameless and shown. Each step relies on the colour left by
// the one before it.
TEST_F(ColorWindowViews, TheColourWindowIsFramedInBlackUntilItGoesFrameless)
{
    EXPECT_EQ(window.objectName(), "ColorWindowView");
    EXPECT_EQ(window.size(), QSize(648, 648));
    EXPECT_EQ(window.minimumSize(), QSize(648, 648));
    EXPECT_EQ(window.focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(window.windowTitle(), "Color Window");
    const Qt::WindowFlags flags = window.windowFlags();
    for (Qt::WindowType flag : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowStaysOnTopHint,
                                Qt::WindowCloseButtonHint})
        EXPECT_TRUE(flags & flag) << int(flag);
    EXPECT_FALSE(flags & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(ColorArea()->frameShape(), QFrame::Box);
    EXPECT_EQ(ColorArea()->frameShadow(), QFrame::Plain);
    EXPECT_EQ(window.ui->body->contentsMargins(), QMargins(24, 24, 24, 24));
    EXPECT_EQ(window.GetColor(), QColor(Qt::black));
    EXPECT_TRUE(window.IsCloseEnabled());
    EXPECT_FALSE(window.IsFullScreenMode());
    // The saved geometry is empty as long as the window has not left framed mode; the double-click
    // test sees it filled afterwards.
    EXPECT_TRUE(window.GetSavedGeometry().isEmpty());
    EXPECT_EQ(ColorArea()->styleSheet(), Area(0, 0, 0));
    EXPECT_EQ(Margin()->styleSheet(), Black());

    // Framed: the colour goes to the area only.
    window.SetColor(QColor(10, 20, 30));
    EXPECT_EQ(ColorArea()->styleSheet(), "background-color: rgb(10, 20, 30); border: none");
    EXPECT_EQ(Margin()->styleSheet(), Black());
    // Frameless: the margin takes the area's style sheet, and later colours colour both.
    window.SetFullScreenMode(true, false);
    // With false as second argument the mode, flags and style sheets change while the window stays
    // hidden, so this part needs no exposed window.
    EXPECT_TRUE(window.IsFullScreenMode());
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Margin()->styleSheet(), Area(10, 20, 30));
    EXPECT_FALSE(window.isVisible());  // not shown without `show`
    window.SetColor(QColor(200, 100, 0));
    EXPECT_EQ(Margin()->styleSheet(), Area(200, 100, 0));
    EXPECT_EQ(ColorArea()->styleSheet(), Area(200, 100, 0));
    window.SetFullScreenMode(false, false);
    // Leaving frameless mode must put the margin back to black even though the current colour is
    // (200, 100, 0); otherwise the border would keep the last colour.
    EXPECT_EQ(Margin()->styleSheet(), Black());
    EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint);

    // The whole frameless window shows the colour.
    window.SetFullScreenMode(true, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    // With 24 px margins in a 648 px window the colour area spans 24 to 623. So (5, 5) and (640,
    // 640) lie in the margin and (324, 324) in the area. rgb() reports an opaque alpha, so only
    // the three colour channels are compared.
    for (const QPoint p : {QPoint(5, 5), QPoint(324, 324), QPoint(640, 640)})
        EXPECT_EQ(image.pixelColor(p).rgb(), QColor(200, 100, 0).rgb()) << p.x();
}

// Toggles twice with a real double click and follows two different anchors: going frameless keeps
// the outer corner of the window, going back keeps the client area.
TEST_F(ColorWindowViews, ADoubleClickTogglesTheModeKeepingTheColourAreaInPlace)
{
    window.SetColor(QColor(0, 128, 255));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A size above the 648 minimum and different from the initial one, so that a return to the
    // default size could not pass for a restored size.
    window.setGeometry(200, 150, 700, 660);
    const QSize framedSize = window.size();
    const QPoint framedPos = window.pos();  // by the frame

    // Frameless at the framed window's place.
    QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_TRUE(window.IsFullScreenMode());
    EXPECT_TRUE(window.isVisible());
    // pos() counts the frame, so the frameless window starts where the old frame started and
    // covers the place of the title bar as well.
    EXPECT_EQ(window.pos(), framedPos);
    const QPoint areaOnScreen = ColorArea()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(Margin()->styleSheet(), Area(0, 128, 255));
    EXPECT_FALSE(window.GetSavedGeometry().isEmpty());

    // Framed again: its framed size, the colour area where it was in frameless mode.
    window.resize(900, 900);
    const QPoint framelessPos = window.pos();
    // The offscreen platform keeps a frame even on a frameless window; on a real one there is none.
    const bool framelessHasFrame = window.geometry() != window.frameGeometry();
    QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_FALSE(window.IsFullScreenMode());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), framedSize);
    // The offset from the outer corner to the client corner, that is the left border and the title
    // bar. With a 4 px border and a 30 px title, a frameless window at (100, 200) must become a
    // framed one at (96, 170) for its client area to stay at (100, 200).
    const QPoint frameWidths = window.geometry().topLeft() - window.frameGeometry().topLeft();
    EXPECT_EQ(window.pos(), framelessPos - frameWidths);
    if (!framelessHasFrame) {
        EXPECT_EQ(ColorArea()->mapToGlobal(QPoint(0, 0)), areaOnScreen);
    }
    EXPECT_EQ(Margin()->styleSheet(), Black());
}

// Compares client corners instead of pos(), so the result does not depend on the width of the
// frame.
TEST_F(ColorWindowViews, DraggingMovesTheWindowWithTheCursor)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.move(100, 100);
    const QPoint start = window.geometry().topLeft();
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(20, 30));
    // The event is built by hand so that it carries the left button as held and a global position
    // taken from the window's present place. Pressing at (20, 30) and moving to (60, 70) is a
    // shift of (40, 40).
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 70), QPointF(window.mapToGlobal(QPoint(60, 70))), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&window, &move);
    // The point pressed follows the cursor.
    EXPECT_EQ(window.geometry().topLeft(), start + QPoint(40, 40));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(60, 70));
    // No button is held here. If the drag were still on, the pressed point (20, 30) would follow
    // the cursor to (10, 10) and shift the window by (-10, -20).
    QMouseEvent after(QEvent::MouseMove, QPointF(10, 10), QPointF(window.mapToGlobal(QPoint(10, 10))), Qt::NoButton,
                      Qt::NoButton, {});
    QApplication::sendEvent(&window, &after);
    EXPECT_EQ(window.geometry().topLeft(), start + QPoint(40, 40));  // no longer dragging
}

// Runs the same sequence on both dialogs through their common bases. The spy counts reports, and
// visibility is checked beside it because reporting a close must not itself hide the dialog.
TEST_F(ColorWindowViews, EscAndTheTitleBarCloseReportOnlyWhileClosingIsEnabled)
{
    for (CustomQDialog* dialog : {static_cast<CustomQDialog*>(&window), static_cast<CustomQDialog*>(&setting)}) {
        QSignalSpy rejected(dialog, &CustomQDialog::broadcast_DialogRejected);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        static_cast<ColorWindowDialog*>(dialog)->SetCloseEnabled(false);
        // Esc and close() take different ways into a dialog, so both are tried in each state.
        // While closing is disabled neither may report; once it is enabled each adds exactly one,
        // giving 1 and then 2.
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        EXPECT_EQ(rejected.count(), 0) << dialog->objectName().toStdString();
        EXPECT_TRUE(dialog->isVisible());
        static_cast<ColorWindowDialog*>(dialog)->SetCloseEnabled(true);
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 1) << dialog->objectName().toStdString();
        dialog->close();
        EXPECT_EQ(rejected.count(), 2) << dialog->objectName().toStdString();
        EXPECT_TRUE(dialog->isVisible());
    }
    // In the setting dialog the flag also reaches its Close button, which would otherwise stay
    // clickable while Esc is ignored.
    setting.SetCloseEnabled(false);
    EXPECT_FALSE(setting.ui->m_btnColorWinSettingClose->isEnabled());
}

// Qt disables the children of a disabled widget, child windows included. The colour views have to
// stay usable while their parent is blocked, so they must end up enabled in spite of that.
TEST_F(ColorWindowViews, ADisabledParentLeavesBothViewsEnabled)
{
    QWidget mainWindow;
    // Allocated with new and left to the parent, which deletes both views when it goes out of
    // scope.
    auto* child = new ColorWindowView(&mainWindow);
    auto* childSetting = new ColorWindowSettingView(&mainWindow);
    mainWindow.show();
    child->show();
    childSetting->show();
    mainWindow.setEnabled(false);
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_TRUE(child->isEnabled());
    EXPECT_TRUE(childSetting->isEnabled());
    // An input inside the dialog is checked too, since the dialog could be enabled again while its
    // own children were left disabled.
    EXPECT_TRUE(childSetting->ui->m_spinBoxColorWinSettingR->isEnabled());
    mainWindow.setEnabled(true);
    // Enabling the parent again must not upset the views either, as Qt passes that change down to
    // the children as well.
    EXPECT_TRUE(child->isEnabled());
}

// Checks the fixed form first, then the tab order, then the signals of SetColor. The boxes are
// listed as R, G, B, and the later steps rely on that order.
TEST_F(ColorWindowViews, TheSettingDialogsFormAndItsChannelOrder)
{
    EXPECT_EQ(setting.objectName(), "ColorWindowSettingView");
    EXPECT_EQ(setting.minimumSize(), QSize(648, 152));
    EXPECT_EQ(setting.maximumSize(), QSize(648, 152));
    EXPECT_EQ(setting.focusPolicy(), Qt::ClickFocus);
    EXPECT_TRUE(setting.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(setting.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(setting.windowTitle(), "Color Window Setting");
    EXPECT_EQ(setting.ui->m_frameColorWinSetting->minimumHeight(), 64);
    EXPECT_EQ(setting.ui->m_frameColorWinSetting->maximumHeight(), 64);
    EXPECT_EQ(setting.ui->footer->maximumSize(), QSize(646, 56));
    const std::vector<CustomQSpinBox*> boxes{setting.ui->m_spinBoxColorWinSettingR,
                                             setting.ui->m_spinBoxColorWinSettingG,
                                             setting.ui->m_spinBoxColorWinSettingB};
    for (CustomQSpinBox* box : boxes) {
        // The casts read the range from QSpinBox itself, whatever the derived class declares under
        // the same names.
        EXPECT_EQ(static_cast<QSpinBox*>(box)->minimum(), 0);
        EXPECT_EQ(static_cast<QSpinBox*>(box)->maximum(), 255);
        // All three boxes start at 255. This matters to the controller: opening in a colour emits
        // a change only for channels that differ from 255.
        EXPECT_EQ(box->value(), 255);
        EXPECT_EQ(box->correctionMode(), QAbstractSpinBox::CorrectToPreviousValue);
        EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
        EXPECT_EQ(box->maximumHeight(), 48);
    }
    for (QPushButton* button : {setting.ui->m_btnColorWinSettingDown, setting.ui->m_btnColorWinSettingUp}) {
        EXPECT_TRUE(button->autoRepeat());
        EXPECT_EQ(button->minimumSize(), QSize(48, 32));
        EXPECT_EQ(button->maximumSize(), QSize(48, 32));
    }
    EXPECT_EQ(setting.ui->m_btnColorWinSettingDown->text(), QString::fromUtf8("\u25bc"));
    EXPECT_EQ(setting.ui->m_btnColorWinSettingUp->text(), QString::fromUtf8("\u25b2"));
    EXPECT_EQ(setting.ui->m_lblColorWinSettingR->text(), "R");
    EXPECT_EQ(setting.ui->m_btnColorWinSettingClose->text(), "Close");
    // Tab order R, G, B, Down, Up, Close.
    QWidget* w = boxes[0];
    QStringList order;
    for (int i = 0; i < 6; ++i, w = w->nextInFocusChain()) {
        // Far more hops than the window has widgets: a chain without a stop fails instead of turning.
        for (int hop = 0; w->focusPolicy() == Qt::NoFocus || w->parentWidget() == nullptr || qobject_cast<QLineEdit*>(w);
             ++hop) {
            ASSERT_LT(hop, 1000) << "no tab stop after " << order.join(u' ').toStdString();
            w = w->nextInFocusChain();
        }
        order << w->objectName();
    }
    EXPECT_EQ(order, (QStringList{"m_spinBoxColorWinSettingR", "m_spinBoxColorWinSettingG", "m_spinBoxColorWinSettingB",
                                  "m_btnColorWinSettingDown", "m_btnColorWinSettingUp", "m_btnColorWinSettingClose"}));

    // SetColor sets R, G and B in this order, each that changes emitting valueChanged.
    QStringList changed;
    // Connected only now, so the list starts empty. The last letter of the object name marks the
    // channel: m_spinBoxColorWinSettingR changing to 10 is noted as R10.
    for (CustomQSpinBox* box : boxes)
        QObject::connect(box, &QSpinBox::valueChanged, &setting,
                         [&changed, box](int value) { changed << box->objectName().right(1) + QString::number(value); });
    setting.SetColor(QColor(10, 20, 30));
    EXPECT_EQ(changed, (QStringList{"R10", "G20", "B30"}));
    changed.clear();
    // Only G differs from the colour set before. A spin box given the value it already has emits
    // nothing, so R and B stay out of the list.
    setting.SetColor(QColor(10, 99, 30));
    EXPECT_EQ(changed, (QStringList{"G99"}));
}

// ---- The controller -----------------------------------------------------------------------

// The two views as main makes them, with their controller on a bare store and a recording action
// creator.
struct ControlledViews {
    // The order of these members matters: texts, then store and creator, then views, and the
    // controller last because it takes all of them. They are destroyed in reverse. The shared
    // pointers keep the first pair of views alive even after the controller has changed to new
    // ones.
    EnglishTexts english;
    std::shared_ptr<StoreSignals> store = std::make_shared<StoreSignals>();
    std::shared_ptr<RecordingActionCreator> creator = std::make_shared<RecordingActionCreator>();
    std::shared_ptr<ColorWindowView> window = std::make_shared<ColorWindowView>(nullptr);
    std::shared_ptr<ColorWindowSettingView> setting = std::make_shared<ColorWindowSettingView>(nullptr);
    std::unique_ptr<ColorWindowViewController> controller =
        std::make_unique<ColorWindowViewController>(window, setting, store, creator);
};

// Adds log and warning capture to the controlled views. The base is constructed before the
// members, so views and controller already exist when the capture objects are made.
class ColorWindowControl : public ::testing::Test, protected ControlledViews {
protected:
    ColorWindowControl() { log.Clear(); }
    ~ColorWindowControl() override
    {
        // The controller goes first so that warnings raised by its teardown count too. The check
        // has to be in the destructor body, because the capture objects are destroyed right after
        // it.
        controller.reset();
        DialogTest::ExpectNoQtWarnings();
    }
    // Asked from the controller on every call: the pointer changes with re-parenting and is null
    // once a parent dialog has deleted the view.
    ColorWindowView* Window() const { return controller->ColorWindow(); }
    ColorWindowSettingView* Setting() const { return controller->SettingWindow(); }
    // Emits and delivers in one step, so that callers can read the views directly afterwards. The
    // actions caused by the spin boxes stay in the creator, and tests that count later input clear
    // them first.
    void Open(QColor color)
    {
        emit store->broadcast_OpenColorWindow(color);
        DialogTest::Deliver();
    }

    LogCapture log;
    DialogTest::QtWarnings warnings;
};

// Follows one opening through all traffic in both directions: the actions caused by the opening,
// the actions of the user's inputs with their log lines, and then the signals that recolour and
// close.
TEST_F(ColorWindowControl, OpeningShowsBothInTheColourAndEveryInputIsOneLoggedAction)
{
    // The cast goes through QObject so that the question is settled by the object's type at run
    // time.
    EXPECT_NE(dynamic_cast<ViewControllerLogger<>*>(static_cast<QObject*>(controller.get())), nullptr);
    Open(QColor(1, 2, 3));
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_TRUE(Setting()->isVisible());
    EXPECT_EQ(Window()->GetColor(), QColor(1, 2, 3));
    EXPECT_EQ(Setting()->ui->m_spinBoxColorWinSettingG->value(), 2);
    // The spin boxes moved from 255 to the colour: the operation hears the three channels.
    using R = RecordingActionCreator::Record;
    // Turns the records into pairs that can be compared, with -1 for an action without a payload,
    // and clears the creator so that the next call sees only what came after this one.
    const auto typesAndValues = [this] {
        std::vector<std::pair<ActionType, int>> seen;
        for (const R& r : creator->Records())
            seen.emplace_back(r.type, r.payload.isValid() ? r.payload.toInt() : -1);
        creator->Clear();
        return seen;
    };
    using P = std::vector<std::pair<ActionType, int>>;
    // All three channels differ from the initial 255, so each one is reported. White would have
    // left the boxes as they were and reported nothing.
    EXPECT_EQ(typesAndValues(), (P{{ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_R_VALUE, 1},
                                   {ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_G_VALUE, 2},
                                   {ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_B_VALUE, 3}}));
    log.Clear();

    // The key goes to each window separately, because the two report different actions. Esc in the
    // setting dialog and a click on its Close are expected to give the same one, which is why it
    // appears twice below.
    QTest::keyClick(Window(), Qt::Key_Escape);
    QTest::keyClick(Setting(), Qt::Key_Escape);
    QTest::mouseClick(Setting()->ui->m_btnColorWinSettingClose, Qt::LeftButton);
    QTest::mouseClick(Setting()->ui->m_btnColorWinSettingUp, Qt::LeftButton);
    QTest::mouseClick(Setting()->ui->m_btnColorWinSettingDown, Qt::LeftButton);
    Setting()->ui->m_spinBoxColorWinSettingR->setValue(40);
    Setting()->ui->m_spinBoxColorWinSettingG->setValue(50);
    Setting()->ui->m_spinBoxColorWinSettingB->setValue(60);
    EXPECT_EQ(typesAndValues(), (P{{ActionType::USER_COLOR_WINDOW_DIALOG_PRESSED_CLOSE_BUTTON, -1},
                                   {ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_CLOSE_BUTTON, -1},
                                   {ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_CLOSE_BUTTON, -1},
                                   {ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_UP_BUTTON, -1},
                                   {ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_DOWN_BUTTON, -1},
                                   {ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_R_VALUE, 40},
                                   {ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_G_VALUE, 50},
                                   {ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_B_VALUE, 60}}));
    // One line for each input, in the order of the inputs. The value changes are logged under
    // ColorWindow although they are made in the setting dialog, while its buttons are logged under
    // ColorWindowSetting.
    EXPECT_EQ(log.Texts(), (QStringList{"UserActionLog: ColorWindow user pressed Close button",
                                        "UserActionLog: ColorWindowSetting user pressed Close button",
                                        "UserActionLog: ColorWindowSetting user pressed Close button",
                                        "UserActionLog: ColorWindowSetting user pressed Up button",
                                        "UserActionLog: ColorWindowSetting user pressed Down button",
                                        "UserActionLog: ColorWindow user changed R value",
                                        "UserActionLog: ColorWindow user changed G value",
                                        "UserActionLog: ColorWindow user changed B value"}));
    EXPECT_TRUE(Window()->isVisible());  // only the operation closes

    // The operation's signals.
    emit store->broadcast_ColorWindowColorUpdated(QColor(7, 8, 9));
    // The window and the spin boxes are fed by separate signals. Two different colours are sent so
    // that a signal arriving at the wrong view would show.
    emit store->broadcast_ColorWindowSettingValueUpdated(QColor(11, 12, 13));
    DialogTest::Deliver();
    EXPECT_EQ(Window()->GetColor(), QColor(7, 8, 9));
    EXPECT_EQ(Setting()->ui->m_spinBoxColorWinSettingB->value(), 13);
    // Closing the setting dialog must leave the colour window open, so it is closed first and both
    // are looked at before the second signal.
    emit store->broadcast_CloseColorWindowSetting();
    DialogTest::Deliver();
    EXPECT_FALSE(Setting()->isVisible());
    EXPECT_TRUE(Window()->isVisible());
    emit store->broadcast_CloseColorWindow();
    DialogTest::Deliver();
    EXPECT_FALSE(Window()->isVisible());
}

// Counts releases and actions together, since the number of repeats depends on timing and cannot
// be fixed in advance.
TEST_F(ColorWindowControl, HoldingUpRepeatsTheAction)
{
    Open(QColor(0, 0, 0));
    creator->Clear();
    QPushButton* up = Setting()->ui->m_btnColorWinSettingUp;
    QSignalSpy released(up, &QPushButton::released);
    up->setDown(true);  // held: the repeat timer runs
    // Ends after two repeats, or when a single wait of ten seconds passes without a release, so a
    // dead timer fails the count below instead of hanging.
    while (released.count() < 2 && released.wait(10000)) {
    }
    // setDown(false) stops the repeating without emitting a signal. The click after it supplies
    // the final release, so two repeats and one click make at least 3.
    up->setDown(false);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_GE(released.count(), 3);  // two repeats and the release
    for (ActionType type : creator->Types())
        EXPECT_EQ(type, ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_UP_BUTTON);
    // Each release belongs to one click and so to one action. A missing or a doubled action would
    // break the equality however many repeats there were.
    EXPECT_EQ(creator->Count(), std::size_t(released.count()));
}

// Opens twice with the main window active: the first opening places both windows, the second must
// leave them alone.
TEST_F(ColorWindowControl, FirstPlacementWithTheMainWindowActive)
{
    QWidget mainWindow;
    mainWindow.setObjectName("MainWindowView");
    mainWindow.setGeometry(100, 60, 1000, 700);
    Activate(&mainWindow);
    // Qt names a native window after its widget with Window added. The placement looks the main
    // window up, so the name is made sure of before the result is judged.
    ASSERT_EQ(mainWindow.windowHandle()->objectName(), "MainWindowViewWindow");
    Open(Qt::white);
    const QRect native = mainWindow.windowHandle()->geometry();
    // If the native window gets the requested geometry, its centre x is (100 + 1099) / 2 = 599, so
    // the dialog starts at 599 - 324 = 275 and at the top, 60.
    EXPECT_EQ(Setting()->frameGeometry().topLeft(), QPoint(native.center().x() - 648 / 2, native.top()));
    // QRect::bottom() is the last row inside the rectangle, hence the 1 added to reach the first
    // row below the dialog's frame.
    EXPECT_EQ(Window()->frameGeometry().topLeft(),
              QPoint(Setting()->frameGeometry().left(), Setting()->frameGeometry().bottom() + 1));

    // The second opening leaves the windows where the user put them.
    Setting()->move(10, 20);
    Window()->move(30, 400);
    emit store->broadcast_CloseColorWindow();
    DialogTest::Deliver();
    // The main window is made active again, so the second opening meets the same conditions as the
    // first and would give the same placement if it were computed anew.
    Activate(&mainWindow);
    Open(Qt::white);
    EXPECT_EQ(Setting()->pos(), QPoint(10, 20));
    EXPECT_EQ(Window()->pos(), QPoint(30, 400));
}

// Under a window manager the setting dialog gets its frame after it was shown, which moves its
// client area down by the title bar: the colour window placed below it follows, so that its title
// bar never covers the dialog's Close.
TEST_F(ColorWindowControl, TheColourWindowLeavesTheSettingDialogsCloseUncovered)
{
    QWidget mainWindow;
    mainWindow.setObjectName("MainWindowView");
    mainWindow.setGeometry(100, 60, 1000, 700);
    Activate(&mainWindow);
    Open(Qt::white);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Setting()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    QPushButton* close = Setting()->ui->m_btnColorWinSettingClose;
    // Worked out anew on each call, because the dialog may still move while the loops below are
    // waiting.
    const auto closeArea = [&] { return QRect(close->mapToGlobal(QPoint(0, 0)), close->size()); };
    // Bounded: a window manager frames the windows some time after they were mapped.
    for (int i = 0; i < 150 && Window()->frameGeometry().intersects(closeArea()); ++i)
        QTest::qWait(20);
    EXPECT_FALSE(Window()->frameGeometry().intersects(closeArea()))
        << "colour window top " << Window()->frameGeometry().top() << ", Close " << closeArea().top() << " to "
        << closeArea().bottom();
    // Waits half a second even after success, since an early pass could have been taken before the
    // frame arrived. The check is then made a second time.
    for (int i = 0; i < 25; ++i)
        QTest::qWait(20); // a late frame would move the dialog again
    EXPECT_FALSE(Window()->frameGeometry().intersects(closeArea()))
        << "colour window top " << Window()->frameGeometry().top() << ", Close " << closeArea().top() << " to "
        << closeArea().bottom();
}

// Pre Meas opens its dialog, then the colour windows: the dialog, which the user must answer, stays
// visible and in front of them, and they take no keyboard from it (bare and under a window manager,
// which frames, raises and focuses new windows as they are mapped).
TEST_F(ColorWindowControl, ThePreMeasDialogStaysInFrontOfTheColourWindowsItOpens)
{
    QWidget mainWindow;
    mainWindow.setObjectName("MainWindowView");
    mainWindow.setGeometry(100, 60, 1000, 700);
    Activate(&mainWindow);
    auto preMeas = std::make_shared<PreMeasView>(&mainWindow);
    PreMeasViewController preMeasController(preMeas, store, creator);
    App::PreMeasModel model;
    // One speed mode and one filter are enough here: the test is about which window is in front,
    // not about the choices in the dialog.
    model.supportedSettings.speedModes = {{App::SpeedMode::Normal, {0, "NORMAL"}}};
    model.supportedSettings.inNdFilters = {{App::BuiltInNDMode::Off, {1, "OFF"}}};
    // As the operation does: the dialog, then the colour window's use case.
    emit store->broadcast_OpenPreMeas(model);
    emit store->broadcast_OpenColorWindow(Qt::white);
    DialogTest::Deliver();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preMeas.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Setting()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    // Finds the topmost widget of this application at the centre of the given one and returns its
    // window, or null if there is none. Being visible is not enough, as a covered button still
    // counts as visible.
    const auto shownAt = [](QWidget* widget) {
        QWidget* top = QApplication::widgetAt(widget->mapToGlobal(widget->rect().center()));
        return top ? top->window() : nullptr;
    };
    // The keyboard is the dialog's, or its parent's where a window manager hands the focus there; never
    // a colour window's.
    const auto keyboardKept = [&] {
        QWidget* active = QApplication::activeWindow();
        return active == preMeas.get() || active == &mainWindow;
    };
    // Both buttons must be reachable and the keyboard kept at the same moment, since one can be
    // right while the window manager is still moving the other.
    const auto answerable = [&] {
        return shownAt(preMeas->OkButton()) == preMeas.get() && shownAt(preMeas->CancelButton()) == preMeas.get()
               && keyboardKept();
    };
    // Bounded: a window manager maps, frames and focuses the windows some time after they were shown.
    for (int i = 0; i < 150 && !answerable(); ++i)
        QTest::qWait(20);
    for (int i = 0; i < 25; ++i)
        QTest::qWait(20); // a late raise of a colour window would cover the dialog again
    for (int i = 0; i < 150 && !answerable(); ++i)
        QTest::qWait(20); // the focus may pass through the parent while the window manager settles
    // Gives the class name for the failure messages and copes with the null that shownAt and
    // activeWindow may return.
    const auto name = [](QWidget* w) { return w ? w->metaObject()->className() : "nothing"; };
    EXPECT_EQ(shownAt(preMeas->OkButton()), preMeas.get()) << "OK is under " << name(shownAt(preMeas->OkButton()));
    EXPECT_EQ(shownAt(preMeas->CancelButton()), preMeas.get())
        << "Cancel is under " << name(shownAt(preMeas->CancelButton()));
    EXPECT_TRUE(keyboardKept()) << "active: " << name(QApplication::activeWindow());
    EXPECT_TRUE(Setting()->isVisible());
    EXPECT_TRUE(Window()->isVisible());
    // The screen in each language, for a look.
    const QString shots = DialogTest::ScreenshotFolder("color-windows-premeas");
    // Without a window manager the frame and client rectangles are equal. The result only picks
    // the file name, so that pictures from the two kinds of run do not overwrite each other.
    const bool managed = mainWindow.frameGeometry() != mainWindow.geometry(); // a window manager framed it
    for (const DialogTest::ShotLanguage& l : DialogTest::shotLanguages) {
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        // The dialog's texts are renewed by a direct call and the colour views' by the store
        // signal; both come after the language was loaded.
        preMeas->UpdateTexts();
        emit store->broadcast_DisplayLanguageChanged(l.language);
        DialogTest::Deliver();
        for (int i = 0; i < 10; ++i)
            QTest::qWait(20);
        // Window 0 stands for the whole screen, so the picture shows how the windows cover each
        // other, which a grab of one widget would not. Without a screen the picture is left out
        // and the test goes on.
        if (QScreen* screen = mainWindow.screen())
            screen->grabWindow(0).save(shots + QStringLiteral("/%1_premeas_over_colour_windows_%2%3.png")
                                                   .arg(QLatin1String(l.name), QGuiApplication::platformName(),
                                                        managed ? QStringLiteral("_wm") : QString()));
    }
    ASSERT_TRUE(DialogTest::UseShotLanguage(App::English));
    preMeas->hide();
}

TEST_F(ColorWindowControl, FirstPlacementWithTheMeasureSettingDialogActive)
{
    QWidget mainWindow;
    mainWindow.setObjectName("MainWindowView");
    mainWindow.setGeometry(100, 60, 1000, 700);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    // Declared after its parent, so it is destroyed first and the main window does not try to
    // delete an object on the stack.
    QDialog measureSetting(&mainWindow);
    measureSetting.setObjectName("MeasureSettingView");
    measureSetting.setGeometry(500, 300, 400, 300);
    Activate(&measureSetting);
    Open(Qt::white);
    const QRect native = mainWindow.windowHandle()->geometry();
    // The dialog is active, yet the main window is the reference. From its centre x of 599 the
    // dialog starts a third of its width to the right, 599 + 216 = 815, if the native window has
    // the requested geometry.
    EXPECT_EQ(Setting()->frameGeometry().topLeft(), QPoint(native.center().x() + 648 / 3, native.top()));
    EXPECT_EQ(Window()->frameGeometry().topLeft(),
              QPoint(Setting()->frameGeometry().left(), Setting()->frameGeometry().bottom() + 1));
}

TEST_F(ColorWindowControl, FirstPlacementWithoutAnActiveWindow)
{
    // With no active window there is nothing to place the setting dialog by, so it must stay where
    // it is.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    // A position unlikely to come about by itself, so that finding it again shows the opening did
    // not move the dialog.
    Setting()->move(77, 88);
    Open(Qt::white);
    EXPECT_EQ(Setting()->pos(), QPoint(77, 88));
    // The colour window is still placed, because its position depends only on the setting dialog's
    // frame.
    EXPECT_EQ(Window()->frameGeometry().topLeft(),
              QPoint(Setting()->frameGeometry().left(), Setting()->frameGeometry().bottom() + 1));
}

// One long life of the views: state is set up, they move under a dialog, the same parent is
// announced again, the dialog is deleted, and the next opening makes them anew. Each part starts
// from the state the previous one left.
TEST_F(ColorWindowControl, ReparentingKeepsTheStateSendsNoColourAndDeletesEachViewOnce)
{
    Open(QColor(12, 34, 56));
    Window()->setGeometry(300, 200, 700, 680);
    const QRect framed = Window()->geometry();
    Window()->SetFullScreenMode(true, true);
    emit store->broadcast_ColorWindowUpdateCloseButtonEnabled(false);
    DialogTest::Deliver();
    const QRect frameless(320, 220, 800, 800);
    // Different from the framed geometry, so that the current and the saved rectangle cannot be
    // mistaken for each other after the move.
    Window()->setGeometry(frameless);
    const QRect settingGeometry = Setting()->geometry();
    // New spin boxes start at 255, so taking over (12, 34, 56) could send three value actions. The
    // creator is emptied here to make any such action visible below.
    creator->Clear();

    // On the heap because the test deletes it later to see what happens to the views it parents.
    auto* dialog = new QDialog;
    dialog->setObjectName("InstrumentUtilityView");
    dialog->resize(300, 200);
    Activate(dialog);
    // QPointer turns null when its object is destroyed, so the old views can be told from new ones
    // without a dangling pointer. The fixture's shared pointers still hold the first pair.
    QPointer<ColorWindowView> oldWindow = Window();
    QPointer<ColorWindowSettingView> oldSetting = Setting();
    emit store->broadcast_ColorWindowUpdateParent();
    DialogTest::Deliver();

    ASSERT_NE(Window(), oldWindow.data());
    ASSERT_NE(Setting(), oldSetting.data());
    EXPECT_FALSE(oldWindow->isVisible());  // main still holds the first views
    EXPECT_EQ(Window()->parentWidget(), dialog);
    EXPECT_EQ(Setting()->parentWidget(), dialog);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_TRUE(Setting()->isVisible());
    EXPECT_EQ(Window()->GetColor(), QColor(12, 34, 56));
    EXPECT_TRUE(Window()->IsFullScreenMode());
    EXPECT_EQ(Window()->ui->m_frameColorWindowMargin->styleSheet(), Area(12, 34, 56));
    EXPECT_FALSE(Window()->IsCloseEnabled());
    EXPECT_FALSE(Setting()->ui->m_btnColorWinSettingClose->isEnabled());
    EXPECT_EQ(Setting()->ui->m_spinBoxColorWinSettingR->value(), 12);
    // The new window takes over its frameless rectangle; the framed one travels separately as
    // saved geometry and is tested by the double click further down.
    EXPECT_EQ(Window()->geometry(), frameless);
    EXPECT_EQ(Setting()->geometry(), settingGeometry);
    // Taking over the colour must stay silent: an action here would look like input from the user.
    EXPECT_TRUE(creator->Types().empty());

    // The new views are wired: a second re-parenting under the same dialog changes nothing.
    QPointer<ColorWindowView> second = Window();
    emit store->broadcast_ColorWindowUpdateParent();
    DialogTest::Deliver();
    EXPECT_EQ(Window(), second.data());
    // The disabled state came along from the old views, so this key must add nothing to the list
    // checked below.
    QTest::keyClick(Setting(), Qt::Key_Escape);  // closing still disabled
    emit store->broadcast_ColorWindowUpdateCloseButtonEnabled(true);
    DialogTest::Deliver();
    QTest::keyClick(Setting(), Qt::Key_Escape);
    // Exactly one action: none would mean the new dialog is not connected, two that it was
    // connected twice or that the earlier Esc got through.
    EXPECT_EQ(creator->Types(), std::vector<ActionType>{ActionType::USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_CLOSE_BUTTON});

    // Back to framed: the geometry it had before it went frameless.
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(Window()->IsFullScreenMode());
    // The size is 700 by 680 again, so the saved geometry survived the exchange of the window
    // object.
    EXPECT_EQ(Window()->size(), framed.size());

    // The dialog deletes the views it parents; the controller lets go of nothing twice, and the
    // next opening brings the views back.
    delete dialog;
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(Window(), nullptr);
    // Both signals arrive while there is no view. They must pass without effect, and the opening
    // after them must still work.
    emit store->broadcast_ColorWindowColorUpdated(Qt::red);
    emit store->broadcast_ColorWindowUpdateParent();
    DialogTest::Deliver();
    Open(QColor(1, 1, 1));
    ASSERT_NE(Window(), nullptr);
    ASSERT_NE(Setting(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->GetColor(), QColor(1, 1, 1));
    // The dialog that was the parent is gone, so the new window has to stand without one.
    EXPECT_EQ(Window()->parentWidget(), nullptr);
}

// Tries all the ways out with closing disabled: the button's state, Esc and close() on both
// windows. None may send an action.
TEST_F(ColorWindowControl, ADisabledCloseGreysCloseAndSilencesEscUntilTheNextOpening)
{
    Open(Qt::white);
    creator->Clear();
    emit store->broadcast_ColorWindowUpdateCloseButtonEnabled(false);
    DialogTest::Deliver();
    EXPECT_FALSE(Setting()->ui->m_btnColorWinSettingClose->isEnabled());
    QTest::keyClick(Window(), Qt::Key_Escape);
    QTest::keyClick(Setting(), Qt::Key_Escape);
    Window()->close();
    Setting()->close();
    EXPECT_TRUE(creator->Types().empty());
    EXPECT_TRUE(Window()->isVisible());
    // The store's signal closes the windows even while the user may not: the flag holds back
    // requests from the user, not the closing itself.
    emit store->broadcast_CloseColorWindow();
    DialogTest::Deliver();
    Open(Qt::white);
    // Opening enables Close again without a further signal. Otherwise one disabled session would
    // leave all later ones without a way to close.
    EXPECT_TRUE(Setting()->ui->m_btnColorWinSettingClose->isEnabled());
    QTest::keyClick(Window(), Qt::Key_Escape);
    EXPECT_EQ(creator->Types(), std::vector<ActionType>{ActionType::USER_COLOR_WINDOW_DIALOG_PRESSED_CLOSE_BUTTON});
}

TEST_F(ColorWindowControl, ALanguageChangeRetitlesBothViews)
{
    Open(Qt::white);
    for (App::Language language : {App::Japanese, App::Chinese, App::English}) {
        // The resource is loaded before the signal, because the views fetch their texts when it
        // arrives. English comes last, so the application ends in the language the other tests
        // expect.
        ASSERT_TRUE(LoadLocalizationResource(qApp, language));
        emit store->broadcast_DisplayLanguageChanged(language);
        DialogTest::Deliver();
        EXPECT_EQ(Window()->windowTitle(), COLOR_WINDOW_WINDOW_TITLE);
        EXPECT_EQ(Setting()->windowTitle(), COLOR_WINDOW_SETTING_WINDOW_TITLE);
        EXPECT_EQ(Setting()->ui->m_btnColorWinSettingClose->text(), COLOR_WINDOW_SETTING_LBL_CLOSE);
        EXPECT_EQ(Setting()->ui->m_lblColorWinSettingG->text(), COLOR_WINDOW_SETTING_LBL_G);
    }
}

// ---- Through the colour operation ---------------------------------------------------------

// The controller's actions go to a real colour operation, whose signals the store re-emits.
class ColorWindowRoundTrip : public ::testing::Test, protected ControlledViews {
protected:
    // Only the opening, the colour and the setting values are passed on to the store. A test that
    // needs another signal of the operation must connect it here first.
    ColorWindowRoundTrip()
    {
        QObject::connect(&op, &OP_ColorWindow::broadcast_OpenColorWindow, store.get(),
                         &StoreSignals::broadcast_OpenColorWindow);
        QObject::connect(&op, &OP_ColorWindow::broadcast_ColorWindowColorUpdated, store.get(),
                         &StoreSignals::broadcast_ColorWindowColorUpdated);
        QObject::connect(&op, &OP_ColorWindow::broadcast_ColorWindowSettingValueUpdated, store.get(),
                         &StoreSignals::broadcast_ColorWindowSettingValueUpdated);
    }
    // Delivers the store's signals and hands every action the views sent to the operation, until
    // none is left.
    void Settle()
    {
        // One user action can take several rounds: the operation's answer sets the spin boxes, and
        // their changes are actions again. This comes to rest because a box given its present
        // value emits nothing. Ten rounds bound the case where it does not.
        for (int round = 0; round < 10; ++round) {
            DialogTest::Deliver();
            const auto records = creator->Records();
            if (records.empty())
                return;
            // The records were copied before this. Clearing ahead of the sending keeps actions
            // that arise while the operation works, so they are handled in the next round.
            creator->Clear();
            for (const auto& r : records)
                OperationHarness::Send(op, r.type, r.payload);
        }
        ADD_FAILURE() << "the round trip does not end";
    }

    // Declared before the operation, which takes its data and creator, so it also outlives the
    // operation.
    OperationHarness h;
    OP_ColorWindow op{h.data, h.creator};
};

// Clicks the real button and compares the window, the stored setup and the spin box after each
// click, so a value lost on any part of the way shows.
TEST_F(ColorWindowRoundTrip, UpStopsEachChannelAt255)
{
    // One channel just below the limit, one at it and one far from it. They are set before the
    // start, as the operation opens in the stored colour.
    h.data->appSetupInfo.colorWindowRgb = {254, 255, 0};
    OperationHarness::Start(op);
    Settle();
    ColorWindowView* shown = controller->ColorWindow();
    ASSERT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->GetColor(), QColor(254, 255, 0));
    QPushButton* up = controller->SettingWindow()->ui->m_btnColorWinSettingUp;
    // The first click takes 254 to 255 and 0 to 1 while G stays at 255. The second moves only B,
    // to 2, so a channel at its limit neither wraps round nor stops the others.
    for (const QColor expected : {QColor(255, 255, 1), QColor(255, 255, 2)}) {
        QTest::mouseClick(up, Qt::LeftButton);
        Settle();
        EXPECT_EQ(shown->GetColor(), expected);
        const App::RgbColor& saved = h.data->appSetupInfo.colorWindowRgb;
        EXPECT_EQ(QColor(saved.red, saved.green, saved.blue), expected);
        EXPECT_EQ(controller->SettingWindow()->ui->m_spinBoxColorWinSettingB->value(), expected.blue());
    }
}

} // namespace
