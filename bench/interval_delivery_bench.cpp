// A fast interval series into the real main-window list: 5,000 results with no interval, into a
// list that holds 35,000 rows at the start, from an instrument that answers at once (0 us) or takes
// 2 ms a measurement (the size rule then gathers 1,000 results a batch). The interval
// operation runs on a thread of its own, as on the store's thread; its batches reach the main
// window's controller on this (the GUI) thread by queued signal, and the controller's report that
// it added them makes the next batch possible, as the store's preprocessing does.
//
// Reported: the batches (count, largest, sizes), the longest time one batch held the GUI thread, and
// the heap the series added per row (a lab runs such series for days: it must stay about what a
// row's result holds).
#include "operations/OP_IntervalMeasure.h"
#include "tests/support/NullActionCreator.h"
#include "tests/views/support/MainWindowRowsSupport.h"
#include "common/LocalizationUtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Bytes of the heap in use (small blocks and mapped ones).
double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

constexpr int StartRows = 35000;
constexpr int SeriesLength = 5000;

// Plays the store and the instrument for the operation, on the operation's thread: a pushed
// measurement leaves a finished result at once, the timer's ticks come back as actions, the
// confirmation is answered OK.
class SeriesDriver final : public NullActionCreator {
public:
    SeriesDriver(std::shared_ptr<App::ApplicationData> data, int measTimeUsec)
        : data(std::move(data)), measTimeUsec(measTimeUsec), started(std::chrono::steady_clock::now())
    {
    }

    void Attach(OP_IntervalMeasure* operation) { op = operation; }

    void SystemPushUseCase(StateChangePayload) override
    {
        Post([this] {
            // The instrument's time: each measurement ends measTimeUsec after the last one.
            started += std::chrono::microseconds(measTimeUsec);
            std::this_thread::sleep_until(started);
            auto r = std::make_shared<App::MeasurementResult>(*sample);
            r->timeStamp = std::chrono::time_point_cast<App::TimeStamp::duration>(std::chrono::system_clock::now());
            r->measTimeUsec = measTimeUsec;
            data->currentResult = std::move(r);
            op->process(flux_qt::Action::Create(ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE));
        });
    }
    void SystemPopUseCase(StateChangePayload) override { popped = true; }
    void SystemTimerFired() override
    {
        Post([this] { op->process(flux_qt::Action::Create(ActionType::SYSTEM_TIMER_FIRED)); });
    }
    // The main window added the rows: the store lets the next batch go.
    void SystemMainWindowAddedMeasData() override { data->mainWindowReadyForData = true; }

    void Confirm()
    {
        Post([this] { op->process(flux_qt::Action::Create(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK)); });
    }
    void Begin()
    {
        Post([this] { op->process(flux_qt::Action::Create(ActionType::SYSTEM_START_CURRENT_USE_CASE)); });
    }

    std::shared_ptr<App::MeasurementResult> sample;
    std::atomic<bool> popped{false};

private:
    template <typename F>
    void Post(F f)
    {
        QMetaObject::invokeMethod(op, std::move(f), Qt::QueuedConnection);
    }

    std::shared_ptr<App::ApplicationData> data;
    int measTimeUsec;
    std::chrono::steady_clock::time_point started;
    OP_IntervalMeasure* op = nullptr;
};

struct Window {
    explicit Window(std::shared_ptr<IActionCreator> creator)
        : creator(std::move(creator))
    {
        LoadLocalizationResource(qApp, App::English);
        view = std::make_shared<MainWindowView>(nullptr, nullptr);
        controller = std::make_shared<MainWindowViewController>(view, nullptr, this->creator, nullptr);
        controller->SetUiState(MainWindowViewController::StateReady);
        MainWindowTestAccess::SetColumns(*controller, MainWindowTest::AllColumns());
    }
    CustomQTableWidget* Table() const { return view->ui->m_tblMeasList; }

    std::shared_ptr<IActionCreator> creator; // the window's reports go to the driver
    std::shared_ptr<MainWindowView> view;
    std::shared_ptr<MainWindowViewController> controller;
};

void BM_IntervalSeriesIntoFullList(benchmark::State& state)
{
    const int measTimeUsec = static_cast<int>(state.range(0));
    std::vector<std::size_t> sizes;
    std::vector<double> batchMs;
    int finalRows = 0;
    bool newestLast = false;
    double bytesPerRow = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_shared<App::ApplicationData>();
        data->appSetupInfo.intervalMeasConditions = {true, SeriesLength, 0};
        data->appSetupInfo.averagingTimes = 1;
        data->connectedDevice = std::make_shared<App::DeviceInfo>();
        auto driver = std::make_shared<SeriesDriver>(data, measTimeUsec);
        driver->sample = MainWindowTest::MeasuredResult(1);

        Window window(driver);
        App::MainWindowUIData prefill;
        for (int i = 0; i < StartRows; ++i)
            prefill.results.push_back(driver->sample);
        window.controller->receive_MeasurementDataUpdated(prefill);
        data->measurementList = prefill.results;

        QThread storeThread;
        auto* op = new OP_IntervalMeasure(data, driver);
        driver->Attach(op);
        op->moveToThread(&storeThread);
        storeThread.start();

        sizes.clear();
        batchMs.clear();
        std::size_t received = 0;
        std::shared_ptr<App::MeasurementResult> newest;
        QObject::connect(op, &OP_IntervalMeasure::broadcast_MeasurementDataUpdated, window.controller.get(),
                         [&](const App::MainWindowUIData& batch) {
                             QElapsedTimer held;
                             held.start();
                             window.controller->receive_MeasurementDataUpdated(batch);
                             batchMs.push_back(static_cast<double>(held.nsecsElapsed()) / 1e6);
                             sizes.push_back(batch.results.size());
                             received += batch.results.size();
                             newest = batch.results.back();
                         },
                         Qt::QueuedConnection);
        const double heapBefore = HeapInUse();
        state.ResumeTiming();

        driver->Begin();
        driver->Confirm();
        while (!driver->popped || received < SeriesLength)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

        state.PauseTiming();
        bytesPerRow = (HeapInUse() - heapBefore) / SeriesLength;
        finalRows = window.Table()->rowCount();
        newestLast = newest == data->measurementList.back();
        QMetaObject::invokeMethod(op, [op] { op->moveToThread(qApp->thread()); }, Qt::BlockingQueuedConnection);
        storeThread.quit();
        storeThread.wait();
        delete op;
        state.ResumeTiming();
    }
    double longest = 0.0;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        longest = std::max(longest, batchMs[i]);
        largest = std::max(largest, sizes[i]);
    }
    state.counters["batches"] = static_cast<double>(sizes.size());
    state.counters["largestBatch"] = static_cast<double>(largest);
    state.counters["longestBatchMs"] = longest;
    state.counters["rows"] = finalRows;
    state.counters["heapBytesPerRow"] = bytesPerRow;
    if (finalRows != App::ListCountLimit || !newestLast)
        state.SkipWithError("the list does not end with the series' results");
    std::fprintf(stderr, "interval series, %d us a measurement: batches (results, ms):", measTimeUsec);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        std::fprintf(stderr, " %zu/%.1f", sizes[i], batchMs[i]);
    std::fprintf(stderr, "\n");
}

BENCHMARK(BM_IntervalSeriesIntoFullList)->Name("IntervalDelivery/5000ResultsFrom35000Rows")->Arg(0)->Arg(2000)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
