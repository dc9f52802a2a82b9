// The main window at start-up in English, Japanese and Chinese with the application's style sheet,
// under the build tree or into LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
#include "ui_MainWindowView.h"
#include "views/DialogTestSupport.h"
#include "support/RecordingActionCreator.h"
#include "views/MainWindowView.h"
#include "views/MainWindowViewController.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The lines a label shows, from plain or rich text.
QStringList ShownLines(const QLabel* label)
{
    // A label in plain-text format is taken literally, even when its text looks like markup.
    // Otherwise the markup is rendered first, so tags do not count as width, and each paragraph or
    // line break of the rich text becomes the newline that is split on below.
    const QString text = label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text())
                             ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                             : label->text();
    return text.split(u'\n');
}

// Every line of the label's text fits its width, and the lines its height.
bool LabelLinesFit(const QLabel* label)
{
    // Only explicit line breaks count here: a label that wraps its words must still be wide enough
    // for each line unwrapped. contentsRect leaves out the frame and margins, so the comparison is
    // with the space the text really gets.
    const QFontMetrics metrics(label->font());
    const QStringList lines = ShownLines(label);
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest <= label->contentsRect().width() && metrics.height() * lines.size() <= label->contentsRect().height();
}

// Every line of the button's text fits inside the button beside its icon.
bool ButtonTextFits(const QAbstractButton* button)
{
    const QFontMetrics metrics(button->font());
    int widest = 0;
    const QStringList lines = button->text().split(u'\n');
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // iconSize has a value even for a button without an icon, hence the check for a null icon. An
    // icon wider than the button counts as the button's width. With a 24 pixel icon and a widest
    // line of 40, the button must be at least 64 wide.
    const int iconWidth = button->icon().isNull() ? 0 : std::min(button->iconSize().width(), button->width());
    return widest + iconWidth <= button->width() && metrics.height() * lines.size() <= button->height();
}

TEST(MainWindowScreenshots, StartUpInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("main-window");
    for (const auto& l : DialogTest::shotLanguages) {
        // The language is switched before a new window is built for it, so no text or layout from
        // the previous language is left in the picture.
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        MainWindowView view(nullptr, nullptr);
        view.show();
        // Visibility and geometry are settled only once the window is exposed and its pending
        // events have run, so both waits come before the grab and the checks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        const QString path = folder + QStringLiteral("/%1_startup.png").arg(QLatin1String(l.name));
        EXPECT_TRUE(view.grab().save(path)) << path.toStdString();

        Ui::MainWindowView* ui = view.ui;
        // Nothing scrolls at the smallest size.
        EXPECT_FALSE(ui->scrollArea->verticalScrollBar()->isVisible()) << l.name;
        EXPECT_FALSE(ui->scrollArea->horizontalScrollBar()->isVisible()) << l.name;
        for (const QLabel* label : view.findChildren<QLabel*>()) {
            // isVisibleTo leaves out labels that are hidden themselves or sit in a hidden parent
            // within the window, whose sizes say nothing about what the user sees.
            if (label->isVisibleTo(&view) && !label->text().isEmpty()) {
                EXPECT_TRUE(LabelLinesFit(label)) << l.name << ' ' << label->objectName().toStdString();
            }
        }
        for (const QAbstractButton* button : view.findChildren<QAbstractButton*>()) {
            // Check boxes are left out, as ButtonTextFits makes no allowance for the indicator
            // beside their text.
            if (button->isVisibleTo(&view) && !button->text().isEmpty() && !qobject_cast<const QCheckBox*>(button)) {
                EXPECT_TRUE(ButtonTextFits(button)) << l.name << ' ' << button->objectName().toStdString() << ' '
                                                    << QFontMetrics(button->font()).horizontalAdvance(button->text())
                                                    << " in " << button->width();
            }
        }
        // The status rows and the device button in the program's own fixed-pitch face, which no
        // installed font stands in for.
        for (const QWidget* w : {static_cast<QWidget*>(ui->m_lblStatusRow1), static_cast<QWidget*>(ui->m_lblStatusRow2),
                                 static_cast<QWidget*>(ui->m_lblStatusRow3),
                                 static_cast<QWidget*>(ui->m_btnSelectDevice)}) {
            // The widget's font only tells what was asked for. QFontInfo tells which face was
            // matched, so a substitute shows up by its family name.
            const QFontInfo drawn(w->font());
            EXPECT_TRUE(drawn.fixedPitch()) << l.name << ' ' << w->objectName().toStdString() << ' ' << drawn.family().toStdString();
            EXPECT_EQ(drawn.family(), QStringLiteral("Lumivo Mono")) << l.name << ' ' << w->objectName().toStdString();
        }
        EXPECT_EQ(ui->MeasResultDisplay_panel->size(), QSize(528, 664));
    }
    // Style sheet and texts belong to the whole application and outlive this test, so both are put
    // back for the tests after it.
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

// The window in its four user-interface states, driven by its controller as the store drives it.
TEST(MainWindowScreenshots, FourStatesInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("main-window");
    struct Shot {
        const char* name;
        std::function<void(MainWindowViewController&)> enter;
        MainWindowUiState state;
    };
    // Each entry pairs a controller slot with the UiState number it must lead to. The number and
    // the name also go into the picture's file name, as in state1_measuring.
    const Shot shots[] = {
        {"ready", [](MainWindowViewController& c) { c.receive_UpdateUiForDeviceConnected(); }, 0},
        {"measuring", [](MainWindowViewController& c) { c.receive_DisableUiForSingleMeasurement(); }, 1},
        {"disconnected", [](MainWindowViewController& c) { c.receive_UpdateUiForDeviceDisconnected(); }, 2},
        {"blocked", [](MainWindowViewController& c) { c.received_UpdateUiForShowingMsgBox(); }, 3},
    };
    for (const auto& l : DialogTest::shotLanguages) {
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto view = std::make_shared<MainWindowView>(nullptr, nullptr);
        MainWindowViewController controller(view, nullptr, std::make_shared<RecordingActionCreator>(), nullptr);
        controller.receive_ShowMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Index 1 is the interval mode. It is chosen before the loop, so all four states are
        // pictured in that mode.
        view->ui->m_cmbMeasMode->setCurrentIndex(1);
        // One controller goes through the states in the table's order, so each one after the first
        // is entered from the one before: "blocked", for instance, follows "disconnected".
        for (const Shot& shot : shots) {
            shot.enter(controller);
            // Asserted before the grab, so a picture is not saved under the name of a state the
            // window did not reach.
            ASSERT_EQ(controller.UiState(), shot.state);
            QCoreApplication::processEvents();
            const QString path = folder + QStringLiteral("/%1_state%2_%3.png")
                                              .arg(QLatin1String(l.name))
                                              .arg(shot.state)
                                              .arg(QLatin1String(shot.name));
            EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
            EXPECT_EQ(view->ui->MeasResultDisplay_panel->size(), QSize(528, 664)) << l.name << ' ' << shot.name;
        }
    }
    // Closing the last window then does not quit the application object that later tests share.
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
