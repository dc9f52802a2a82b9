/*
 * Keeps a working copy of the column settings and lets the user edit it through the dialog, a
 * column being shown when its position is not -1 and hidden when it is. A button press reads the
 * selected texts, maps them to ids, rewrites positions in the model and refills the lists.
 * UpdateApplyState then compares the result with the positions last received and reports the
 * model. Refilling drops the selection, so the edits collect the texts first and most of them
 * reselect those rows at the end. Apply and Close only send actions; the answer comes back through
 * the store's signals.
 */
#include "views/ListItemSelectViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "views/ListItemSelectView.h"

#include <QApplication>
#include <QItemSelection>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace {

// Texts of the list's selected rows, in row order.
QStringList SelectedTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        if (item->isSelected())
            texts << item->text();
    }
    return texts;
}

// Equal when both hold the same ids with the same positions; widths are not compared.
bool SamePositions(const std::map<int, App::ListColumnSetting>& a, const std::map<int, App::ListColumnSetting>& b)
{
    // The four-iterator form also checks the lengths, so a missing column counts as a difference.
    // Both maps iterate in id order, which lets the entries be compared pairwise.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.first == y.first && x.second.pos == y.second.pos; });
}

} // namespace

ListItemSelectViewController::ListItemSelectViewController(std::shared_ptr<ListItemSelectView> v,
                                                           std::shared_ptr<StoreSignals> s,
                                                           std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), store(std::move(s)), actionCreator(std::move(a))
{
    using C = ListItemSelectViewController;
    if (view) {
        connect(view.get(), &CustomQDialog::broadcast_DialogRejected, this, &C::OnClose);
        connect(view->CloseButton(), &QPushButton::released, this, &C::OnClose);
        connect(view->ApplyButton(), &QPushButton::released, this, &C::OnApply);
    }
    if (store) {
        const StoreSignals* st = store.get();
        // Queued slots run from the event loop after the store's emit has returned. This matters
        // for the show request, whose slot stays inside the modal run and would otherwise hold up
        // the emitter.
        constexpr auto queued = Qt::QueuedConnection;
        connect(st, &StoreSignals::broadcast_OpenListItemSelect, this, &C::receive_ShowDialog, queued);
        connect(st, &StoreSignals::broadcast_CloseListItemSelect, this, &C::receive_HideDialog, queued);
        connect(st, &StoreSignals::broadcast_SetBusyCursor, this, &C::receive_SetBusyCursor, queued);
        connect(st, &StoreSignals::broadcast_UnsetCursor, this, &C::receive_UnsetCursor, queued);
        connect(st, &StoreSignals::broadcast_EnableListItemSelectUI, this, &C::receive_EnableApplicationSettingUI,
                queued);
        connect(st, &StoreSignals::broadcast_ListItemSelectApplyDone, this, &C::receive_ListItemSelectApplyDone,
                queued);
        connect(st, &StoreSignals::broadcast_UpdateUiForShowingMsgBox, this, &C::receive_MessageDialogShow, queued);
        connect(st, &StoreSignals::broadcast_UpdateUiForHidingMsgBox, this, &C::receive_MessageDialogHide, queued);
    }
    if (!view)
        return;
    // These edits are queued too, so a button's release handling has finished before its handler
    // refills lists and changes the Apply button.
    const std::pair<QPushButton*, void (C::*)()> buttons[] = {
        {view->LeftArrowButton(), &C::OnRemove}, {view->RightArrowButton(), &C::OnAdd},
        {view->TopButton(), &C::OnTop},          {view->UpButton(), &C::OnUp},
        {view->DownButton(), &C::OnDown},        {view->BottomButton(), &C::OnBottom},
        {view->AllClearButton(), &C::OnAllClear}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::released, this, handler, Qt::QueuedConnection);
    connect(view->TabGroup(), &QTabWidget::currentChanged, this, &C::OnTabChanged, Qt::QueuedConnection);
    connect(view.get(), &ListItemSelectView::broadcast_EscKeyPressed, this, &C::OnEscape);
    connect(view.get(), &ListItemSelectView::broadcast_keySearch, this, &C::OnKeySearch);
    connect(view.get(), &ListItemSelectView::broadcast_SelectAllKeyPressed, this, &C::receive_SelectAllKeyPressed);
}

