// The windows of a dark measurement and a pre-measurement as the operations fill them: the
// pre-measurement dialog with the options built from a profile, and the progress window of each
// (pre-measurement: no progress row; dark measurement: the measurement time and Stop, and while
// cancelling), in English, Japanese and Chinese with the style sheet.
#include "operations/OP_PreMeas.h"

#include "app/StoreSignals.h"
#include "support/RecordingActionCreator.h"
#include "common/widgets/CustomInputWidgets.h"
#include "views/DialogTestSupport.h"
#include "views/PreMeasView.h"
#include "views/PreMeasViewController.h"
#include "views/ProgressBarWindowView.h"
#include "views/ProgressBarWindowViewController.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Six speed modes with ids 0 to 3, 5 and 6, so an id is not a row number: id 4 is absent and
// SUPER-FAST1, the fifth entry, has id 5. The three empty braces leave the remaining members of
// each option at their empty values.
App::DataProfile Profile()
{
    App::DataProfile p;
    p.speedMode.supported = true;
    for (const auto& [name, id] : std::vector<std::pair<QString, int>>{
             {"NORMAL", 0}, {"FAST", 1}, {"MULTI-NORMAL", 2}, {"MANUAL", 3}, {"SUPER-FAST1", 5}, {"SUPER-FAST2", 6}})
        p.speedMode.options.push_back({name, id, {}, {}, {}});
    // The pre-measurement names its speed modes by text, not by id. MULTI-NORMAL and MANUAL are
    // left out here, so of the six modes above only four may reach the dialog.
    p.preMeasurement = {true, {"NORMAL", "FAST", "SUPER-FAST1", "SUPER-FAST2"}};
    // AUTO has id 2 and stands before TWO here, while the dialog is expected to list it last. That
    // difference lets the test see whether the order on screen is the dialog's own.
    p.builtinNDMode = {true, {{"OFF", 0}, {"ONE", 1}, {"AUTO", 2}, {"TWO", 3}}};
    return p;
}

QStringList Items(const QComboBox* box)
{
    // Texts are collected in row order, so comparing the result checks the order of the entries as
    // well as which ones are there.
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

TEST(DarkPreMeasScreenshots, InThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("dark-premeas");
    for (const auto& l : DialogTest::shotLanguages) {
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        const auto shot = [&](QWidget* view, const QString& file) { DialogTest::Shoot(view, folder, l.name, file); };
        // Declared before the views that take it as parent, so it is destroyed after them. Were it
        // destroyed first, it would delete its child views and the shared pointers would then
        // delete them a second time.
        QWidget mainWindow;
        mainWindow.resize(1000, 800);

        // The model as the operation opens the dialog: the defaults NORMAL and AUTO.
        App::PreMeasModel model;
        model.supportedSettings = OP_PreMeas::BuildOptions(Profile());
        // The values are option ids from Profile(): 0 is NORMAL and 2 is AUTO. AUTO ends up in row
        // 3 of its box, where row 2 is TWO, so the check of the current text fails if an id is
        // ever used as a row.
        model.conditions.measSettings.speedMode = {true, 0};
        model.conditions.measSettings.inNdFilter = {true, 2};
        auto preMeas = std::make_shared<PreMeasView>(&mainWindow);
        // The controller has to exist before the store emits, since a signal sent with nobody
        // connected is lost.
        PreMeasViewController preMeasController(preMeas, store, creator);
        emit store->broadcast_OpenPreMeas(model);
        DialogTest::Deliver();
        EXPECT_EQ(Items(preMeas->SpeedModeCombo()), (QStringList{"NORMAL", "FAST", "SUPER-FAST1", "SUPER-FAST2"}));
        EXPECT_EQ(Items(preMeas->InNdCombo()), (QStringList{"OFF", "ONE", "TWO", "AUTO"}));
        EXPECT_EQ(preMeas->InNdCombo()->currentText(), "AUTO");
        shot(preMeas.get(), QStringLiteral("premeas_dialog"));
        emit store->broadcast_ReloadPreMeas(model, false); // OK pressed: disabled while confirming
        DialogTest::Deliver();
        shot(preMeas.get(), QStringLiteral("premeas_dialog_disabled"));
        emit store->broadcast_ClosePreMeas();
        DialogTest::Deliver();

        // One window and one controller serve both measurements in turn, so the dark pictures
        // would also show anything left over from the pre-measurement.
        auto progress = std::make_shared<ProgressBarWindowView>(&mainWindow, 1);
        ProgressBarWindowViewController progressController(progress, store, creator);
        emit store->broadcast_DisplayProgressDialog(App::ProgressBarType::PreMeasurement);
        emit store->broadcast_PreMeasurementOngoing();
        DialogTest::Deliver();
        shot(progress.get(), QStringLiteral("progress_premeas"));
        emit store->broadcast_CloseProgressDialog();
        DialogTest::Deliver();

        // The dark measurement 2 s after its request, expecting to end after 125 s.
        App::ProgressBarData dark;
        dark.averagingCount = {-1, 1};
        dark.measTime = {2, 125};
        emit store->broadcast_DisplayProgressDialog(App::ProgressBarType::DarkMeasurement);
        // No time from `dark` has been sent at this point: the picture shows the window with -1 in
        // place of a total, before the 125 s are known.
        emit store->broadcast_UpdateProgressBar(App::ProgressBarData{{0, -1}, {}, {}, {-1, 1}, {}, {}});
        emit store->broadcast_DarkMeasurementOngoing();
        DialogTest::Deliver();
        shot(progress.get(), QStringLiteral("progress_dark_before_response"));
        emit store->broadcast_UpdateProgressBar(dark);
        // This signal carries no value of its own, so the update with the measurement time is sent
        // before it.
        emit store->broadcast_UpdateExpectedMeasTimeValueLabel();
        emit store->broadcast_WaitingForMeasurementCompletion();
        DialogTest::Deliver();
        shot(progress.get(), QStringLiteral("progress_dark"));
        emit store->broadcast_DarkMeasurementCancelling();
        DialogTest::Deliver();
        shot(progress.get(), QStringLiteral("progress_dark_cancelling"));
        emit store->broadcast_CloseProgressDialog();
        DialogTest::Deliver();
    }
    // The application object outlives this test, so the style sheet and the last language of the
    // loop are taken back for whatever runs next in the process.
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
