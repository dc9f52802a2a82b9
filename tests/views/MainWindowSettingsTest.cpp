// The main window's settings and display slots on the real view, offscreen: the busy cursor, the
// device settings, the language, the application settings, the colour space and CMF, the spectrum
// graph and the status inputs.
#include "common/widgets/CustomQDialog.h"
#include "views/support/MainWindowFixture.h"

#include "common/CommonUtilRetCode.h"
#include "common/UiTexts.h"
#include "device/ReplyCodeTable.h"
#include "graphs/ChromaGraph.h"
#include "graphs/GraphContextMenu.h"
#include "graphs/SpectrumGraph.h"
#include "graphs/TableContextMenu.h"
#include "graphs/TrendGraph.h"
#include "support/QtPrinters.h"
#include "views/CustomQTableWidget.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using MainWindowTest::MainWindowFixture;

// The tests act as the store: they send its signals with Emit and then read the result from the
// widgets, the controller's getters, the recorded actions or the logs.
class MainWindowSettings : public MainWindowFixture {
protected:
    ~MainWindowSettings() override
    {
        // A test that left the language changed gives the next one English texts again.
        LoadLocalizationResource(qApp, App::English);
    }

    std::vector<ActionType> Types() const { return actions->Types(); }
    // Counting, rather than searching, lets a test tell an action sent once from one sent twice,
    // even when other types were recorded in between.
    int CountOf(ActionType type) const
    {
        int n = 0;
        for (ActionType t : actions->Types())
            n += t == type ? 1 : 0;
        return n;
    }
    // Reads the top of the application's override stack without popping it, unlike OverrideDepth.
    static Qt::CursorShape OverrideShape()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::CustomCursor; // CustomCursor: none pushed
    }
    // Rows are numbered from 1 to 3 as in the widget names; n is not checked, so another number
    // would read outside the array.
    QString Row(int n) const
    {
        const QLabel* rows[] = {ui->m_lblStatusRow1, ui->m_lblStatusRow2, ui->m_lblStatusRow3};
        return rows[n - 1]->text();
    }
    // The 31 cells of the time field from cell 33 (a full-width character fills two cells).
    QString TimeField() const
    {
        // Positions are counted in cells, not characters, so the field is found in each language.
        // In English both agree and it is characters 33 to 63. The four full-width characters of
        // 準備完了 fill eight cells, so that field has 27 characters for its 31 cells.
        const QString row = Row(3);
        qsizetype start = 0;
        while (start < row.size() && MainWindowViewController::StatusColumns(row.left(start)) < 33)
            ++start;
        qsizetype end = start;
        // The next character is included in the measure before it is accepted, so a full-width
        // character that would reach cell 32 is left out.
        while (end < row.size() && MainWindowViewController::StatusColumns(row.mid(start, end - start + 1)) <= 31)
            ++end;
        return row.mid(start, end - start);
    }
    // The length is that of the whole field with its brackets, so the text itself gets two cells
    // fewer: 29 of 31, 19 of 21 or 15 of 17. The controller's own formatter does the padding, so
    // an expected field is laid out like a shown one.
    static QString Bracketed(const QString& text, int length = 31)
    {
        return MainWindowViewController::FormatStatusField(text, length - 2, QStringLiteral("["), QStringLiteral("]"));
    }
    // Sends a whole set of conditions as the store does at initialisation; it replaces what the
    // rows showed before, including the entries the caller left at their defaults.
    void ShowConditions(const App::MeasConditions& c, bool extSyncScan)
    {
        App::ApplicationMeasConditions conditions;
        conditions.measSettings = c;
        Emit(&StoreSignals::broadcast_InitializeStatusDisplay, conditions, extSyncScan);
    }
    // Counts by popping, so the stack is empty afterwards. It must therefore be the last look at
    // the cursor in a test, and it also leaves nothing pushed for the next one.
    static int OverrideDepth()
    {
        int depth = 0;
        while (QGuiApplication::overrideCursor()) {
            QGuiApplication::restoreOverrideCursor();
            ++depth;
        }
        return depth;
    }
};

