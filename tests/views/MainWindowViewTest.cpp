// The main window view offscreen: its widget tree against the form's tables, sizes, button groups,
// tab order and texts; close requests, keys, the overlay; USB notifications from a fake source.
#include "app/ActionCreator.h"
#include "app/flux/Dispatcher.h"
#include "app/flux/Store.h"
#include "app/records/MetaTypes.h"
#include "common/LocalizationUtil.h"
#include "common/WindowFit.h"
#include "common/widgets/CustomQDialog.h"
#include "platform/usbnotify/UsbDeviceEvents.h"
#include "ui_MainWindowView.h"
#include "views/CustomQTableWidget.h"
#include "views/DialogTestSupport.h"
#include "views/MainWindowView.h"
#include "views/MainWindowViewController.h"
#include "views/support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLayout>
#include <QMetaMethod>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using MainWindowTest::FakeUsbSource;

// Gives each test a new window with English texts and a fake USB source that the test can feed.
// Tests reach the form through view->ui, or by object name through Find().
class MainWindowViewTest : public ::testing::Test {
protected:
    MainWindowViewTest()
    {
        // The language is loaded before the window is built, because the texts the tests compare
        // are set during construction. EXPECT is used since GoogleTest's fatal assertions do not
        // work in a constructor.
        EXPECT_TRUE(LoadLocalizationResource(qApp, App::English));
        auto fake = std::make_unique<FakeUsbSource>();
        // The pointer is taken before the move, as `fake` is empty afterwards.
        source = fake.get();
        view = std::make_unique<MainWindowView>(nullptr, std::move(fake));
    }
    // The order matters: the window goes first, then English returns for the next test, since one
    // test ends with Japanese loaded. The check for Qt warnings comes last and so covers the
    // teardown as well.
    ~MainWindowViewTest() override
    {
        view.reset();
        LoadLocalizationResource(qApp, App::English);
        DialogTest::ExpectNoQtWarnings();
    }
    // Searches all descendants, so layouts and button groups are found as well as widgets. A name
    // used twice gives null just like a missing one, which makes a duplicate name fail the test.
    // The window itself is not among its own children.
    QObject* Find(const char* name) const
    {
        const auto found = view->findChildren<QObject*>(QString::fromLatin1(name));
        return found.size() == 1 ? found.front() : nullptr;
    }

    DialogTest::QtWarnings warnings;
    // Not owned: the window holds the source, so this pointer is dead once `view` is reset.
    FakeUsbSource* source = nullptr;
    std::unique_ptr<MainWindowView> view;
};

// One row of the form's tables: the object, its class and what holds it ("" for the window's
// central widget; a layout that holds it as an item, or a widget whose top layout it is).
struct TreeEntry {
    const char* name;
    const char* className;
    const char* container;
};

