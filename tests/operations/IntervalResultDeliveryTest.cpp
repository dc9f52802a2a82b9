/*
 * Checks how interval results are grouped into batches for the main window, and the rule for the
 * batch size. A test calls Prepare to begin a series, hands results to Deliver, waits for the jobs
 * and flushes what was held back with SendRemaining. The ready flag in the shared data links both
 * sides: it must be clear when a batch arrives, and the recording callback sets it again only when
 * told to acknowledge.
 */
#include "operations/IntervalResultDelivery.h"

#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Records every batch. With `acknowledge` it answers like a main window that takes each batch at
// once (the store sets the flag again when the window reports the rows added).
class DeliveryTest : public ::testing::Test {
protected:
    // The counter starts at 0 in each test, since gtest builds a new fixture, so the tenth result
    // carries number 10 and a spectrum of 0.01 * 10 = 0.1 throughout.
    std::shared_ptr<App::MeasurementResult> Result(int measTimeUsec = 0)
    {
        auto r = std::make_shared<App::MeasurementResult>();
        r->measTimeUsec = measTimeUsec;
        r->info.userCalCh = ++made; // its number in the series
        r->spectrum.assign(401, 0.01 * made);
        return r;
    }

    // Tests that touch the batches without the lock call this before, so that no callback is still
    // appending.
    void JobsEnd()
    {
        if (!delivery.WaitForJobs(std::chrono::milliseconds(BoundedWait::DefaultMs)))
            BoundedWait::Fail("the end of the delivery jobs", BoundedWait::DefaultMs);
    }

    // Every row shares one result object, which keeps a list of 40000 rows cheap.
    void List(int rows) { data->measurementList.assign(std::size_t(rows), std::make_shared<App::MeasurementResult>()); }

    std::vector<std::size_t> Sizes() const
    {
        const std::lock_guard lock(mutex);
        std::vector<std::size_t> sizes;
        for (const App::MainWindowUIData& batch : batches)
            sizes.push_back(batch.results.size());
        return sizes;
    }

    std::shared_ptr<App::ApplicationData> data = std::make_shared<App::ApplicationData>();
    bool acknowledge = false;
    // One batch that arrives with the flag still set turns this false for good. It also stays true
    // when no batch came, so check the batch count too.
    bool clearedBeforeEmit = true;
    mutable std::mutex mutex;
    std::vector<App::MainWindowUIData> batches;
    int made = 0;
    // Declared last so that it is destroyed first, while the members its callback uses still
    // exist.
    IntervalResultDelivery delivery{data, [this](const App::MainWindowUIData& batch) {
                                        const std::lock_guard lock(mutex);
                                        clearedBeforeEmit = clearedBeforeEmit && !data->mainWindowReadyForData.load();
                                        batches.push_back(batch);
                                        if (acknowledge)
                                            data->mainWindowReadyForData = true;
                                    }};
};

