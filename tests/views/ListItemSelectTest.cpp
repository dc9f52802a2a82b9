// The list-column selection dialog: its form, the edits on the working model with the action each
// sends, Apply and its reference, the keys, and the store's signals.
#include "app/StoreSignals.h"
#include "app/ViewControllerLogger.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "support/ListItemSelectSample.h"
#include "support/QtPrinters.h"
#include "views/DialogTestSupport.h"
#include "views/ListItemSelectView.h"
#include "views/ListItemSelectViewController.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Ids = std::vector<int>;

// Drives the dialog from both ends: store signals go in as the application would send them, and
// the recorded actions and log lines are read back out. The helpers turn rows, ids and texts into
// one another, so the tests can state display orders as plain id lists.
class ListItemSelect : public DialogTest::Fixture<ListItemSelectView, ListItemSelectViewController> {
protected:
    // Loads a model the way an apply-done answer does (no modal run), then forgets the actions.
    void Load(const App::ListItemSelectModel& model)
    {
        // The apply-done signal also makes this model the reference for Apply, so after a load
        // Apply stays disabled until the order changes.
        emit store->broadcast_ListItemSelectApplyDone(model);
        DialogTest::Deliver();
        // Cleared only after delivery, so whatever the load or an earlier tab change recorded is
        // gone and a test counts just its own actions and log lines.
        creator->Clear();
        log.Clear();
    }
    // The callback runs while the dialog is modal, and the close signal follows it. State that
    // closing may change, such as visibility, has to be copied out inside the callback; callers
    // assert the result to know that the run worked.
    bool WhileOpen(const App::ListItemSelectModel& model, const std::function<void()>& inside)
    {
        return DialogTest::WhileModal(
            view.get(), [&] { emit store->broadcast_OpenListItemSelect(model); },
            [this] { emit store->broadcast_CloseListItemSelect(); }, inside);
    }
    // Emits the signal itself rather than simulating a mouse click, so the handler runs whatever
    // the button's enabled state or visibility. Delivery afterwards lets queued work finish before
    // the caller checks.
    void Press(QPushButton* button)
    {
        emit button->released();
        DialogTest::Deliver();
    }
    // Selects the rows one after the other, so the last one is the last selected.
    static void SelectRows(QListWidget* list, const Ids& rows)
    {
        // Select adds to the selection without clearing it, hence the explicit clear first. The
        // order of rows matters: {2, 0} and {0, 2} select the same rows, but adding columns
        // inserts at the one selected last.
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
    }
    // Texts come in row order, whatever order the rows were selected in.
    static QStringList Texts(const QListWidget* list, bool selectedOnly = false)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row) {
            if (!selectedOnly || list->item(row)->isSelected())
                texts << list->item(row)->text();
        }
        return texts;
    }
    // An id without a sample name throws in at(), so a mistyped id fails the test instead of
    // comparing as an empty text.
    static QStringList Names(const Ids& ids)
    {
        const std::map<int, QString> names = ListItemSample::ColumnNames();
        QStringList texts;
        for (int id : ids)
            texts << names.at(id);
        return texts;
    }
    // The models keep the order in which they were sent, so index 0 is the first edit after the
    // last Clear().
    std::vector<App::ListItemSelectModel> SentModels(ActionType type) const
    {
        std::vector<App::ListItemSelectModel> models;
        for (const auto& record : creator->Records()) {
            if (record.type == type)
                models.push_back(record.payload.value<App::ListItemSelectModel>());
        }
        return models;
    }
    // Shown ids ordered by position.
    static Ids ShownIds(const App::ListItemSelectModel& model)
    {
        // Columns are keyed by id, so the map by position does the sorting; position -1 marks a
        // column that is not shown. With positions 1, 0 and -1 for ids 0, 1 and 2 the result is
        // {1, 0}. Two columns at one position would leave just one entry, so a numbering error
        // shows up as a missing id.
        std::map<int, int> byPosition;
        for (const auto& [id, column] : model.columns) {
            if (column.pos != -1)
                byPosition[column.pos] = id;
        }
        Ids ids;
        for (const auto& [pos, id] : byPosition)
            ids.push_back(id);
        return ids;
    }
    QListWidget* List(int tab) const { return view->CandidateList(tab); }
};

