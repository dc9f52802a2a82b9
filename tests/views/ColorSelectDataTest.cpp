// The colour-select data window offscreen: its tree, the order in which the payload reaches the
// labels, Close/Esc/title-bar close to one action each while the window stays, shown and hidden
// only by the store, and a language change.
#include "common/widgets/CustomQDialog.h"
#include "app/StoreSignals.h"
#include "app/ViewControllerLogger.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "common/widgets/TableWidgets.h"
#include "support/QtPrinters.h"
#include "views/ColorSelectDataView.h"
#include "views/ColorSelectDataViewController.h"
#include "views/DialogTestSupport.h"

#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Fixture = DialogTest::Fixture<ColorSelectDataView, ColorSelectDataViewController>;

// A realistic payload whose names and units are fixed and whose values the test chooses. The units
// of x and y are empty, so two of the three unit labels have nothing to show.
App::CurrentDataPayload Rows(const QString& value1, const QString& value2, const QString& value3)
{
    App::CurrentDataPayload payload;
    payload.names = {"Lv", "x", "y"};
    payload.values = {value1, value2, value3};
    payload.units = {"cd/m\u00b2", "", ""};
    return payload;
}

// Reads the window through its labels. The lookup asks for BrightQLabel, so a label of the right
// name but another class comes back null.
class ColorSelectData : public Fixture {
protected:
    BrightQLabel* Label(const QString& name) const { return view->findChild<BrightQLabel*>(name); }
    // Gives nine texts row by row, in the order label, value, unit, which is the order of the
    // expected lists below.
    QStringList RowTexts() const
    {
        QStringList texts;
        for (int row = 1; row <= 3; ++row)
            for (const char* kind : {"m_lblColorSelectData", "m_lblColorSelectDataValue", "m_lblColorSelectDataUnit"})
                texts << Label(QLatin1String(kind) + QString::number(row))->text();
        return texts;
    }
};