ListItemSelectViewController::~ListItemSelectViewController() = default;

void ListItemSelectViewController::receive_ShowDialog(App::ListItemSelectModel settings)
{
    model = std::move(settings);
    // The baseline must be set before LoadModel, which compares the model with it. Both are equal
    // at this point, so the dialog opens with Apply disabled.
    appliedListSettings = model.columns;
    LoadModel();
    if (!view)
        return;
    view->Retranslate();
    view->FocusDialog();
    // Beside the window the user works in; the main window when none is active.
    const QWidget* anchor = QApplication::activeWindow();
    // The dialog may itself be the active window, and using it as anchor would push it 20 pixels
    // further right from its own place. A window at (100, 50) puts the dialog at (120, 50);
    // without any anchor it stays where it is.
    if (!anchor || anchor == view.get())
        anchor = view->parentWidget() ? view->parentWidget()->window() : nullptr;
    if (anchor) {
        const QRect geometry = anchor->geometry();
        view->move(geometry.left() + 20, geometry.top());
    }
    // Blocks until the run ends, so the filling, texts and placement have to be done before this
    // call.
    modalRun.Exec(view.get());
}

void ListItemSelectViewController::receive_HideDialog()
{
    DialogSlots::HideDialog(view.get());
}

void ListItemSelectViewController::receive_SetBusyCursor()
{
    DialogSlots::SetBusyCursor(view.get());
}

void ListItemSelectViewController::receive_UnsetCursor()
{
    DialogSlots::UnsetCursor(view.get());
}

void ListItemSelectViewController::receive_EnableApplicationSettingUI(bool enable)
{
    if (view)
        view->setEnabled(enable);
}

void ListItemSelectViewController::receive_ListItemSelectApplyDone(App::ListItemSelectModel settings)
{
    // The store's answer replaces the working model, including edits made since Apply was pressed,
    // and becomes the new baseline. Apply is therefore disabled again.
    model = std::move(settings);
    appliedListSettings = model.columns;
    LoadModel();
}

void ListItemSelectViewController::receive_SelectAllKeyPressed()
{
    if (QListWidget* list = view ? view->GetFocusedList() : nullptr)
        list->selectAll();
}

void ListItemSelectViewController::receive_MessageDialogShow()
{
    receive_EnableApplicationSettingUI(false);
}

void ListItemSelectViewController::receive_MessageDialogHide()
{
    receive_EnableApplicationSettingUI(true);
}

void ListItemSelectViewController::OnAdd()
{
    AddCandidates();
    Log("ListItemSelect user pressed Add (->) button", LogCategory::UserActionLog);
}

void ListItemSelectViewController::OnRemove()
{
    RemoveSelected();
    Log("ListItemSelect user pressed Delete (<-) button", LogCategory::UserActionLog);
}

void ListItemSelectViewController::OnTop()
{
    MoveSelectedToEnd(true);
    Log("ListItemSelect user pressed Top button", LogCategory::UserActionLog);
}

void ListItemSelectViewController::OnUp()
{
    MoveSelectedByOne(true);
    Log("ListItemSelect user pressed Up button", LogCategory::UserActionLog);
}

void ListItemSelectViewController::OnDown()
{
    MoveSelectedByOne(false);
    Log("ListItemSelect user pressed Down button", LogCategory::UserActionLog);
}

void ListItemSelectViewController::OnBottom()
{
    MoveSelectedToEnd(false);
    Log("ListItemSelect user pressed Bottom button", LogCategory::UserActionLog);
}

void ListItemSelectViewController::OnAllClear()
{
    ClearAll();
    Log("ListItemSelect user pressed All Clear button", LogCategory::UserActionLog);
}

void ListItemSelectViewController::OnTabChanged()
{
    if (view) {
        const int current = view->TabGroup()->currentIndex();
        // Leaves a selection in the visible tab only, so returning to a tab does not bring back an
        // old choice. The loop stays below TabCount, for which CandidateList returns a list.
        for (int tab = 0; tab < ListItemSelectView::TabCount; ++tab) {
            if (tab != current)
                view->CandidateList(tab)->clearSelection();
        }
    }
    Log("ListItemSelect user changed Select Item Tab", LogCategory::UserActionLog);
}

