// Clearing the full list of 40,000 results (all 443 columns, 401 spectral values each) and removing
// every other row of it (20,000 selected rows), end to end: the operation with its real 100 ms tick
// and the real main window offscreen, which removes the rows, chromaticity points and trend values
// of each batch and answers it. The pacing alone takes 8.1 s (81 batches) and 4.1 s (41 batches).
// Filling the list is not timed.
#include "operations/OP_ClearList.h"
#include "operations/OP_RemoveDataItem.h"

#include "app/StoreSignals.h"
#include "app/UseCaseType.h"
#include "app/records/MetaTypes.h"
#include "common/LocalizationUtil.h"
#include "graphs/GraphPainter.h"
#include "operations/ListDeletionBatches.h"
#include "tests/support/NullActionCreator.h"
#include "tests/views/support/MainWindowRowsSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int FullList = 40000;
constexpr int FillBatch = 100;

// Hands the operation's tick and the window's answers back to the operation through the event
// loop, as the dispatcher does, and notes the pop.
class LoopbackCreator final : public NullActionCreator {
public:
    void SystemTimerFired() override { Post(ActionType::SYSTEM_TIMER_FIRED); }
    void SystemMainWindowDeletedMeasData() override { Post(ActionType::SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA); }
    void SystemPopUseCase(StateChangePayload) override { popped = true; }

    flux_qt::StoreDelegate* operation = nullptr;
    bool popped = false;
    int batches = 0;

private:
    void Post(ActionType type)
    {
        if (type == ActionType::SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA)
            ++batches;
        QMetaObject::invokeMethod(
            qApp, [this, type] { operation->process(flux_qt::Action::Create(type)); }, Qt::QueuedConnection);
    }
};

struct Rig {
    Rig()
    {
        App::RegisterMetaTypes();
        LoadLocalizationResource(qApp, App::English);
        view = std::make_shared<MainWindowView>(nullptr, nullptr);
        controller = std::make_shared<MainWindowViewController>(view, store, creator, nullptr);
        controller->SetUiState(MainWindowViewController::StateReady);
        MainWindowTestAccess::SetColumns(*controller, MainWindowTest::AllColumns());
        for (int i = 0; i < 64; ++i)
            samples.push_back(MainWindowTest::MeasuredResult(i));
    }

    // The full list, in the program's list and in the window, added as measurement batches are.
    void Fill()
    {
        for (int first = 0; first < FullList; first += FillBatch) {
            App::MainWindowUIData batch;
            for (int i = first; i < first + FillBatch; ++i) {
                auto result = samples[static_cast<std::size_t>(i) % samples.size()];
                data->measurementList.push_back(result);
                batch.results.push_back(result);
            }
            batch.spectrumGraphData = GraphPainter::MakeSpectrumGraphData(*batch.results.back());
            controller->receive_MeasurementDataUpdated(batch);
        }
        QCoreApplication::processEvents();
    }

    // Runs the operation from its start (and the user's answer) until it pops.
    template <typename Operation>
    int Run(Operation& op, bool confirm)
    {
        ForwardListDeletionReports(&op, store.get());
        creator->operation = &op;
        creator->popped = false;
        creator->batches = 0;
        op.process(flux_qt::Action::Create(ActionType::SYSTEM_START_CURRENT_USE_CASE));
        if (confirm)
            op.process(flux_qt::Action::Create(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES));
        while (!creator->popped)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        return creator->batches;
    }

    CustomQTableWidget* Table() const { return view->ui->m_tblMeasList; }

    std::shared_ptr<App::ApplicationData> data = std::make_shared<App::ApplicationData>();
    std::shared_ptr<StoreSignals> store = std::make_shared<StoreSignals>();
    std::shared_ptr<LoopbackCreator> creator = std::make_shared<LoopbackCreator>();
    std::shared_ptr<MainWindowView> view;
    std::shared_ptr<MainWindowViewController> controller;
    std::vector<std::shared_ptr<App::MeasurementResult>> samples;
};

void BM_ClearFullList(benchmark::State& state)
{
    Rig rig;
    int batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.Fill();
        OP_ClearList op(rig.data, rig.creator);
        state.ResumeTiming();
        batches = rig.Run(op, false);
        state.PauseTiming();
        if (rig.Table()->rowCount() != 0 || !rig.data->measurementList.empty())
            state.SkipWithError("rows left after clearing");
        state.ResumeTiming();
    }
    state.counters["batches"] = batches;
    state.counters["rows"] = FullList;
}

void BM_RemoveEveryOtherRow(benchmark::State& state)
{
    Rig rig;
    int batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.Fill();
        rig.data->selectedRows.clear();
        for (int row = 0; row < FullList; row += 2)
            rig.data->selectedRows << rig.Table()->model()->index(row, 0);
        OP_RemoveDataItem op(rig.data, rig.creator);
        state.ResumeTiming();
        batches = rig.Run(op, true);
        state.PauseTiming();
        if (rig.Table()->rowCount() != FullList / 2 || rig.data->measurementList.size() != FullList / 2)
            state.SkipWithError("wrong number of rows left");
        state.ResumeTiming();
    }
    state.counters["batches"] = batches;
    state.counters["selected_rows"] = FullList / 2;
}

BENCHMARK(BM_ClearFullList)->Name("ListDeletion/ClearList_40000rows")->Iterations(1)->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_RemoveEveryOtherRow)->Name("ListDeletion/RemoveEveryOtherRow_20000of40000")->Iterations(1)
    ->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