// Object names and classes are what style sheet selectors match on, so renaming a widget or
// changing its class would silently drop its styling. This test turns that into a failure.
TEST_F(ListItemSelect, FormHasTheLayoutNamesAndTabOrderTheStyleSheetRelieson)
{
    EXPECT_EQ(view->objectName(), "ListItemSelectView");
    EXPECT_EQ(view->minimumSize(), QSize(864, 552));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(view->maximumSize(), QSize(864, 552));
    EXPECT_EQ(view->size(), QSize(864, 552));
    EXPECT_EQ(view->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(view->parentWidget(), &mainWindow);
    const struct {
        const char* name;
        const char* className;
    } widgets[] = {{"listItemSelectMain_group", "QWidget"}, {"selectItem_label", "QLabel"},
                   {"selectItem_tabGroup", "QTabWidget"},   {"color_tab", "QWidget"},
                   {"spectrum_tab", "QWidget"},             {"item_tab", "QWidget"},
                   {"error_tab", "QWidget"},                {"colorTab_list", "QListWidget"},
                   {"spectrumTab_list", "QListWidget"},     {"itemTab_list", "QListWidget"},
                   {"errorTab_list", "QListWidget"},        {"rightArrow_button", "QPushButton"},
                   {"leftArrow_button", "QPushButton"},     {"listItem_label", "QLabel"},
                   {"selectedListItem_list", "QListWidget"}, {"top_button", "QPushButton"},
                   {"up_button", "QPushButton"},            {"down_button", "QPushButton"},
                   {"bottom_button", "QPushButton"},        {"allClear_button", "QPushButton"},
                   {"footer_group", "GrayPanelFrame"},      {"m_btnApply", "PopupPushButton"},
                   {"m_btnClose", "PopupPushButton"}};
    for (const auto& w : widgets) {
        const auto* widget = view->findChild<QWidget*>(w.name);
        // ASSERT, because the next line dereferences the widget.
        ASSERT_NE(widget, nullptr) << w.name;
        // Compares the exact class, so a plain QPushButton in place of a PopupPushButton fails
        // although it behaves as a button. QByteArray makes this a comparison of text, not of
        // pointers.
        EXPECT_EQ(widget->metaObject()->className(), QByteArray(w.className)) << w.name;
    }
    EXPECT_EQ(view->findChild<QWidget*>("footer_group")->size(), QSize(862, 56));
    for (const char* name : {"rightArrow_button", "leftArrow_button"})
        EXPECT_EQ(view->findChild<QWidget*>(name)->size(), QSize(80, 32)) << name;
    for (const char* name : {"top_button", "up_button", "down_button", "bottom_button", "allClear_button"})
        EXPECT_EQ(view->findChild<QWidget*>(name)->size(), QSize(96, 32)) << name;

    const char* const tabOrder[] = {"listItemSelectMain_group", "selectItem_tabGroup", "rightArrow_button",
                                    "leftArrow_button",         "selectedListItem_list", "top_button",
                                    "up_button",                "down_button",          "bottom_button",
                                    "allClear_button",          "m_btnApply",           "m_btnClose"};
    QSet<QWidget*> ordered;
    for (const char* name : tabOrder)
        ordered << view->findChild<QWidget*>(name);
    // Qt's focus chain is a ring that also holds widgets missing from the table, such as labels
    // and tab pages. From each named widget the walk skips those until it meets the next named
    // one. Stopping at the view keeps a broken chain from looping forever.
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i) {
        QWidget* next = view->findChild<QWidget*>(tabOrder[i])->nextInFocusChain();
        while (!ordered.contains(next) && next != view.get())
            next = next->nextInFocusChain();
        EXPECT_EQ(next, view->findChild<QWidget*>(tabOrder[i + 1])) << tabOrder[i];
    }

    EXPECT_EQ(view->TabGroup()->currentIndex(), ListItemSelectView::ColorTab);
    for (int tab = 0; tab < ListItemSelectView::TabCount; ++tab)
        EXPECT_EQ(List(tab)->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(view->SelectedList()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The cast starts from QObject, so it is decided at run time by the controller's real type.
    EXPECT_NE(dynamic_cast<ViewControllerLogger<>*>(static_cast<QObject*>(controller.get())), nullptr);
}

TEST_F(ListItemSelect, OpeningFillsTheListsSendsOneUpdateAndPlacesTheDialogBesideTheMainWindow)
{
    // The expected position follows from this geometry: 20 pixels right of the main window's left
    // edge (200 + 20) and level with its top (120).
    mainWindow.setGeometry(200, 120, 1000, 700);
    const App::ListItemSelectModel model = ListItemSample::Model({3, 4, 5, 17});
    QStringList shown;
    QPoint position;
    bool applyEnabled = true;
    std::size_t sentOnOpening = 0;
    // The values are copied while the dialog is open and compared after it has closed. The count
    // taken here shows that the update comes from the opening; the check for one sent model
    // afterwards shows that closing adds no second one.
    ASSERT_TRUE(WhileOpen(model, [&] {
        shown = Texts(view->SelectedList());
        position = view->pos();
        applyEnabled = view->ApplyButton()->isEnabled();
        sentOnOpening = creator->Count();
    }));
    EXPECT_EQ(shown, Names({3, 4, 5, 17}));
    EXPECT_EQ(position, QPoint(220, 120));
    EXPECT_FALSE(applyEnabled);
    EXPECT_EQ(sentOnOpening, 1u);
    const auto sent = SentModels(ActionType::USER_LIST_ITEM_DIALOG_UPDATED_SELECT_ITEMS);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ShownIds(sent[0]), Ids({3, 4, 5, 17}));
    EXPECT_EQ(sent[0].spectralIds.size(), 402u);
    EXPECT_EQ(List(ListItemSelectView::ColorTab)->count(), 13);  // 16 less Lv, x, y
    // 402 spectral ids less id 17 (380nm), which is shown. The whole adds up: 13 + 401 + 21 + 4
    // candidates and 4 shown columns make the 443 columns of the sample.
    EXPECT_EQ(List(ListItemSelectView::SpectrumTab)->count(), 401);
    EXPECT_EQ(List(ListItemSelectView::ItemTab)->count(), 21);
    EXPECT_EQ(Texts(List(ListItemSelectView::ErrorTab)), Names({436, 437, 438, 439}));
}

// One edit from a loaded model: what the lists show afterwards and whether action 126 was sent.
struct EditCase {
    // Goes into SCOPED_TRACE, so a failure inside the loop names its case.
    const char* name;
    Ids shown;                       // display order before the edit
    int tab;                         // current tab
    Ids candidateRows;               // selected rows of that tab's list
    Ids listRows;                    // selected rows of the List Item list, in selection order
    // A pointer to the view's getter rather than to a button, because the table is independent of
    // any view; the loop applies it to the current one.
    QPushButton* (ListItemSelectView::*button)() const;
    const char* logText;
    Ids expected;                    // display order afterwards
    // True also for some edits that leave the order as it was, such as Up on the first row, so it
    // can't be derived from comparing shown and expected.
    bool sends;
    Ids expectedListSelection;       // ids selected in the List Item list afterwards
};

// How the less obvious results arise: appended columns follow row order, so selecting rows {2, 0}
// still adds 2 before 4. Inserted columns go before the entry selected last. Neighbouring selected
// entries move as one block: Up on 2, 3 and 5 in {0, 1, 2, 3, 4, 5} carries 2 and 3 past 1, and 5
// past 4, giving {0, 2, 3, 1, 5, 4}. A selected entry already at the edge stays put while the
// others still move.
TEST_F(ListItemSelect, EditsChangeTheModelAndReportItOnce)
{
    using V = ListItemSelectView;
    // These texts are compared whole, so they have to match the controller's log wording to the
    // letter.
    const char* add = "ListItemSelect user pressed Add (->) button";
    const char* del = "ListItemSelect user pressed Delete (<-) button";
    const char* top = "ListItemSelect user pressed Top button";
    const char* up = "ListItemSelect user pressed Up button";
    const char* down = "ListItemSelect user pressed Down button";
    const char* bottom = "ListItemSelect user pressed Bottom button";
    const char* clear = "ListItemSelect user pressed All Clear button";
    // Colour candidates of {0, 1}: Z(2) at row 0, Lv(3) row 1, x(4) row 2 ...
    const EditCase cases[] = {
        {"append after the last shown column, in row order", {0, 1}, V::ColorTab, {2, 0}, {},
         &V::RightArrowButton, add, {0, 1, 2, 4}, true, {2, 4}},
        {"append from the Spectrum tab", {0}, V::SpectrumTab, {3}, {}, &V::RightArrowButton, add, {0, 19}, true, {19}},
        {"insert at the last-selected entry (the first row)", {0, 1, 2}, V::ColorTab, {0, 1}, {2, 0},
         &V::RightArrowButton, add, {3, 4, 0, 1, 2}, true, {3, 4}},
        {"insert at the last-selected entry (the last row)", {0, 1, 2}, V::ColorTab, {1, 0}, {0, 2},
         &V::RightArrowButton, add, {0, 1, 3, 4, 2}, true, {3, 4}},
        {"add with no candidate selected", {0, 1}, V::ColorTab, {}, {1}, &V::RightArrowButton, add, {0, 1}, false,
         {1}},
        {"remove renumbers the rest", {0, 1, 2, 3}, V::ColorTab, {}, {1, 3}, &V::LeftArrowButton, del, {0, 2}, true,
         {}},
        {"remove with nothing selected", {0, 1}, V::ColorTab, {}, {}, &V::LeftArrowButton, del, {0, 1}, false, {}},
        {"Up on 1st and 3rd of three", {0, 1, 2}, V::ColorTab, {}, {0, 2}, &V::UpButton, up, {0, 2, 1}, true, {0, 2}},
        {"Down on 1st and 3rd of three", {0, 1, 2}, V::ColorTab, {}, {0, 2}, &V::DownButton, down, {1, 0, 2}, true,
         {0, 2}},
        {"Up of runs", {0, 1, 2, 3, 4, 5}, V::ColorTab, {}, {2, 3, 5}, &V::UpButton, up, {0, 2, 3, 1, 5, 4}, true,
         {2, 3, 5}},
        {"Top on 2nd and 5th of five", {0, 1, 2, 3, 4}, V::ColorTab, {}, {1, 4}, &V::TopButton, top,
         {1, 4, 0, 2, 3}, true, {1, 4}},
        {"Bottom on 1st and 4th of five", {0, 1, 2, 3, 4}, V::ColorTab, {}, {0, 3}, &V::BottomButton, bottom,
         {1, 2, 4, 0, 3}, true, {0, 3}},
        {"Up at the top moves nothing but reports", {0, 1, 2}, V::ColorTab, {}, {0}, &V::UpButton, up, {0, 1, 2}, true,
         {0}},
        {"Bottom at the bottom moves nothing but reports", {0, 1, 2}, V::ColorTab, {}, {2}, &V::BottomButton, bottom,
         {0, 1, 2}, true, {2}},
        {"Up with nothing selected", {0, 1, 2}, V::ColorTab, {}, {}, &V::UpButton, up, {0, 1, 2}, false, {}},
        {"Down with nothing selected", {0, 1, 2}, V::ColorTab, {}, {}, &V::DownButton, down, {0, 1, 2}, false, {}},
        {"Top with nothing selected", {0, 1, 2}, V::ColorTab, {}, {}, &V::TopButton, top, {0, 1, 2}, false, {}},
        {"All Clear", {0, 20, 440}, V::ColorTab, {1}, {1}, &V::AllClearButton, clear, {}, true, {}},
        {"All Clear with nothing shown", {}, V::ColorTab, {}, {}, &V::AllClearButton, clear, {}, true, {}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The tab comes first: changing it writes a log line, which Load() then clears, and it
        // drops selections on the other tabs. The rows are selected last, since loading refills
        // the lists.
        view->TabGroup()->setCurrentIndex(c.tab);
        Load(ListItemSample::Model(c.shown));
        SelectRows(List(c.tab), c.candidateRows);
        SelectRows(view->SelectedList(), c.listRows);

        Press((view.get()->*c.button)());

        EXPECT_EQ(Texts(view->SelectedList()), Names(c.expected));
        // Added and moved columns are selected afterwards, so pressing the same button again goes
        // on with the same columns. A removal leaves nothing selected here.
        EXPECT_EQ(Texts(view->SelectedList(), true), Names(c.expectedListSelection));
        // Apply depends on the order differing from the loaded one, not on an action having been
        // sent: Up at the top reports an update, yet Apply stays disabled.
        EXPECT_EQ(view->ApplyButton()->isEnabled(), c.expected != c.shown);
        const auto sent = SentModels(ActionType::USER_LIST_ITEM_DIALOG_UPDATED_SELECT_ITEMS);
        // ASSERT guards sent[0] below; an edit with nothing selected must send nothing.
        ASSERT_EQ(sent.size(), c.sends ? 1u : 0u);
        EXPECT_EQ(creator->Count(), sent.size());
        if (c.sends) {
            EXPECT_EQ(ShownIds(sent[0]), c.expected);
            // Hiding a column changes its position and keeps its entry, so even after All Clear
            // the model still carries all 443 columns.
            EXPECT_EQ(sent[0].columns.size(), 443u);
            EXPECT_EQ(sent[0].columnNames.size(), 443u);
            EXPECT_EQ(sent[0].conditionIds.size(), 21u);
        }
        // The press is logged in every case, including those that send no action.
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("UserActionLog: %1").arg(QLatin1String(c.logText))});
        // Candidate lists hold exactly the ids not shown.
        int candidates = 0;
        for (int tab = 0; tab < V::TabCount; ++tab)
            candidates += List(tab)->count();
        // Each column is either a candidate or shown, so the sum stays constant; a column lost or
        // listed twice by an edit would change it.
        EXPECT_EQ(candidates + view->SelectedList()->count(), 443);
    }
}