// Entries that share a container must be listed in the order of its items; the test compares
// neighbouring positions. Gaps are allowed, so a spacer between two listed widgets needs no entry.
// An empty container means that name and class are checked, but not the place.
const TreeEntry tree[] = {
    {"centralwidget", "QWidget", ""},
    {"verticalLayout_8", "QVBoxLayout", "centralwidget"},
    {"verticalLayout_6", "QVBoxLayout", "verticalLayout_8"},
    {"scrollArea", "QScrollArea", "verticalLayout_6"},
    {"scrollAreaWidgetContents", "QWidget", "scrollArea"},
    {"verticalLayout_11", "QVBoxLayout", "scrollAreaWidgetContents"},
    {"horizontalLayout_7", "QHBoxLayout", "verticalLayout_11"},
    {"verticalLayout_10", "QVBoxLayout", "horizontalLayout_7"},
    {"MeasResultDisplay_panel", "QFrame", "verticalLayout_10"},
    {"verticalLayout_2", "QVBoxLayout", "MeasResultDisplay_panel"},
    {"m_lblCurrentData", "QLabel", "verticalLayout_2"},
    {"frame", "QFrame", "verticalLayout_2"},
    {"verticalLayout_7", "QVBoxLayout", "frame"},
    {"horizontalLayout_2", "QHBoxLayout", "verticalLayout_7"},
    {"m_btnXyzDataTab", "CurrentDataTabButton", "horizontalLayout_2"},
    {"m_btnLvxyDataTab", "CurrentDataTabButton", "horizontalLayout_2"},
    {"m_btnUvDataTab", "CurrentDataTabButton", "horizontalLayout_2"},
    {"m_btnTcpDuvDataTab", "CurrentDataTabButton", "horizontalLayout_2"},
    {"m_btnLdPeDataTab", "CurrentDataTabButton", "horizontalLayout_2"},
    {"m_btnLabDataTab", "CurrentDataTabButton", "horizontalLayout_2"},
    {"m_mainWindowCurrentDataLayout", "QVBoxLayout", "verticalLayout_7"},
    {"m_layoutCurrentData1", "QHBoxLayout", "m_mainWindowCurrentDataLayout"},
    {"m_layoutCurrentDataLabel1", "QVBoxLayout", "m_layoutCurrentData1"},
    {"m_lblCurrentData1", "BrightQLabel", "m_layoutCurrentDataLabel1"},
    {"m_lblCurrentDataValue1", "BrightQLabel", "m_layoutCurrentData1"},
    {"m_layoutCurrentDataUnit1", "QVBoxLayout", "m_layoutCurrentData1"},
    {"m_lblCurrentDataUnit1", "BrightQLabel", "m_layoutCurrentDataUnit1"},
    {"m_layoutBtnLargeCurrentData", "QVBoxLayout", "m_layoutCurrentData1"},
    {"m_btnLargeCurrentData", "QPushButton", "m_layoutBtnLargeCurrentData"},
    {"m_layoutCurrentData2", "QHBoxLayout", "m_mainWindowCurrentDataLayout"},
    {"m_layoutCurrentDataLabel2", "QVBoxLayout", "m_layoutCurrentData2"},
    {"m_lblCurrentData2", "BrightQLabel", "m_layoutCurrentDataLabel2"},
    {"m_lblCurrentDataValue2", "BrightQLabel", "m_layoutCurrentData2"},
    {"m_layoutCurrentDataUnit2", "QVBoxLayout", "m_layoutCurrentData2"},
    {"m_lblCurrentDataUnit2", "BrightQLabel", "m_layoutCurrentDataUnit2"},
    {"m_layoutCurrentData3", "QHBoxLayout", "m_mainWindowCurrentDataLayout"},
    {"m_layoutCurrentDataLabel3", "QVBoxLayout", "m_layoutCurrentData3"},
    {"m_lblCurrentData3", "BrightQLabel", "m_layoutCurrentDataLabel3"},
    {"m_lblCurrentDataValue3", "BrightQLabel", "m_layoutCurrentData3"},
    {"m_layoutCurrentDataUnit3", "QVBoxLayout", "m_layoutCurrentData3"},
    {"m_lblCurrentDataUnit3", "BrightQLabel", "m_layoutCurrentDataUnit3"},
    {"frame_2", "QFrame", "verticalLayout_2"},
    {"gridLayout_3", "QGridLayout", "frame_2"},
    {"m_chromaLabelYAxis", "QLabel", "gridLayout_3"},
    {"m_chromaLabelXAxis", "QLabel", "gridLayout_3"},
    {"m_chromaGraph", "App::ChromaGraph", "gridLayout_3"},
    {"frame_7", "QFrame", "verticalLayout_10"},
    {"verticalLayout_5", "QVBoxLayout", "horizontalLayout_7"},
    {"horizontalLayout_16", "QHBoxLayout", "verticalLayout_5"},
    {"m_btnSelectDevice", "QPushButton", "horizontalLayout_16"},
    {"m_frameStatusPanel", "QFrame", "horizontalLayout_16"},
    {"horizontalLayout_5", "QHBoxLayout", "m_frameStatusPanel"},
    {"verticalLayoutStatusPanel", "QVBoxLayout", "horizontalLayout_5"},
    {"m_lblStatusRow1", "QLabel", "verticalLayoutStatusPanel"},
    {"m_lblStatusRow2", "QLabel", "verticalLayoutStatusPanel"},
    {"m_lblStatusRow3", "QLabel", "verticalLayoutStatusPanel"},
    {"m_btnManual", "QPushButton", "horizontalLayout_16"},
    {"m_btnAbout", "QPushButton", "horizontalLayout_16"},
    {"verticalLayout_4", "QVBoxLayout", "verticalLayout_5"},
    {"horizontalLayout_6", "QHBoxLayout", "verticalLayout_4"},
    {"horizontalLayout_4", "QHBoxLayout", "horizontalLayout_6"},
    {"m_btnListTab", "ListTabButton", "horizontalLayout_4"},
    {"m_btnListSpectrumTab", "ListTabButton", "horizontalLayout_4"},
    {"m_btnListTrendGraphTab", "ListTabButton", "horizontalLayout_4"},
    {"m_widgetListOperations", "QWidget", "horizontalLayout_6"},
    {"gridLayout_2", "QGridLayout", "m_widgetListOperations"},
    {"m_btnCopyToCb", "QPushButton", "gridLayout_2"},
    {"m_btnSaveToCsv", "QPushButton", "gridLayout_2"},
    {"m_chkMatrixConversion", "QCheckBox", "gridLayout_2"},
    {"m_btnClearList", "QPushButton", "horizontalLayout_6"},
    {"frame_3", "QFrame", "verticalLayout_4"},
    {"verticalLayout", "QVBoxLayout", "frame_3"},
    {"m_tblMeasList", "CustomQTableWidget", "verticalLayout"},
    {"m_spectrumGraphGroup", "QWidget", "verticalLayout"},
    {"verticalLayout_13", "QVBoxLayout", "m_spectrumGraphGroup"},
    {"m_spectrumGraph", "App::SpectrumGraph", "verticalLayout_13"},
    {"horizontalLayout_15", "QHBoxLayout", "verticalLayout_13"},
    {"m_chkShowPeak", "QCheckBox", "horizontalLayout_15"},
    {"m_lblPeak", "QLabel", "horizontalLayout_15"},
    {"m_lblPeakValue", "QLabel", "horizontalLayout_15"},
    {"m_trendGraph", "App::TrendGraph", "verticalLayout"},
    {"frame1", "GrayPanelFrame", "verticalLayout_11"},
    {"horizontalLayout", "QHBoxLayout", "frame1"},
    {"horizontalLayout_8", "QHBoxLayout", "horizontalLayout"},
    {"m_btnMeasSetting", "QPushButton", "horizontalLayout_8"},
    {"m_btnAppSetting", "QPushButton", "horizontalLayout_8"},
    {"m_btnDeviceUtility", "QPushButton", "horizontalLayout_8"},
    {"m_btnColorWindow", "ColorWindowPushButton", "horizontalLayout_8"},
    {"m_lblAveTime", "QLabel", "horizontalLayout"},
    {"m_editAveTime", "CustomQLineEdit", "horizontalLayout"},
    {"horizontalLayout_12", "QHBoxLayout", "horizontalLayout"},
    {"frame_6", "QFrame", "horizontalLayout_12"},
    {"horizontalLayout_11", "QHBoxLayout", "frame_6"},
    {"m_cmbMeasMode", "CustomQComboBox", "horizontalLayout_11"},
    {"frame_5", "QFrame", "horizontalLayout_12"},
    {"horizontalLayout_10", "QHBoxLayout", "frame_5"},
    {"m_editTimes", "CustomQLineEdit", "horizontalLayout_10"},
    {"m_lblTimes", "QLabel", "horizontalLayout_10"},
    {"frame_4", "QFrame", "horizontalLayout_12"},
    {"horizontalLayout_9", "QHBoxLayout", "frame_4"},
    {"m_editSec", "CustomQLineEdit", "horizontalLayout_9"},
    {"m_lblSec", "QLabel", "horizontalLayout_9"},
    {"m_btnMainMeasure", "QPushButton", "horizontalLayout"},
    {"listGraphTabBtnGroup", "QButtonGroup", ""},
    {"currentDataTabBtnGroup", "QButtonGroup", ""},
};

