// One result appended to the main window's list as a row of all 443 columns (401 spectral values),
// selected and shown in the current-data panel: into a list of 100 rows and into a full list of
// 40,000 rows, whose oldest row is taken away first (untimed).
#include "tests/support/NullActionCreator.h"
#include "tests/views/support/MainWindowRowsSupport.h"
#include "common/LocalizationUtil.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int FullList = 40000;

struct Window {
    Window()
    {
        LoadLocalizationResource(qApp, App::English);
        view = std::make_shared<MainWindowView>(nullptr, nullptr);
        controller = std::make_shared<MainWindowViewController>(view, nullptr, std::make_shared<NullActionCreator>(),
                                                                nullptr);
        controller->SetUiState(MainWindowViewController::StateReady);
        MainWindowTestAccess::SetColumns(*controller, MainWindowTest::AllColumns());
        for (int i = 0; i < 64; ++i)
            results.push_back(MainWindowTest::MeasuredResult(i));
    }
    CustomQTableWidget* Table() const { return view->ui->m_tblMeasList; }
    std::shared_ptr<App::MeasurementResult> Next() { return results[next++ % results.size()]; }

    std::shared_ptr<MainWindowView> view;
    std::shared_ptr<MainWindowViewController> controller;
    std::vector<std::shared_ptr<App::MeasurementResult>> results;
    std::size_t next = 0;
};

void BM_AddMeasRow(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    Window window;
    for (int i = 0; i < rows; ++i)
        window.controller->AddMeasRow(window.Next());
    for (auto _ : state) {
        state.PauseTiming();
        if (window.Table()->rowCount() >= rows)
            window.Table()->removeRow(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(window.controller->AddMeasRow(window.Next()));
    }
    state.counters["rows"] = window.Table()->rowCount();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK(BM_AddMeasRow)->Name("MainWindowRows/AddMeasRow_443cols")->Arg(100)->Arg(FullList)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
