// The instrument-utility view's texts: the data-format radios with the program locale's decimal
// point (LUMIVO_EXPECT_DECIMAL), and a language switch that shows at the next Retranslate.
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "ui_InstrumentUtilityView.h"
#include "support/QtPrinters.h"
#include "views/InstrumentUtilityView.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// The decimal point comes from the environment, so one binary can be run once for each locale. A
// value of "," makes the first radio read "[****,****[F]]".
TEST(InstrumentUtilityViewTexts, DataFormatsUseTheLocaleDecimalPoint)
{
    // Fails the test when the variable is absent; otherwise dp would be empty and the comparisons
    // below would blame the view.
    ASSERT_TRUE(qEnvironmentVariableIsSet("LUMIVO_EXPECT_DECIMAL"));
    const QString dp = qEnvironmentVariable("LUMIVO_EXPECT_DECIMAL");
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    QWidget mainWindow;
    // Built after the English texts are loaded, since Retranslate is not called here. Declared
    // after mainWindow, so it is destroyed before the widget it points to.
    InstrumentUtilityView view(&mainWindow);
    EXPECT_EQ(view.ui->m_radioDataFormatF->text(), QStringLiteral("[****") + dp + QStringLiteral("****[F]]"));
    EXPECT_EQ(view.ui->m_radioDataFormatE->text(), QStringLiteral("[*") + dp + QStringLiteral("****E+*[E]]"));
}

TEST(InstrumentUtilityViewTexts, LanguageSwitchShowsAtTheNextRetranslate)
{
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    QWidget mainWindow;
    InstrumentUtilityView view(&mainWindow);
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Japanese));
    // Loading Japanese leaves an existing view alone: its title stays English until Retranslate
    // runs.
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Instrument Utility"));
    view.Retranslate();
    EXPECT_EQ(view.windowTitle(), QString::fromUtf8("測定器ユーティリティ"));
    EXPECT_EQ(view.ui->tabWidget->tabText(0), QString::fromUtf8("測定設定"));
    // Compared with the shared text rather than a literal, read while Japanese is loaded.
    EXPECT_EQ(view.ui->tabWidget->tabText(5), INSTRUMENT_UTILITY_INFO_LBL_TAB_TITLE);
    EXPECT_EQ(view.ui->m_btnApply->text(), QString::fromUtf8("適用"));
    EXPECT_EQ(view.ui->m_btnND100LoadCalib->text(), QString::fromUtf8("読込..."));
    EXPECT_EQ(view.ui->m_lblUserCalibStep1->text(), QString::fromUtf8("ステップ1　チャンネル選択"));
    EXPECT_EQ(view.ui->m_lblBaudRate->text(), QString::fromUtf8("RS-232C\nボーレート　"));
    // Form texts stay as they are in every language.
    EXPECT_EQ(view.ui->m_lblInstScanUnit->text(), QStringLiteral("Hz"));
    EXPECT_EQ(view.ui->m_btnUserCalibColorWindow->text(), QStringLiteral("CW"));
    // The way back shows that Retranslate also replaces texts it has already translated.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    view.Retranslate();
    EXPECT_EQ(view.ui->tabWidget->tabText(0), QStringLiteral("Meas Setting"));
}

} // namespace