TEST_F(ColorSelectData, TheTreeHasItsNamesAndSizes)
{
    EXPECT_EQ(view->objectName(), "ColorSelectDataView");
    EXPECT_EQ(view->minimumSize(), QSize(864, 368));
    EXPECT_EQ(view->maximumSize(), QSize(864, 368));
    EXPECT_EQ(view->size(), QSize(864, 368));
    // ClickFocus leaves the window itself out of the Tab order, while the Close button with
    // StrongFocus is in it.
    EXPECT_EQ(view->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(view->parentWidget(), &mainWindow);
    EXPECT_FALSE(view->isVisible());
    EXPECT_NE(OverlayEffect::Of(&*view), nullptr);
    EXPECT_FALSE(view->windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_NE(dynamic_cast<ViewControllerLogger<>*>(static_cast<QObject*>(controller.get())), nullptr);

    auto* area = view->findChild<QWidget*>("m_layoutColorSelectData");
    ASSERT_NE(area, nullptr);
    // The data area and the bar below it fill the height of the window: 312 + 56 = 368. Their
    // width of 862 leaves 2 pixels of the 864.
    EXPECT_EQ(area->minimumSize(), QSize(862, 312));
    EXPECT_EQ(area->maximumSize(), QSize(862, 312));
    auto* bar = view->findChild<GrayPanelFrame*>("bottomBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximumSize(), QSize(862, 56));
    auto* close = view->findChild<PopupPushButton*>("m_btnColorSelectDataClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->minimumSize(), QSize(128, 40));
    EXPECT_EQ(close->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(close->text(), "Close");
    EXPECT_EQ(view->windowTitle(), "Color Select Data");

    view->show();  // laid out as shown
    // The label widths below come from the layout, so the window has to be on screen before they
    // are read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    for (int row = 1; row <= 3; ++row) {
        const QString n = QString::number(row);
        struct Expect {
            const char* name;
            int width;
            int points;
            Qt::Alignment alignment;
        };
        // The three columns have fixed widths, together 152 + 536 + 150 = 838, which fits into the
        // 862 of the data area.
        for (const Expect& e : {Expect{"m_lblColorSelectData", 152, 32, Qt::AlignRight | Qt::AlignBottom},
                                Expect{"m_lblColorSelectDataValue", 536, 50, Qt::AlignRight | Qt::AlignBottom},
                                Expect{"m_lblColorSelectDataUnit", 150, 21, Qt::AlignLeft | Qt::AlignBottom}}) {
            BrightQLabel* label = Label(QLatin1String(e.name) + n);
            ASSERT_NE(label, nullptr) << e.name << row;
            EXPECT_EQ(label->width(), e.width) << e.name << row;
            EXPECT_EQ(label->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed) << e.name << row;
            EXPECT_EQ(label->alignment(), e.alignment) << e.name << row;
            EXPECT_TRUE(label->wordWrap()) << e.name << row;
            EXPECT_FALSE(label->font().kerning()) << e.name << row;
        }
        EXPECT_NE(view->findChild<QLayout*>("m_layoutLabelColorSelectData" + n), nullptr) << row;
        EXPECT_NE(view->findChild<QLayout*>("m_layoutColorSelectDataUnit" + n), nullptr) << row;
    }
    // The form's texts until the first data arrive.
    EXPECT_EQ(RowTexts(), (QStringList{"Lv", "12345", "cd/m\u00b2", "x", "----", "", "y", "----", ""}));
}

TEST_F(ColorSelectData, ThePayloadReachesTheRowsInItsOrder)
{
    // The payload is grouped by kind and the window by row, so nine different texts reveal any
    // swap: the first unit "7" has to arrive third, right after "1" and "4".
    App::CurrentDataPayload payload;  // texts 1..9: labels, values, units
    payload.names = {"1", "2", "3"};
    payload.values = {"4", "5", "6"};
    payload.units = {"7", "8", "9"};
    // Sent while the window is closed: the labels take the data all the same, so a later opening
    // has them ready.
    emit store->broadcast_CurrentDataUpdated(payload);
    DialogTest::Deliver();
    // Row by row: label, value, unit -> payload texts 1, 4, 7, 2, 5, 8, 3, 6, 9.
    EXPECT_EQ(RowTexts(), (QStringList{"1", "4", "7", "2", "5", "8", "3", "6", "9"}));
    EXPECT_FALSE(view->isVisible());  // data alone do not open it
}

TEST_F(ColorSelectData, EmptyUnitsAndLongValuesKeepTheirFixedPlaces)
{
    emit store->broadcast_OpenColorSelectData();
    DialogTest::Deliver();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The first value has 32 characters with blanks to break at, and both units below it are
    // empty, so one payload tests a column under too much text and one without any.
    emit store->broadcast_CurrentDataUpdated(Rows("1234567890 1234567890 1234567890", "----", "----"));
    DialogTest::Deliver();
    for (int row = 1; row <= 3; ++row) {
        const QString n = QString::number(row);
        EXPECT_EQ(Label("m_lblColorSelectDataUnit" + n)->width(), 150) << row;
        EXPECT_EQ(Label("m_lblColorSelectDataValue" + n)->width(), 536) << row;
    }
    EXPECT_EQ(Label("m_lblColorSelectDataUnit2")->text(), "");
    // The long value wraps inside its label rather than widening it.
    BrightQLabel* value = Label("m_lblColorSelectDataValue1");
    // More than one line of the label's font at the column's width of 536 means that the text was
    // broken into several lines.
    EXPECT_GT(value->heightForWidth(536), QFontMetrics(value->font()).height());
}

TEST_F(ColorSelectData, CloseEscAndTheTitleBarSendOneActionEachAndTheWindowStays)
{
    emit store->broadcast_OpenColorSelectData();
    DialogTest::Deliver();
    ASSERT_TRUE(view->isVisible());
    // The window is not modal, so opening it does not block. The tests can simply emit, deliver
    // and check, without the modal helper the channel dialogs need.
    EXPECT_FALSE(view->isModal());
    QTest::mouseClick(view->ui->m_btnColorSelectDataClose, Qt::LeftButton);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    view->close();
    // Return must not press Close: a fourth action would show up in the list below.
    QTest::keyClick(view.get(), Qt::Key_Return);
    DialogTest::Deliver();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(creator->Types(), std::vector<ActionType>(3, ActionType::USER_COLOR_SELECT_DATA_DIALOG_PRESSED_CLOSE_BUTTON));
    // The close request carries no data. An invalid QVariant is how an action without payload is
    // recorded.
    for (const auto& record : creator->Records())
        EXPECT_FALSE(record.payload.isValid());
    EXPECT_EQ(log.Texts(), QStringList(3, "UserActionLog: ColorSelectData user pressed Close button"));

    // The three attempts above left the window open. The store's signal does hide it, and the
    // second opening shows that the same window can be used again.
    emit store->broadcast_CloseColorSelectData();
    DialogTest::Deliver();
    EXPECT_FALSE(view->isVisible());
    emit store->broadcast_OpenColorSelectData();
    DialogTest::Deliver();
    EXPECT_TRUE(view->isVisible());
}

TEST_F(ColorSelectData, ALanguageChangeRetitlesTheWindowAndItsButtonOnly)
{
    emit store->broadcast_OpenColorSelectData();
    DialogTest::Deliver();
    emit store->broadcast_CurrentDataUpdated(Rows("100.0", "0.3127", "0.3290"));
    DialogTest::Deliver();
    // English comes last, so the way back from a translation is covered too and the loop ends with
    // English loaded.
    for (App::Language language : {App::Japanese, App::Chinese, App::English}) {
        ASSERT_TRUE(LoadLocalizationResource(qApp, language));
        // Sent after the resource is loaded, because the open window renews its texts on this
        // signal and must find the new language in place.
        emit store->broadcast_DisplayLanguageChanged(language);
        DialogTest::Deliver();
        EXPECT_EQ(view->windowTitle(), COLOR_SELECT_DATA_WINDOW_TITLE) << int(language);
        EXPECT_EQ(view->ui->m_btnColorSelectDataClose->text(), COLOR_SELECT_DATA_BTN_CLOSE) << int(language);
        // Makes sure the title really was translated. English is left out, since there the title
        // is this very text.
        if (language != App::English) {
            EXPECT_NE(view->windowTitle(), "Color Select Data") << int(language);
        }
        // Measured data are not translated: the value delivered before the loop must survive each
        // language change.
        EXPECT_EQ(Label("m_lblColorSelectDataValue1")->text(), "100.0");
        EXPECT_TRUE(view->isVisible());
    }
    EXPECT_TRUE(creator->Types().empty());
}

} // namespace