TEST_F(ListItemSelect, RemovingASpectrumEntryFromTheColorTabPutsItBackAtItsWavelength)
{
    Load(ListItemSample::Model({0, 20, 1}));  // 20 is 383nm
    view->TabGroup()->setCurrentIndex(ListItemSelectView::ColorTab);
    DialogTest::Deliver();
    // One entry belongs to the current tab and one to another tab, so a single removal covers both
    // ways back.
    SelectRows(view->SelectedList(), {1, 2});  // 383nm and Y
    Press(view->LeftArrowButton());
    const QStringList spectrum = Texts(List(ListItemSelectView::SpectrumTab));
    // No spectral column is shown any more, so the list is back to all 402 entries. ASSERT stops
    // here if the refill failed.
    ASSERT_EQ(spectrum.size(), 402);
    EXPECT_EQ(spectrum.indexOf("383nm"), 4);  // Peak, 380nm, 381nm, 382nm, 383nm
    // The returned 383nm is not selected, because its tab is not the current one.
    EXPECT_TRUE(Texts(List(ListItemSelectView::SpectrumTab), true).isEmpty());
    EXPECT_EQ(Texts(List(ListItemSelectView::ColorTab), true), Names({1}));  // the current tab's own item
    // Id 0 is still shown, so Y (1) is the lowest candidate and comes first.
    EXPECT_EQ(Texts(List(ListItemSelectView::ColorTab)).indexOf(Names({1})[0]), 0);
}

