// Grabs the list-column selection dialog as its controller shows it, with a few columns chosen, in
// English, Japanese and Chinese with the application's style sheet: under the build tree, or into
// LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
#include "app/StoreSignals.h"
#include "common/LocalizationUtil.h"
#include "support/ListItemSelectSample.h"
#include "support/RecordingActionCreator.h"
#include "views/DialogTestSupport.h"
#include "views/ListItemSelectView.h"
#include "views/ListItemSelectViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each language gets its own store, recorder, view and controller, so nothing carries over from
// one language to the next. The pictures are taken and the text widths measured while the dialog
// is open, and the close signal then ends that run.
TEST(ListItemSelectScreenshots, OpenDialogInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("list-item-select");
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        QWidget mainWindow;
        auto view = std::make_shared<ListItemSelectView>(&mainWindow);
        ListItemSelectViewController controller(view, store, creator);
        const App::ListItemSelectModel model = ListItemSample::Model({3, 4, 5, 8, 9, 16, 434, 435, 441, 436});
        // The tab is switched before the dialog opens, so each opening starts on the tab to be
        // pictured.
        for (const int tab : {ListItemSelectView::ColorTab, ListItemSelectView::ItemTab}) {
            view->TabGroup()->setCurrentIndex(tab);
            DialogTest::Deliver();
            EXPECT_TRUE(DialogTest::WhileModal(
                view.get(), [&] { emit store->broadcast_OpenListItemSelect(model); },
                [&] { emit store->broadcast_CloseListItemSelect(); },
                [&] {
                    // One selected row on each side makes the selection colours part of the
                    // picture. Row 2 of the right-hand list is the third column of the model, id
                    // 5.
                    QListWidget* candidates = view->CandidateList(tab);
                    candidates->item(1)->setSelected(true);
                    view->SelectedList()->item(2)->setSelected(true);
                    const QString path = folder + QStringLiteral("/%1_list_item_select_%2.png")
                                                      .arg(QLatin1String(l.name), tab == 0 ? "color" : "item");
                    EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
                    // EXPECT rather than ASSERT, so one run reports every text that is too wide in
                    // this language, with the name of its widget.
                    for (const QLabel* label : view->findChildren<QLabel*>())
                        EXPECT_TRUE(DialogTest::FitsWidth(label->font(), label->text(), label->contentsRect().width()))
                            << label->objectName().toStdString();
                    for (const QAbstractButton* button : view->findChildren<QAbstractButton*>())
                        EXPECT_TRUE(DialogTest::FitsWidth(button->font(), button->text(), button->width() - 8))
                            << button->objectName().toStdString();
                    for (QListWidget* list : view->findChildren<QListWidget*>()) {
                        // This covers rows scrolled out of view and lists on the other tabs, which
                        // the picture does not show.
                        for (int row = 0; row < list->count(); ++row)
                            EXPECT_TRUE(DialogTest::FitsWidth(list->font(), list->item(row)->text(),
                                                  list->viewport()->width() - 4))
                                << list->objectName().toStdString() << ' ' << list->item(row)->text().toStdString();
                    }
                    const QTabBar* bar = view->TabGroup()->tabBar();
                    for (int i = 0; i < bar->count(); ++i)
                        EXPECT_TRUE(DialogTest::FitsWidth(bar->font(), bar->tabText(i), bar->tabRect(i).width() - 4)) << i;
                }));
        }
        // The loop ends on the Item tab, so go back to Color and handle the pending events while
        // the controller and view of this language still exist.
        view->TabGroup()->setCurrentIndex(ListItemSelectView::ColorTab);
        DialogTest::Deliver();
    }
    // Style sheet and translation belong to the application object, which outlives this test; left
    // in place they would change sizes and texts in later tests of the same process.
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
