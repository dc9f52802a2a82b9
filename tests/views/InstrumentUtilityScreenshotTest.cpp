// Grabs the six tabs of the instrument-utility dialog, empty, in English, Japanese and Chinese with
// the application's style sheet (and the ACC tab once more with a disabled filter row): under the
// build tree, or into LUMIVO_SCREENSHOT_DIR (the run on Xvfb). No text may be cut off.
#include "common/LocalizationUtil.h"
#include "ui_InstrumentUtilityView.h"
#include "views/DialogTestSupport.h"
#include "views/InstrumentUtilityView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// True when every line of the text fits the width.
bool FitsWidth(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    for (const QString& line : text.split(u'\n'))
        if (metrics.horizontalAdvance(line) > width)
            return false;
    return true;
}

// Every visible label, button and tab text of the current page fits its widget.
void ExpectNothingCut(InstrumentUtilityView& view)
{
    QWidget* page = view.ui->tabWidget->currentWidget();
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        if (label->wordWrap())
            EXPECT_TRUE(DialogTest::LabelFits(label)) << label->objectName().toStdString();
        else
            EXPECT_TRUE(FitsWidth(label->font(), label->text(), label->contentsRect().width()))
                << label->objectName().toStdString();
        const int lines = label->wordWrap() ? 1 : static_cast<int>(label->text().count(u'\n')) + 1;
        EXPECT_LE(QFontMetrics(label->font()).height() * lines, label->contentsRect().height() + 1)
            << label->objectName().toStdString();
    }
    for (const QAbstractButton* button : view.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        const int room = button->inherits("QRadioButton") || button->inherits("QCheckBox") ? button->width() - 28
                                                                                              : button->width() - 4;
        const int iconRoom = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        EXPECT_TRUE(FitsWidth(button->font(), button->text(), room - iconRoom)) << button->objectName().toStdString() << ' '
            << QFontMetrics(button->font()).horizontalAdvance(button->text()) << ' ' << button->width();
    }
    const QTabBar* bar = view.ui->tabWidget->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_TRUE(FitsWidth(bar->font(), bar->tabText(i), bar->tabRect(i).width() - 4))
            << i << ' ' << QFontMetrics(bar->font()).horizontalAdvance(bar->tabText(i)) << ' ' << bar->tabRect(i).width();
}

TEST(InstrumentUtilityScreenshots, SixTabsInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("instrument-utility");
    const char* const tabNames[] = {"meas_setting", "acc_setting", "user_calib", "setup", "data_utility", "info"};
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        QWidget mainWindow;
        InstrumentUtilityView view(&mainWindow);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        for (int tab = 0; tab < 6; ++tab) {
            SCOPED_TRACE(tabNames[tab]);
            view.ui->tabWidget->setCurrentIndex(tab);
            QCoreApplication::sendPostedEvents();
            const QString path =
                folder + QStringLiteral("/%1_instrument_utility_%2_%3.png").arg(QLatin1String(l.name)).arg(tab).arg(
                             QLatin1String(tabNames[tab]));
            EXPECT_TRUE(view.grab().save(path)) << path.toStdString();
            ExpectNothingCut(view);
        }
        // A filter row that the instrument lacks, with its hidden indicator, and the last two rows hidden.
        view.ui->tabWidget->setCurrentIndex(1);
        view.SetAccessoryRowEnabled(2, false);
        view.UpdateAccessoryRow(4, false);
        view.UpdateAccessoryRow(5, false);
        QCoreApplication::sendPostedEvents();
        const QString path = folder + QStringLiteral("/%1_instrument_utility_1_acc_setting_rows.png").arg(QLatin1String(l.name));
        EXPECT_TRUE(view.grab().save(path)) << path.toStdString();
        view.hide();
    }
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
