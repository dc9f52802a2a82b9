// Grabs the channel manager (two channels on the instrument, one renamed and pending) and the
// channel editor for an empty and a filled channel, in English, Japanese and Chinese with the
// application's style sheet: under the build tree, or into LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
#include "app/StoreSignals.h"
#include "common/LocalizationUtil.h"
#include "support/RecordingActionCreator.h"
#include "views/ChDataManagementView.h"
#include "views/ChDataManagementViewController.h"
#include "views/DialogTestSupport.h"
#include "views/EditUserCalibrationView.h"
#include "views/EditUserCalibrationViewController.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Saves the view as <folder>/<language>_<file>.png and checks that every label's text fits. The
// prompt label has a fixed height of 24 px, below the line height of some CJK fonts: there the
// glyphs themselves must fit.
void Shoot(QWidget* view, const QString& folder, const char* language, const char* file)
{
    const QString path = folder + QStringLiteral("/%1_%2.png").arg(QLatin1String(language), QLatin1String(file));
    EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        const QFontMetrics metrics(label->font());
        const QRect ink = metrics.tightBoundingRect(label->text());
        const bool inkFits = !label->text().contains(u'\n') && ink.height() <= label->contentsRect().height()
                             && metrics.horizontalAdvance(label->text()) <= label->contentsRect().width();
        EXPECT_TRUE(label->text().isEmpty() || DialogTest::LabelFits(label) || inkFits)
            << language << ' ' << file << ' ' << label->objectName().toStdString();
    }
}

// Every line of each button's text fits inside the button with its padding.
void ExpectButtonTextsFit(QWidget* view, const char* language, const char* file)
{
    for (const QPushButton* button : view->findChildren<QPushButton*>()) {
        const QFontMetrics metrics(button->font());
        const QStringList lines = button->text().split(u'\n');
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), button->width() - 8)
                << language << ' ' << file << ' ' << button->objectName().toStdString();
        EXPECT_LE(metrics.height() * lines.size(), button->height())
            << language << ' ' << file << ' ' << button->objectName().toStdString();
    }
}

// Nothing sticks out of the dialog, and its layout needs no more room than the dialog has.
void ExpectInsideTheDialog(QWidget* view, const char* language, const char* file)
{
    EXPECT_LE(view->layout()->minimumSize().width(), view->width()) << language << ' ' << file;
    EXPECT_LE(view->layout()->sizeHint().width(), view->width()) << language << ' ' << file;
    EXPECT_LE(view->layout()->minimumSize().height(), view->height()) << language << ' ' << file;
    for (const QWidget* child : view->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(view) || child->isWindow())
            continue;
        const QRect inDialog(child->mapTo(view, QPoint(0, 0)), child->size());
        EXPECT_TRUE(view->rect().contains(inDialog))
            << language << ' ' << file << ' ' << child->objectName().toStdString() << ' ' << inDialog.x() << ','
            << inDialog.y() << ' ' << inDialog.width() << 'x' << inDialog.height();
    }
}

// The gray panel of the manager takes the height the dialog has: no wide empty band above the footer.
void ExpectNoEmptyBand(ChDataManagementView* view, const char* language)
{
    const QWidget* panel = view->findChild<QWidget*>(QStringLiteral("frame"));
    const QWidget* footer = view->findChild<QWidget*>(QStringLiteral("footer"));
    ASSERT_TRUE(panel && footer);
    const int gap = footer->mapTo(view, QPoint(0, 0)).y() - (panel->mapTo(view, QPoint(0, 0)).y() + panel->height());
    EXPECT_LE(gap, 48) << language; // the spacer's own 40 pixels and the margin, less than the 56 above
}

TEST(ChDataManagementScreenshots, ManagerAndEditorInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("ch-data-management");
    for (const auto& l : DialogTest::shotLanguages) {
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        QWidget mainWindow;
        auto manager = std::make_shared<ChDataManagementView>(&mainWindow);
        ChDataManagementViewController managerController(manager, store, creator);
        auto editor = std::make_shared<EditUserCalibrationView>(&mainWindow);
        EditUserCalibrationViewController editorController(editor, store, creator);

        const std::map<int, QString> onInstrument{{1, "LAMP-A"}, {3, "REF#3"}};
        EXPECT_TRUE(DialogTest::WhileModal(
            manager.get(), [&] { emit store->broadcast_OpenChDataManagement(onInstrument); },
            [&] { emit store->broadcast_CloseChDataManagement(); },
            [&] {
                App::InstrumentUtilityUserCalib info;
                info.channelIds = onInstrument;
                info.editedChannelIds = {{1, "LAMP-A"}, {3, "REF-3B"}};
                emit store->broadcast_UpdateChDataManagementDisplayedSettings(info);
                DialogTest::Deliver();
                EXPECT_TRUE(manager->ApplyButton()->isEnabled());
                Shoot(manager.get(), folder, l.name, "manager");
                ExpectButtonTextsFit(manager.get(), l.name, "manager");
                ExpectInsideTheDialog(manager.get(), l.name, "manager");
                ExpectNoEmptyBand(manager.get(), l.name);
            }));
        for (const bool empty : {true, false}) {
            const char* file = empty ? "editor_empty" : "editor_filled";
            EXPECT_TRUE(DialogTest::WhileModal(
                editor.get(), [&] { emit store->broadcast_OpenEditUserCalibration(empty); },
                [&] { emit store->broadcast_CloseEditUserCalibration(); },
                [&] {
                    Shoot(editor.get(), folder, l.name, file);
                    ExpectButtonTextsFit(editor.get(), l.name, file);
                    ExpectInsideTheDialog(editor.get(), l.name, file);
                }));
        }
    }
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
