// The whole program in this process against a simulated VQ-7700: the main window's large
// current-data button opens the colour-select data window with the panel's three rows and stays
// disabled until the window closes; the CW button opens the
// colour window and its setting dialog, and a colour typed in the dialog repaints the CW button.
// The real buttons of the real windows are pressed.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "ProgramRunFolders.h"
#include "RepeatedPress.h"
#include "SimulatedInstrumentRun.h"
#include "StepDriver.h"
#include "common/widgets/CustomInputWidgets.h"
#include "common/widgets/TableWidgets.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"
#include "views/ColorSelectDataView.h"
#include "views/ColorWindowSettingView.h"
#include "views/ColorWindowView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

// Runs the program once for the suite and records what it shows in a static Seen, which the test
// case checks after the program has ended. SetUpTestSuite gives RunLumivo a watcher that builds a
// Driver, which counts the store's signals and takes a list of steps, each with a condition to
// wait for and an action. The steps look their widgets up again through Find and Shown, because
// windows come and go between them. The order matters: the swatch is sampled before, during and
// after the colour window is open.
QWidget* MainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("MainWindowView"))
            return widget;
    return nullptr;
}

// Null while there is no main window, or when it has no child of this name and type, so the press
// steps test the result before using it.
template <typename T>
T* Find(const char* name)
{
    QWidget* main = MainWindow();
    return main ? main->findChild<T*>(QLatin1String(name)) : nullptr;
}

