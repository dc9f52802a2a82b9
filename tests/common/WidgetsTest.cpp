// The dialog base and the input widgets, driven with key and mouse events.
#include "common/ClearButtonsUnderMouse.h"
#include "common/LocalizationUtil.h"
#include "common/widgets/CustomInputWidgets.h"
#include "common/widgets/CustomQDialog.h"
#include "common/widgets/TableWidgets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A dialog with the field under test and a second field to move the focus to.
struct FieldDialog {
    CustomQDialog dialog;
    QLineEdit* other = new QLineEdit(&dialog);

    template <class Field>
    Field* Add()
    {
        auto* layout = new QVBoxLayout(&dialog);
        auto* field = new Field(&dialog);
        layout->addWidget(field);
        layout->addWidget(other);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        return field;
    }
};

void TypeAndLeave(QWidget* field, QWidget* other, const QString& text)
{
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    other->setFocus(Qt::TabFocusReason);
}

} // namespace

TEST(CustomQDialogTest, EscapeOnlySignalsAndReturnDoesNothing)
{
    CustomQDialog dialog;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    QSignalSpy rejected(&dialog, &CustomQDialog::broadcast_DialogRejected);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.InstallOverlayEffect();

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_TRUE(dialog.isVisible());

    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(okClicks.count(), 0);
    EXPECT_EQ(finished.count(), 0);

    EXPECT_FALSE(dialog.close());  // the window's close button asks the controller too
    EXPECT_EQ(rejected.count(), 2);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(CustomQDialogTest, DimmedWhileAnotherModalDialogBlocksIt)
{
    CustomQDialog lower;
    lower.InstallOverlayEffect();
    lower.InstallOverlayEffect();  // a second call keeps the one overlay
    const OverlayEffect* effect = OverlayEffect::Of(&lower);
    ASSERT_NE(effect, nullptr);
    lower.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lower));
    EXPECT_FALSE(effect->IsDimmed());

    CustomQDialog upper;
    upper.setWindowModality(Qt::ApplicationModal);
    upper.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(effect->IsDimmed());
    upper.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(effect->IsDimmed());
}

TEST(CustomQDialogTest, OverlayDarkensTheDialog)
{
    CustomQDialog dialog;
    dialog.setStyleSheet(QStringLiteral("QDialog { background: #ffffff; }"));
    dialog.resize(60, 40);
    dialog.InstallOverlayEffect();
    OverlayEffect::Of(&dialog)->SetDimmed(true);
    const QImage image = dialog.grab().toImage();
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_NEAR(centre.red(), 255 - 89, 2);
}

namespace {

// The brightest pixel of a screen area, as the X server holds it, but for the pixels inside `skip`
// (a window over it, as far as Qt knows its frame now).
int BrightestOnScreen(const QRect& area, const QRect& skip = {})
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!skip.contains(area.topLeft() + QPoint(x, y)))
                brightest = std::max(brightest, qGray(image.pixel(x, y)));
    return brightest;
}

// The window's inside on the screen, a few pixels in from its edges, as far as Qt knows it now: a
// window manager that takes the window over late moves it into its frame.
QRect InsideOnScreen(const QWidget& window)
{
    return QRect(window.mapToGlobal(QPoint(0, 0)), window.size()).adjusted(2, 2, -2, -2);
}

// Polls the screen until the brightest pixel inside the window, outside the modal window `over`,
// is at most `limit`; returns the last one seen. The windows' places are read anew at each poll.
int WaitUntilDimmedOnScreen(const QWidget& window, const QWidget& over, int limit)
{
    // Generous: on a loaded machine the X server and the window manager take their time.
    QDeadlineTimer deadline(20000);
    int brightest = 255;
    do {
        QCoreApplication::processEvents();
        brightest = BrightestOnScreen(InsideOnScreen(window), over.isVisible() ? over.frameGeometry() : QRect());
        if (brightest <= limit)
            break;
        QTest::qWait(20);
    } while (!deadline.hasExpired());
    return brightest;
}

// Shows the window and waits until the X server exposes it. A window manager that is still starting
// up may take over the window without exposing it; it is shown again then.
bool ShowExposed(QWidget& window)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        window.show();
        if (QTest::qWaitForWindowExposed(&window, 3000))
            return true;
        window.hide();
    }
    return false;
}

} // namespace

