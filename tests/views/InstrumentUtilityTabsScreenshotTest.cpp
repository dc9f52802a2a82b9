// Grabs the Meas Setting and Setup tabs of the instrument-utility dialog filled by their controllers,
// in English, Japanese and Chinese with the application's style sheet: under the build tree, or into
// LUMIVO_SCREENSHOT_DIR (the run on Xvfb). The shown combo and edit texts must fit their widgets.
#include "app/records/DialogModels.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "support/RecordingActionCreator.h"
#include "ui_InstrumentUtilityView.h"
#include "views/DialogTestSupport.h"
#include "views/InstMeasSettingTabController.h"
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

App::MeasureSupportedSettings MeasSettings()
{
    App::MeasureSupportedSettings s;
    s.speedModes = {{App::SpeedMode::Normal, {0, "NORMAL"}}, {App::SpeedMode::Fast, {1, "FAST"}},
                    {App::SpeedMode::MultiNormal, {4, "MULTI-NORMAL"}}, {App::SpeedMode::Manual, {6, "MANUAL"}}};
    s.syncModes = {{App::SyncMode::NoSync, "NO SYNC"}, {App::SyncMode::InternalSync, "INT SYNC"},
                   {App::SyncMode::ExternalSync, "EXT SYNC"}};
    s.inNdFilters = {{App::BuiltInNDMode::Off, {0, "OFF"}}, {App::BuiltInNDMode::One, {1, "ONE"}},
                     {App::BuiltInNDMode::Two, {2, "TWO"}}, {App::BuiltInNDMode::Auto, {3, "AUTO"}}};
    s.frameModes = {{App::FrameMode::DoubleFrame, "DOUBLE"}, {App::FrameMode::SingleFrame, "SINGLE"}};
    s.angles = {{App::MeasAngle::Angle1_0, {0, QStringLiteral("1°")}}, {App::MeasAngle::Angle0_2, {1, QStringLiteral("0.2°")}}};
    s.instrumentCmfs = {{App::CmfStandard::Cie1931_2, {0, QStringLiteral("CIE1931 2°")}},
                        {App::CmfStandard::Cie170_2_10, {3, QStringLiteral("CIE170-2 10°")}}};
    s.userCalChannels = {{0, MEAS_SETTINGS_LBL_SETTING_61}, {1, "CH01 LED panel"}, {3, "CH03 Lamp;2"}};
    s.luminanceUnits = {{App::LuminanceUnit::CandelaPerSquareMetre, "cd/m2"}, {App::LuminanceUnit::FootLambert, "fL"}};
    s.illuminanceUnits = {{App::LuminanceUnit::CandelaPerSquareMetre, "lx"}, {App::LuminanceUnit::FootLambert, "fcd"}};
    s.negativeValues = {{App::NegativeValue::ChangeToZero, "CHANGE TO ZERO"}, {App::NegativeValue::NoProcess, "NO PROCESS"}};
    s.frequencyRange = {20.0, 200.0, {}};
    s.manualIntegrationTimeRange = {1.0, 60000.0, "ms"};
    s.multiIntegrationTimeRange = {1.0, 60.0, "s"};
    s.isMeasAngleControllable = true;
    s.isEmissionFrequencySupported = true;
    return s;
}

App::MeasConditions MeasInfo()
{
    App::MeasConditions c;
    c.syncMode = {true, 1};
    c.frequency = {true, 59.94};
    c.intgMode = {true, 0};
    c.angle = {true, 0};
    c.cmf = {true, 0};
    c.userCalCh = {true, 3};
    c.speedMode = {true, static_cast<int>(App::SpeedMode::Manual)};
    c.integrationTimeUsec = {true, 1500};
    c.inNdFilter = {true, 0};
    c.luminanceUnit = {true, 1};
    c.negativeValue = {true, false};
    return c;
}