// The item's index in the layout, -1 when the layout does not hold it.
int IndexIn(QLayout* layout, QObject* object)
{
    // indexOf() has separate overloads for widgets and layout items. A plain QObject fits neither,
    // so the object has to be cast to its real kind first.
    if (auto* widget = qobject_cast<QWidget*>(object))
        return layout->indexOf(widget);
    if (auto* inner = qobject_cast<QLayout*>(object))
        return layout->indexOf(inner);
    return -1;
}

TEST_F(MainWindowViewTest, TreeHasEveryNameClassAndPlaceInOrder)
{
    EXPECT_EQ(view->objectName(), "MainWindowView");
    EXPECT_EQ(view->centralWidget(), Find("centralwidget"));
    // The last position seen in each container. The default of -1 lets the first entry pass at
    // index 0.
    QHash<QObject*, int> lastIndex;
    for (const TreeEntry& e : tree) {
        QObject* object = Find(e.name);
        ASSERT_NE(object, nullptr) << e.name;
        EXPECT_STREQ(object->metaObject()->className(), e.className) << e.name;
        if (!*e.container)
            continue;
        QObject* container = Find(e.container);
        ASSERT_NE(container, nullptr) << e.container;
        // A QScrollArea is a QWidget too, so it has to be tested first. Its content hangs on
        // widget(), and the branch below would look at layout() instead.
        if (auto* area = qobject_cast<QScrollArea*>(container)) {
            EXPECT_EQ(area->widget(), object) << e.name;
        } else if (auto* widget = qobject_cast<QWidget*>(container)) {
            // For a plain widget the entry must be its top layout, which layout() returns
            // directly; there is no position to compare.
            EXPECT_EQ(widget->layout(), object) << e.name << " on " << e.container;
        } else {
            const int index = IndexIn(qobject_cast<QLayout*>(container), object);
            EXPECT_GE(index, 0) << e.name << " in " << e.container;
            // Comparing with the previous entry pins the order: the Lv,x,y tab must have a higher
            // index in horizontalLayout_2 than the X,Y,Z tab. A missing object has index -1 and
            // fails both checks.
            EXPECT_GT(index, lastIndex.value(container, -1)) << e.name << " out of order in " << e.container;
            lastIndex[container] = index;
        }
    }
}

