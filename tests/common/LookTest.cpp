// Style sheets, UI font choice, font fitting and the "/u" switch.
#include "common/CommonUtilLook.h"
#include "common/widgets/TableWidgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QRawFont>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A file that cannot be opened gives a null string, which compares like an empty one, so callers
// that need the text must check for emptiness themselves.
QString ReadResource(const char* path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// ApplyAppFont takes a shared pointer, but this code does not own the application. The empty
// deleter lets the pointer go away without deleting qApp under the other tests.
std::shared_ptr<QApplication> TheApp()
{
    return std::shared_ptr<QApplication>(qApp, [](QApplication*) {});
}

} // namespace

// ChooseUiFontFamily does more than return a name: it stores the choice that IsChineseUiFontActive
// and LoadStyleSheet read afterwards. It therefore has to run first in each round of the loop.
TEST(UiFont, FamilyAndSheetFollowTheStoredLanguage)
{
    struct Case {
        App::Language language;
        const char* family;
        bool chinese;
        const char* fontSheet;
    };
    // The value 7 is cast in to try a language outside the three named rows, and it must get the
    // same family and sheet as English.
    const Case cases[] = {
        {App::English, "Segoe UI Semibold", false, ":/stylesheet/fonts/font_65_style.qss"},
        {App::Japanese, "Yu Gothic UI", false, ":/stylesheet/fonts/font_65_style.qss"},
        {App::Chinese, "Microsoft YaHei", true, ":/stylesheet/fonts/font_60_style.qss"},
        {App::Language(7), "Segoe UI Semibold", false, ":/stylesheet/fonts/font_65_style.qss"},
    };
    const QString main = ReadResource(":/stylesheet/vq_style.qss");
    const QString common = ReadResource(":/stylesheet/fonts/font_common_style.qss");
    // ReadResource gives an empty string for a missing file. Without these two checks an absent
    // sheet could drop out of both sides of the comparison below unnoticed.
    ASSERT_FALSE(main.isEmpty());
    ASSERT_FALSE(common.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.language));
        EXPECT_EQ(CommonUtil::ChooseUiFontFamily(c.language), QString::fromLatin1(c.family));
        EXPECT_EQ(CommonUtil::IsChineseUiFontActive(), c.chinese);
        // The order is part of the check: main sheet, then the font sheet of the language, then
        // the common font rules. In Qt style sheets the later of two equally specific rules wins,
        // so another order could change the look.
        EXPECT_EQ(CommonUtil::LoadStyleSheet(), main + ReadResource(c.fontSheet) + common);
    }
}

TEST(UiFont, AdjustFontSizeOnlyWhileTheChineseFontIsActive)
{
    // The reduction is not a fixed offset. With the Chinese font 12 becomes 11 and 17 becomes 16,
    // but 16 drops by two to 14 and 28 to 26, while 11 and 15 stay as they are.
    const int sizes[][3] = {  // size, Chinese, other languages
        {12, 11, 12}, {14, 13, 14}, {15, 15, 15}, {16, 14, 16}, {17, 16, 17}, {28, 26, 28}, {11, 11, 11}};
    // Each size is read under Chinese first and then under English, so every English reading
    // follows a moment when the flag was set.
    for (const auto& s : sizes) {
        CommonUtil::ChooseUiFontFamily(App::Chinese);
        EXPECT_EQ(CommonUtil::AdjustFontSize(s[0]), s[1]) << s[0];
        CommonUtil::ChooseUiFontFamily(App::English);  // a change back clears the flag
        EXPECT_EQ(CommonUtil::AdjustFontSize(s[0]), s[2]) << s[0];
    }
}

TEST(UiFont, MissingFamilyFallsBackToTheDefaultFamily)
{
    // The fallback can only be seen where the Japanese family is not installed, so a machine that
    // has it fails here rather than giving a misleading result further down.
    ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("Yu Gothic UI")));
    CommonUtil::ApplyAppFont(TheApp(), App::Japanese);
    const QString fallback = QFont().defaultFamily();
    // Both places must agree: the family the program remembers and the font the application really
    // uses.
    EXPECT_EQ(CommonUtil::GetUiFontFamily(), fallback);
    EXPECT_EQ(QApplication::font().family(), fallback);
}