TEST_F(ListItemSelect, ApplyFollowsPositionsOnlyAndTheAppliedModelBecomesTheReference)
{
    App::ListItemSelectModel model = ListItemSample::Model({0, 1, 2});
    // A value unlike the sample's, to prove below that moving a column takes its other settings
    // along.
    model.columns[1].widthPt = 77.5;
    Load(model);
    SelectRows(view->SelectedList(), {1});
    // Up gives {1, 0, 2}, and Down restores {0, 1, 2}. The moved entry stays selected, so no new
    // selection is needed between the two presses.
    Press(view->UpButton());
    EXPECT_TRUE(view->ApplyButton()->isEnabled());
    Press(view->DownButton());
    EXPECT_FALSE(view->ApplyButton()->isEnabled()) << "back to the applied order";
    auto sent = SentModels(ActionType::USER_LIST_ITEM_DIALOG_UPDATED_SELECT_ITEMS);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].columns.at(1).widthPt, 77.5);

    // Makes {1, 0, 2} the pending order again, because click() does nothing on a disabled button.
    Press(view->UpButton());
    creator->Clear();
    log.Clear();
    view->ApplyButton()->click();  // direct: no event delivery needed
    const auto applied = SentModels(ActionType::USER_LIST_ITEM_DIALOG_PRESSED_APPLY_BUTTON);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(creator->Count(), 1u);
    EXPECT_EQ(ShownIds(applied[0]), Ids({1, 0, 2}));
    EXPECT_EQ(log.Texts(), QStringList{"UserActionLog: ListItemSelect user pressed Apply button"});
    EXPECT_TRUE(view->ApplyButton()->isEnabled()) << "Apply changes nothing locally";

    // Plays the store's answer by returning the very model that was sent. It is this answer, not
    // the press, that moves the reference and disables Apply.
    emit store->broadcast_ListItemSelectApplyDone(applied[0]);
    DialogTest::Deliver();
    EXPECT_FALSE(view->ApplyButton()->isEnabled());
    EXPECT_EQ(Texts(view->SelectedList()), Names({1, 0, 2}));
    // Row 0 is now id 1. Moving it down gives {0, 1, 2}, the order first loaded, which must now
    // count as a change because {1, 0, 2} has become the reference.
    SelectRows(view->SelectedList(), {0});
    Press(view->DownButton());
    EXPECT_TRUE(view->ApplyButton()->isEnabled());
    Press(view->UpButton());
    EXPECT_FALSE(view->ApplyButton()->isEnabled()) << "the applied model is the new reference";
}