void ListItemSelectViewController::OnApply()
{
    Log("ListItemSelect user pressed Apply button", LogCategory::UserActionLog);
    // Apply stays enabled here; it is LoadModel, run when the store reports the apply as done,
    // that disables it.
    if (actionCreator)
        actionCreator->UserListItemDialogPressedApplyButton(model);
}

void ListItemSelectViewController::OnClose()
{
    Log("ListItemSelect user pressed Close button", LogCategory::UserActionLog);
    // Serves the Close button and the dialog's reject alike. It only asks the store to close; the
    // dialog is hidden in receive_HideDialog.
    if (actionCreator)
        actionCreator->UserDialogPressedClose();
}

void ListItemSelectViewController::OnEscape()
{
    if (QListWidget* list = view ? view->GetFocusedList() : nullptr)
        list->clearSelection();
    Log("ListItemSelect user pressed Esc Key", LogCategory::UserActionLog);
}

void ListItemSelectViewController::OnKeySearch(const QString& text)
{
    if (QListWidget* list = view ? view->GetFocusedList() : nullptr)
        list->keyboardSearch(text);
    Log(QStringLiteral("ListItemSelect user pressed %1").arg(text), LogCategory::UserActionLog);
}

bool ListItemSelectViewController::AddCandidates()
{
    if (!view)
        return false;
    const int tab = view->TabGroup()->currentIndex();
    QListWidget* candidates = view->CandidateList(tab);
    if (!candidates)
        return false;
    const QStringList added = SelectedTexts(candidates);
    std::vector<int> ids = IdsOfTexts(added);
    // Drops ids that have no setting or are already shown. The ids left are known to be in the
    // map, so the later operator[] access cannot insert new columns.
    std::erase_if(ids, [this](int id) {
        const auto setting = model.columns.find(id);
        return setting == model.columns.end() || setting->second.pos != -1;
    });
    if (ids.empty())
        return false;
    const int k = int(ids.size());

    int first = -1;
    const QList<QListWidgetItem*> anchorSelection = view->SelectedList()->selectedItems();
    // With rows selected in the List Item list, the new columns go in front of the last entry of
    // selectedItems(), whose order need not be the row order. An anchor that has no id or no shown
    // position is passed over, and the columns are appended.
    if (!anchorSelection.isEmpty()) {
        const auto anchor = model.idsByName.find(anchorSelection.last()->text());
        const auto setting = anchor == model.idsByName.end() ? model.columns.end() : model.columns.find(anchor->second);
        if (setting != model.columns.end() && setting->second.pos >= 0) {
            first = setting->second.pos;
            // Opens a gap of k positions at the anchor. With A, B, C at 0, 1, 2, anchor B and k =
            // 2, B moves to 3 and C to 4, and the new columns take 1 and 2. Hidden columns keep
            // -1, as first is at least 0.
            for (auto& [id, column] : model.columns) {
                if (column.pos >= first)
                    column.pos += k;
            }
        }
    }
    // Appends after the highest position in use: 0, 1, 2 gives 3. Hidden columns contribute 0, so
    // an empty list starts at 0.
    if (first < 0) {
        first = 0;
        for (const auto& [id, column] : model.columns)
            first = std::max(first, column.pos + 1);
    }
    for (int i = 0; i < k; ++i)
        model.columns[ids[std::size_t(i)]].pos = first + i;

    FillCandidateList(tab);
    FillSelectedList();
    UpdateApplyState();
    // The added rows end up selected, so a following Add without a new selection takes its anchor
    // from among them.
    SelectTexts(view->SelectedList(), added);
    return true;
}

