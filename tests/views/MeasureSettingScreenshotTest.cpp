// Grabs the open Measure Setting dialog, both tabs, with the controls filled as a connected
// instrument fills them, in English, Japanese and Chinese with the application's style sheet: under
// the build tree, or into LUMIVO_SCREENSHOT_DIR (the run on Xvfb). Every text must fit its widget.
#include "app/ActionType.h"
#include "app/StoreSignals.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "support/RecordingActionCreator.h"
#include "views/DialogTestSupport.h"
#include "views/MeasureSettingView.h"
#include "views/MeasureSettingViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Looks through the whole tree below the view, not only its direct children, and gives null when
// no child has both this object name and type T. The callers here use the result without a check,
// so renaming a control in the view means renaming it here too. With no type given, T is QWidget,
// which is enough for checks such as isEnabled().
template <typename T = QWidget>
T* Find(const QWidget* view, const char* name)
{
    return view->findChild<T*>(QLatin1String(name));
}

// The old items are removed first, so the box holds exactly the given texts whatever was in it
// before. The index counts from 0 within the given items.
void Fill(QWidget* view, const char* name, const QStringList& items, int current)
{
    auto* box = Find<QComboBox>(view, name);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(current);
}

// What the tab controllers put into the controls for an instrument in MANUAL speed with INT SYNC.
void FillLikeAnInstrument(QWidget* view)
{
    Fill(view, "angle_comboBox", {MEAS_SETTINGS_LBL_SETTING_58, MEAS_SETTINGS_LBL_SETTING_59,
                                  MEAS_SETTINGS_LBL_SETTING_60}, 0);
    Fill(view, "userCal_comboBox", {MEAS_SETTINGS_LBL_SETTING_61, "CH01: LED panel A", "CH02"}, 1);
    Fill(view, "speedMode_comboBox", {MEAS_SETTINGS_LBL_SETTING_15, MEAS_SETTINGS_LBL_SETTING_16,
                                      MEAS_SETTINGS_LBL_SETTING_19, MEAS_SETTINGS_LBL_SETTING_21}, 2);
    Fill(view, "inNd_comboBox", {MEAS_SETTINGS_LBL_SETTING_28, MEAS_SETTINGS_LBL_SETTING_25}, 1);
    Fill(view, "darkMode_comboBox", {MEAS_SETTINGS_LBL_SETTING_30, MEAS_SETTINGS_LBL_SETTING_31,
                                     MEAS_SETTINGS_LBL_SETTING_32}, 2);
    Fill(view, "cmfSelect_comboBox", {MEAS_SETTINGS_LBL_SETTING_43, MEAS_SETTINGS_LBL_SETTING_44,
                                      MEAS_SETTINGS_LBL_SETTING_45, MEAS_SETTINGS_LBL_SETTING_46}, 3);
    Fill(view, "whitePoint_comboBox", {MEAS_SETTINGS_LBL_SETTING_50, MEAS_SETTINGS_LBL_SETTING_51,
                                       MEAS_SETTINGS_LBL_SETTING_52, MEAS_SETTINGS_LBL_SETTING_53}, 0);
    Find<QRadioButton>(view, "intSync_radioButton")->setChecked(true);
    Find<QRadioButton>(view, "doubleFrame_radioButton")->setChecked(true);
    Find<QLineEdit>(view, "scan_lineEdit")->setText("59.94");
    Find<QLineEdit>(view, "integTime_lineEdit")->setText("1.000000");
    // These agree with the entry picked at index 0 of whitePoint_comboBox, the equal-energy point:
    // with X = Y = Z = 100, both chromaticities are 100 / 300 = 0.3333.
    const std::pair<const char*, const char*> whitePoint[] = {{"Y1_lineEdit", "100.00"}, {"sx_lineEdit", "0.3333"},
                                                              {"sy_lineEdit", "0.3333"}, {"X_lineEdit", "100.00"},
                                                              {"Y_lineEdit", "100.00"},  {"Z_lineEdit", "100.00"}};
    for (const auto& [name, text] : whitePoint)
        Find<QLineEdit>(view, name)->setText(text);
}