TEST_F(ListItemSelect, ATabChangeClearsTheOtherTabsSelectionsOnly)
{
    Load(ListItemSample::Model({0, 1}));
    // Selections are set in three candidate lists while Color is still current, so the later
    // switch shows which of them survive.
    SelectRows(List(ListItemSelectView::ColorTab), {0, 1});
    SelectRows(List(ListItemSelectView::ItemTab), {2});
    SelectRows(List(ListItemSelectView::SpectrumTab), {5});
    SelectRows(view->SelectedList(), {1});
    view->TabGroup()->setCurrentIndex(ListItemSelectView::SpectrumTab);
    DialogTest::Deliver();
    EXPECT_TRUE(Texts(List(ListItemSelectView::ColorTab), true).isEmpty());
    EXPECT_TRUE(Texts(List(ListItemSelectView::ItemTab), true).isEmpty());
    // Row 5 is 384nm, counting Peak as row 0 and 380nm as row 1.
    EXPECT_EQ(Texts(List(ListItemSelectView::SpectrumTab), true), QStringList{"384nm"});
    EXPECT_EQ(Texts(view->SelectedList(), true), Names({1}));
    // Changing the tab is logged but is no edit, so the store hears nothing of it.
    EXPECT_TRUE(creator->Types().empty());
    EXPECT_EQ(log.Texts(), QStringList{"UserActionLog: ListItemSelect user changed Select Item Tab"});
    view->TabGroup()->setCurrentIndex(ListItemSelectView::ColorTab);
    DialogTest::Deliver();
}

