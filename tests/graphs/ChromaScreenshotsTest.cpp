// Screenshots of the chromaticity diagrams for a look by eye, into $LUMIVO_SCREENSHOT_DIR (or
// build/screenshots/chroma): both variants on black and on white, at sizes 400 and 1000 and ratios
// 1 and 2, and the small x,y diagram in the fonts and number notation of each UI language.

#include "app/records/Language.h"
#include "common/CommonUtilLook.h"
#include "graphs/ChromaDiagram.h"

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
                    Save(pixmap, QStringLiteral("chroma_%1_%2_%3_r%4.png")
                                     .arg(uv ? QStringLiteral("uv") : QStringLiteral("xy"),
                                          black ? QStringLiteral("black") : QStringLiteral("white"))
                                     .arg(size)
                                     .arg(ratio));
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
        for (const bool uv : {false, true})
            Save(Chroma::RenderDiagramPixmap(0, Qt::black, 400, 1.0, family, c.locale, true, true, uv),
                 QStringLiteral("chroma_%1_%2.png").arg(uv ? QStringLiteral("uv") : QStringLiteral("xy"),
                                                       QLatin1String(c.name)));
    }
    CommonUtil::ChooseUiFontFamily(App::English);
}

} // namespace