// The visible window of the class, among the top-level widgets and the main window's children.
template <typename T>
T* Shown()
{
    // Visibility is part of the match, so a window that is closed but not yet deleted already
    // counts as gone.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The texts of the main window's current-data rows, label, value and unit row by row.
QStringList PanelTexts()
{
    QStringList texts;
    for (int row = 1; row <= 3; ++row)
        for (const char* kind : {"m_lblCurrentData", "m_lblCurrentDataValue", "m_lblCurrentDataUnit"}) {
            // Row 2 of the second kind gives "m_lblCurrentDataValue2". The temporary byte array
            // lives until the end of the statement, long enough for the lookup.
            auto* label = Find<QLabel>((QByteArray(kind) + QByteArray::number(row)).constData());
            // A missing label still takes its place, so the list has nine entries and the
            // positions keep their meaning.
            texts << (label ? label->text() : QStringLiteral("<missing>"));
        }
    return texts;
}

// Uses the same order as PanelTexts, so the two lists can be compared entry by entry. The view
// must not be null and must have all nine labels, as nothing is checked here.
QStringList WindowTexts(ColorSelectDataView* view)
{
    QStringList texts;
    for (int row = 1; row <= 3; ++row)
        for (const char* kind : {"m_lblColorSelectData", "m_lblColorSelectDataValue", "m_lblColorSelectDataUnit"})
            texts << view->findChild<QLabel*>(QLatin1String(kind) + QString::number(row))->text();
    return texts;
}

// The colour in the middle of the CW button's swatch.
QColor Swatch(QPushButton* button)
{
    // Renders the button as it looks at this moment, including the dimming of its disabled state.
    // The middle is taken from the image's own size, which can differ from the widget's on a
    // scaled display.
    const QImage image = button->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The starting values are ones the test rejects, such as exit code -1, false flags and invalid
// colours, so a step that never ran cannot pass for a good one.
struct Seen {
    int exitCode = -1;
    QString stuck;
    int connected = 0;
    int selectOpened = 0;
    int selectClosed = 0;
    int colorOpened = 0;
    int colorClosed = 0;
    QStringList panelWhenOpened;
    QStringList windowWhenOpened;
    bool largeButtonDisabledWhileOpen = false;
    bool largeButtonEnabledAfterClose = false;
    bool bothColorWindowsShown = false;
    bool cwButtonDisabledWhileOpen = false;
    QColor swatchBefore;
    QColor swatchWhileOpen;
    QColor swatchAfter;
    QColor windowColor;
    bool cwButtonEnabledAfterClose = false;
};

class Driver : public StepDriver {
public:
    Driver(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator, Seen& seen)
        : StepDriver(seen.stuck), creator(std::move(creator))
    {
        auto* s = static_cast<StoreSignals*>(store.get());
        const auto queued = Qt::QueuedConnection;
        Seen* v = &seen;
        // Queued, so a counter rises from the event loop of the driver's thread and not inside the
        // store's emission. With the driver as receiver, the connections end when it is destroyed.
        connect(s, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [v] { ++v->connected; }, queued);
        connect(s, &StoreSignals::broadcast_OpenColorSelectData, this, [v] { ++v->selectOpened; }, queued);
        connect(s, &StoreSignals::broadcast_CloseColorSelectData, this, [v] { ++v->selectClosed; }, queued);
        connect(s, &StoreSignals::broadcast_OpenColorWindow, this, [v] { ++v->colorOpened; }, queued);
        connect(s, &StoreSignals::broadcast_CloseColorWindow, this, [v] { ++v->colorClosed; }, queued);
    }

    const std::shared_ptr<IActionCreator> creator;
};

class ColorWindowsEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SimulatedInstrumentRun run(QStringLiteral("e2e_color_windows_tests"));
        ASSERT_TRUE(run.Ok()) << run.error;

        // Declared outside the watcher, so that the driver lives on after the callback returns,
        // while the program's event loop runs.
        std::unique_ptr<Driver> driver;
        const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                     const std::shared_ptr<IActionCreator>& creator) {
            driver = std::make_unique<Driver>(store, creator, seen);
            Driver* d = driver.get();
            const auto large = [] { return Find<QPushButton>("m_btnLargeCurrentData"); };
            const auto cw = [] { return Find<QPushButton>("m_btnColorWindow"); };
            driver->Drive({
                {QStringLiteral("connected"), [] { return seen.connected >= 1; }, {}},
                // The large current-data button, pressed as a person does once the window takes it.
                {QStringLiteral("colour-select data opened"),
                 [press = std::make_shared<RepeatedPress>([large] {
                      if (large() && large()->isEnabled())
                          large()->click();
                  })] { return press->Until(seen.selectOpened >= 1 && Shown<ColorSelectDataView>()); },
                 [large] {
                     // The panel and the window are read in the same action, with no return to the
                     // event loop between them, so a queued update cannot make the two lists
                     // differ.
                     seen.panelWhenOpened = PanelTexts();
                     auto* view = Shown<ColorSelectDataView>();
                     seen.windowWhenOpened = WindowTexts(view);
                     // Has to be read before the click below, which starts the closing that
                     // enables the button again.
                     seen.largeButtonDisabledWhileOpen = !large()->isEnabled();
                     view->ui->m_btnColorSelectDataClose->click();
                 }},
                {QStringLiteral("colour-select data closed"),
                 [large] { return seen.selectClosed >= 1 && !Shown<ColorSelectDataView>() && large()->isEnabled(); },
                 [large, cw] {
                     seen.largeButtonEnabledAfterClose = large()->isEnabled();
                     // The reference colour is taken with the button enabled and before a new
                     // colour is set; the repaint step compares against it.
                     seen.swatchBefore = Swatch(cw());
                 }},
                // The CW button: the colour window and its setting dialog.
                {QStringLiteral("colour window opened"),
                 [press = std::make_shared<RepeatedPress>([cw] {
                      if (cw() && cw()->isEnabled())
                          cw()->click();
                  })] {
                     return press->Until(seen.colorOpened >= 1 && Shown<ColorWindowView>() &&
                                         Shown<ColorWindowSettingView>());
                 },
                 [cw] {
                     // The step's condition has already required both windows to be visible.
                     seen.bothColorWindowsShown = true;
                     seen.cwButtonDisabledWhileOpen = !cw()->isEnabled();
                     ColorWindowSettingView* setting = Shown<ColorWindowSettingView>();
                     // The channels are set one after another, so the next step waits for the
                     // complete colour 200, 40, 10 and not just for a change.
                     setting->ui->m_spinBoxColorWinSettingR->setValue(200);
                     setting->ui->m_spinBoxColorWinSettingG->setValue(40);
                     setting->ui->m_spinBoxColorWinSettingB->setValue(10);
                 }},
                // The button is disabled while the window is open: its swatch takes the colour dimmed.
                {QStringLiteral("CW button repainted"),
                 [cw] {
                     // The window can be used without a null check because it stays open until
                     // this step's action closes it. The swatch is only required to differ from
                     // the earlier one, as its dimmed shade is not known exactly.
                     return Shown<ColorWindowView>()->GetColor() == QColor(200, 40, 10) && Swatch(cw()) != seen.swatchBefore;
                 },
                 [cw] {
                     seen.swatchWhileOpen = Swatch(cw());
                     seen.windowColor = Shown<ColorWindowView>()->GetColor();
                     Shown<ColorWindowView>()->reject();  // Esc
                 }},
                {QStringLiteral("colour window closed"),
                 [cw] {
                     // The exact colour can be expected only once the button is enabled again and
                     // has lost its dimming.
                     return seen.colorClosed >= 1 && !Shown<ColorWindowView>() && cw()->isEnabled()
                            && Swatch(cw()) == QColor(200, 40, 10);
                 },
                 [cw, d] {
                     seen.swatchAfter = Swatch(cw());
                     seen.cwButtonEnabledAfterClose = cw()->isEnabled() && !Shown<ColorWindowSettingView>();
                     // No measurement was taken on this run, so there is no step for the question
                     // about erasing data.
                     d->creator->UserMainWindowPressedCloseButton();
                 }},
            });
        };
        std::string program = LUMIVO_BIN_DIR "/e2e_color_windows_tests";
        char* argv[] = {program.data(), nullptr};
        int argc = 1;
        // Returns only when the program has ended, so the locals that the watcher captured by
        // reference stay valid for the whole run.
        seen.exitCode = RunLumivo(argc, argv, watch);
        driver.reset();
    }

    static Seen seen;
};