App::InstUtilitySupportedSetupSettings SetupSettings()
{
    App::DataProfile profile;
    profile.rs232cBaudrate = {true, {9600, 19200, 38400, 115200}};
    profile.externalVoltage = {true, {1.0, 5.0, 0.5, true, true}};
    const auto offer = [](App::ProfileOptionList& list, std::initializer_list<int> ids) {
        list.supported = true;
        for (int id : ids)
            list.options.push_back({QString::number(id), id});
    };
    for (auto* list : {&profile.displayBacklight, &profile.displayBrightnessMode, &profile.displayBacklightAtMeas,
                       &profile.displayNumberFormat, &profile.rsPowerSupply, &profile.calibrationReminding})
        offer(*list, {0, 1});
    offer(profile.dateFormat, {0, 1, 2});
    offer(profile.colorSpaceMode, {0, 1, 2, 3, 4, 5});
    auto settings = App::MakeSupportedSetupSettings(profile, [](const char* key) { return QObject::tr(key); });
    settings.backlights.emplace(App::Backlight::Low, INSTRUMENT_UTILITY_SETUP_RADIO_BL_LOW);
    return settings;
}

App::InstrumentUtilitySetup SetupInfo()
{
    App::InstrumentUtilitySetup info;
    info.rs232BaudRate = {true, 38400};
    info.externalVoltage = {true, 2.5};
    info.backlight = {true, 2};
    info.backlightAtMeas = {true, 1};
    info.displayFormat = {true, 0};
    info.rsPowerSupply = {true, 0};
    info.calReminder = {true, 1};
    info.colorSpaceMode = {true, 4};
    info.dateFormat = {true, 0};
    return info;
}

// The current text of every visible combo box and line edit of the page fits inside it.
void ExpectShownTextsFit(QWidget* page)
{
    for (const QComboBox* box : page->findChildren<QComboBox*>()) {
        if (!box->isVisible())
            continue;
        QStyleOptionComboBox option;
        option.initFrom(box);
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->currentText()), field.width())
            << box->objectName().toStdString();
    }
    for (const QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        if (!edit->isVisible())
            continue;
        EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), edit->width() - 6)
            << edit->objectName().toStdString();
    }
}

TEST(InstrumentUtilityTabsScreenshots, MeasSettingAndSetupFilledInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("instrument-utility-tabs");
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        QWidget mainWindow;
        auto view = std::make_shared<InstrumentUtilityView>(&mainWindow);
        view->Retranslate();
        auto creator = std::make_shared<RecordingActionCreator>();
        InstMeasSettingTabController meas(view, creator);
        SetupTabController setup(view, creator);
        meas.ConnectUi();
        setup.ConnectUi();
        meas.receive_UpdatedSupportedSettings(MeasSettings(), true);
        meas.receive_UpdatedSelectedAccessory(App::Accessory::None);
        meas.receive_UpdatedChannelList({{0, "OFF"}, {1, "LED panel"}, {3, "Lamp;2"}}, 3);
        meas.receive_InitInfo(MeasInfo());
        setup.receive_UpdatedSupportedSettings(SetupSettings());
        setup.receive_UpdatedInfo(SetupInfo());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

        const struct {
            QWidget* page;
            const char* name;
        } tabs[] = {{view->ui->m_tabInstMeasSetting, "meas_setting"}, {view->ui->m_tabSetup, "setup"}};
        for (const auto& tab : tabs) {
            SCOPED_TRACE(tab.name);
            view->ui->tabWidget->setCurrentWidget(tab.page);
            QCoreApplication::sendPostedEvents();
            const QString path = folder + QStringLiteral("/%1_%2_filled.png").arg(QLatin1String(l.name), QLatin1String(tab.name));
            EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
            ExpectShownTextsFit(tab.page);
        }

        // The illuminance adapter with MULTI-NORMAL and the US units hidden.
        meas.receive_UpdatedSupportedSettings(MeasSettings(), false);
        meas.receive_UpdatedSelectedAccessory(App::Accessory::Illuminance);
        auto info = MeasInfo();
        info.speedMode.value = static_cast<int>(App::SpeedMode::MultiNormal);
        info.integrationTimeUsec.value = 12400000;
        info.syncMode.value = 2;
        meas.receive_UpdatedInfo(info);
        view->ui->tabWidget->setCurrentWidget(view->ui->m_tabInstMeasSetting);
        QCoreApplication::sendPostedEvents();
        const QString path = folder + QStringLiteral("/%1_meas_setting_illuminance.png").arg(QLatin1String(l.name));
        EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
        ExpectShownTextsFit(view->ui->m_tabInstMeasSetting);
        EXPECT_EQ(creator->Count(), 0u);
        view->hide();
    }
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