// Measures the text as a single line in the given font. A text exactly as wide as the room still
// fits, and an empty text fits any width that is not negative.
bool FitsWidth(const QFont& font, const QString& text, int width)
{
    return QFontMetrics(font).horizontalAdvance(text) <= width;
}

// The room a combo box gives the text of its current item.
int ComboTextWidth(const QComboBox* box)
{
    // The style works out the edit field from this option, so the room for the arrow and the frame
    // is left out as the current style draws them. Passing the box along as well lets style sheet
    // rules that apply to this widget count.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
}

// As DialogTest::LabelFits, or on one line whose glyphs fit the height: the line height of the CJK
// fonts exceeds the 18 px the dark-setting label is given, all of it above and below the glyphs.
bool LabelTextFits(const QLabel* label)
{
    if (DialogTest::LabelFits(label))
        return true;
    // Reached only for labels the shared check turned down. The width still uses the full advance
    // of the text taken as one line, but the height uses the box around the drawn glyphs: in an 18
    // px high label, a font with a 22 px line and 15 px glyphs passes here.
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    return metrics.horizontalAdvance(label->text()) <= room.width() &&
           metrics.tightBoundingRect(label->text()).height() <= room.height();
}

// Checks the labels, buttons and combo boxes at any depth below the page, hidden ones included. It
// reads the sizes as they are now, so the page must have been shown and laid out before the call.
// The checks are EXPECTs, so one run names every text that is too wide instead of stopping at the
// first.
void ExpectTextsFit(const QWidget* page)
{
    for (const QLabel* label : page->findChildren<QLabel*>())
        EXPECT_TRUE(LabelTextFits(label)) << label->objectName().toStdString();
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        // A radio button draws its indicator beside the text, so more of its width is held back.
        // At 100 px wide, a radio button may hold 72 px of text and any other button 92 px.
        const int room = qobject_cast<const QRadioButton*>(button) ? button->width() - 28 : button->width() - 8;
        EXPECT_TRUE(FitsWidth(button->font(), button->text(), room)) << button->objectName().toStdString();
    }
    // Only the current item is measured, so the index chosen when filling a box decides which of
    // its texts is tested.
    for (const QComboBox* box : page->findChildren<QComboBox*>())
        EXPECT_TRUE(FitsWidth(box->font(), box->currentText(), ComboTextWidth(box)))
            << box->objectName().toStdString() << ' ' << box->currentText().toStdString();
}

TEST(MeasureSettingScreenshots, OpenDialogBothTabsInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("measure-setting");
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        // Must come before the view is built and filled, because the texts are taken in the
        // language that is current at that moment.
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        // Declared before the view and the controller so that it is destroyed after them. The view
        // is a child of this window and is also owned by a shared_ptr: if the window went first,
        // it would delete the view and the shared_ptr would then delete it again.
        QWidget mainWindow;
        auto view = std::make_shared<MeasureSettingView>(&mainWindow);
        MeasureSettingViewController controller(view, store, creator);
        // Done once the controller exists, so these values replace whatever its construction left
        // in the controls.
        FillLikeAnInstrument(view.get());
        emit store->broadcast_OpenMeasureSetting(App::MeasureSettingModel{});
        emit store->broadcast_UpdatedMeasureSettingApplyStatusEnable(true);
        DialogTest::Deliver();
        ASSERT_TRUE(view->isVisible());
        auto* tabs = Find<QTabWidget>(view.get(), "measSettings_tabWidget");
        for (const int tab : {0, 1}) {
            tabs->setCurrentIndex(tab);
            // The page just selected has to be laid out before it is grabbed and measured, so
            // events are delivered after every tab change.
            DialogTest::Deliver();
            const QString path =
                folder + QStringLiteral("/%1_measure_setting_%2.png").arg(QLatin1String(l.name), tab == 0 ? "meas" : "calc");
            // The .png ending selects the image format. save() returns false when the file cannot
            // be written, and the fit checks below still run then.
            EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
            ExpectTextsFit(tabs->widget(tab));
            ExpectTextsFit(Find(view.get(), "footer_group"));
            const QTabBar* bar = tabs->tabBar();
            EXPECT_TRUE(FitsWidth(bar->font(), bar->tabText(tab), bar->tabRect(tab).width() - 4)) << tab;
            // Nothing spills out of the dialog.
            for (const QWidget* w : tabs->widget(tab)->findChildren<QWidget*>()) {
                // Skips widgets that are hidden within the dialog, since their geometry need not
                // be up to date and they are not in the picture.
                if (!w->isVisibleTo(view.get()))
                    continue;
                // A widget's position is relative to its own parent, so it is mapped into the
                // dialog's coordinates before the comparison. In a dialog 600 px wide, a child at
                // x = 580 that is 30 px wide ends at 609, past the last column 599, and fails.
                const QRect r(w->mapTo(view.get(), QPoint(0, 0)), w->size());
                EXPECT_TRUE(view->rect().contains(r)) << w->objectName().toStdString();
            }
        }
        tabs->setCurrentIndex(0);
        emit store->broadcast_CloseMeasureSetting();
        DialogTest::Deliver();
    }
    // The style sheet and the language belong to the application and outlive this test, so both
    // are put back for the tests that run after it in the same process.
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