Seen ColorWindowsEndToEnd::seen;

TEST_F(ColorWindowsEndToEnd, TheLargeDataAndColourWindowButtonsOpenTheirWindows)
{
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString();
    EXPECT_EQ(seen.exitCode, 0);
    // The colour-select data window shows the panel's three rows.
    EXPECT_EQ(seen.windowWhenOpened, seen.panelWhenOpened);
    // Equal lists could both be empty, so the size is checked too: three rows of label, value and
    // unit make 9. It is an ASSERT because the next lines index into the list.
    ASSERT_EQ(seen.windowWhenOpened.size(), 9);
    EXPECT_FALSE(seen.windowWhenOpened[0].isEmpty());
    EXPECT_NE(seen.windowWhenOpened[1], "12345");  // not the form's own text
    EXPECT_TRUE(seen.largeButtonDisabledWhileOpen);
    EXPECT_TRUE(seen.largeButtonEnabledAfterClose);
    // The press can be repeated while the step waits, yet the window must have opened just once.
    EXPECT_EQ(seen.selectOpened, 1);
    // The colour windows, and the colour on the CW button.
    EXPECT_TRUE(seen.bothColorWindowsShown);
    EXPECT_TRUE(seen.cwButtonDisabledWhileOpen);
    EXPECT_NE(seen.swatchBefore, QColor(200, 40, 10));
    EXPECT_LT(seen.swatchWhileOpen.red(), 200) << "a disabled button's swatch is dimmed";
    // Compares channels instead of an exact shade: red was set to 200 and green to 40, and dimming
    // must keep that order.
    EXPECT_GT(seen.swatchWhileOpen.red(), seen.swatchWhileOpen.green()) << "and still shows its colour";
    EXPECT_EQ(seen.swatchAfter, QColor(200, 40, 10));
    EXPECT_EQ(seen.windowColor, QColor(200, 40, 10));
    EXPECT_TRUE(seen.cwButtonEnabledAfterClose);
}

} // namespace
