// Grabs the colour-select data window, the colour window framed and frameless and its setting
// dialog, as their controllers show them, in English, Japanese and Chinese with the application's
// style sheet: under the build tree, or into LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
#include "app/StoreSignals.h"
#include "common/CommonUtilLook.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "support/RecordingActionCreator.h"
#include "views/ColorSelectDataView.h"
#include "views/ColorSelectDataViewController.h"
#include "views/ColorWindowSettingView.h"
#include "views/ColorWindowView.h"
#include "views/ColorWindowViewController.h"
#include "views/DialogTestSupport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a fresh store, recording action creator, views and controllers for each shot language and
// saves pictures of the three windows into one folder. The language is loaded before the views are
// constructed, so they start with its texts. Opening, filling and closing go through store
// signals, each batch followed by DialogTest::Deliver so that the views have reacted before a
// title is read or a picture is taken. Only the frameless picture calls the colour window
// directly.
TEST(ColorWindowScreenshots, ColourSelectDataColourWindowAndSettingInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("color-windows");
    for (const auto& l : DialogTest::shotLanguages) {
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        QWidget mainWindow;

        // The parent is declared before the shared pointer, so the view is released first and the
        // stack widget has no child left to delete.
        auto selectView = std::make_shared<ColorSelectDataView>(&mainWindow);
        ColorSelectDataViewController selectController(selectView, store, creator);
        App::CurrentDataPayload payload;
        payload.names = {"Lv", "x", "y"};
        payload.values = {"1234.5", "0.3127", "0.3290"};
        payload.units = {"cd/m\u00b2", "", ""};
        emit store->broadcast_CurrentDataUpdated(payload);
        emit store->broadcast_OpenColorSelectData();
        DialogTest::Deliver();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(selectView.get()));
        EXPECT_EQ(selectView->windowTitle(), COLOR_SELECT_DATA_WINDOW_TITLE);
        DialogTest::Shoot(selectView.get(), folder, l.name, "color_select_data");
        // Too long a value wraps inside its label.
        payload.values = {"123456789012", "----", "----"};
        // The same payload is sent again with its names and units unchanged, so the two data
        // pictures differ in the values alone.
        emit store->broadcast_CurrentDataUpdated(payload);
        DialogTest::Deliver();
        DialogTest::Shoot(selectView.get(), folder, l.name, "color_select_data_no_data");

        auto window = std::make_shared<ColorWindowView>(nullptr);
        auto setting = std::make_shared<ColorWindowSettingView>(nullptr);
        ColorWindowViewController controller(window, setting, store, creator);
        emit store->broadcast_OpenColorWindow(QColor(0, 128, 255));
        DialogTest::Deliver();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.ColorWindow()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.SettingWindow()));
        EXPECT_EQ(controller.SettingWindow()->windowTitle(), COLOR_WINDOW_SETTING_WINDOW_TITLE);
        DialogTest::Shoot(controller.SettingWindow(), folder, l.name, "color_window_setting");
        DialogTest::Shoot(controller.ColorWindow(), folder, l.name, "color_window_framed");
        emit store->broadcast_ColorWindowUpdateCloseButtonEnabled(false);
        DialogTest::Deliver();
        DialogTest::Shoot(controller.SettingWindow(), folder, l.name, "color_window_setting_close_disabled");
        // Changing the frame flags hides a window until it is shown again, hence the second
        // argument and the new wait for exposure before the picture.
        controller.ColorWindow()->SetFullScreenMode(true, true);
        controller.ColorWindow()->SetColor(QColor(255, 200, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.ColorWindow()));
        DialogTest::Shoot(controller.ColorWindow(), folder, l.name, "color_window_frameless");
        emit store->broadcast_CloseColorWindow();
        emit store->broadcast_CloseColorSelectData();
        DialogTest::Deliver();
    }
    // The loaded language belongs to the whole application and outlives this test, so English is
    // put back for the tests that run after it.
    ASSERT_TRUE(DialogTest::UseShotLanguage(App::English));
}

} // namespace