TEST_F(MainWindowViewTest, SizesStretchesAndSettings)
{
    EXPECT_EQ(view->size(), QSize(1280, 736));
    EXPECT_EQ(view->minimumSize(), QSize(1280, 736));
    EXPECT_EQ(view->focusPolicy(), Qt::ClickFocus);
    // Widgets whose size cannot change: the loop below expects minimum and maximum to be the same.
    struct Fixed {
        const char* name;
        QSize size;
    };
    const Fixed fixed[] = {
        {"MeasResultDisplay_panel", {528, 664}}, {"m_btnXyzDataTab", {84, 32}}, {"m_btnLabDataTab", {84, 32}},
        {"m_btnLargeCurrentData", {30, 24}},     {"m_btnSelectDevice", {164, 50}}, {"m_btnManual", {34, 34}},
        {"m_btnAbout", {34, 34}},                {"m_btnListTab", {152, 56}}, {"m_btnListTrendGraphTab", {152, 56}},
        {"m_btnCopyToCb", {96, 28}},             {"m_btnSaveToCsv", {96, 28}}, {"m_btnMeasSetting", {128, 56}},
        {"m_btnAppSetting", {128, 56}},          {"m_btnDeviceUtility", {128, 56}}, {"m_btnColorWindow", {56, 56}},
        {"m_editAveTime", {55, 40}},             {"m_editTimes", {56, 40}}, {"m_editSec", {56, 40}},
        {"m_btnMainMeasure", {144, 56}},
    };
    for (const Fixed& f : fixed) {
        auto* widget = qobject_cast<QWidget*>(Find(f.name));
        ASSERT_NE(widget, nullptr) << f.name;
        EXPECT_EQ(widget->minimumSize(), f.size) << f.name;
        EXPECT_EQ(widget->maximumSize(), f.size) << f.name;
    }
    Ui::MainWindowView* ui = view->ui;
    EXPECT_EQ(ui->m_lblCurrentDataValue2->minimumWidth(), 314);
    EXPECT_EQ(ui->m_lblCurrentData3->maximumWidth(), 88);
    EXPECT_EQ(ui->m_frameStatusPanel->maximumHeight(), 50);
    EXPECT_EQ(ui->frame1->maximumHeight(), 72);
    EXPECT_EQ(ui->m_widgetListOperations->maximumWidth(), 200);
    EXPECT_EQ(ui->m_btnClearList->minimumSize(), QSize(72, 48));
    EXPECT_EQ(ui->m_cmbMeasMode->minimumSize(), QSize(224, 40));
    // A minimum height of 232 is also the table's stretch factor below, against 304 for the two
    // graph areas.
    EXPECT_EQ(ui->m_tblMeasList->minimumHeight(), 232);
    EXPECT_EQ(ui->m_tblMeasList->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(ui->m_tblMeasList->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(ui->m_tblMeasList->columnCount(), 11);
    EXPECT_EQ(ui->m_tblMeasList->rowCount(), 0);
    // Stretch factors are read by item position, counted from 0. An item inserted ahead of these
    // would shift the numbers.
    EXPECT_EQ(ui->verticalLayout->stretch(0), 232);
    EXPECT_EQ(ui->verticalLayout->stretch(1), 304);
    EXPECT_EQ(ui->verticalLayout->stretch(2), 304);
    EXPECT_EQ(ui->horizontalLayout_12->stretch(0), 232);
    EXPECT_EQ(ui->horizontalLayout_12->stretch(1), 112);
    EXPECT_EQ(ui->horizontalLayout_12->stretch(2), 96);
    // The factor that lets the right column take the extra width; the resize test below measures
    // the effect.
    EXPECT_EQ(ui->horizontalLayout_7->stretch(1), 1);
    EXPECT_EQ(ui->m_mainWindowCurrentDataLayout->sizeConstraint(), QLayout::SetFixedSize);
    EXPECT_EQ(ui->m_layoutBtnLargeCurrentData->contentsMargins().top(), 4);
    EXPECT_EQ(ui->m_layoutBtnLargeCurrentData->contentsMargins().right(), 8);
    EXPECT_EQ(ui->m_layoutBtnLargeCurrentData->contentsMargins().bottom(), 30);
    EXPECT_EQ(ui->m_lblCurrentDataValue1->font().pointSize(), 26);
    // Without kerning the space between two characters does not depend on the pair, so a changing
    // value does not shift its digits for that reason.
    EXPECT_FALSE(ui->m_lblCurrentDataValue1->font().kerning());
    // The form's own texts hold pieces like "<DARK MODE>" that automatic detection could take for
    // markup, and rich text would collapse the runs of blanks that the fixed-width fields depend
    // on.
    EXPECT_EQ(ui->m_lblStatusRow2->textFormat(), Qt::PlainText);
    // family() returns the requested name, not the font found on the machine, so this passes
    // without the font installed. The TypeWriter hint below asks for a fixed-width substitute in
    // that case.
    EXPECT_EQ(ui->m_lblStatusRow2->font().family(), "Lumivo Mono");
    EXPECT_EQ(ui->m_lblStatusRow2->font().styleHint(), QFont::TypeWriter);
    EXPECT_EQ(ui->m_btnSelectDevice->font().family(), "Lumivo Mono");
    EXPECT_EQ(ui->m_btnSelectDevice->locale(), QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(ui->m_btnLargeCurrentData->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(ui->m_btnLargeCurrentData->iconSize(), QSize(32, 32));
    EXPECT_EQ(ui->m_btnMainMeasure->iconSize(), QSize(30, 30));
    for (QPushButton* button : {ui->m_btnLargeCurrentData, ui->m_btnSelectDevice, ui->m_btnManual, ui->m_btnAbout,
                                ui->m_btnMainMeasure})
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    EXPECT_TRUE(ui->m_btnMainMeasure->autoDefault());
    EXPECT_EQ(ui->m_editAveTime->maxLength(), 3);
    EXPECT_EQ(ui->m_editTimes->maxLength(), 5);
    EXPECT_EQ(ui->m_editSec->maxLength(), 4);
    // The number fields start disabled, and input methods are switched off for them, so text
    // cannot be composed there.
    for (QWidget* edit : {ui->m_editAveTime, ui->m_editTimes, ui->m_editSec}) {
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    }
    // The tabs checked at start are one of the data tabs and one of the list tabs; the two belong
    // to separate exclusive groups.
    EXPECT_TRUE(ui->m_btnLvxyDataTab->isChecked());
    EXPECT_TRUE(ui->m_btnListSpectrumTab->isChecked());
    EXPECT_FALSE(ui->m_btnListTab->isChecked());
    EXPECT_TRUE(ui->m_chkShowPeak->isChecked());
    EXPECT_EQ(ui->m_cmbMeasMode->count(), 2);
}

TEST_F(MainWindowViewTest, PanelKeepsItsSizeAndTheRightColumnTakesExtraWidth)
{
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // A request below the minimum is raised to it, so 800 x 500 gives 1280 x 736, the baseline for
    // the width taken below.
    view->resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->size(), QSize(1280, 736));
    const int rightAtMinimum = view->ui->frame_3->width();
    view->resize(1600, 900);
    // The content sits inside a scroll area and would be laid out by a later event. Activating its
    // layout applies the new geometry before it is measured.
    view->ui->scrollAreaWidgetContents->layout()->activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->ui->MeasResultDisplay_panel->size(), QSize(528, 664));
    // 1600 - 1280 = 320 extra pixels. The left panel is fixed at 528, so the right column has to
    // gain at least that much.
    EXPECT_GE(view->ui->frame_3->width(), rightAtMinimum + 320);
}

// Shown with the program's screen fit on a screen smaller than the window (the offscreen screen of
// 800 x 600 pixels; 400 x 300 at QT_SCALE_FACTOR=2, as 1920 x 1200 is 960 x 600): the window opens
// within the screen's available area and the Measure button scrolls into view. On a screen that
// holds it the window keeps its size.
TEST_F(MainWindowViewTest, OpensWithinTheAvailableAreaWithMeasureInReach)
{
    // The filter acts on the application, so it is installed just around the show and taken off
    // before the measurements. The later steps then run without it.
    WindowFit::ScreenFitFilter fit;
    qApp->installEventFilter(&fit);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    qApp->removeEventFilter(&fit);
    const QRect area = view->screen()->availableGeometry();
    // The frame includes the window decorations, so a window whose title bar leaves the area fails
    // as well.
    const QRect frame = view->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << "window " << frame.width() << 'x' << frame.height() << '+' << frame.x()
                                      << '+' << frame.y() << " on " << area.width() << 'x' << area.height();
    // On a smaller screen the exact size is left open; being inside the area is all that is asked
    // there.
    if (area.width() >= 1280 && area.height() >= 736) {
        EXPECT_EQ(view->size(), QSize(1280, 736));
    }
    QWidget* measure = view->ui->m_btnMainMeasure;
    // Margins of 0 scroll just far enough to bring the button in, so the checks below ask whether
    // the whole button fits, not whether there is space around it.
    view->ui->scrollArea->ensureWidgetVisible(measure, 0, 0);
    QCoreApplication::processEvents();
    QWidget* viewport = view->ui->scrollArea->viewport();
    // The button lies several parents below the viewport. mapTo() turns its corner into viewport
    // coordinates, the only ones in which the two rectangles can be compared.
    const QRect inViewport(measure->mapTo(viewport, QPoint(0, 0)), measure->size());
    EXPECT_TRUE(viewport->rect().contains(inViewport));
    // The viewport must itself lie inside the window, or a button within the viewport could still
    // be cut off.
    EXPECT_TRUE(view->rect().contains(QRect(viewport->mapTo(view.get(), QPoint(0, 0)), viewport->size())));
    // Pixel ratio and area are part of the name, so runs with different scaling do not overwrite
    // each other: ratio 2 on an area of 400 x 300 gives x2_400x300.png.
    const QString shot = DialogTest::ScreenshotFolder("main-window-fit") +
                         QStringLiteral("/x%1_%2x%3.png").arg(view->devicePixelRatioF()).arg(area.width()).arg(area.height());
    EXPECT_TRUE(view->grab().save(shot));
}

TEST_F(MainWindowViewTest, ButtonGroupsAreCrossedAndTabOrderIsTheForms)
{
    Ui::MainWindowView* ui = view->ui;
    // The names are the wrong way round: listGraphTabBtnGroup holds the six data tabs and
    // currentDataTabBtnGroup the three list tabs. Code that uses a group has to go by its buttons,
    // not by its name.
    EXPECT_EQ(ui->listGraphTabBtnGroup->parent(), view.get());
    EXPECT_EQ(ui->listGraphTabBtnGroup->buttons(),
              (QList<QAbstractButton*>{ui->m_btnXyzDataTab, ui->m_btnLvxyDataTab, ui->m_btnUvDataTab,
                                       ui->m_btnTcpDuvDataTab, ui->m_btnLdPeDataTab, ui->m_btnLabDataTab}));
    EXPECT_EQ(ui->currentDataTabBtnGroup->buttons(),
              (QList<QAbstractButton*>{ui->m_btnListTab, ui->m_btnListSpectrumTab, ui->m_btnListTrendGraphTab}));
    // Exclusive groups keep at most one button checked, so choosing a data tab clears the other
    // data tabs and leaves the list tabs alone.
    EXPECT_TRUE(ui->listGraphTabBtnGroup->exclusive());
    EXPECT_TRUE(ui->currentDataTabBtnGroup->exclusive());

    const std::vector<QWidget*> order = {
        ui->scrollArea, ui->m_btnXyzDataTab, ui->m_btnLvxyDataTab, ui->m_btnUvDataTab, ui->m_btnTcpDuvDataTab,
        ui->m_btnLdPeDataTab, ui->m_btnLabDataTab, ui->m_btnLargeCurrentData, ui->m_btnSelectDevice,
        ui->m_btnManual, ui->m_btnAbout, ui->m_btnListTab, ui->m_btnListSpectrumTab, ui->m_btnListTrendGraphTab,
        ui->m_btnSaveToCsv, ui->m_btnCopyToCb, ui->m_chkMatrixConversion, ui->m_btnClearList, ui->m_chkShowPeak,
        ui->m_btnMeasSetting, ui->m_btnAppSetting, ui->m_btnDeviceUtility, ui->m_btnColorWindow, ui->m_editAveTime,
        ui->m_cmbMeasMode, ui->m_editTimes, ui->m_editSec, ui->m_btnMainMeasure};
    // The focus chain also runs through widgets that are not in the list, such as labels and
    // frames, so these are skipped until a listed one turns up. The chain is a ring: coming back
    // to the start ends the search and fails the check. The step from the last widget to the first
    // is not checked.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        while (next != order[i] && std::find(order.begin(), order.end(), next) == order.end())
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << "after " << order[i]->objectName().toStdString();
    }
}

TEST_F(MainWindowViewTest, FormStartsWithItsLiterals)
{
    // setupUi() on a bare window shows the texts as the form defines them, before the view
    // replaces some of them: "Tcp, duv" here is "Tcp,duv" in the view.
    QMainWindow window;
    Ui::MainWindowView form;
    form.setupUi(&window);
    struct Literal {
        QWidget* widget;
        const char* text;
    };
    // Buttons and labels are recognised first and the rest is taken for a line edit. A widget of
    // another kind in the list below would lead to a null pointer.
    const auto text = [](QWidget* w) {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        return qobject_cast<QLineEdit*>(w)->text();
    };
    const Literal literals[] = {
        {form.m_lblCurrentData, "Current Data"}, {form.m_btnXyzDataTab, "X,Y,Z"}, {form.m_btnLvxyDataTab, "Lv,x,y"},
        {form.m_btnUvDataTab, "u',v'"}, {form.m_btnTcpDuvDataTab, "Tcp, duv"}, {form.m_btnLdPeDataTab, "ld,Pe"},
        {form.m_btnLabDataTab, "L*a*b*"}, {form.m_lblCurrentData1, "Lv"}, {form.m_lblCurrentDataValue1, "----"},
        {form.m_lblCurrentDataUnit1, "cd/m\u00B2"}, {form.m_lblCurrentData2, "x"}, {form.m_lblCurrentDataValue2, "----"},
        {form.m_lblCurrentDataUnit2, ""}, {form.m_lblCurrentData3, "y"}, {form.m_lblCurrentDataValue3, "----"},
        {form.m_lblCurrentDataUnit3, ""}, {form.m_btnLargeCurrentData, ""}, {form.m_btnManual, ""},
        {form.m_btnAbout, ""}, {form.m_chromaLabelXAxis, ""}, {form.m_chromaLabelYAxis, ""},
        {form.m_btnSelectDevice, "VQ-7700\n[1234567890]"},
        {form.m_lblStatusRow1, "[CMF:----------------] [IN-ND:-----][ANGLE:-----] [<SPEED MODE>]"},
        {form.m_lblStatusRow2, "[<DARK MODE>--------------------] [CH:---] [<SYNC MODE>:---[Hz]]"},
        {form.m_lblStatusRow3, "[<INTG MODE>-] [<ACCESSORY>----] [Time:xxx.xx[ms]:yy.y[Times/s]]"},
        {form.m_btnListTab, "List"}, {form.m_btnListSpectrumTab, "List - Spectrum"},
        {form.m_btnListTrendGraphTab, "List - Trend Graph"}, {form.m_btnCopyToCb, "Copy to\nClipboard"},
        {form.m_btnSaveToCsv, "Save to\nCSV"}, {form.m_chkMatrixConversion, "Matrix Conversion"},
        {form.m_btnClearList, "Clear"}, {form.m_chkShowPeak, "Show peak"}, {form.m_lblPeak, "Peak:"},
        {form.m_lblPeakValue, "<html><head/><body><p>---.--[nm]</p></body></html>"},
        {form.m_btnMeasSetting, "Measure\nSetting"}, {form.m_btnAppSetting, "Application\nSetting"},
        {form.m_btnDeviceUtility, "Instrument\nUtility"}, {form.m_btnColorWindow, "CW"},
        {form.m_lblAveTime, "Averaging\nTime:"}, {form.m_editAveTime, "1"}, {form.m_editTimes, "10"},
        {form.m_lblTimes, "Times"}, {form.m_editSec, "0"}, {form.m_lblSec, "Sec"}, {form.m_btnMainMeasure, "Measure"},
    };
    EXPECT_EQ(window.windowTitle(), "Lumivo");
    // Both sides are compared as UTF-8 bytes, which matters for texts such as the squared sign in
    // cd/m².
    for (const Literal& l : literals)
        EXPECT_EQ(text(l.widget).toStdString(), l.text) << l.widget->objectName().toStdString();
    EXPECT_EQ(form.m_cmbMeasMode->itemText(0), "Single");
    EXPECT_EQ(form.m_cmbMeasMode->itemText(1), "Interval");

    // The list's header items come with the view.
    const QStringList headers = {"X", "Y", "Z", "x", "y", "u'", "v'", "Tcp", "duv", "Pe", "ErrCode"};
    // Eleven headers match the eleven columns, and the column index is the position in this list.
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(view->ui->m_tblMeasList->HorizontalHeaderText(c), headers[c]) << c;
}

TEST_F(MainWindowViewTest, RetranslateSetsTheEnglishTextsAndFollowsALanguageSwitch)
{
    Ui::MainWindowView* ui = view->ui;
    // One of button and label is set and the other is null; the loop picks the one that is there.
    struct Text {
        QAbstractButton* button;
        QLabel* label;
        const char* text;
    };
    const Text texts[] = {
        {nullptr, ui->m_lblCurrentData, " "}, {ui->m_btnXyzDataTab, nullptr, "X,Y,Z"},
        {ui->m_btnLvxyDataTab, nullptr, "Lv,x,y"}, {ui->m_btnUvDataTab, nullptr, "u',v'"},
        {ui->m_btnTcpDuvDataTab, nullptr, "Tcp,duv"}, {ui->m_btnLdPeDataTab, nullptr, "\u03BBd,Pe"},
        {ui->m_btnLabDataTab, nullptr, "L*,a*,b*"}, {ui->m_btnListTab, nullptr, "List"},
        {ui->m_btnListSpectrumTab, nullptr, "Spectrum"}, {ui->m_btnListTrendGraphTab, nullptr, "Trend"},
        {ui->m_chkShowPeak, nullptr, "Show peak"}, {nullptr, ui->m_lblPeak, "Peak"},
        {ui->m_btnMeasSetting, nullptr, "Measure\nSetting"}, {ui->m_btnAppSetting, nullptr, "Application\nSetting"},
        {ui->m_btnDeviceUtility, nullptr, "Instrument\nUtility"}, {nullptr, ui->m_lblAveTime, "Averaging\nTimes"},
        {ui->m_btnMainMeasure, nullptr, "Measure"}, {ui->m_btnSaveToCsv, nullptr, "Save to CSV"},
        {ui->m_btnCopyToCb, nullptr, "Copy to clipboard"}, {ui->m_chkMatrixConversion, nullptr, "Swap rows and columns"},
        {ui->m_btnClearList, nullptr, "Clear"}, {nullptr, ui->m_lblTimes, "times"}, {nullptr, ui->m_lblSec, "sec"},
    };
    // These are the texts after construction, with no call to Retranslate() by the test, so the
    // view must have translated itself already.
    EXPECT_EQ(view->windowTitle(), "Software for Spectroradiometer");
    for (const Text& t : texts) {
        const QString shown = t.button ? t.button->text() : t.label->text();
        EXPECT_EQ(shown.toStdString(), t.text) << (t.button ? t.button->objectName() : t.label->objectName()).toStdString();
    }
    EXPECT_EQ(ui->m_cmbMeasMode->itemText(0), "Single");
    EXPECT_EQ(ui->m_cmbMeasMode->itemText(1), "Interval");
    // Texts the controller owns keep the form's literals.
    EXPECT_EQ(ui->m_btnColorWindow->text(), "CW");
    EXPECT_EQ(ui->m_lblCurrentDataValue1->text(), "----");

    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Japanese));
    // Loading the language is followed by an explicit call, and the title then has to come from
    // the new translation. Japanese stays loaded until the fixture's destructor loads English.
    view->Retranslate();
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("分光放射計用ソフトウェア"));
    // Still two entries: retranslating must replace the texts of the measurement modes, not append
    // a second pair.
    EXPECT_EQ(ui->m_cmbMeasMode->count(), 2);
}