// The model and the conditions as the measure-setting operation sends them for an instrument in
// MANUAL speed with INT SYNC, in the current language.
App::MeasureSupportedSettings SupportedLikeAnInstrument()
{
    using namespace App;
    MeasureSupportedSettings s;
    // The number beside each text is not its position in the list: Manual is the fifth entry but
    // carries 6, and in inNdFilters below, Two carries 3 and Auto 2. Keep the numbers when adding
    // or reordering entries.
    s.speedModes = {{SpeedMode::Normal, {0, MEAS_SETTINGS_LBL_SETTING_15}},
                    {SpeedMode::Fast, {1, MEAS_SETTINGS_LBL_SETTING_16}},
                    {SpeedMode::MultiNormal, {4, MEAS_SETTINGS_LBL_SETTING_19}},
                    {SpeedMode::MultiFast, {5, MEAS_SETTINGS_LBL_SETTING_20}},
                    {SpeedMode::Manual, {6, MEAS_SETTINGS_LBL_SETTING_21}}};
    s.syncModes = {{SyncMode::NoSync, MEAS_SETTINGS_LBL_SETTING_4},
                   {SyncMode::InternalSync, MEAS_SETTINGS_LBL_SETTING_2},
                   {SyncMode::ExternalSync, MEAS_SETTINGS_LBL_SETTING_3}};
    s.frameModes = {{FrameMode::DoubleFrame, MEAS_SETTINGS_LBL_SETTING_8},
                    {FrameMode::SingleFrame, MEAS_SETTINGS_LBL_SETTING_7}};
    s.inNdFilters = {{BuiltInNDMode::Off, {0, MEAS_SETTINGS_LBL_SETTING_28}},
                     {BuiltInNDMode::One, {1, MEAS_SETTINGS_LBL_SETTING_26}},
                     {BuiltInNDMode::Two, {3, MEAS_SETTINGS_LBL_SETTING_25}},
                     {BuiltInNDMode::Auto, {2, MEAS_SETTINGS_LBL_SETTING_27}}};
    s.darklessModes = {{DarklessMode::StandardDark, {0, MEAS_SETTINGS_LBL_SETTING_30}},
                       {DarklessMode::IntelligentDark, {1, MEAS_SETTINGS_LBL_SETTING_31}},
                       {DarklessMode::IntelligentDarkAuto, {2, MEAS_SETTINGS_LBL_SETTING_32}}};
    s.angles = {{MeasAngle::Angle1_0, {0, MEAS_SETTINGS_LBL_SETTING_58}},
                {MeasAngle::Angle0_2, {1, MEAS_SETTINGS_LBL_SETTING_59}},
                {MeasAngle::Angle0_1, {2, MEAS_SETTINGS_LBL_SETTING_60}}};
    s.userCalChannels = {{0, MEAS_SETTINGS_LBL_SETTING_61}, {1, "CH01 LED panel A"}, {2, "CH02 Lamp;B"}};
    s.cmfs = {{CmfStandard::Cie1931_2, {0, MEAS_SETTINGS_LBL_SETTING_43}},
              {CmfStandard::Cie1964_10, {1, MEAS_SETTINGS_LBL_SETTING_44}},
              {CmfStandard::Cie170_2_2, {2, MEAS_SETTINGS_LBL_SETTING_45}},
              {CmfStandard::Cie170_2_10, {3, MEAS_SETTINGS_LBL_SETTING_46}},
              {CmfStandard::User, {4, "my_cmf.txt"}}};
    s.whitePoints = {{WhitePointType::EqualEnergy, MEAS_SETTINGS_LBL_SETTING_50},
                     {WhitePointType::D65_2, MEAS_SETTINGS_LBL_SETTING_51},
                     {WhitePointType::D65_10, MEAS_SETTINGS_LBL_SETTING_52},
                     {WhitePointType::User, MEAS_SETTINGS_LBL_SETTING_53}};
    // The values in ConditionsLikeAnInstrument lie inside these ranges: 59.94 is between 20 and
    // 200, and 250 µs is 0.25 ms, between 0.1 and 60000 ms.
    s.frequencyRange = {20.0, 200.0, {}};
    s.manualIntegrationTimeRange = {0.1, 60000.0, "ms"};
    s.multiIntegrationTimeRange = {1.0, 60.0, "s"};
    s.isMeasAngleControllable = true;
    s.isEmissionFrequencySupported = true;
    // The test below expects preMeas_button to be enabled with this set.
    s.isPreMeasurementSupported = true;
    return s;
}