TEST_F(ListItemSelect, KeysClearSearchAndSelectTheFocusedListAndNeverTriggerAButton)
{
    const App::ListItemSelectModel model = ListItemSample::Model({0, 1, 2});
    bool stillVisible = false;
    ASSERT_TRUE(WhileOpen(model, [&] {
        view->activateWindow();
        // Keyboard focus needs an active window; without waiting for it the focus checks below
        // could fail at random.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        // The opening itself sends an update, which must not be taken for the effect of a key.
        creator->Clear();
        log.Clear();
        QListWidget* selected = view->SelectedList();
        QListWidget* color = List(ListItemSelectView::ColorTab);
        SelectRows(color, {0});
        SelectRows(selected, {0, 2});
        selected->setFocus();
        ASSERT_EQ(view->GetFocusedList(), selected);
        // Keys go to the dialog itself, not to the list, so what they act on is decided by
        // GetFocusedList().
        QTest::keyClick(view.get(), Qt::Key_Escape);
        EXPECT_TRUE(Texts(selected, true).isEmpty());
        EXPECT_EQ(Texts(color, true).size(), 1) << "only the focused list";
        // In many dialogs Return and Enter press a default button. Here they must neither send an
        // action nor write a log line, as the two lists checked at the end confirm.
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTest::keyClick(view.get(), Qt::Key_Enter);
        QTest::keyClick(view.get(), Qt::Key_F1);  // no text

        color->setFocus();
        QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(Texts(color, true).size(), color->count());

        QListWidget* spectrum = List(ListItemSelectView::SpectrumTab);
        view->TabGroup()->setCurrentIndex(ListItemSelectView::SpectrumTab);
        DialogTest::Deliver();
        spectrum->setFocus();
        // A typed character searches from the start of the text: the wavelengths rise from 380nm,
        // so the first entry beginning with 5 is 500nm.
        QTest::keyClick(view.get(), Qt::Key_5);
        ASSERT_NE(spectrum->currentItem(), nullptr);
        EXPECT_EQ(spectrum->currentItem()->text(), "500nm");
        view->TabGroup()->setCurrentIndex(ListItemSelectView::ColorTab);
        DialogTest::Deliver();
        EXPECT_TRUE(creator->Types().empty()) << "no key so far sends anything";

        view->TopButton()->setFocus();  // Apply is disabled and takes no focus
        EXPECT_EQ(view->GetFocusedList(), nullptr);
        // With no list focused, Esc asks to close instead of clearing a selection. The dialog
        // stays visible until the store sends its close signal.
        QTest::keyClick(view.get(), Qt::Key_Escape);
        stillVisible = view->isVisible();
    }));
    EXPECT_TRUE(stillVisible);
    EXPECT_EQ(creator->Types(), std::vector<ActionType>{ActionType::USER_DIALOG_PRESSED_CLOSE});
    // The second Esc is logged as the Close button, since it takes the same path. Ctrl+A, Return,
    // Enter and F1 leave no line.
    EXPECT_EQ(log.Texts(), (QStringList{"UserActionLog: ListItemSelect user pressed Esc Key",
                                        "UserActionLog: ListItemSelect user changed Select Item Tab",
                                        "UserActionLog: ListItemSelect user pressed 5",
                                        "UserActionLog: ListItemSelect user changed Select Item Tab",
                                        "UserActionLog: ListItemSelect user pressed Close button"}));
}

