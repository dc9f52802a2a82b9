// Japanese and Chinese texts render with real glyphs. The window is also saved as
// screenshots/ui_texts_cjk.png in the build tree for a look by eye.
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QPixmap>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Glyph index 0 is the font's "missing glyph" box.
int MissingGlyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    // createLine returns an invalid line once the text is used up, which ends the loop. The very
    // large width keeps the text from being wrapped.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(100000);
    layout.endLayout();
    int missing = 0;
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 index : run.glyphIndexes()) {
            ++glyphs;
            missing += index == 0 ? 1 : 0;
        }
    }
    // A text that yields no glyphs at all gives -1 and so cannot pass for one with nothing
    // missing.
    return glyphs == 0 ? -1 : missing;
}

QStringList SampleTexts()
{
    // Called after each change of language, so that the list is built from the texts then loaded.
    return {MAIN_WINDOW_TITLE, MAIN_BTN_MEASURE, MESSAGE_MSG_INFO_DARKMEAS_CONFIRM, INSTRUMENT_UTILITY_LBL_SETTING_69,
            MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_TEMP_CHANGE, APPLICATION_SETTINGS_LBL_SETTING_12,
            APPLICATION_SETTINGS_LBL_SETTING_13};
}

} // namespace

TEST(CjkRendering, JapaneseAndChineseTextsHaveGlyphsForEveryCharacter)
{
    // Without a suitable font each text would fail below; checking first names the real cause.
    ASSERT_FALSE(QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) << "no Japanese font installed";
    ASSERT_FALSE(QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty()) << "no Chinese font installed";

    QWidget window;
    window.setWindowTitle(QStringLiteral("UI texts"));
    auto* layout = new QVBoxLayout(&window);
    for (const App::Language language : {App::Japanese, App::Chinese}) {
        ASSERT_TRUE(LoadLocalizationResource(qApp, language));
        for (const QString& text : SampleTexts()) {
            // The window is the parent and deletes the labels when it goes out of scope.
            auto* label = new QLabel(text, &window);
            layout->addWidget(label);
            EXPECT_EQ(MissingGlyphs(text, label->font()), 0) << text.toStdString();
        }
    }
    // The application object is shared by the tests of the process, so English is put back. The
    // labels keep the strings they were given.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));

    // Fits the window to its labels before it is grabbed, as it is never shown.
    window.adjustSize();
    const QPixmap shot = window.grab();
    ASSERT_FALSE(shot.isNull());
    const QString folder = QStringLiteral(LUMIVO_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/ui_texts_cjk.png")));
}
