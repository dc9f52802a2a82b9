// Screenshots of the chromaticity diagrams for a look by eye, into $LUMIVO_SCREENSHOT_DIR (or
// build/screenshots/chroma): both variants on black and on white, at sizes 400 and 1000 and ratios
// 1 and 2, and the small x,y diagram in the fonts and number notation of each UI language.

#include "app/records/Language.h"
#include "common/CommonUtilLook.h"
#include "graphs/ChromaDiagram.h"
#include "graphs/ChromaMapping.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>

namespace {

QString Folder()
{
    const QString folder = qEnvironmentVariableIsSet("LUMIVO_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("LUMIVO_SCREENSHOT_DIR")
                               : QStringLiteral(LUMIVO_BINARY_DIR "/screenshots/chroma");
    QDir().mkpath(folder);
    return folder;
}

void Save(const QPixmap& pixmap, const QString& name)
{
    ASSERT_FALSE(pixmap.isNull()) << name.toStdString();
    EXPECT_TRUE(pixmap.toImage().save(Folder() + QLatin1Char('/') + name)) << name.toStdString();
}

// Known chromaticities at their places: the equal-energy white light and near grey, a green towards
// the green end of the locus, the background outside the locus (each clear of the grid lines). A
// diagram drawn wrongly, misplaced or scaled wrongly fails this.
void ExpectDiagram(const QPixmap& pixmap, int size, double ratio, bool uv, const QColor& background,
                   const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    const Chroma::DiagramMapping m = Chroma::MappingForSide(static_cast<int>(size * ratio), uv, ratio);
    const QRgb white = image.pixel(uv ? Chroma::ToPixel(m, 0.2105, 0.4737) : Chroma::ToPixel(m, 0.3333, 0.3333));
    EXPECT_GT(qRed(white), 150);
    EXPECT_GT(qGreen(white), 150);
    EXPECT_GT(qBlue(white), 150);
    const QRgb green = image.pixel(uv ? Chroma::ToPixel(m, 0.07, 0.57) : Chroma::ToPixel(m, 0.21, 0.63));
    EXPECT_GT(qGreen(green), qRed(green) + 40);
    EXPECT_GT(qGreen(green), qBlue(green) + 40);
    EXPECT_EQ(image.pixel(uv ? Chroma::ToPixel(m, 0.65, 0.15) : Chroma::ToPixel(m, 0.65, 0.75)), background.rgb());
}

TEST(ChromaScreenshots, VariantsBackgroundsSizesAndRatios)
{
    const QString family = CommonUtil::ChooseUiFontFamily(App::English);
    for (const bool uv : {false, true})
        for (const bool black : {true, false})
            for (const int size : {400, 1000})
                for (const int ratio : {1, 2}) {
                    const QPixmap pixmap = Chroma::RenderDiagramPixmap(
                        0, black ? Qt::black : Qt::white, size, ratio, family, QLocale(QLocale::English), true,
                        true, uv);
                    EXPECT_EQ(pixmap.width(), size * ratio);
                    const QString name = QStringLiteral("chroma_%1_%2_%3_r%4.png")
                                             .arg(uv ? QStringLiteral("uv") : QStringLiteral("xy"),
                                                  black ? QStringLiteral("black") : QStringLiteral("white"))
                                             .arg(size)
                                             .arg(ratio);
                    ExpectDiagram(pixmap, size, ratio, uv, black ? Qt::black : Qt::white, name);
                    Save(pixmap, name);
                }
}

TEST(ChromaScreenshots, LanguagesAndLocales)
{
    const struct
    {
        const char* name;
        App::Language language;
        QLocale locale;
    } cases[] = {
        {"en", App::English, QLocale(QLocale::English, QLocale::UnitedStates)},
        {"ja", App::Japanese, QLocale(QLocale::Japanese, QLocale::Japan)},
        {"zh", App::Chinese, QLocale(QLocale::Chinese, QLocale::China)},
        {"de_comma", App::English, QLocale(QLocale::German, QLocale::Germany)},
    };
    for (const auto& c : cases) {
        const QString family = CommonUtil::ChooseUiFontFamily(c.language);
        for (const bool uv : {false, true}) {
            const QPixmap pixmap = Chroma::RenderDiagramPixmap(0, Qt::black, 400, 1.0, family, c.locale, true, true, uv);
            const QString name = QStringLiteral("chroma_%1_%2.png").arg(uv ? QStringLiteral("uv") : QStringLiteral("xy"),
                                                                       QLatin1String(c.name));
            ExpectDiagram(pixmap, 400, 1.0, uv, Qt::black, name);
            Save(pixmap, name);
        }
    }
    CommonUtil::ChooseUiFontFamily(App::English);
}

} // namespace