// On a real X server: behind a modal window the whole dialog reads dimmed, also where a part of it
// repaints itself after the dimming began (a value arriving, a count going on).
TEST(DimmingOnScreen, RepaintsBehindAModalWindowStayDimmed)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a real X server";
    CustomQDialog lower;
    lower.setStyleSheet(QStringLiteral("QDialog { background: #ffffff; } QLabel { background: #ffffff; color: #000000; font-size: 40px; }"));
    auto* layout = new QVBoxLayout(&lower);
    auto* readout = new QLabel(QStringLiteral("0.4475"), &lower);
    auto* count = new QLabel(QStringLiteral("1 / 10"), &lower);
    // Opaque parts repaint by themselves, without their window: the way a value or a count changes.
    for (QLabel* label : {readout, count}) {
        label->setAutoFillBackground(true);
        layout->addWidget(label);
    }
    lower.InstallOverlayEffect();
    lower.resize(500, 300);
    ASSERT_TRUE(ShowExposed(lower));

    CustomQDialog upper;
    upper.setWindowModality(Qt::ApplicationModal);
    upper.resize(200, 100);
    ASSERT_TRUE(ShowExposed(upper));
    // Beside the dimmed dialog, not over it (where a window manager placed the two).
    upper.move(lower.frameGeometry().right() + 40, lower.frameGeometry().top());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !upper.frameGeometry().intersects(lower.frameGeometry()); }, 5000));
    const int dimmed = 255 - 89 + 4;
    ASSERT_LE(WaitUntilDimmedOnScreen(lower, upper, dimmed), dimmed) << "not dimmed at all";

    const struct {
        QLabel* label;
        const char* text;
    } repaints[] = {{readout, "0.5123"}, {count, "2 / 10"}, {readout, "10.87"}, {count, "10 / 10"}};
    for (const auto& r : repaints) {
        r.label->setText(QString::fromLatin1(r.text));
        r.label->repaint();
        QCoreApplication::processEvents();
        EXPECT_LE(WaitUntilDimmedOnScreen(lower, upper, dimmed), dimmed) << "bright after showing " << r.text;
    }
    // A window over a part of it closes (as a file dialog does before the save's box): the part it
    // uncovers is dimmed as the rest.
    QWidget cover;
    cover.setWindowFlag(Qt::Tool);
    cover.setGeometry(QRect(lower.mapToGlobal(QPoint(20, 20)), QSize(200, 120)));
    ASSERT_TRUE(ShowExposed(cover));
    cover.hide();
    EXPECT_LE(WaitUntilDimmedOnScreen(lower, upper, dimmed), dimmed) << "bright where a window closed";
    upper.hide();
}