TEST(FitFontToRect, LargestSizeWhoseWrappedTextFits)
{
    CommonUtil::ApplyAppFont(TheApp(), App::English);
    const QRect rect(0, 0, 312, 128);
    const QString shortText = QStringLiteral("Done.");
    // The start size is also the upper limit. A short text that would fit at a larger size still
    // comes back at 17.
    EXPECT_EQ(CommonUtil::FitFontToRect(rect, 108, 17, shortText).pixelSize(), 17);

    const QString longText = QStringLiteral("The instrument did not answer. Check the cable and the power, then try again. ").repeated(3);
    // The height limit is the separate argument, 68, and not the 128 of the rectangle. The
    // rectangle's width of 312 decides where the lines wrap.
    const QFont fitted = CommonUtil::FitFontToRect(rect, 68, 17, longText);
    // The result has to lie strictly between the floor of 1 and the start of 17. Otherwise it
    // could have been cut off at one end, and the comparison with the next larger size would prove
    // nothing.
    ASSERT_LT(fitted.pixelSize(), 17);
    ASSERT_GT(fitted.pixelSize(), 1);
    // Measures the wrapped text in the fitted font at another pixel size, so the two checks below
    // can compare neighbouring sizes.
    const auto height = [&](int px) {
        QFont f = fitted;
        f.setPixelSize(px);
        return QFontMetrics(f).boundingRect(rect, Qt::AlignLeft | Qt::TextWordWrap, longText).height();
    };
    EXPECT_LE(height(fitted.pixelSize()), 68);
    // One pixel more already exceeds 68, which shows that the search did not stop earlier than it
    // had to.
    EXPECT_GT(height(fitted.pixelSize() + 1), 68);
    EXPECT_EQ(fitted.family(), CommonUtil::GetUiFontFamily());
}

TEST(FitFontToRect, StopsAtOnePixel)
{
    // The rows cover a zero and a negative height limit, and a zero and a negative start size, the
    // last one with no width either. Each must end at 1, because Qt does not accept a pixel size
    // of zero or less.
    const struct {
        int maxHeight;
        int start;
        int width;
    } cases[] = {{0, 17, 312}, {-5, 17, 312}, {10, 0, 312}, {10, -3, 0}};
    const QString text = QStringLiteral("word ").repeated(2000);
    for (const auto& c : cases)
        EXPECT_EQ(CommonUtil::FitFontToRect(QRect(0, 0, c.width, 128), c.maxHeight, c.start, text).pixelSize(), 1);
}

TEST(StyleStrings, TextsWidgetsSetOnThemselves)
{
    // The style text is compared character by character: plain decimal numbers without padding,
    // with 0 and 255 as the ends of the colour range.
    EXPECT_EQ(StyleUtil::BackgroundColorStyle(255, 0, 16), "background-color: rgb(255, 0, 16); border: none");
    EXPECT_EQ(StyleUtil::ScrollBarHandleStyle(), "QScrollBar::handle:vertical { min-height: 12px; }");
}

