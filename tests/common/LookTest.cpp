// Style sheets, UI font choice, font fitting and the "/u" switch.
#include "common/CommonUtilLook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QFontDatabase>
#include <QFontMetrics>

#include <memory>
#include <optional>
#include <vector>

namespace {

QString ReadResource(const char* path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

std::shared_ptr<QApplication> TheApp()
{
    return std::shared_ptr<QApplication>(qApp, [](QApplication*) {});
}

} // namespace

TEST(UiFont, FamilyAndSheetFollowTheStoredLanguage)
{
    struct Case {
        App::Language language;
        const char* family;
        bool chinese;
        const char* fontSheet;
    };
    const Case cases[] = {
        {App::English, "Segoe UI Semibold", false, ":/stylesheet/fonts/font_65_style.qss"},
        {App::Japanese, "Yu Gothic UI", false, ":/stylesheet/fonts/font_65_style.qss"},
        {App::Chinese, "Microsoft YaHei", true, ":/stylesheet/fonts/font_60_style.qss"},
        {App::Language(7), "Segoe UI Semibold", false, ":/stylesheet/fonts/font_65_style.qss"},
    };
    const QString main = ReadResource(":/stylesheet/vq_style.qss");
    const QString common = ReadResource(":/stylesheet/fonts/font_common_style.qss");
    ASSERT_FALSE(main.isEmpty());
    ASSERT_FALSE(common.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.language));
        EXPECT_EQ(CommonUtil::ChooseUiFontFamily(c.language), QString::fromLatin1(c.family));
        EXPECT_EQ(CommonUtil::IsChineseUiFontActive(), c.chinese);
        EXPECT_EQ(CommonUtil::LoadStyleSheet(), main + ReadResource(c.fontSheet) + common);
    }
}

TEST(UiFont, AdjustFontSizeOnlyWhileTheChineseFontIsActive)
{
    const int sizes[][3] = {  // size, Chinese, other languages
        {12, 11, 12}, {14, 13, 14}, {15, 15, 15}, {16, 14, 16}, {17, 16, 17}, {28, 26, 28}, {11, 11, 11}};
    for (const auto& s : sizes) {
        CommonUtil::ChooseUiFontFamily(App::Chinese);
        EXPECT_EQ(CommonUtil::AdjustFontSize(s[0]), s[1]) << s[0];
        CommonUtil::ChooseUiFontFamily(App::English);  // a change back clears the flag
        EXPECT_EQ(CommonUtil::AdjustFontSize(s[0]), s[2]) << s[0];
    }
}

TEST(UiFont, MissingFamilyFallsBackToTheDefaultFamily)
{
    ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("Yu Gothic UI")));
    CommonUtil::ApplyAppFont(TheApp(), App::Japanese);
    const QString fallback = QFont().defaultFamily();
    EXPECT_EQ(CommonUtil::GetUiFontFamily(), fallback);
    EXPECT_EQ(QApplication::font().family(), fallback);
}

TEST(FitFontToRect, LargestSizeWhoseWrappedTextFits)
{
    CommonUtil::ApplyAppFont(TheApp(), App::English);
    const QRect rect(0, 0, 312, 128);
    const QString shortText = QStringLiteral("Done.");
    EXPECT_EQ(CommonUtil::FitFontToRect(rect, 108, 17, shortText).pixelSize(), 17);

    const QString longText = QStringLiteral("The instrument did not answer. Check the cable and the power, then try again. ").repeated(3);
    const QFont fitted = CommonUtil::FitFontToRect(rect, 68, 17, longText);
    ASSERT_LT(fitted.pixelSize(), 17);
    ASSERT_GT(fitted.pixelSize(), 1);
    const auto height = [&](int px) {
        QFont f = fitted;
        f.setPixelSize(px);
        return QFontMetrics(f).boundingRect(rect, Qt::AlignLeft | Qt::TextWordWrap, longText).height();
    };
    EXPECT_LE(height(fitted.pixelSize()), 68);
    EXPECT_GT(height(fitted.pixelSize() + 1), 68);
    EXPECT_EQ(fitted.family(), CommonUtil::GetUiFontFamily());
}

TEST(FitFontToRect, StopsAtOnePixel)
{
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
    EXPECT_EQ(StyleUtil::BackgroundColorStyle(255, 0, 16), "background-color: rgb(255, 0, 16); border: none");
    EXPECT_EQ(StyleUtil::ScrollBarHandleStyle(), "QScrollBar::handle:vertical { min-height: 12px; }");
}

TEST(UsUnitSwitch, OnlyTheExactArgumentCounts)
{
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
    CommonUtil::SetUsUnitSwitch(true);
    EXPECT_TRUE(CommonUtil::GetUsUnitSwitch());
    CommonUtil::SetUsUnitSwitch(false);
    EXPECT_FALSE(CommonUtil::GetUsUnitSwitch());
}

TEST(Resources, IconsAndIndicatorsRender)
{
    for (const char* path : {":/images/error_icon_64x64.svg", ":/images/warning_icon_64x64.svg",
                             ":/images/checkbox/checked.svg", ":/images/spinbox/up_off.svg"}) {
        const QImage image(QString::fromLatin1(path));
        EXPECT_FALSE(image.isNull()) << path;
    }
}