TEST(CustomQLineEditTest, CommitsClampedValueOnFocusLoss)
{
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"42", "42"}, {"0", "1"}, {"", "7"}, {"+5", "5"}, {"1,5", "15"}, {"abc", "7"}};
    for (const auto& c : cases) {
        FieldDialog d;
        auto* field = d.Add<CustomQLineEdit>();
        field->SetRange(1, 99);
        field->SetValue(7);
        TypeAndLeave(field, d.other, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // Texts the validator would stop while typing, set by code.
    for (const char* text : {"150", "-3"}) {
        FieldDialog d;
        auto* field = d.Add<CustomQLineEdit>();
        field->SetRange(1, 99);
        field->setFocus();
        field->setText(QString::fromLatin1(text));
        d.other->setFocus();
        EXPECT_EQ(field->text(), text[0] == '-' ? "1" : "99") << text;
    }
}

TEST(CustomQLineEditTest, ReturnCommitsAndRightClickKeepsTheText)
{
    FieldDialog d;
    auto* field = d.Add<CustomQLineEdit>();
    field->SetRange(1, 99);
    field->SetValue(5);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("0"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), "1");

    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("0"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), field->mapToGlobal(QPointF(4, 4)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(field, &press);  // as before the context menu takes the focus
    d.other->setFocus(Qt::PopupFocusReason);
    EXPECT_EQ(field->text(), "0");
}

// Return leaves the field and finishes the edit once: its receivers send their action once.
TEST(InputFieldsTest, ReturnFinishesTheEditOnce)
{
    const auto once = [](auto* field, QSignalSpy& finished, const QString& text) {
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(finished.count(), 1) << text.toStdString();
        finished.clear();
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(finished.count(), 1) << "keypad Enter";
    };
    {
        FieldDialog d;
        auto* field = d.Add<CustomQLineEdit>();
        field->SetRange(1, 99);
        QSignalSpy finished(field, &QLineEdit::editingFinished);
        once(field, finished, QStringLiteral("12"));
        EXPECT_EQ(field->text(), "12");
    }
    {
        FieldDialog d;
        auto* field = d.Add<CustomDoubleQLineEdit>();
        field->SetRange(0, 100);
        field->SetDecimals(2);
        QSignalSpy finished(field, &QLineEdit::editingFinished);
        once(field, finished, QStringLiteral("3.5"));
        EXPECT_EQ(field->Value(), 3.5);
    }
    {
        FieldDialog d;
        auto* field = d.Add<CustomQSpinBox>();
        field->setRange(0, 1000);
        field->SetRange(1, 500);
        QSignalSpy finished(field, &QAbstractSpinBox::editingFinished);
        once(field, finished, QStringLiteral("20"));
        EXPECT_EQ(field->value(), 20);
    }
}

TEST(CustomQSpinBoxTest, CommitsClampedValue)
{
    FieldDialog d;
    auto* field = d.Add<CustomQSpinBox>();
    field->setRange(0, 1000);
    field->SetRange(1, 500);
    TypeAndLeave(field, d.other, QStringLiteral("20"));
    EXPECT_EQ(field->value(), 20);
    TypeAndLeave(field, d.other, QStringLiteral("750"));  // validator lets 3 digits through
    EXPECT_EQ(field->value(), 500);
    TypeAndLeave(field, d.other, QString());
    EXPECT_EQ(field->value(), 500);
}

TEST(CustomDoubleQLineEditTest, CommitOnFocusLoss)
{
    ASSERT_EQ(LocalizationUtil::DefaultLocale().decimalPoint(), ".");
    const struct {
        double min, max;
        int decimals;
        bool emptyAllowed, keepPrevious;
        double previous;
        const char* typed;
        const char* shown;
    } cases[] = {
        {0.2, 0.45, 4, false, false, 0.3, "0.5", "0.4500"},
        {0.2, 0.45, 4, false, true, 0.3, "0.5", "0.3000"},
        {0.2, 0.45, 4, false, false, 0.3, "0.1", "0.2000"},
        {0, 99999, 3, true, false, 5, "", ""},
        {0, 99999, 3, false, false, 5, "", "5.000"},
        {0, 99999, 3, false, false, 5, "12.5", "12.500"},
        {0, 99999, 3, false, false, 5, "1+2", "12.000"},
    };
    for (const auto& c : cases) {
        FieldDialog d;
        auto* field = d.Add<CustomDoubleQLineEdit>();
        field->SetRange(c.min, c.max);
        field->SetDecimals(c.decimals);
        field->SetEmptyAllowed(c.emptyAllowed);
        field->SetValue(c.previous);
        field->SetKeepPreviousOnOutOfRange(c.keepPrevious);
        TypeAndLeave(field, d.other, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

// A pasted text that is no number in the program locale, such as "1,5" in English, must not be
// read as another number or as 0: the last value comes back.
TEST(CustomDoubleQLineEditTest, APastedTextThatIsNoNumberKeepsTheLastValue)
{
    ASSERT_EQ(LocalizationUtil::DefaultLocale().decimalPoint(), ".");
    for (const char* pasted : {"1,5", "12,34", "abc"}) {
        FieldDialog d;
        auto* field = d.Add<CustomDoubleQLineEdit>();
        field->SetRange(0, 99999);
        field->SetDecimals(2);
        field->SetValue(7.25);
        field->setFocus(Qt::MouseFocusReason);
        field->setText(QString::fromLatin1(pasted));
        d.other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(field->text(), QStringLiteral("7.25")) << pasted;
    }
}

TEST(CustomDoubleQLineEditTest, OnlyTheLocaleDecimalPointKeyPasses)
{
    FieldDialog d;
    auto* field = d.Add<CustomDoubleQLineEdit>();
    field->SetRange(0, 100);
    field->SetDecimals(2);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("1,2"));
    EXPECT_EQ(field->text(), "12");
    QTest::keyClicks(field, QStringLiteral(".5"));
    EXPECT_EQ(field->text(), "12.5");
}

TEST(CustomQDoubleValidatorTest, DigitsOnlyWithoutDecimals)
{
    CustomQDoubleValidator v;
    v.setLocale(QLocale::c());
    const struct {
        double bottom;
        int decimals;
        bool emptyAllowed;
        const char* text;
        QValidator::State state;
    } cases[] = {
        {0, 0, false, "1.5", QValidator::Invalid},
        {0, 0, false, "-1", QValidator::Invalid},
        {0, 3, false, "1.5", QValidator::Acceptable},
        {0, 3, false, "1.55555", QValidator::Invalid},
        {0, 0, true, "", QValidator::Acceptable},
        {0, 0, false, "", QValidator::Intermediate},
    };
    for (const auto& c : cases) {
        v.setRange(c.bottom, 100, c.decimals);
        v.SetEmptyAllowed(c.emptyAllowed);
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(v.validate(text, pos), c.state) << c.text << " decimals " << c.decimals;
    }
}

TEST(CustomQComboBoxTest, FocusSwitchesTheHoverStyle)
{
    FieldDialog d;
    auto* combo = d.Add<CustomQComboBox>();
    combo->setFocus();
    EXPECT_TRUE(combo->styleSheet().contains("#505050"));
    d.other->setFocus();
    EXPECT_TRUE(combo->styleSheet().contains("#404040"));
}

TEST(RowColExclusiveSelect, PressOnTheOtherHeaderClearsTheSelection)
{
    QTableWidget table(4, 4);
    table.setSelectionMode(QAbstractItemView::MultiSelection);
    auto* rows = new RowColExclusiveSelectFilter(&table, RowColExclusiveSelectFilter::RowHeader, &table);
    auto* cols = new RowColExclusiveSelectFilter(&table, RowColExclusiveSelectFilter::ColumnHeader, &table);
    table.verticalHeader()->viewport()->installEventFilter(rows);
    table.horizontalHeader()->viewport()->installEventFilter(cols);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));

    const auto pressColumn = [&](int c) {
        QTest::mouseClick(table.horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(table.horizontalHeader()->sectionViewportPosition(c) + 5, 5));
    };
    const auto pressRow = [&](int r) {
        QTest::mouseClick(table.verticalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(5, table.verticalHeader()->sectionViewportPosition(r) + 5));
    };
    pressColumn(0);
    pressColumn(1);
    EXPECT_EQ(table.selectionModel()->selectedColumns().size(), 2);  // same header twice: kept
    pressRow(2);
    EXPECT_EQ(table.selectionModel()->selectedColumns().size(), 0);
    EXPECT_EQ(table.selectionModel()->selectedRows().size(), 1);
}

TEST(ColorWindowPushButtonTest, SwatchWithGreyFrame)
{
    ColorWindowPushButton button;
    button.resize(100, 40);
    button.SetColor(Qt::red);
    const QImage image = button.grab().toImage();
    const QColor grey(112, 112, 112);
    EXPECT_EQ(image.pixelColor(8, 8), grey);
    EXPECT_EQ(image.pixelColor(91, 31), grey);
    EXPECT_EQ(image.pixelColor(9, 20), grey);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(89, 29), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(7, 7), grey);
    EXPECT_NE(image.pixelColor(92, 32), grey);

    // Disabled: the same swatch, dimmed.
    button.setEnabled(false);
    const QImage dimmed = button.grab().toImage();
    const QColor swatch = dimmed.pixelColor(50, 20);
    const QColor frame = dimmed.pixelColor(8, 8);
    EXPECT_GT(swatch.red(), 0);
    EXPECT_LT(swatch.red(), 128);
    EXPECT_EQ(swatch.green(), 0);
    EXPECT_LT(frame.red(), grey.red());
    EXPECT_EQ(frame.red(), frame.green());
}

TEST(ClearButtonsUnderMouseTest, ClearsEveryNestedButton)
{
    QWidget top;
    auto* inner = new QWidget(&top);
    auto* a = new QPushButton(&top);
    auto* b = new QPushButton(inner);
    a->setAttribute(Qt::WA_UnderMouse);
    b->setAttribute(Qt::WA_UnderMouse);
    ClearButtonsUnderMouse(&top);
    EXPECT_FALSE(a->testAttribute(Qt::WA_UnderMouse));
    EXPECT_FALSE(b->testAttribute(Qt::WA_UnderMouse));
    ClearButtonsUnderMouse(nullptr);
}
