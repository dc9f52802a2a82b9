// Grabs the Application Setting dialog (with and without the show-data setting) and the file
// dialog, as their controllers show them, in English, Japanese and Chinese with the application's
// style sheet: under build/screenshots/settings/, or into LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
#include "app/StoreSignals.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "support/RecordingActionCreator.h"
#include "views/ApplicationSettingView.h"
#include "views/ApplicationSettingViewController.h"
#include "views/DialogTestSupport.h"
#include "views/FileSelectView.h"
#include "views/FileSelectViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Opens the two dialogs through their controllers, grabs an image of each and checks its texts.
// Model supplies the option lists and values for the settings dialog. The test then loads each
// shot language in turn and builds a new store, action creator, views and controllers for it. A
// dialog blocks its caller while it is open, so the grabbing and checking run in callbacks from
// inside the dialog's event loop. The style sheet and the language belong to the shared
// application object and are put back at the end.
App::ApplicationSettingsModel Model(bool showData)
{
    App::ApplicationSettingsModel model;
    // Each date entry pairs a number with a text, and the texts are not in numeric order: 1 goes
    // with SETTING_3 and 2 with SETTING_2. The value 2 set below therefore means SETTING_2.
    model.dateFormatOptions = {{0, APPLICATION_SETTINGS_LBL_SETTING_1}, {1, APPLICATION_SETTINGS_LBL_SETTING_3},
                               {2, APPLICATION_SETTINGS_LBL_SETTING_2}};
    model.numberFormatOptions = {{0, APPLICATION_SETTINGS_LBL_SETTING_5}, {1, APPLICATION_SETTINGS_LBL_SETTING_6}};
    model.languageOptions = {{App::English, {0, APPLICATION_SETTINGS_LBL_SETTING_11}},
                             {App::Japanese, {1, APPLICATION_SETTINGS_LBL_SETTING_12}},
                             {App::Chinese, {2, APPLICATION_SETTINGS_LBL_SETTING_13}}};
    // Without show-data the option list stays empty and the first member of showDataOnInstrument
    // is false. The two must change together to describe one consistent case.
    if (showData)
        model.showDataOptions = {{0, APPLICATION_SETTINGS_LBL_SETTING_8}, {1, APPLICATION_SETTINGS_LBL_SETTING_9}};
    model.dateFormat = 2;
    model.numberFormat = 0;
    model.showDataOnInstrument = {showData, 1};
    return model;
}

TEST(SettingsScreenshots, ApplicationSettingAndFileDialogInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("settings");
    // Holds two empty files so that the file dialog has names to list. It is declared outside the
    // loop because all languages use it, and it deletes its folder when the test ends.
    QTemporaryDir files;
    for (const char* name : {"Read_81400001_20261215_101500.csv", "Read_81400001_20261214_093000.csv"}) {
        QFile file(files.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        // Parent of both views, declared before them so that it is destroyed after them. The
        // shared pointers then delete the views first; in the reverse order the parent would
        // delete its children and the pointers would delete them again.
        QWidget mainWindow;
        auto view = std::make_shared<ApplicationSettingView>(&mainWindow);
        ApplicationSettingViewController controller(view, store, creator);
        // One view and one controller serve both passes, so the second image shows a dialog that
        // had the show-data options a moment earlier.
        for (const bool showData : {true, false}) {
            App::ApplicationSettingsModel model = Model(showData);
            model.language = l.language;
            EXPECT_TRUE(DialogTest::WhileModal(
                view.get(), [&] { emit store->broadcast_OpenApplicationSettings(model); },
                [&] { emit store->broadcast_CloseApplicationSettings(); },
                [&] {
                    // Both placeholders are filled by one arg call. For a language named xx the
                    // first pass writes /xx_application_setting_show_data.png.
                    const QString path = folder + QStringLiteral("/%1_application_setting_%2.png")
                                                      .arg(QLatin1String(l.name), showData ? "show_data" : "no_show_data");
                    EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
                    for (const QLabel* label : view->findChildren<QLabel*>())
                        EXPECT_TRUE(DialogTest::LabelFits(label)) << label->objectName().toStdString();
                    // The text must fit in 8 pixels less than the button's width, so a 100 pixel
                    // button has 92 for its text.
                    for (const QAbstractButton* button : view->findChildren<QAbstractButton*>())
                        EXPECT_TRUE(DialogTest::FitsWidth(button->font(), button->text(), button->width() - 8))
                            << button->objectName().toStdString();
                }));
        }

        auto fileView = std::make_shared<FileSelectView>(&mainWindow);
        FileSelectViewController fileController(fileView, store, creator);
        fileController.SetDirectoryPath(files.path());
        // Set only at the end of the callback. Without this flag the test would pass even if the
        // dialog never appeared and nothing was grabbed.
        bool shot = false;
        std::function<void()> whenOpen;
        // The callback can run before the dialog exists or is visible. It then queues itself again
        // with a zero timer, which is why it is a named std::function captured by reference.
        whenOpen = [&] {
            FileSelectView* dialog = fileController.CurrentView();
            if (!dialog || !dialog->isVisible()) {
                QTimer::singleShot(0, whenOpen);
                return;
            }
            // A fixed size keeps the images comparable, and processing the events lets the new
            // layout take effect before the grab.
            dialog->resize(760, 480);
            QCoreApplication::processEvents();
            const QString path = folder + QStringLiteral("/%1_file_select_save.png").arg(QLatin1String(l.name));
            EXPECT_TRUE(dialog->grab().save(path)) << path.toStdString();
            // Qt's own texts of the dialog in the interface language.
            QStringList shown;
            // isVisibleTo leaves out widgets that are hidden within the dialog, whose texts the
            // user would not see.
            for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (button->isVisibleTo(dialog))
                    shown << button->text();
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                if (label->isVisibleTo(dialog))
                    shown << label->text();
            // Texts with and without the mnemonic are listed because either form may be shown.
            const QStringList english = {QStringLiteral("&Save"), QStringLiteral("Save"), QStringLiteral("Cancel"),
                                         QStringLiteral("&Cancel"), QStringLiteral("File &name:"),
                                         QStringLiteral("Look in:"), QStringLiteral("Files of type:")};
            // Adds up occurrences, so a text shown twice counts twice. "&Save", "Cancel", "File
            // &name:" and "Look in:" shown once each give 4, the least accepted in English; in the
            // other languages a single hit fails.
            int englishShown = 0;
            for (const QString& text : english)
                englishShown += shown.count(text);
            if (l.language == App::English)
                EXPECT_GE(englishShown, 4) << shown.join(u'|').toStdString();
            else
                EXPECT_EQ(englishShown, 0) << l.name << ' ' << shown.join(u'|').toStdString();
            shot = true;
            // Ends the dialog's event loop, so that the call which opened it returns and the loop
            // can go on.
            dialog->reject();
        };
        // Queued before the dialog is opened, because the next call does not return until the
        // dialog has closed.
        QTimer::singleShot(0, whenOpen);
        fileController.receive_ShowFileSelectDialog(App::FileSelectType::Save, QStringLiteral("Read_81400001_20261215_120000"),
                                                    FILE_DIALOG_MAIN_WINDOW_SAVE_TO_CSV, FILE_DIALOG_CSV_FILE_FILTER,
                                                    App::FileSelectRequestCode::SaveListCsv);
        EXPECT_TRUE(shot);
    }
    // Later tests in the same process share qApp and would otherwise inherit this style sheet and
    // the last language.
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