TEST(UsUnitSwitch, OnlyTheExactArgumentCounts)
{
    // The match is case sensitive and does not trim, so "/U" and "/u " do not count. The last row
    // has "/u" as the first entry and still counts, so the scan starts at index 0 and does not
    // skip the program name.
    const struct {
        std::vector<const char*> args;
        bool on;
    } cases[] = {
        {{"Lumivo"}, false},
        {{"Lumivo", "/U"}, false},
        {{"Lumivo", "-u"}, false},
        {{"Lumivo", "/u "}, false},
        {{"Lumivo", "x", "/u"}, true},
        {{"/u"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonUtil::HasUsUnitArgument(int(c.args.size()), c.args.data()), c.on) << c.args.back();
    // The switch outlives the test, so it is set both ways and left off for the tests that follow.
    CommonUtil::SetUsUnitSwitch(true);
    EXPECT_TRUE(CommonUtil::GetUsUnitSwitch());
    CommonUtil::SetUsUnitSwitch(false);
    EXPECT_FALSE(CommonUtil::GetUsUnitSwitch());
}

TEST(Resources, IconsAndIndicatorsRender)
{
    // A null image means that the resource is missing or that Qt found no reader for the format.
    // The SVG files need Qt's SVG image support at run time.
    for (const char* path : {":/images/error_icon_64x64.svg", ":/images/warning_icon_64x64.svg",
                             ":/images/checkbox/checked.svg", ":/images/spinbox/up_off.svg"}) {
        const QImage image(QString::fromLatin1(path));
        EXPECT_FALSE(image.isNull()) << path;
    }
}

// The shipped display font: registered as "SE_FONT_E", every glyph the current-data and colour-select
// labels show, and ten digits of one width so a value does not move between measurements.
TEST(AppFont, RegisteredUnderItsFamilyWithTheLabelsGlyphsAndEvenDigits)
{
    QFile file(QStringLiteral(":/font/SE_FONT_E_002.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Qt returns -1 when it cannot load the font data. The id is kept because it is needed to
    // remove the font again at the end.
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    ASSERT_NE(id, -1);
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("SE_FONT_E")});
    QFont font(QStringLiteral("SE_FONT_E"));
    font.setPixelSize(50);
    // Qt silently substitutes another font for a family it cannot find. The raw font names the one
    // really in use, so the glyph checks below cannot pass on a substitute.
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), QStringLiteral("SE_FONT_E"));
    // U+00B5 (micro sign) and U+03BC (Greek mu) look alike but are separate characters, so each
    // one needs its own glyph.
    for (const QChar c : QStringLiteral("AZaz09.-+*'\u00B0\u00B5\u03BC\u03BB\u0394\u00B2/%"))
        EXPECT_TRUE(raw.supportsCharacter(c)) << int(c.unicode());
    const QFontMetricsF metrics(font);
    for (const QChar digit : QStringLiteral("123456789"))
        EXPECT_EQ(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(u'0')) << digit.toLatin1();
    // The registration holds for the whole process, so without this line the family would stay
    // available to later tests.
    QFontDatabase::removeApplicationFont(id);
    // The licence is looked up in the source tree and not in the resources, so the test needs that
    // tree at run time.
    EXPECT_TRUE(QFile::exists(QStringLiteral(LUMIVO_SOURCE_DIR "/resources/font/LICENSE-SE_FONT_E.txt")));
}

// The program icon reaches windows made without a parent, drawn at the smallest and largest size.
TEST(AppIcon, EveryParentlessWindowGetsTheProgramIcon)
{
    CommonUtil::ApplyAppIcon();
    // A widget without an icon of its own reports the application's icon, which is how this bare
    // window comes to have one.
    const QWidget window;
    const QIcon icon = window.windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 256}) {
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // Counts the fully opaque pixels. More than half must be opaque, so over 128 of 256 at
        // size 16, which rules out a blank or nearly transparent picture.
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
        EXPECT_GT(opaque, size * size / 2) << size;
    }
    // The icon is application wide, so it is cleared again for the other tests.
    QApplication::setWindowIcon(QIcon());
}

namespace {

// The colours a widget shows in the style sheet over its parent: the pixels counted by colour.
std::map<QRgb, int> ColoursOf(QWidget& widget)
{
    widget.ensurePolished();
    // The grab goes through the parent, so wherever the widget paints nothing the parent's
    // background is counted. Setting the alpha bits below makes pixels that differ only in alpha
    // count as one colour.
    const QImage image = widget.parentWidget()->grab(widget.geometry()).toImage();
    std::map<QRgb, int> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++colours[image.pixel(x, y) | 0xff000000u];
    return colours;
}

// The map must not be empty, as the result of the search is dereferenced. On a tie the lowest
// colour value wins, because the map is sorted and the first maximum is taken.
QRgb MostCommon(const std::map<QRgb, int>& colours)
{
    return std::max_element(colours.begin(), colours.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })->first;
}

} // namespace

