// A 401-point close-up-lens table written and read back through the serial transport, against the
// in-process simulator playing a VQ-5500 over a pseudo-terminal: 402 + 401 exchanges per iteration.
#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/vq5500/query/VQ5500DeviceQuery.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Simulator, folder tree and open port are set up once before the loop, so their cost stays out of
// the timing. A setup step that fails marks the benchmark as skipped and returns.
void BM_Vq5500CalibrationTableWriteAndReadBack(benchmark::State& state)
{
    vqsim::SimulatorOptions options;
    vqsim::ApplyModel("VQ-5500", options);
    options.startInRemote = true;
    vqsim::Simulator sim(options);
    std::string error;
    std::string root = (std::filesystem::temp_directory_path() / "lumivo-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so from here root names the folder really created.
    if (!sim.Start(&error) || ::mkdtemp(root.data()) == nullptr) {
        state.SkipWithError(("no simulator: " + error).c_str());
        return;
    }
    vqsim::SysrootLayout tree;
    if (!tree.Create(root, options.identity, sim.SlavePath(), {}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ::setenv("VQX_SYSROOT", root.c_str(), 1);

    ConnectionManager manager;
    CommPortSpec spec = InstrumentSerialSpec(0, "COM1");
    int handle = -1;
    std::shared_ptr<AbstractConnection> connection;
    std::shared_ptr<ConnectionMutex> mutex;
    std::shared_ptr<AbstractConnectionSpec> portSpec;
    // GetConnection runs only after the port has opened. The comma drops its own result, and the
    // test is on the pointer it fills.
    if (!manager.OpenCommPort(spec, handle) || (manager.GetConnection(handle, connection), !connection)) {
        state.SkipWithError("the simulated port did not open");
        return;
    }
    manager.GetMutex(handle, mutex);
    manager.GetPortSpec(handle, portSpec);
    VQ5500DeviceQuery query(connection, mutex, portSpec);

    std::vector<double> table(VQ5500DeviceQuery::kSpectrumPoints);
    // A rising ramp gives neighbouring points different values: index 0 is 0.5, index 100 is 0.6.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = 0.5 + static_cast<double>(i) / 1000.0;
    for (auto _ : state) {
        query.ClearComCommandLog();
        // A new vector for each iteration, so the size check below counts only the points of this
        // read.
        std::vector<double> read;
        read.reserve(table.size());
        const CommandStatus written = query.SetCloseupLensLevelCalibration(0, table);
        const CommandStatus readBack = query.GetCloseupLensLevelCalibration(0, read);
        // Checks both statuses and the number of points, not the values. The break leads on to the
        // clean-up after the loop.
        if (!written.IsOk() || !readBack.IsOk() || read.size() != table.size()) {
            state.SkipWithError("the table exchange failed");
            break;
        }
        benchmark::DoNotOptimize(read.data());
        // The simulator's log is emptied with the clock stopped, so this housekeeping is not
        // counted.
        state.PauseTiming();
        sim.ClearLog();
        state.ResumeTiming();
    }
    manager.Close(handle);
    ::unsetenv("VQX_SYSROOT");
}
// Real time is reported because the thread spends part of each exchange waiting for the port,
// which its CPU time would miss.
BENCHMARK(BM_Vq5500CalibrationTableWriteAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