TEST_F(MainWindowViewTest, CloseRequestStaysOpenAndIsReportedEachTime)
{
    QSignalSpy closed(view.get(), &MainWindowView::broadcast_CloseEventReceived);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // windowHandle() is null until the native window exists, so this check has to follow the show.
    EXPECT_EQ(view->windowHandle()->objectName(), "MainWindowViewWindow");
    // close() returns false when the close event is refused. The window then stays open and the
    // signal leaves the decision to whoever listens; the second request must be reported as well,
    // so the first may not leave a lasting mark.
    EXPECT_FALSE(view->close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(view->close());
    EXPECT_EQ(closed.count(), 2);
    EXPECT_TRUE(view->isVisible());
}

TEST_F(MainWindowViewTest, KeysReachingTheWindow)
{
    Ui::MainWindowView* ui = view->ui;
    QSignalSpy esc(view.get(), &MainWindowView::broadcast_EscKeyPressed);
    QSignalSpy copy(view.get(), &MainWindowView::broadcast_KeyComboCopyPress);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The key tests depend on this: the events go to the scroll area, which has to pass on what it
    // does not use.
    EXPECT_EQ(QApplication::focusWidget(), ui->scrollArea);

    // From the scroll area, which has the focus at start, the keys go on to the window.
    QTest::keyClick(ui->scrollArea, Qt::Key_Escape);
    EXPECT_EQ(esc.count(), 1);
    // Escape with Shift or Ctrl is not reported, so the count stays at 1.
    QTest::keyClick(ui->scrollArea, Qt::Key_Escape, Qt::ShiftModifier);
    QTest::keyClick(ui->scrollArea, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(esc.count(), 1);
    EXPECT_EQ(copy.count(), 0);
    // QKeySequence::Copy stands for the platform's own copy shortcut, so the test does not name
    // the keys.
    QTest::keySequence(ui->scrollArea, QKeySequence::Copy);
    EXPECT_EQ(copy.count(), 1);
    EXPECT_EQ(esc.count(), 1);

    // Select-all with an empty list sets the flag and selects nothing.
    CustomQTableWidget* table = ui->m_tblMeasList;
    QTest::keySequence(ui->scrollArea, QKeySequence::SelectAll);
    // The flag is set apart from the selection, which is why the next line can find nothing
    // selected.
    EXPECT_TRUE(table->IsAllSelected());
    EXPECT_FALSE(table->selectionModel()->hasSelection());

    // With rows, every cell.
    table->SetAllSelected(false);
    table->setRowCount(3);
    QTest::keySequence(ui->scrollArea, QKeySequence::SelectAll);
    EXPECT_TRUE(table->IsAllSelected());
    // 3 rows of 11 columns give 33 indexes. The rows have no items yet, so the selection has to
    // work on cells, not on items.
    EXPECT_EQ(table->selectionModel()->selectedIndexes().size(), 3 * 11);

    // A focused number field keeps copy and select-all to itself.
    table->clearSelection();
    table->SetAllSelected(false);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(ui->m_editAveTime), static_cast<QLineEdit*>(ui->m_editTimes),
                            static_cast<QLineEdit*>(ui->m_editSec)}) {
        // The fields start disabled, and a disabled widget cannot take the keyboard focus.
        edit->setEnabled(true);
        edit->setFocus();
        QTest::keySequence(edit, QKeySequence::SelectAll);
        // The field selects its own text; the table checks after the loop show that the same key
        // did not reach the window as well.
        EXPECT_TRUE(edit->hasSelectedText()) << edit->objectName().toStdString();
        QTest::keySequence(edit, QKeySequence::Copy);
    }
    // The one copy is still the one sent from the scroll area; the three from the fields added
    // none.
    EXPECT_EQ(copy.count(), 1);
    EXPECT_FALSE(table->IsAllSelected());
    EXPECT_FALSE(table->selectionModel()->hasSelection());
}