TEST_F(ListItemSelect, CloseAndTheWindowCloseOnlyAskTheStore)
{
    const App::ListItemSelectModel model = ListItemSample::Model({0});
    bool visible = false;
    ASSERT_TRUE(WhileOpen(model, [&] {
        creator->Clear();
        log.Clear();
        // The button and the window's own close must take the same path: each sends one request
        // and leaves the dialog open. Visibility is read here because the close signal follows
        // once the callback returns.
        view->CloseButton()->click();
        view->close();
        visible = view->isVisible();
    }));
    EXPECT_TRUE(visible);
    EXPECT_EQ(creator->Types(), std::vector<ActionType>(2, ActionType::USER_DIALOG_PRESSED_CLOSE));
    EXPECT_EQ(log.Texts(), QStringList(2, "UserActionLog: ListItemSelect user pressed Close button"));
}

TEST_F(ListItemSelect, StoreSignalsEnableTheDialogAndSetTheCursorOnlyWhileVisible)
{
    // Sent before the first opening, so the hidden dialog has to ignore it.
    emit store->broadcast_SetBusyCursor();
    DialogTest::Deliver();
    EXPECT_NE(view->cursor().shape(), Qt::BusyCursor) << "hidden: no busy cursor";
    bool busy = false;
    bool unset = false;
    std::vector<bool> enabled;
    ASSERT_TRUE(WhileOpen(ListItemSample::Model({0}), [&] {
        emit store->broadcast_SetBusyCursor();
        DialogTest::Deliver();
        busy = view->cursor().shape() == Qt::BusyCursor;
        emit store->broadcast_UnsetCursor();
        DialogTest::Deliver();
        unset = view->cursor().shape() == Qt::ArrowCursor;
        // The unary plus turns each lambda into a plain function pointer. Without it the four
        // would have different types and could not share one braced list.
        for (auto signal : {+[](StoreSignals* s) { emit s->broadcast_EnableListItemSelectUI(false); },
                            +[](StoreSignals* s) { emit s->broadcast_EnableListItemSelectUI(true); },
                            +[](StoreSignals* s) { emit s->broadcast_UpdateUiForShowingMsgBox(); },
                            +[](StoreSignals* s) { emit s->broadcast_UpdateUiForHidingMsgBox(); }}) {
            signal(store.get());
            DialogTest::Deliver();
            enabled.push_back(view->isEnabled());
        }
    }));
    EXPECT_TRUE(busy);
    EXPECT_TRUE(unset);
    // One result per signal in the order sent: disabled, enabled, disabled while a message box
    // shows, enabled once it is hidden.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true}));
}