bool ListItemSelectViewController::RemoveSelected()
{
    if (!view)
        return false;
    const QStringList removed = SelectedTexts(view->SelectedList());
    const std::vector<int> ids = IdsOfTexts(removed);
    bool changed = false;
    for (int id : ids) {
        const auto setting = model.columns.find(id);
        if (setting != model.columns.end() && setting->second.pos >= 0) {
            setting->second.pos = -1;
            changed = true;
        }
    }
    if (!changed)
        return false;
    // Closes the gaps left by the removal: positions 0, 2, 3 become 0, 1, 2. ShownIds returns a
    // separate vector, so rewriting positions does not disturb the walk.
    const std::vector<int> shown = ShownIds();
    for (std::size_t i = 0; i < shown.size(); ++i)
        model.columns[shown[i]].pos = int(i);

    // The removed columns can belong to different tabs, so all candidate lists are refilled. Only
    // those that reappear in the current tab are selected below.
    FillAllLists();
    UpdateApplyState();
    SelectTexts(view->CandidateList(view->TabGroup()->currentIndex()), removed);
    return true;
}

bool ListItemSelectViewController::MoveSelectedToEnd(bool towardsTop)
{
    if (!view)
        return false;
    const QStringList texts = SelectedTexts(view->SelectedList());
    if (texts.isEmpty())
        return false;
    const QSet<QString> chosen(texts.begin(), texts.end());
    std::vector<int> block;
    std::vector<int> rest;
    // Splits the shown ids into chosen and other ones, keeping the order within each group. With
    // A, B, C, D and B and D chosen, Top gives B, D, A, C and Bottom gives A, C, B, D, numbered
    // from 0.
    for (int id : ShownIds())
        (chosen.contains(NameOf(id)) ? block : rest).push_back(id);
    const std::vector<int>& head = towardsTop ? block : rest;
    const std::vector<int>& tail = towardsTop ? rest : block;
    int pos = 0;
    for (int id : head)
        model.columns[id].pos = pos++;
    for (int id : tail)
        model.columns[id].pos = pos++;

    FillSelectedList();
    UpdateApplyState();
    const auto [firstRow, lastRow] = SelectTexts(view->SelectedList(), texts);
    // Shows the edge the block moved to. A row of -1, when nothing was matched, yields a null item
    // and no scrolling.
    if (const QListWidgetItem* item = view->SelectedList()->item(towardsTop ? firstRow : lastRow))
        view->SelectedList()->scrollToItem(item);
    return true;
}