// In the dark style sheet a disabled input field, button or radio button shows another fill and
// dimmer text than the enabled one, so it does not read as usable.
TEST(StyleSheet, DisabledControlsLookDisabled)
{
    qApp->setStyleSheet(CommonUtil::LoadStyleSheet());
    QWidget window; // black behind the controls, as the program's windows
    window.setObjectName(QStringLiteral("window"));
    window.setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the black fill on the window itself. A bare rule would pass down to
    // the controls and hide their own colours.
    window.setStyleSheet(QStringLiteral("QWidget#window { background-color: #000000; }"));
    auto* layout = new QVBoxLayout(&window);
    auto* lineEdit = new QLineEdit(QStringLiteral("81400001"), &window);
    auto* spinBox = new QSpinBox(&window);
    spinBox->setValue(250);
    auto* doubleSpinBox = new QDoubleSpinBox(&window);
    auto* comboBox = new QComboBox(&window);
    comboBox->addItem(QStringLiteral("INT SYNC"));
    auto* button = new QPushButton(QStringLiteral("Colour window"), &window);
    auto* radio = new QRadioButton(QStringLiteral("EXT-ND 10"), &window);
    const std::pair<const char*, QWidget*> controls[] = {{"line edit", lineEdit}, {"spin box", spinBox},
                                                         {"double spin box", doubleSpinBox}, {"combo box", comboBox},
                                                         {"push button", button}, {"radio button", radio}};
    for (const auto& [name, control] : controls)
        layout->addWidget(control);
    // The window is never shown, so the layout has to be activated by hand. Without that the
    // controls would have no proper geometry for ColoursOf to cut out.
    window.resize(300, window.sizeHint().height());
    layout->activate();
    for (const auto& [name, control] : controls) {
        SCOPED_TRACE(name);
        control->setEnabled(true);
        const std::map<QRgb, int> enabled = ColoursOf(*control);
        control->setEnabled(false);
        const std::map<QRgb, int> disabled = ColoursOf(*control);
        // The radio button is held only to the brightness check below, not to a change of its most
        // common colour.
        if (control != radio) {
            EXPECT_NE(MostCommon(enabled), MostCommon(disabled)) << std::hex << MostCommon(enabled);
        }
        // The brightest colour besides the background (text or frame) is dimmer when disabled.
        const auto brightness = [](const std::map<QRgb, int>& colours) {
            int brightest = 0;
            // Colours with fewer than three pixels are passed over, so one or two blended edge
            // pixels cannot decide. If nothing but the most common colour is left, the result is
            // 0.
            for (const auto& [colour, count] : colours)
                if (count >= 3 && colour != MostCommon(colours))
                    brightest = std::max(brightest, qGray(colour));
            return brightest;
        };
        EXPECT_LT(brightness(disabled), brightness(enabled));
    }
    qApp->setStyleSheet(QString());
}

// The main window's two small list buttons stay at 10 px in both sets (their fixed 96 px holds "Copy
// to clipboard" at no more), and the colour-select-data window's Close gets the size of every other
// dialog's Close.
TEST(StyleSheet, ButtonFontSizesOfBothSets)
{
    // The Chinese Close size follows the table of AdjustFontSize, where 17 becomes 16.
    const struct {
        App::Language language;
        int listButtons, closeButtons;
    } cases[] = {{App::English, 10, 17}, {App::Japanese, 10, 17}, {App::Chinese, 10, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.language));
        // The language must be chosen before the sheet is loaded, because LoadStyleSheet picks the
        // font sheet by the active choice.
        CommonUtil::ChooseUiFontFamily(c.language);
        qApp->setStyleSheet(CommonUtil::LoadStyleSheet());
        QWidget central;
        // The object names are set before polishing, since Qt does not work out the style again
        // when a name changes later.
        central.setObjectName(QStringLiteral("centralwidget"));
        auto* save = new QPushButton(QStringLiteral("Save to CSV"), &central);
        save->setObjectName(QStringLiteral("m_btnSaveToCsv"));
        auto* copy = new QPushButton(QStringLiteral("Copy to clipboard"), &central);
        copy->setObjectName(QStringLiteral("m_btnCopyToCb"));
        auto* close = new PopupPushButton(QStringLiteral("Close"), &central);
        close->setObjectName(QStringLiteral("m_btnClose"));
        auto* dataClose = new PopupPushButton(QStringLiteral("Close"), &central);
        dataClose->setObjectName(QStringLiteral("m_btnColorSelectDataClose"));
        // These widgets are never shown, and the fonts from the sheet reach a widget only when it
        // is polished, so it is done explicitly before the sizes are read.
        for (QWidget* w : {static_cast<QWidget*>(save), static_cast<QWidget*>(copy), static_cast<QWidget*>(close),
                           static_cast<QWidget*>(dataClose)})
            w->ensurePolished();
        EXPECT_EQ(save->font().pixelSize(), c.listButtons);
        EXPECT_EQ(copy->font().pixelSize(), c.listButtons);
        EXPECT_EQ(close->font().pixelSize(), c.closeButtons);
        EXPECT_EQ(dataClose->font().pixelSize(), c.closeButtons);
    }
    // Chinese was the last case, so the stored choice is put back to English as well as the sheet
    // being removed.
    CommonUtil::ChooseUiFontFamily(App::English);
    qApp->setStyleSheet(QString());
}
