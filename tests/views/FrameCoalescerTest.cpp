// The queue the store's signals reach a window through: kept calls each run, in order; latest
// calls keep only their newest emission since the last kept call, in the order of the last
// emissions; however many emissions come from another thread, one posted event of each kind
// stands for them.
#include "app/StoreSignals.h"
#include "support/BoundedWait.h"
#include "views/FrameCoalescer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Recorder {
    std::vector<std::string> calls;
    void Kept(double value) { calls.push_back("K" + std::to_string(static_cast<int>(value))); }
    void First(double value) { calls.push_back("A" + std::to_string(static_cast<int>(value))); }
    void Second(double value) { calls.push_back("B" + std::to_string(static_cast<int>(value))); }
    void Bare() { calls.push_back("N"); }
};

struct Wired {
    Wired()
    {
        using S = StoreSignals;
        coalescer.Keep(&store, &S::broadcast_DisplaySingleMeasTime, &recorder, &Recorder::Kept);
        coalescer.Latest(&store, &S::broadcast_DisplayIntervalAverageMeasTime, &recorder, &Recorder::First);
        coalescer.Latest(&store, &S::broadcast_UpdateDisplayMeasSyncFreq, &recorder, &Recorder::Second);
        coalescer.Keep(&store, &S::broadcast_ExternalFrequencyChanged, &recorder, &Recorder::Bare);
    }
    // "K1 A2 B3 N0": emissions of the kept, the two latest and the argument-dropping connection.
    void Emit(const std::string& script)
    {
        for (std::size_t i = 0; i + 1 < script.size(); i += 3) {
            const double value = script[i + 1] - '0';
            switch (script[i]) {
            case 'K': emit store.broadcast_DisplaySingleMeasTime(value); break;
            case 'A': emit store.broadcast_DisplayIntervalAverageMeasTime(value); break;
            case 'B': emit store.broadcast_UpdateDisplayMeasSyncFreq(value); break;
            default: emit store.broadcast_ExternalFrequencyChanged(value); break;
            }
        }
    }
    std::string Ran() const
    {
        std::string text;
        for (const std::string& call : recorder.calls)
            text += (text.empty() ? "" : " ") + call;
        return text;
    }

    StoreSignals store;
    QObject owner;
    FrameCoalescer coalescer{&owner};
    Recorder recorder;
};

TEST(FrameCoalescer, RunsKeptCallsEachAndLatestCallsOnceInTheOrderOfTheirLastEmissions)
{
    struct Case {
        const char* emitted;
        const char* ran;
    };
    const Case cases[] = {
        {"K1 K2 K3", "K1 K2 K3"},
        {"A1 A2 A3", "A3"},
        {"A1 B1 A2", "B1 A2"},
        {"A1 K1 A2", "A1 K1 A2"},
        {"A1 B1 K1 B2 A2 B3", "A1 B1 K1 A2 B3"},
        {"N1 A1 N2 A2 A3", "N A1 N A3"},
    };
    for (const Case& c : cases) {
        Wired wired;
        // From another thread, as the store emits: nothing runs there.
        std::thread emitter([&] { wired.Emit(c.emitted); });
        emitter.join();
        EXPECT_TRUE(wired.recorder.calls.empty()) << c.emitted;
        wired.coalescer.Flush();
        EXPECT_EQ(wired.Ran(), c.ran) << c.emitted;
    }
}

TEST(FrameCoalescer, StandsForAThousandEmissionsWithOnePostedEventOfEachKind)
{
    struct Case {
        const char* script; // emitted a thousand times
        int posted;         // one to run the kept calls at once, one to arm the frame of the latest
        std::size_t waiting;
    };
    const Case cases[] = {{"A1 ", 1, 1}, {"K1 ", 1, 1000}, {"A1 K2 ", 2, 2000}, {"A1 B2 ", 1, 2}};
    for (const Case& c : cases) {
        Wired wired;
        std::thread emitter([&] {
            for (int i = 0; i < 1000; ++i)
                wired.Emit(c.script);
        });
        emitter.join();
        EXPECT_EQ(wired.coalescer.PostedEvents(), c.posted) << c.script;
        EXPECT_EQ(wired.coalescer.Waiting(), c.waiting) << c.script;
        // The posted events (and, for latest calls within a frame of the last run, the frame's
        // timer) run them.
        EXPECT_TRUE(BoundedWait::Until([&] {
            QCoreApplication::processEvents();
            return wired.coalescer.Waiting() == 0;
        })) << c.script;
        EXPECT_EQ(wired.coalescer.RunCalls(), static_cast<int>(c.waiting)) << c.script;
    }
}

TEST(FrameCoalescer, FlushAllRunsWhatWaitsForTheNextFrame)
{
    Wired wired;
    wired.Emit("A1 A2 ");
    EXPECT_TRUE(wired.recorder.calls.empty());
    FrameCoalescer::FlushAll();
    EXPECT_EQ(wired.Ran(), "A2");
}

} // namespace
