// The list-column selection dialog's edits with all 443 ids and 200 of them shown: each run refills
// the lists it touches and copies the whole model into action 126.
#include "tests/support/ListItemSelectSample.h"
#include "tests/support/NullActionCreator.h"
#include "views/ListItemSelectView.h"
#include "views/ListItemSelectViewController.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Keeps each model it is sent, as the dispatcher's queue holds the action's copy.
class ModelSink : public NullActionCreator {
public:
    void UserListItemDialogUpdatedSelectItems(App::ListItemSelectModel model) override { last = std::move(model); }
    App::ListItemSelectModel last;
};

// The dialog's view and controller wired to a sink in place of the real action creator; each
// benchmark makes its own and drives it through the view's buttons and lists.
struct Dialog {
    Dialog()
    {
        std::vector<int> shown;
        // Ids 17 to 216, so 217 - 17 = 200 entries.
        for (int id = 17; id < 217; ++id)  // 200 wavelengths
            shown.push_back(id);
        model = ListItemSample::Model(shown);
        controller.receive_ListItemSelectApplyDone(model);
    }
    void Press(QPushButton* button)
    {
        // The signal is emitted directly, without a mouse event; the posted events are then
        // delivered here, so work the slots queue counts in the timed press.
        emit button->released();
        QCoreApplication::sendPostedEvents();
    }
    void SelectListRows(int first, int count)
    {
        QListWidget* list = view->SelectedList();
        // Clearing first leaves exactly `count` rows selected. The rows must exist, since item()
        // returns null past the end of the list.
        list->clearSelection();
        for (int row = first; row < first + count; ++row)
            list->item(row)->setSelected(true);
    }
    std::shared_ptr<ListItemSelectView> view = std::make_shared<ListItemSelectView>(nullptr);
    std::shared_ptr<ModelSink> sink = std::make_shared<ModelSink>();
    // Built from view and sink, so both must stay declared above it.
    ListItemSelectViewController controller{view, nullptr, sink};
    App::ListItemSelectModel model;
};

void BM_ListItemSelectAdd(benchmark::State& state)
{
    Dialog dialog;
    for (auto _ : state) {
        state.PauseTiming();
        // Puts back the 200 entries; without this the list would grow by one each run.
        dialog.controller.receive_ListItemSelectApplyDone(dialog.model);
        dialog.view->CandidateList(ListItemSelectView::ColorTab)->item(3)->setSelected(true);
        dialog.SelectListRows(100, 1);
        state.ResumeTiming();
        dialog.Press(dialog.view->RightArrowButton());
    }
    // 200 entries plus the one added by the last run.
    if (dialog.view->SelectedList()->count() != 201)
        state.SkipWithError("nothing was added");
}
BENCHMARK(BM_ListItemSelectAdd)->Unit(benchmark::kMillisecond);

void BM_ListItemSelectMove(benchmark::State& state)
{
    Dialog dialog;
    QPushButton* button = state.range(0) != 0 ? dialog.view->UpButton() : dialog.view->DownButton();
    for (auto _ : state) {
        state.PauseTiming();
        dialog.controller.receive_ListItemSelectApplyDone(dialog.model);
        // Rows 95 to 104 of 200, with room to move either way.
        dialog.SelectListRows(95, 10);
        state.ResumeTiming();
        dialog.Press(button);
    }
    if (dialog.view->SelectedList()->selectedItems().size() != 10)
        state.SkipWithError("the selection was lost");
}
// Argument 1 presses Up, 0 presses Down.
BENCHMARK(BM_ListItemSelectMove)->ArgName("up")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