App::MeasConditions ConditionsLikeAnInstrument()
{
    App::MeasConditions c;
    c.syncMode = {true, 1};
    c.frequency = {true, 59.94};
    c.intgMode = {true, 0};
    c.angle = {true, 0};
    // Refers to the number paired with a channel in userCalChannels, so 1 is "CH01 LED panel A".
    c.userCalCh = {true, 1};
    c.speedMode = {true, static_cast<int>(App::SpeedMode::Manual)};
    c.integrationTimeUsec = {true, 250};
    c.inNdFilter = {true, 0};
    // The test below sends this together with a model whose darklessModes list is empty, so the
    // measurement tab receives a dark mode that is not among those offered.
    c.darklessMode = {true, 1};
    return c;
}

// The argument is a position in whitePointList and must be 0 to 3, as it is not checked here: 1 is
// D65 and 3 is USER.
App::CalcSettings CalcLikeTheApplication(int selectedWhitePoint)
{
    App::CalcSettings c;
    c.cmfList = {{App::CmfStandard::Cie1931_2, "CIE1931", {}, {}, {}, 683.0},
                 {App::CmfStandard::User, "my_cmf.txt", {}, {}, {}, 683.0}};
    // Each entry's chromaticities follow from its X, Y and Z. For USER the sum is 98.0741 + 100 +
    // 118.232 = 316.3061, which gives 98.0741 / 316.3061 = 0.3101 and 100 / 316.3061 = 0.3162.
    // Change them together.
    c.whitePointList = {{App::WhitePointType::EqualEnergy, "E", 100.0, 100.0, 100.0, 0.3333, 0.3333},
                        {App::WhitePointType::D65_2, "D65", 95.047, 100.0, 108.883, 0.3127, 0.329},
                        {App::WhitePointType::D65_10, "D65 10", 94.811, 100.0, 107.304, 0.3138, 0.331},
                        {App::WhitePointType::User, "USER", 98.0741, 100.0, 118.232, 0.3101, 0.3162}};
    // A position in cmfList above, which has two entries, so 1 is "my_cmf.txt". It is not the
    // number 4 that the supported settings pair with the same file name.
    c.selectedCmfIndex = 1;
    c.selectedWhitePointIndex = selectedWhitePoint;
    return c;
}