bool ListItemSelectViewController::MoveSelectedByOne(bool upwards)
{
    if (!view)
        return false;
    const QStringList texts = SelectedTexts(view->SelectedList());
    if (texts.isEmpty())
        return false;
    const QSet<QString> chosen(texts.begin(), texts.end());
    std::vector<int> order = ShownIds();
    const auto selected = [&](int id) { return chosen.contains(NameOf(id)); };
    const std::size_t n = order.size();
    if (upwards) {
        // Going from the top lets neighbouring chosen rows move as one block: with C and D chosen,
        // A, B, C, D becomes A, C, B, D and then A, C, D, B. A chosen row at the top, or right
        // below a chosen one that could not move, stays put.
        for (std::size_t i = 1; i < n; ++i) {
            if (selected(order[i]) && !selected(order[i - 1]))
                std::swap(order[i - 1], order[i]);
        }
    } else {
        // Runs from the second last row to the first, the mirror of the upward case: with A and B
        // chosen, A, B, C becomes A, C, B and then C, A, B. A selected row implies a shown id, so
        // n is at least 1 and n - 1 does not wrap.
        for (std::size_t i = n - 1; i-- > 0;) {
            if (selected(order[i]) && !selected(order[i + 1]))
                std::swap(order[i], order[i + 1]);
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        model.columns[order[i]].pos = int(i);

    FillSelectedList();
    UpdateApplyState();
    const auto [firstRow, lastRow] = SelectTexts(view->SelectedList(), texts);
    if (const QListWidgetItem* item = view->SelectedList()->item(upwards ? firstRow : lastRow))
        view->SelectedList()->scrollToItem(item);
    return true;
}

void ListItemSelectViewController::ClearAll()
{
    // Hides the columns without removing their entries, which keeps the ids in the map comparable
    // with the baseline and available for adding again.
    for (auto& [id, column] : model.columns)
        column.pos = -1;
    FillAllLists();
    UpdateApplyState();
}

void ListItemSelectViewController::LoadModel()
{
    if (!view)
        return;
    FillAllLists();
    UpdateApplyState();
}

void ListItemSelectViewController::FillCandidateList(int tab)
{
    QListWidget* list = view->CandidateList(tab);
    list->clear();
    QStringList names;
    // Rows follow the tab's id order, so a column that was removed from the shown ones returns to
    // its usual place and not to the end.
    for (int id : TabIds(tab)) {
        const auto setting = model.columns.find(id);
        const auto name = model.columnNames.find(id);
        if (setting == model.columns.end() || name == model.columnNames.end()) {
            Log(QStringLiteral("ListItemSelect: item %1 has no setting or no name; not listed").arg(id),
                LogCategory::WarningLog);
            continue;
        }
        if (setting->second.pos == -1)
            names << name->second;
    }
    list->addItems(names);
}

void ListItemSelectViewController::FillSelectedList()
{
    QListWidget* list = view->SelectedList();
    list->clear();
    QStringList names;
    for (int id : ShownIds()) {
        const auto name = model.columnNames.find(id);
        if (name == model.columnNames.end()) {
            Log(QStringLiteral("ListItemSelect: shown item %1 has no name; not listed").arg(id),
                LogCategory::WarningLog);
            continue;
        }
        names << name->second;
    }
    list->addItems(names);
}

void ListItemSelectViewController::FillAllLists()
{
    for (int tab = 0; tab < ListItemSelectView::TabCount; ++tab)
        FillCandidateList(tab);
    FillSelectedList();
}

void ListItemSelectViewController::UpdateApplyState()
{
    // Compares with the baseline afresh each time, so moving a column up and then down again
    // disables Apply. The model is reported even when no position differs.
    if (view)
        view->ApplyButton()->setEnabled(!SamePositions(model.columns, appliedListSettings));
    if (actionCreator)
        actionCreator->UserListItemDialogUpdatedSelectItems(model);
}

QString ListItemSelectViewController::NameOf(int id) const
{
    const auto name = model.columnNames.find(id);
    return name == model.columnNames.end() ? QString() : name->second;
}

const std::vector<int>& ListItemSelectViewController::TabIds(int tab) const
{
    switch (tab) {
    case ListItemSelectView::SpectrumTab: return model.spectralIds;
    case ListItemSelectView::ItemTab: return model.conditionIds;
    case ListItemSelectView::ErrorTab: return model.statusIds;
    default: return model.colorValueIds;
    }
}

std::vector<int> ListItemSelectViewController::ShownIds() const
{
    std::vector<std::pair<int, int>> shown;  // position, id
    for (const auto& [id, column] : model.columns) {
        if (column.pos != -1)
            shown.emplace_back(column.pos, id);
    }
    // Pairs sort by position first and by id when positions are equal, which gives a fixed order
    // for duplicates. Positions may have gaps: id 7 at 4 and id 3 at 1 give 3, 7.
    std::sort(shown.begin(), shown.end());
    std::vector<int> ids;
    ids.reserve(shown.size());
    for (const auto& entry : shown)
        ids.push_back(entry.second);
    return ids;
}

std::vector<int> ListItemSelectViewController::IdsOfTexts(const QStringList& texts) const
{
    std::vector<int> ids;
    for (const QString& text : texts) {
        const auto id = model.idsByName.find(text);
        if (id == model.idsByName.end()) {
            Log(QStringLiteral("ListItemSelect: no item is named \"%1\"; left out").arg(text), LogCategory::WarningLog);
            continue;
        }
        // The result can be shorter than the texts, so the two must not be paired by index.
        ids.push_back(id->second);
    }
    return ids;
}

std::pair<int, int> ListItemSelectViewController::SelectTexts(QListWidget* list, const QStringList& texts) const
{
    list->clearSelection();
    const QSet<QString> wanted(texts.begin(), texts.end());
    QItemSelection selection;
    int first = -1;
    int last = -1;
    for (int row = 0; row < list->count(); ++row) {
        if (!wanted.contains(list->item(row)->text()))
            continue;
        const QModelIndex index = list->model()->index(row, 0);
        // Collects the rows first and applies them in one call, so the selection model handles
        // them as a single change.
        selection.select(index, index);
        if (first < 0)
            first = row;
        last = row;
    }
    if (!selection.isEmpty())
        list->selectionModel()->select(selection, QItemSelectionModel::Select);
    // The rows between the two need not be selected: matches in rows 1 and 4 return {1, 4}.
    return {first, last};
}
