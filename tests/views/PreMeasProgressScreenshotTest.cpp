// Grabs the pre-measurement dialog (NORMAL and MANUAL) and the progress window (types 1, 2, 4 and
// 14, type 1 with five-digit counts, type 13 with the cells of a full list) as their controllers show them, in English, Japanese and
// Chinese with the style sheet.
#include "app/StoreSignals.h"
#include "common/CommonUtilLook.h"
#include "common/LocalizationUtil.h"
#include "support/RecordingActionCreator.h"
#include "views/DialogTestSupport.h"
#include "views/PreMeasView.h"
#include "views/PreMeasViewController.h"
#include "views/ProgressBarWindowView.h"
#include "views/ProgressBarWindowViewController.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// ON is the selected filter because it can be shown for both speeds, while AUTO is hidden under
// MANUAL. The rows here run OFF, ON, AUTO, following the numbers 0, 1 and 2.
App::PreMeasModel Model(App::SpeedMode speed)
{
    App::PreMeasModel m;
    m.supportedSettings.speedModes = {{App::SpeedMode::Normal, {0, "NORMAL"}},
                                      {App::SpeedMode::Fast, {1, "FAST"}},
                                      {App::SpeedMode::Manual, {2, "MANUAL"}}};
    m.supportedSettings.inNdFilters = {{App::BuiltInNDMode::Off, {0, "OFF"}},
                                       {App::BuiltInNDMode::One, {1, "ON"}},
                                       {App::BuiltInNDMode::Auto, {2, "AUTO"}}};
    m.conditions.measSettings.speedMode = {true, static_cast<int>(speed)};
    m.conditions.measSettings.inNdFilter = {true, static_cast<int>(App::BuiltInNDMode::One)};
    return m;
}

// Each language gets its own store, creator, windows and controllers, built after the language is
// switched, so no state carries over from the previous round.
TEST(PreMeasProgressScreenshots, InThreeLanguages)
{
    const QString folder =
        DialogTest::ScreenshotFolder("premeas-progress");
    for (const auto& l : DialogTest::shotLanguages) {
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        const auto shot = [&](QWidget* view, const QString& file) { DialogTest::Shoot(view, folder, l.name, file); };
        // Declared before the views so that it is destroyed after them, as locals go in reverse
        // order. If it went first, it would delete its child widgets, which the shared pointers
        // also own.
        QWidget mainWindow;
        mainWindow.resize(1000, 800);

        auto preMeas = std::make_shared<PreMeasView>(&mainWindow);
        PreMeasViewController preMeasController(preMeas, store, creator);
        for (const auto& [speed, file] : {std::pair{App::SpeedMode::Normal, "premeas_normal"},
                                          std::pair{App::SpeedMode::Manual, "premeas_manual"}}) {
            emit store->broadcast_OpenPreMeas(Model(speed));
            DialogTest::Deliver();
            shot(preMeas.get(), QLatin1String(file));
            // Closing after each picture lets the next speed start from a fresh open.
            emit store->broadcast_ClosePreMeas();
            DialogTest::Deliver();
        }

        auto progress = std::make_shared<ProgressBarWindowView>(&mainWindow, 1);
        ProgressBarWindowViewController progressController(progress, store, creator);
        // One set of numbers serves the four types below. The pairs differ from each other, so a
        // value shown in the wrong place can be seen in the picture; 420 of 1000 is 42 percent.
        App::ProgressBarData data;
        data.measCount = {3, 10};
        data.intervalTime = {20, 60};
        data.averagingCount = {2, 5};
        data.measTime = {1, 4};
        data.jobProgress = {420, 1000};
        // Pairs each window type with the signal that announces its phase. A member pointer fits
        // because these signals share one signature without arguments.
        const struct {
            int type;
            void (StoreSignals::*phase)();
        } types[] = {{1, &StoreSignals::broadcast_MeasurementOngoing},
                     {2, &StoreSignals::broadcast_SyncScanOngoing},
                     {4, &StoreSignals::broadcast_DarkMeasurementOngoing},
                     {14, &StoreSignals::broadcast_ClearDataOngoing}};
        for (const auto& t : types) {
            emit store->broadcast_DisplayProgressDialog(static_cast<App::ProgressBarType>(t.type));
            // The brackets are needed because a call binds tighter than ->*, and get() because
            // shared_ptr has no ->* operator. The phase follows the display request and comes
            // before the numbers.
            emit(store.get()->*t.phase)();
            emit store->broadcast_UpdateProgressBar(data);
            DialogTest::Deliver();
            shot(progress.get(), QStringLiteral("progress_type%1").arg(t.type));
            emit store->broadcast_CloseProgressDialog();
            DialogTest::Deliver();
        }
        // A series near the list's limit: five-digit counts.
        emit store->broadcast_DisplayProgressDialog(static_cast<App::ProgressBarType>(1));
        emit store->broadcast_MeasurementOngoing();
        App::ProgressBarData large = data;
        // Only this count changes; the intervals, averaging and times are still those of the small
        // sample.
        large.measCount = {38888, 40000};
        emit store->broadcast_UpdateProgressBar(large);
        DialogTest::Deliver();
        shot(progress.get(), QStringLiteral("progress_type1_counts"));
        emit store->broadcast_CloseProgressDialog();
        DialogTest::Deliver();
        // Saving a full list: the cells of 40,000 rows with every column.
        emit store->broadcast_DisplayProgressDialog(static_cast<App::ProgressBarType>(13));
        emit store->broadcast_SaveToCsvOngoing();
        // Type 13 needs this extra signal before its update; the other types are shot without it.
        emit store->broadcast_ShowSaveProgressBarInDialog();
        // This is about 98.8 percent, with eight digits on both sides, so the picture shows
        // whether the longest text fits.
        large.jobProgress = {17555888, 17760444};
        emit store->broadcast_UpdateProgressBar(large);
        DialogTest::Deliver();
        shot(progress.get(), QStringLiteral("progress_type13_cells"));
        emit store->broadcast_CloseProgressDialog();
        DialogTest::Deliver();
    }
    // The style sheet and language belong to the whole application, so they are reset here for
    // tests that run later in the same process.
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