TEST_F(ListItemSelect, NextOpeningAfterALanguageChangeShowsTheNineTranslatedTexts)
{
    // A first opening in English, so the check after the language change sees texts that an
    // opening has already set.
    ASSERT_TRUE(WhileOpen(ListItemSample::Model({0}), [] {}));
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Japanese));
    EXPECT_EQ(view->UpButton()->text(), "Up") << "not before the next opening";
    std::map<std::string, QString> shown;
    ASSERT_TRUE(WhileOpen(ListItemSample::Model({0}), [&] {
        shown = {{"title", view->windowTitle()},
                 {"right", view->RightArrowButton()->text()},
                 {"left", view->LeftArrowButton()->text()},
                 {"top", view->TopButton()->text()},
                 {"up", view->UpButton()->text()},
                 {"down", view->DownButton()->text()},
                 {"bottom", view->BottomButton()->text()},
                 {"apply", view->ApplyButton()->text()},
                 {"close", view->CloseButton()->text()},
                 {"allClear", view->AllClearButton()->text()},
                 {"selectItem", view->findChild<QLabel*>("selectItem_label")->text()},
                 {"listItem", view->findChild<QLabel*>("listItem_label")->text()},
                 {"tab0", view->TabGroup()->tabText(0)},
                 {"tab3", view->TabGroup()->tabText(3)}};
    }));
    // The trailing space is part of the translated title and has to match.
    EXPECT_EQ(shown["title"], QString::fromUtf8("リスト項目選択 "));
    // The arrows, All Clear, both headings and the tab names read the same in Japanese as in
    // English, so these checks guard against texts being translated by mistake.
    EXPECT_EQ(shown["right"], "->");
    EXPECT_EQ(shown["left"], "<-");
    EXPECT_EQ(shown["top"], QString::fromUtf8("先頭へ"));
    EXPECT_EQ(shown["up"], QString::fromUtf8("上へ"));
    EXPECT_EQ(shown["down"], QString::fromUtf8("下へ"));
    EXPECT_EQ(shown["bottom"], QString::fromUtf8("末尾へ"));
    EXPECT_EQ(shown["apply"], QString::fromUtf8("適用"));
    EXPECT_EQ(shown["close"], QString::fromUtf8("閉じる"));
    EXPECT_EQ(shown["allClear"], "All Clear");
    EXPECT_EQ(shown["selectItem"], "Select Item");
    EXPECT_EQ(shown["listItem"], "List Item");
    EXPECT_EQ(shown["tab0"], "Color");
    EXPECT_EQ(shown["tab3"], "Error");
}

TEST_F(ListItemSelect, AModelBreakingItsInvariantsLeavesTheBadItemsOutAndWarns)
{
    App::ListItemSelectModel model = ListItemSample::Model({0, 1, 2});
    // Each line breaks a different lookup. Ids 5 and 6 fail while the tab is filled and are left
    // out of the list. Ids 7 and 1 are listed normally and fail when their text has to be turned
    // back into an id: 7 on adding, 1 on removing.
    model.columnNames.erase(5);       // a tab id without a name
    model.columns.erase(6);           // a tab id without a setting
    model.idsByName.erase(model.columnNames.at(7));  // a list text without an id
    model.idsByName.erase(model.columnNames.at(1));
    Load(model);
    EXPECT_EQ(List(ListItemSelectView::ColorTab)->count(), 11);  // 16 - 3 shown - y - u'
    // With 0, 1 and 2 shown and 5 and 6 left out, the rows are 3, 4, 7, so row 2 is id 7.
    SelectRows(List(ListItemSelectView::ColorTab), {2});  // v' (7): not found by name
    Press(view->RightArrowButton());
    // An edit that cannot find its column gives up whole: no action is sent and the shown list
    // stays as it was.
    EXPECT_TRUE(creator->Types().empty());
    EXPECT_EQ(Texts(view->SelectedList()), Names({0, 1, 2}));
    SelectRows(view->SelectedList(), {1});  // Y: not found by name
    Press(view->LeftArrowButton());
    EXPECT_TRUE(creator->Types().empty());
    EXPECT_EQ(Texts(view->SelectedList()), Names({0, 1, 2}));
    const QStringList texts = log.Texts();
    // Exactly one warning for each text that could not be resolved, carrying that text so the
    // column can be identified from the log.
    EXPECT_TRUE(texts.filter("WarningLog:").filter(Names({7})[0]).size() == 1) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.filter("WarningLog:").filter(Names({1})[0]).size() == 1) << texts.join('\n').toStdString();
}

} // namespace