TEST_F(MainWindowViewTest, OverlayEffectStaysSingleAcrossRetranslate)
{
    // The effect is already there after construction, before the test installs one.
    OverlayEffect* effect = OverlayEffect::Of(&*view);
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->IsDimmed());
    view->Retranslate();
    view->InstallOverlayEffect();
    view->InstallOverlayEffect();
    // The same pointer shows that the effect was not replaced, and the count of one below shows
    // that no second was added beside it.
    EXPECT_EQ(OverlayEffect::Of(&*view), effect);
    EXPECT_EQ(view->findChildren<OverlayEffect*>().size(), 1);
    EXPECT_FALSE(effect->IsDimmed());
}

TEST_F(MainWindowViewTest, DeviceSignalsComeOncePerEventInUpperCase)
{
    const QMetaObject* meta = view->metaObject();
    // Signals come first in the meta-object, in the order of their declaration, so adding one in
    // front or reordering them changes these positions.
    const char* signalOrder[] = {"broadcast_CloseEventReceived()", "broadcast_EscKeyPressed()",
                                 "broadcast_KeyComboCopyPress()", "DeviceConnected(QString)", "DeviceRemoved(QString)"};
    for (int i = 0; i < 5; ++i) {
        // methodOffset() skips the methods inherited from the base classes, so i = 0 is the first
        // one the window declares itself.
        const QMetaMethod method = meta->method(meta->methodOffset() + i);
        EXPECT_EQ(method.methodSignature().toStdString(), signalOrder[i]) << i;
        EXPECT_EQ(method.methodType(), QMetaMethod::Signal) << i;
    }
    // qobject_cast to an interface works only if the class declares it to the meta-object system;
    // a plain base class without that would give null.
    auto* handler = qobject_cast<IDeviceConnectionNotifHandler*>(view.get());
    ASSERT_NE(handler, nullptr);
    // The interface is a base with an address of its own, which can differ from the window's, so
    // the result is compared with the cast pointer and not with view.get().
    EXPECT_EQ(view->qt_metacast("IDeviceConnectionNotifHandler"), static_cast<void*>(handler));

    QSignalSpy connected(view.get(), &MainWindowView::DeviceConnected);
    QSignalSpy removed(view.get(), &MainWindowView::DeviceRemoved);
    // Of these five events two are reported: the first add and the remove. Bind and change for the
    // same device give no signal, and neither does the add whose path is not under /sys.
    source->Feed("add", "/sys/devices/pci0000:00/usb1/1-1");
    source->Feed("bind", "/sys/devices/pci0000:00/usb1/1-1");
    source->Feed("change", "/sys/devices/pci0000:00/usb1/1-1");
    source->Feed("add", "usb/1-1");
    source->Feed("remove", "/sys/devices/pci0000:00/usb1/1-1");
    ASSERT_EQ(connected.count(), 1);
    ASSERT_EQ(removed.count(), 1);
    // The path arrives in upper case, and the remove carries the same text as the connect, so a
    // listener can match the two by comparing strings.
    EXPECT_EQ(connected.at(0).at(0).toString(), "/SYS/DEVICES/PCI0000:00/USB1/1-1");
    EXPECT_EQ(removed.at(0).at(0).toString(), connected.at(0).at(0).toString());

    // Through the interface, the signals of the same names.
    handler->DeviceConnected(QStringLiteral("USB#VID_5E7A"));
    handler->DeviceRemoved(QStringLiteral("USB#VID_5E7A"));
    EXPECT_EQ(connected.count(), 2);
    EXPECT_EQ(removed.count(), 2);

    // The source goes with the window, once.
    QSignalSpy gone(source, &QObject::destroyed);
    view.reset();
    EXPECT_EQ(gone.count(), 1);
}

