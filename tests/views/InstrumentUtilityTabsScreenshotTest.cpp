// Grabs the Meas Setting and Setup tabs of the instrument-utility dialog filled by their controllers,
// in English, Japanese and Chinese with the application's style sheet: under the build tree, or into
// LUMIVO_SCREENSHOT_DIR (the run on Xvfb). The shown combo and edit texts must fit their widgets.
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "support/RecordingActionCreator.h"
#include "ui_InstrumentUtilityView.h"
#include "views/DialogTestSupport.h"
#include "views/InstMeasSettingTabController.h"
#include "views/InstrumentUtilityTabData.h"
#include "views/InstrumentUtilityView.h"
#include "views/SetupTabController.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace TabData;

// The meas-setting model with channel names as an instrument reports them, and MANUAL at 1.5 ms.
App::MeasureSupportedSettings ShotSettings()
{
    auto s = MeasSettings();
    // Replaces the channels of MeasSettings(). Channel 2 is missing, so the selected channel 3 is
    // not in the row of its number.
    s.userCalChannels = {{0, MEAS_SETTINGS_LBL_SETTING_61}, {1, "CH01 LED panel"}, {3, "CH03 Lamp;2"}};
    return s;
}

App::MeasConditions ShotInfo()
{
    auto c = MeasInfo();
    c.frequency.value = 59.94;
    // Has to be one of the channels in ShotSettings().
    c.userCalCh.value = 3;
    c.speedMode.value = static_cast<int>(SpeedMode::Manual);
    // MeasInfo() leaves the time invalid, so the flag is set too. 1500 microseconds show as 1.500
    // ms.
    c.integrationTimeUsec = {true, 1500};
    return c;
}


// The current text of every visible combo box and line edit of the page fits inside it.
void ExpectShownTextsFit(QWidget* page)
{
    // Hidden widgets are skipped, and those on another tab count as hidden here. The page must
    // therefore be the current one in a shown dialog, or nothing is measured.
    for (const QComboBox* box : page->findChildren<QComboBox*>()) {
        if (!box->isVisible())
            continue;
        QStyleOptionComboBox option;
        option.initFrom(box);
        // Asks the box's own style for the text field, so the drop-down arrow and what the style
        // sheet adds are left out of the width. Only the current text is measured, not the other
        // items.
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->currentText()), field.width())
            << box->objectName().toStdString();
    }
    for (const QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        if (!edit->isVisible())
            continue;
        // The text has to leave 6 pixels of the width free.
        EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), edit->width() - 6)
            << edit->objectName().toStdString();
    }
}

// Each language gets a new dialog with new controllers, so no text or selection is carried over
// from the one before.
TEST(InstrumentUtilityTabsScreenshots, MeasSettingAndSetupFilledInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("instrument-utility-tabs");
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        // Set before any widget exists, so that the dialog is built with the language and style of
        // the picture.
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        QWidget mainWindow;
        auto view = std::make_shared<InstrumentUtilityView>(&mainWindow);
        view->Retranslate();
        auto creator = std::make_shared<RecordingActionCreator>();
        // Both controllers work on the same view and share one creator, so the count at the end
        // covers the two of them.
        InstMeasSettingTabController meas(view, creator);
        SetupTabController setup(view, creator);
        meas.ConnectUi();
        setup.ConnectUi();
        meas.receive_UpdatedSupportedSettings(ShotSettings(), true);
        meas.receive_UpdatedSelectedAccessory(App::Accessory::None);
        meas.receive_UpdatedChannelList({{0, "OFF"}, {1, "LED panel"}, {3, "Lamp;2"}}, 3);
        // Comes after the settings and the channel list, because it selects channel 3 from what
        // they put into the combo.
        meas.receive_InitInfo(ShotInfo());
        setup.receive_UpdatedSupportedSettings(SetupSettings());
        setup.receive_UpdatedInfo(SetupInfo());
        view->show();
        // Layout and visibility are settled once the window is exposed, and both the grab and the
        // width checks depend on them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

        const struct {
            QWidget* page;
            const char* name;
        } tabs[] = {{view->ui->m_tabInstMeasSetting, "meas_setting"}, {view->ui->m_tabSetup, "setup"}};
        for (const auto& tab : tabs) {
            SCOPED_TRACE(tab.name);
            view->ui->tabWidget->setCurrentWidget(tab.page);
            // Delivers the layout requests that the tab change queued, so that the picture and the
            // measured widths are the final ones.
            QCoreApplication::sendPostedEvents();
            const QString path = folder + QStringLiteral("/%1_%2_filled.png").arg(QLatin1String(l.name), QLatin1String(tab.name));
            EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
            ExpectShownTextsFit(tab.page);
        }

        // The illuminance adapter with MULTI-NORMAL and the US units hidden.
        meas.receive_UpdatedSupportedSettings(ShotSettings(), false);
        meas.receive_UpdatedSelectedAccessory(App::Accessory::Illuminance);
        auto info = ShotInfo();
        info.speedMode.value = static_cast<int>(App::SpeedMode::MultiNormal);
        // 12.4 s, which a MULTI mode shows in whole seconds as 12.
        info.integrationTimeUsec.value = 12400000;
        // EXT SYNC, so the picture also has the frequency edit and the Scan button disabled.
        info.syncMode.value = 2;
        meas.receive_UpdatedInfo(info);
        view->ui->tabWidget->setCurrentWidget(view->ui->m_tabInstMeasSetting);
        QCoreApplication::sendPostedEvents();
        const QString path = folder + QStringLiteral("/%1_meas_setting_illuminance.png").arg(QLatin1String(l.name));
        EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
        ExpectShownTextsFit(view->ui->m_tabInstMeasSetting);
        // Filling both tabs twice must not have sent a single action.
        EXPECT_EQ(creator->Count(), 0u);
        view->hide();
    }
    // Style sheet and language belong to the application, so both are put back for the tests that
    // run later in the same process.
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