// The expected values fit a budget in milliseconds, chosen by the list length, divided by the
// longer of the two times and rounded down. From 35000 rows the budget is 2000: 2000 us gives 2000
// / 2 = 1000, and 50000 us gives 2000 / 50 = 40. A time of 0 gives 0.
TEST(BatchThreshold, GrowsWithTheListAndShrinksWithTheTimeBetweenMeasurements)
{
    const struct {
        int listCount;
        int intervalSec;
        int measTimeUsec;
        std::int64_t threshold;
    } cases[] = {
        {40000, 0, 2000, 1000}, {35000, 0, 50000, 40}, {34999, 0, 1000, 1500}, {30000, 0, 1000, 1500},
        {25000, 0, 1000, 1000}, {20000, 0, 1000, 500}, {15000, 0, 1000, 300},  {10000, 0, 1000, 200},
        {5001, 0, 1000, 150},   {5000, 0, 1000, 100},  {0, 0, 1000, 100},      {0, 0, 0, 0},
        {40000, 0, 999, 0}, // under a millisecond counts as 0
        // A 1 s interval: 2 from 35000 rows, 1 from 25000, else 0.
        {35000, 1, 0, 2},       {30000, 1, 0, 1},      {25000, 1, 0, 1},       {24999, 1, 0, 0},
        {40000, 1, 3000000, 0}, // the longer of interval and measurement time
        {40000, 9999, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntervalResultDelivery::BatchThreshold(c.listCount, c.intervalSec, c.measTimeUsec), c.threshold)
            << c.listCount << " rows, " << c.intervalSec << " s, " << c.measTimeUsec << " us";
}

TEST_F(DeliveryTest, TheFirstResultGoesAtOnceWhateverTheListSize)
{
    // With this length and 50 ms the size rule asks for 40 results, so a batch of one shows that
    // the first result is exempt.
    List(39000);
    delivery.Prepare();
    const auto first = Result(50000);
    delivery.Deliver(first);
    JobsEnd();
    ASSERT_EQ(Sizes(), std::vector<std::size_t>{1});
    EXPECT_EQ(batches[0].results.front(), first);
    EXPECT_EQ(batches[0].spectrumGraphData.values.size(), 401u);
    EXPECT_TRUE(clearedBeforeEmit);
    EXPECT_FALSE(data->mainWindowReadyForData);
}

TEST_F(DeliveryTest, WithoutAcknowledgementsEverythingAfterTheFirstBatchComesLast)
{
    delivery.Prepare();
    for (int i = 0; i < 10; ++i) {
        delivery.Deliver(Result());
        JobsEnd();
    }
    EXPECT_EQ(Sizes(), std::vector<std::size_t>{1});
    EXPECT_EQ(delivery.PendingCount(), 9u);
    // The flag is still clear here, so the flush must not wait for it.
    delivery.SendRemaining();
    JobsEnd();
    EXPECT_TRUE(delivery.IsRemainingSent());
    ASSERT_EQ(Sizes(), (std::vector<std::size_t>{1, 9}));
    EXPECT_EQ(batches[1].results.back()->info.userCalCh, 10);
    EXPECT_EQ(batches[1].spectrumGraphData.values.front(), 0.1); // of the newest result
    EXPECT_EQ(delivery.PendingCount(), 0u);
}

TEST_F(DeliveryTest, ALongListGathersResultsByTheSizeRule)
{
    const struct {
        int rows;
        int intervalSec;
        int measTimeUsec;
        // The threshold, but at least 1: 100 rows with no time give 0, and each result goes alone.
        std::size_t perBatch;
    } cases[] = {{40000, 0, 2000, 1000}, {35000, 0, 50000, 40}, {30000, 1, 0, 1}, {100, 0, 0, 1}};
    acknowledge = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        batches.clear();
        List(c.rows);
        data->appSetupInfo.intervalMeasConditions.intervalSec = c.intervalSec;
        delivery.Prepare();
        const std::size_t count = 1 + 3 * c.perBatch;
        for (std::size_t i = 0; i < count; ++i) {
            delivery.Deliver(Result(c.measTimeUsec));
            // Waiting here lets the acknowledgement arrive before the next result, which makes the
            // batch sizes exact.
            JobsEnd();
        }
        EXPECT_EQ(Sizes(), (std::vector<std::size_t>{1, c.perBatch, c.perBatch, c.perBatch}));
        delivery.SendRemaining(); // nothing left: no job
        EXPECT_TRUE(delivery.IsRemainingSent());
        EXPECT_EQ(Sizes().size(), 4u);
    }
}

TEST_F(DeliveryTest, WithNothingPendingNoJobStarts)
{
    delivery.Prepare();
    delivery.SendRemaining();
    // Read before any wait, so an empty flush has to count as done when SendRemaining returns.
    EXPECT_TRUE(delivery.IsRemainingSent());
    JobsEnd();
    EXPECT_TRUE(Sizes().empty());
}

TEST_F(DeliveryTest, BatchesReachTheWindowInTheOrderTheyWereMade)
{
    acknowledge = true;
    delivery.Prepare();
    std::vector<std::shared_ptr<App::MeasurementResult>> sent;
    // Nothing waits inside the loop, so the batch sizes depend on timing. Only the joined order
    // and a count above one can be checked.
    for (int i = 0; i < 2000; ++i) {
        sent.push_back(Result());
        delivery.Deliver(sent.back());
        if (i % 7 == 3)
            data->mainWindowReadyForData = false; // the window is busy now and then
    }
    delivery.SendRemaining();
    JobsEnd();
    EXPECT_TRUE(delivery.IsRemainingSent());
    std::vector<std::shared_ptr<App::MeasurementResult>> received;
    for (const App::MainWindowUIData& batch : batches)
        received.insert(received.end(), batch.results.begin(), batch.results.end());
    EXPECT_EQ(received, sent);
    EXPECT_GT(batches.size(), 1u);
}

TEST_F(DeliveryTest, ANewSeriesForgetsWhatTheLastOneLeft)
{
    delivery.Prepare();
    delivery.Deliver(Result());
    delivery.Deliver(Result());
    JobsEnd();
    EXPECT_EQ(delivery.PendingCount(), 1u);
    data->mainWindowReadyForData = true;
    List(39000);
    // The second result of the old series is still pending here and must not travel with the new
    // one.
    delivery.Prepare();
    EXPECT_EQ(delivery.PendingCount(), 0u);
    const auto first = Result(50000);
    delivery.Deliver(first); // the first of the new series goes at once again
    JobsEnd();
    ASSERT_EQ(Sizes(), (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(batches[1].results.front(), first);
}

} // namespace