// Keeps every action that reaches it.
class RecordingStore : public flux_qt::Store {
public:
    // The shared pointers keep the actions alive after dispatch, so the test can read type and
    // payload later.
    void process(const std::shared_ptr<flux_qt::Action>& action) override { actions.push_back(action); }
    std::vector<std::shared_ptr<flux_qt::Action>> actions;
};

TEST(MainWindowViewController, TurnsDeviceSignalsIntoActionsAfterTheNotification)
{
    App::RegisterMetaTypes();
    auto dispatcher = std::make_shared<flux_qt::Dispatcher>();
    auto store = std::make_shared<RecordingStore>();
    // The store is added before the first event is fed, since an action dispatched earlier would
    // not be recorded.
    dispatcher->AddStore(store);
    auto creator = std::make_shared<ActionCreator>(dispatcher);
    auto fake = std::make_unique<FakeUsbSource>();
    FakeUsbSource* source = fake.get();
    auto view = std::make_shared<MainWindowView>(nullptr, std::move(fake));
    // An event travels from the source through the window's signal to the controller, which has
    // the action creator dispatch an action to the store. The two null arguments are parts this
    // path does not use.
    MainWindowViewController controller(view, nullptr, creator, nullptr);

    source->Feed("add", "/sys/devices/usb1/1-1");
    source->Feed("remove", "/sys/devices/usb1/1-1");
    EXPECT_TRUE(store->actions.empty()); // queued behind the notification
    // Stands in for the event loop that does not run here: the queued calls are delivered when the
    // posted events are sent.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
    // An ASSERT, because the lines below index the vector and would read past its end with fewer
    // actions.
    ASSERT_EQ(store->actions.size(), 2u);
    // The actions keep the order of the events, insertion before removal.
    EXPECT_EQ(store->actions[0]->type, ActionType::USER_USB_PORT_INSERTED_INSTRUMENT);
    EXPECT_EQ(store->actions[1]->type, ActionType::USER_USB_PORT_REMOVED_INSTRUMENT);
    // Both payloads carry the path in upper case, so the change of case in the window reaches the
    // store.
    for (const auto& action : store->actions)
        EXPECT_EQ(action->payload.value<App::USBDeviceAddRemovePayload>().deviceInfo, "/SYS/DEVICES/USB1/1-1");
    dispatcher->ReleaseStoresAndMiddlewares();
}

TEST(MainWindowViewNoSource, RunsWithoutNotifications)
{
    // A null source is accepted: the window reports that it has no notifications and still builds
    // its form, with the table's 11 columns in place.
    MainWindowView view(nullptr, nullptr);
    EXPECT_FALSE(view.HasDeviceNotifications());
    EXPECT_EQ(view.ui->m_tblMeasList->columnCount(), 11);
}

} // namespace