// ---- Busy cursor ---------------------------------------------------------------------------------

TEST_F(MainWindowSettings, BusyCursorChangesNothingBeforeTheWindowWasShown)
{
    // The window has not been shown yet, so the set must push nothing, and the unset that follows
    // has nothing to pop.
    Emit(&StoreSignals::broadcast_SetBusyCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    Emit(&StoreSignals::broadcast_UnsetCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowSettings, BusyCursorStaysBalancedUnderRepeatedAndUnbalancedSignals)
{
    Emit(&StoreSignals::broadcast_ShowMainWindow);
    ASSERT_TRUE(view->isVisible());

    // Repeated sets push once; one unset ends it.
    Emit(&StoreSignals::broadcast_SetBusyCursor);
    // Qt keeps override cursors on a stack and needs one restore for each push. If this second set
    // pushed again, the single unset below would leave a busy cursor behind.
    Emit(&StoreSignals::broadcast_SetBusyCursor);
    EXPECT_EQ(OverrideShape(), Qt::BusyCursor);
    // The busy shape is set in two places, the application's override and the window's own cursor,
    // and both must go back.
    EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
    Emit(&StoreSignals::broadcast_UnsetCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);

    // Hidden between set and unset: still restored.
    Emit(&StoreSignals::broadcast_SetBusyCursor);
    view->hide();
    Emit(&StoreSignals::broadcast_UnsetCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Set while hidden after the first showing, unset when shown again.
    Emit(&StoreSignals::broadcast_SetBusyCursor);
    // What counts is that the window has been shown once, not that it is visible now: the set
    // still pushes while the window is hidden.
    EXPECT_EQ(OverrideShape(), Qt::BusyCursor);
    view->show();
    Emit(&StoreSignals::broadcast_UnsetCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // An unset without a set leaves another owner's cursor alone.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor was pushed by the test, not by the controller. An unset that popped without
    // checking for its own push would remove it here.
    Emit(&StoreSignals::broadcast_UnsetCursor);
    Emit(&StoreSignals::broadcast_UnsetCursor);
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    // Now the controller has a push of its own on top of the wait cursor, and its unset must pop
    // just that one.
    Emit(&StoreSignals::broadcast_SetBusyCursor);
    Emit(&StoreSignals::broadcast_UnsetCursor);
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    // Exactly one entry is left, the test's wait cursor; counting it also removes it.
    EXPECT_EQ(OverrideDepth(), 1);
}

TEST_F(MainWindowSettings, BusyCursorStillPushedGoesWithTheController)
{
    Emit(&StoreSignals::broadcast_ShowMainWindow);
    Emit(&StoreSignals::broadcast_SetBusyCursor);
    ASSERT_EQ(OverrideShape(), Qt::BusyCursor);
    // The override stack belongs to the application and would outlive the controller, so the
    // controller has to pop its own cursor when it is destroyed.
    controller.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---- Device settings -----------------------------------------------------------------------------

TEST_F(MainWindowSettings, OnlyALuminanceUnitChangeSendsTheAction)
{
    constexpr ActionType unitAction = ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LUMINANCE_UNIT_SETTING;
    const QString lvTitle = ui->m_btnLvxyDataTab->text();
    // Drops the actions recorded while the window was set up, so the checks below see only what
    // these signals cause.
    Forget();

    // The start values: nothing changes, nothing is sent.
    Emit(&StoreSignals::broadcast_UpdateGUIBasedOnDeviceSettings, App::LuminanceUnit::CandelaPerSquareMetre, false);
    // Square-metre candela with the illuminance mode off is what the controller starts with, so
    // this signal is no change.
    EXPECT_TRUE(Types().empty());
    EXPECT_EQ(ui->m_btnLvxyDataTab->text(), lvTitle);

    // The illuminance mode alone: the tab is renamed (and the current data refreshed), no unit action.
    Emit(&StoreSignals::broadcast_UpdateGUIBasedOnDeviceSettings, App::LuminanceUnit::CandelaPerSquareMetre, true);
    // Only the unit action is counted, not the whole record, because refreshing the current data
    // may record other actions.
    EXPECT_EQ(CountOf(unitAction), 0);
    EXPECT_EQ(ui->m_btnLvxyDataTab->text(), MAIN_BTN_CURRENT_DATA_EVXY);

    // A changed unit sends the action once; the same unit again sends nothing.
    Emit(&StoreSignals::broadcast_UpdateGUIBasedOnDeviceSettings, App::LuminanceUnit::FootLambert, true);
    Emit(&StoreSignals::broadcast_UpdateGUIBasedOnDeviceSettings, App::LuminanceUnit::FootLambert, true);
    EXPECT_EQ(CountOf(unitAction), 1);

    // Both back: one more action, and the Lv title again.
    Emit(&StoreSignals::broadcast_UpdateGUIBasedOnDeviceSettings, App::LuminanceUnit::CandelaPerSquareMetre, false);
    // The record was not cleared in between, so this is the running total: one action for the
    // change to foot-lambert and one for the change back.
    EXPECT_EQ(CountOf(unitAction), 2);
    EXPECT_EQ(ui->m_btnLvxyDataTab->text(), MAIN_BTN_CURRENT_DATA_LVXY);
}

// ---- Application settings ------------------------------------------------------------------------

TEST_F(MainWindowSettings, ApplicationSettingsFillTheWidgets)
{
    App::AppSetupInfo info;
    info.matrixConversion = true;
    // The edit takes 1 to 100. Values outside are brought to the nearer end: 0 is shown as 1, and
    // the 1000 sent later as 100.
    info.averagingTimes = 0; // below the edit's range
    info.intervalMeasConditions = {false, 250, 30};
    info.colorWindowRgb = {10, 200, 30};
    info.numberFormat = App::DisplayNumberFormat::Exponent;
    Emit(&StoreSignals::broadcast_UpdatedGlobalAppInfo, info);

    EXPECT_TRUE(ui->m_chkMatrixConversion->isChecked());
    EXPECT_EQ(ui->m_editAveTime->text(), "1");
    EXPECT_EQ(ui->m_editTimes->text(), "250");
    EXPECT_EQ(ui->m_editSec->text(), "30");
    EXPECT_EQ(ui->m_cmbMeasMode->currentIndex(), 0);
    // The colour is read from the middle pixel of the drawn button, so the test sees what is
    // painted and not merely a stored value.
    const QImage button = ui->m_btnColorWindow->grab().toImage();
    EXPECT_EQ(button.pixelColor(button.width() / 2, button.height() / 2), QColor(10, 200, 30));
    // Checking the box by the settings is not the user's choice.
    EXPECT_EQ(CountOf(ActionType::USER_MAIN_WINDOW_CHANGED_MATRIX_CONVERSION), 0);

    // The same settings are sent again with just these two fields changed, the second one to show
    // that the box is also cleared by the settings.
    info.averagingTimes = 1000; // above it
    info.matrixConversion = false;
    Emit(&StoreSignals::broadcast_UpdatedGlobalAppInfo, info);
    EXPECT_EQ(ui->m_editAveTime->text(), "100");
    EXPECT_FALSE(ui->m_chkMatrixConversion->isChecked());
}

TEST_F(MainWindowSettings, IntervalModeInTheSettingsSwitchesTheModeBox)
{
    App::AppSetupInfo info;
    info.intervalMeasConditions = {true, 12, 3};
    Forget();
    Emit(&StoreSignals::broadcast_UpdatedGlobalAppInfo, info);

    EXPECT_EQ(ui->m_cmbMeasMode->currentIndex(), 1);
    EXPECT_TRUE(ui->m_editTimes->isEnabled());
    // Unlike the matrix check box, the mode box goes through the same handling as a user's choice
    // when the settings switch it: the change is logged and the interval conditions are sent.
    EXPECT_EQ(LogTexts(QStringLiteral("UserActionLog")),
              QStringList{"MainWindow user changed measMode comboBox index:1"});
    const auto records = actions->Records();
    // An assertion, since the lines below read the first record and must not run on an empty list.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION);
    const auto sent = records[0].payload.value<App::IntervalMeasConditions>();
    EXPECT_TRUE(sent.isEnabled);
    // The action carries the numbers of the settings just received, 12 times and 3 seconds, not
    // those shown before.
    EXPECT_EQ(sent.measurementTimes, 12);
    EXPECT_EQ(sent.intervalSec, 3);

    // The same mode again: the box does not change, nothing is sent.
    Forget();
    Emit(&StoreSignals::broadcast_UpdatedGlobalAppInfo, info);
    EXPECT_TRUE(Types().empty());
}

// ---- Colour space, CMF and the spectrum ------------------------------------------------------------

TEST_F(MainWindowSettings, DefaultColorSpaceFallsBackOnlyForAnInvalidOne)
{
    Emit(&StoreSignals::broadcast_InitializeDefaultColorSpace, App::ColorSpace::XYZ);
    EXPECT_EQ(controller->CurrentColorSpace(), App::ColorSpace::XYZ);
    EXPECT_TRUE(ui->m_btnXyzDataTab->isChecked());

    // Already shown: it stays.
    Emit(&StoreSignals::broadcast_InitializeDefaultColorSpace, App::ColorSpace::XYZ);
    EXPECT_EQ(controller->CurrentColorSpace(), App::ColorSpace::XYZ);

    // 9 stands for a value that is no colour space. As a default it cannot be kept, so the window
    // goes to LvXy and checks that tab, even though a valid space was shown.
    Emit(&StoreSignals::broadcast_InitializeDefaultColorSpace, static_cast<App::ColorSpace>(9));
    EXPECT_EQ(controller->CurrentColorSpace(), App::ColorSpace::LvXy);
    EXPECT_TRUE(ui->m_btnLvxyDataTab->isChecked());

    Emit(&StoreSignals::broadcast_UpdateSelectedColorSpace, App::ColorSpace::Lab);
    EXPECT_EQ(controller->CurrentColorSpace(), App::ColorSpace::Lab);
    // An invalid selection is handled differently from an invalid default: it is ignored, and Lab
    // stays instead of falling back to LvXy.
    Emit(&StoreSignals::broadcast_UpdateSelectedColorSpace, static_cast<App::ColorSpace>(-1));
    EXPECT_EQ(controller->CurrentColorSpace(), App::ColorSpace::Lab);
}

TEST_F(MainWindowSettings, AppliedMeasureSettingsSetTheSelectedCmf)
{
    App::MeasureSettingModel model;
    // Two entries make 0 and 1 the valid indexes. The second gets a standard of its own, so the
    // controller must look it up by the selected index.
    model.calcSettings.cmfList.resize(2);
    model.calcSettings.cmfList[1].standard = App::CmfStandard::Cie1964_10;
    model.calcSettings.selectedCmfIndex = 1;
    Emit(&StoreSignals::broadcast_MeasureSettingApplyDone, model);
    EXPECT_EQ(controller->CurrentCmf(), App::CmfStandard::Cie1964_10);

    // An index outside the list keeps the CMF.
    model.calcSettings.selectedCmfIndex = 5;
    Emit(&StoreSignals::broadcast_MeasureSettingApplyDone, model);
    EXPECT_EQ(controller->CurrentCmf(), App::CmfStandard::Cie1964_10);
    // The conditions alone do not touch it.
    model.calcSettings.selectedCmfIndex = 0;
    Emit(&StoreSignals::broadcast_MeasureSettingMeasSettingApplyDone, model);
    EXPECT_EQ(controller->CurrentCmf(), App::CmfStandard::Cie1964_10);
}

TEST_F(MainWindowSettings, SpectrumShowsItsPeakOnlyWhenAskedAndPresent)
{
    App::SpectrumGraphData spectrum;
    // One value for each nanometre with both ends included: (780 - 380) / 1 + 1 = 401.
    spectrum.values.assign(401, 1.0);
    spectrum.startWavelength = 380.0;
    spectrum.endWavelength = 780.0;
    spectrum.wavelengthStep = 1.0;
    spectrum.peakWavelength = 555.0;
    spectrum.axisMax = 1.0;
    spectrum.axisSpan = 1.0;
    // The placeholder with its unit is built from the texts, as the label shows it when there is
    // no peak to show.
    const QString none = MAIN_LBL_WITH_UNIT_FORMAT.arg(MAIN_SPECTRUM_LBL_PEAK_DEFAULT, MAIN_LBL_COMMON_UNIT_NM);

    ui->m_chkShowPeak->setChecked(true);
    Emit(&StoreSignals::broadcast_UpdateSpectrumGraph, spectrum);
    EXPECT_TRUE(ui->m_lblPeakValue->text().contains(QStringLiteral("555")));
    EXPECT_NE(ui->m_lblPeakValue->text(), none);

    ui->m_chkShowPeak->setChecked(false);
    // The spectrum is sent again after the box has changed, so the label is checked against the
    // box's state at that update, with the same peak in the data both times.
    Emit(&StoreSignals::broadcast_UpdateSpectrumGraph, spectrum);
    EXPECT_EQ(ui->m_lblPeakValue->text(), none);

    ui->m_chkShowPeak->setChecked(true);
    // With the box checked but no peak in the data, the label must keep the placeholder and not
    // show a number from the empty data.
    Emit(&StoreSignals::broadcast_UpdateSpectrumGraph, App::SpectrumGraphData{});
    EXPECT_EQ(ui->m_lblPeakValue->text(), none);
}

// ---- Language --------------------------------------------------------------------------------------

TEST_F(MainWindowSettings, LanguageChangeTranslatesWindowMenusGraphsAndResultTexts)
{
    // The English texts are kept as copies, because the text variables themselves take on the new
    // language when it is loaded.
    const QString englishMeasure = ui->m_btnMainMeasure->text();
    const QString englishTableMenu = ui->m_tblMeasList->ContextMenu()->actions().front()->text();
    const QString englishGraphMenu = ui->m_chromaGraph->ContextMenu()->actions().front()->text();
    const QString englishRetCode = CommonUtil::GetRetCodeMessage(1083);
    Forget();

    Emit(&StoreSignals::broadcast_DisplayLanguageChanged, App::Japanese);

    // Both checks are needed: the first alone would also pass if no texts had been loaded, the
    // second alone if the button had got some wrong text.
    EXPECT_EQ(ui->m_btnMainMeasure->text(), MAIN_BTN_MEASURE);
    EXPECT_NE(ui->m_btnMainMeasure->text(), englishMeasure);
    const QString tableMenu = ui->m_tblMeasList->ContextMenu()->actions().front()->text();
    EXPECT_EQ(tableMenu, TABLE_MENU_ITEM_COPY_TO_CLIPBOARD);
    EXPECT_NE(tableMenu, englishTableMenu);
    // The context menus are not part of the generated window's texts, so each graph's menu is
    // checked by itself. The English item was read from one graph only, since the item is the same
    // in all three.
    for (GraphContextMenu* menu : {ui->m_chromaGraph->ContextMenu(), ui->m_trendGraph->ContextMenu(),
                                   ui->m_spectrumGraph->ContextMenu()}) {
        EXPECT_EQ(menu->actions().front()->text(), GRAPH_MENU_ITEM_COPY_TO_CLIPBOARD);
        EXPECT_NE(menu->actions().front()->text(), englishGraphMenu);
    }
    // Messages for return codes must follow the language too; this code is looked up again after
    // the change, and a message kept from before would still be English.
    EXPECT_EQ(CommonUtil::GetRetCodeMessage(1083), MESSAGE_MSG_ERR_VQ_MEASUREMENT_ANGLE_ABNORMALITY);
    EXPECT_NE(CommonUtil::GetRetCodeMessage(1083), englishRetCode);
    // The window must still have its overlay effect after the change.
    EXPECT_NE(OverlayEffect::Of(&*view), nullptr);
    EXPECT_TRUE(LogTexts(QStringLiteral("WarningLog")).isEmpty());
}

TEST_F(MainWindowSettings, LaterLanguageChangesNameTheCurrentDataTabAfterTheMode)
{
    Emit(&StoreSignals::broadcast_DisplayLanguageChanged, App::English); // the start-up call
    Emit(&StoreSignals::broadcast_UpdateGUIBasedOnDeviceSettings, App::LuminanceUnit::CandelaPerSquareMetre, true);
    // The illuminance mode was set in English and has to survive the translation: the tab takes
    // the Ev title in Chinese, not the Lv title.
    Emit(&StoreSignals::broadcast_DisplayLanguageChanged, App::Chinese);
    EXPECT_EQ(ui->m_btnLvxyDataTab->text(), MAIN_BTN_CURRENT_DATA_EVXY);
    EXPECT_EQ(ui->m_btnMainMeasure->text(), MAIN_BTN_MEASURE);
    // No spectrum has arrived, so the label holds the placeholder, and its format and unit must
    // come from the new language.
    EXPECT_EQ(ui->m_lblPeakValue->text(),
              MAIN_LBL_WITH_UNIT_FORMAT.arg(MAIN_SPECTRUM_LBL_PEAK_DEFAULT, MAIN_LBL_COMMON_UNIT_NM));
}

TEST_F(MainWindowSettings, TheLanguageAlreadyLoadedIsNotLoadedAgain)
{
    // At start-up the store's thread reads the texts while this slot runs: they are swapped only
    // for another language.
    Emit(&StoreSignals::broadcast_DisplayLanguageChanged, App::Japanese);
    // The address of the characters is kept, not the text. Loading the same language again would
    // give an equal text, so only a changed buffer could reveal it.
    const QChar* japaneseMeasure = MAIN_BTN_MEASURE.constData();
    Emit(&StoreSignals::broadcast_DisplayLanguageChanged, App::Japanese);
    EXPECT_EQ(MAIN_BTN_MEASURE.constData(), japaneseMeasure);
    EXPECT_EQ(ui->m_btnMainMeasure->text(), QStringLiteral("測定"));

    // Skipping applies only to the language already loaded: going back to English must still swap
    // the texts.
    Emit(&StoreSignals::broadcast_DisplayLanguageChanged, App::English);
    EXPECT_EQ(ui->m_btnMainMeasure->text(), MAIN_BTN_MEASURE);
    EXPECT_NE(MAIN_BTN_MEASURE, QStringLiteral("測定"));
    EXPECT_TRUE(LogTexts(QStringLiteral("WarningLog")).isEmpty());
}

// ---- Status inputs ---------------------------------------------------------------------------------

TEST_F(MainWindowSettings, LanguageChangeBeforeAnyMeasurementWritesReadyInTheNewLanguage)
{
    Emit(&StoreSignals::broadcast_DisplayLanguageChanged, App::Japanese);
    EXPECT_EQ(TimeField(), Bracketed(QStringLiteral("準備完了")));
    // The Japanese text has fewer characters, but the row must still fill its 64 cells, or the
    // fields would no longer line up.
    EXPECT_EQ(MainWindowViewController::StatusColumns(Row(3)), 64);
    EXPECT_EQ(ui->m_btnMainMeasure->text(), QStringLiteral("測定"));
}

TEST_F(MainWindowSettings, LanguageChangeAfterAMeasurementWritesItsLastTimeTextAgain)
{
    Emit(&StoreSignals::broadcast_DisplayIntervalAverageMeasTime, 250.0);
    // The rate comes from the time: 1000 / 250 ms = 4 measurements a second, written as 04.0. With
    // its brackets this text fills the 31 cells exactly.
    ASSERT_EQ(TimeField(), "[Time:250.00[ms]:04.0[times/s]]");
    Emit(&StoreSignals::broadcast_DisplayLanguageChanged, App::Japanese);
    EXPECT_EQ(TimeField(), Bracketed(QStringLiteral("時間:250.00[ms]:04.0[回/s]")));

    // A single measurement replaces the interval text as the one to write again. Its 2500 ms are
    // shown in seconds as 002.50, with no rate.
    Emit(&StoreSignals::broadcast_DisplaySingleMeasTime, 2500.0);
    Emit(&StoreSignals::broadcast_DisplayLanguageChanged, App::Chinese);
    EXPECT_EQ(TimeField(), Bracketed(QStringLiteral("时间:002.50[s]")));
    // The text is made anew from the last time at each change, so the English wording returns
    // after Chinese with the same number.
    Emit(&StoreSignals::broadcast_DisplayLanguageChanged, App::English);
    EXPECT_EQ(TimeField(), Bracketed(QStringLiteral("Time:002.50[s]")));
}

TEST_F(MainWindowSettings, MeasuredSyncFrequencyCountsOnlyInExternalSynchronisation)
{
    App::MeasConditions c;
    // Mode 0 is no synchronisation, so the 50 Hz sent below must leave the second row exactly as
    // it was.
    c.syncMode = {true, 0};
    ShowConditions(c, true);
    const QString noSync = Row(2);
    Emit(&StoreSignals::broadcast_UpdateDisplayMeasSyncFreq, 50.0);
    EXPECT_EQ(Row(2), noSync);
    // Switched to external synchronisation, the frequency ignored before is not shown either.
    c.syncMode = {true, 2};
    ShowConditions(c, true);
    // 000.00 shows that the earlier 50 Hz was dropped when it came and not stored for a later
    // switch of the mode. The field is the last 21 cells of the row.
    EXPECT_TRUE(Row(2).endsWith(Bracketed(QStringLiteral("EXT SYNC:000.00[Hz]"), 21))) << Row(2).toStdString();

    Emit(&StoreSignals::broadcast_UpdateDisplayMeasSyncFreq, 50.0);
    EXPECT_TRUE(Row(2).endsWith(Bracketed(QStringLiteral("EXT SYNC:050.00[Hz]"), 21))) << Row(2).toStdString();
    // Not a number is a change, and the next number is one again.
    Emit(&StoreSignals::broadcast_UpdateDisplayMeasSyncFreq, std::numeric_limits<double>::quiet_NaN());
    // Only the old number's disappearance is checked, not how a value that is not a number is
    // written.
    EXPECT_FALSE(Row(2).contains(QStringLiteral("050.00"))) << Row(2).toStdString();
    // The same 50 Hz as before must be shown again. A NaN is unequal to every number, so the step
    // back from it also counts as a change.
    Emit(&StoreSignals::broadcast_UpdateDisplayMeasSyncFreq, 50.0);
    EXPECT_TRUE(Row(2).contains(QStringLiteral("EXT SYNC:050.00[Hz]"))) << Row(2).toStdString();
    // The scan's frequency is taken whatever the mode.
    Emit(&StoreSignals::broadcast_ExternalFrequencyChanged, 120.0);
    EXPECT_TRUE(Row(2).contains(QStringLiteral("EXT SYNC:120.00[Hz]"))) << Row(2).toStdString();
}

TEST_F(MainWindowSettings, SelectedAccessorySetsTheThreeEntriesOfTheThirdRow)
{
    struct Case {
        App::Accessory accessory;
        int pupilAperture;
        QString shown; // the accessory field's text
    };
    // The order matters, as each case starts from the entries the one before left. The unknown
    // accessory expects PUPIL 12 only because the case above it set that. Apertures count from 0
    // but are shown from 1, so 0 gives 01 and 11 gives 12.
    const Case cases[] = {
        {App::Accessory::ExternalNd10, 0, "EXT-ND 10"},
        {App::Accessory::ExternalNd100, 0, "EXT-ND 100"},
        {App::Accessory::CloseUpLens, 0, "CLOSE-UP"},
        {App::Accessory::Illuminance, 0, "ILLUMINANCE"},
        {App::Accessory::PupilAperture, 0, "PUPIL 01"},
        {App::Accessory::PupilAperture, 11, "PUPIL 12"},
        {static_cast<App::Accessory>(6), 0, "PUPIL 12"}, // unknown: entries as they were
        {App::Accessory::None, 0, ""},
    };
    App::MeasConditions c;
    c.externalNdFilter = {true, 2}; // replaced by the first accessory
    ShowConditions(c, false);
    for (const Case& k : cases) {
        // Accessory and aperture are joined into one number for the failure message: the unknown
        // accessory 6 with aperture 0 appears as 600.
        SCOPED_TRACE(static_cast<int>(k.accessory) * 100 + k.pupilAperture);
        App::InstrumentUtilityACCSetting info;
        info.selectedAccessory = k.accessory;
        info.pupilAperture = static_cast<App::PupilAperture>(k.pupilAperture);
        Emit(&StoreSignals::broadcast_UpdatedACCSettingInfo, info);
        // Without an accessory the field is 17 blanks and has no brackets, so it cannot be built
        // with Bracketed.
        const QString field = k.shown.isEmpty() ? QString(17, u' ') : Bracketed(k.shown, 17);
        // The third row is 14 cells, a blank, 17 cells for the accessory from cell 15, a blank,
        // and 31 for the time from cell 33, together 64. Cutting by characters works here because
        // the texts have no full-width ones.
        EXPECT_EQ(Row(3).mid(15, 17), field) << Row(3).toStdString();
    }
}

TEST_F(MainWindowSettings, StatusInputsRebuildTheirRows)
{
    App::MeasConditions c;
    c.angle = {true, 0};
    c.speedMode = {true, 0};
    ShowConditions(c, false);
    EXPECT_TRUE(Row(1).contains(QStringLiteral("[ANGLE:1°]"))) << Row(1).toStdString();
    // This signal changes the angle alone, from the 1° set above to 0.1°, without a new set of
    // conditions.
    Emit(&StoreSignals::broadcast_UpdateMeasAngle, App::MeasAngle::Angle0_1);
    EXPECT_TRUE(Row(1).contains(QStringLiteral("[ANGLE:0.1°]"))) << Row(1).toStdString();
    // No calibration channel is set yet, so its eight cells in the second row are blank; they have
    // to stay filled to keep the sync field behind them in place.
    EXPECT_EQ(Row(2).mid(34, 8), QString(8, u' '));
    Emit(&StoreSignals::broadcast_UpdatedAppMeasSettingUserCalChannel, 7);
    // The channel is written with two digits. [CH:07] takes seven cells, and the eighth is padding
    // after the bracket.
    EXPECT_EQ(Row(2).mid(34, 8), QStringLiteral("[CH:07] "));

    // The measurement conditions of the applied settings replace the shown ones.
    App::MeasureSettingModel model;
    // Only the speed and integration modes are set in the model. The other conditions stay at
    // their defaults, which matters for the last check.
    model.appMeasConditions.measSettings.speedMode = {true, 1};
    model.appMeasConditions.measSettings.intgMode = {true, 1};
    Emit(&StoreSignals::broadcast_MeasureSettingMeasSettingApplyDone, model);
    // [FAST] has six characters and is padded with eight blanks to the 14 cells that end the first
    // row.
    EXPECT_TRUE(Row(1).endsWith(QStringLiteral("[FAST]        "))) << Row(1).toStdString();
    EXPECT_TRUE(Row(3).startsWith(QStringLiteral("[SINGLE FRAME]"))) << Row(3).toStdString();
    // The channel shown before is gone, because the applied conditions replace the whole set and
    // are not merged into it.
    EXPECT_EQ(Row(2).mid(34, 8), QString(8, u' '));
}

} // namespace