// The tabs as their controllers fill them from the store's reports: the calculation tab with the
// USER and with the D65 (2°) white point, and the measurement tab of a model without dark modes.
TEST(MeasureSettingScreenshots, TabsFilledByTheirControllersInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("measure-setting");
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        QWidget mainWindow;
        auto view = std::make_shared<MeasureSettingView>(&mainWindow);
        MeasureSettingViewController controller(view, store, creator);
        // Only this copy loses its dark modes. The calculation tab is sent the full set further
        // down.
        App::MeasureSupportedSettings noDarkModes = SupportedLikeAnInstrument();
        noDarkModes.darklessModes.clear();
        // For each tab the supported choices are broadcast first and the selected values after
        // them, because the values refer to entries in those lists. Keep this order when adding a
        // report.
        emit store->broadcast_UpdatedSupportedMeasureSettingMeasSettings(noDarkModes, App::SpeedMode::Manual);
        emit store->broadcast_InitMeasureSettingMeasSettingInfo(ConditionsLikeAnInstrument(), true);
        emit store->broadcast_UpdatedSupportedCalcSettings(SupportedLikeAnInstrument(), CalcLikeTheApplication(3));
        emit store->broadcast_InitCalcSettingInfo(CalcLikeTheApplication(3));
        emit store->broadcast_OpenMeasureSetting(App::MeasureSettingModel{});
        emit store->broadcast_UpdatedMeasureSettingApplyStatusEnable(true);
        DialogTest::Deliver();
        ASSERT_TRUE(view->isVisible());
        auto* tabs = Find<QTabWidget>(view.get(), "measSettings_tabWidget");
        // Selects a tab, saves a picture of the whole dialog and checks the texts of that tab
        // only. It captures the view and the tabs of this pass by reference, so it must not be
        // kept beyond it.
        const auto shoot = [&](int tab, const char* name) {
            tabs->setCurrentIndex(tab);
            DialogTest::Deliver();
            const QString path = folder + QStringLiteral("/%1_measure_setting_%2.png").arg(QLatin1String(l.name),
                                                                                          QLatin1String(name));
            EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
            ExpectTextsFit(tabs->widget(tab));
        };
        shoot(0, "meas_no_dark_modes");
        // With no dark modes in the model, both dark controls must be off. preMeas_button staying
        // on shows that the empty list does not disable everything else.
        EXPECT_FALSE(Find(view.get(), "darkMode_comboBox")->isEnabled());
        EXPECT_FALSE(Find(view.get(), "acquireDark_button")->isEnabled());
        EXPECT_TRUE(Find(view.get(), "preMeas_button")->isEnabled());
        shoot(1, "calc_user");
        EXPECT_TRUE(Find(view.get(), "X_lineEdit")->isEnabled());
        // Changes the white point from USER to D65 while the dialog stays open. X_lineEdit,
        // enabled a moment ago for USER, must now be disabled, so the same view is tested going
        // from one state to the other.
        emit store->broadcast_UpdatedCalcSettingInfo(CalcLikeTheApplication(1));
        DialogTest::Deliver();
        shoot(1, "calc_d65");
        EXPECT_FALSE(Find(view.get(), "X_lineEdit")->isEnabled());
        // Filling controls from code can raise the same Qt signals as a user's input, so this
        // makes sure that none of it went out as a user action. It runs before the dialog is
        // closed, so nothing sent by closing is counted.
        for (const ActionType type : creator->Types())  // filling sends nothing; the tab changes do
            EXPECT_TRUE(type == ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_CALC_SETTING_TAB ||
                        type == ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_MEAS_SETTING_TAB)
                << static_cast<int>(type);
        tabs->setCurrentIndex(0);
        emit store->broadcast_CloseMeasureSetting();
        DialogTest::Deliver();
    }
    // Undoes the application-wide style sheet and language set in the loop, as in the first test.
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
