/*
 * Checks a helper that calls a function once when a piece of work outlasts a delay, and not at all
 * when the work ends sooner. Start opens a run and Finish ends it, while WaitForJobs waits with a
 * limit for the background jobs to be gone. A delay of 1 h means the call cannot come due during a
 * test, and 1 or 10 ms that it soon will, so no result hangs on exact timing. The callbacks write
 * to a shared journal and fulfil promises, which lets the test thread wait for a call and then
 * compare the order of events.
 */
#include "operations/DelayedProgressJob.h"

#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the jobs did, in order, from any thread.
class Journal {
public:
    void Add(std::string entry)
    {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }
    // Returns a copy made under the lock, so the caller can compare it while a job may still be
    // adding.
    std::vector<std::string> Entries() const
    {
        std::lock_guard lock(mutex);
        return entries;
    }

private:
    // Mutable because the const Entries has to lock it too.
    mutable std::mutex mutex;
    std::vector<std::string> entries;
};

TEST(DelayedProgressJob, WorkThatEndsWithinTheDelayNeverCalls)
{
    DelayedProgressJob job(1h);
    Journal journal;
    job.Start([&journal] { journal.Add("due"); });
    EXPECT_TRUE(job.IsWorking());
    job.Finish();
    EXPECT_FALSE(job.IsWorking());
    ASSERT_TRUE(job.WaitForJobs(10s)); // it gives up at once, not after the delay
    EXPECT_TRUE(journal.Entries().empty());
}

TEST(DelayedProgressJob, LongerWorkCallsOnceAndNothingFollowsTheEnd)
{
    DelayedProgressJob job(10ms);
    Journal journal;
    std::promise<void> due;
    job.Start([&] {
        journal.Add("due");
        // Set after the journal entry, so a ready future means "due" is already recorded. A second
        // call would add another "due" and show up in the comparison below.
        due.set_value();
    });
    ASSERT_EQ(due.get_future().wait_for(10s), std::future_status::ready);
    job.Finish();
    journal.Add("finished");
    // The callback refers to locals declared after `job`, which are destroyed before it. Waiting
    // here makes sure that no job still uses them.
    ASSERT_TRUE(job.WaitForJobs(10s));
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"due", "finished"}));
}

TEST(DelayedProgressJob, AJobOfAnEarlierRunNeverCallsDuringALaterOne)
{
    DelayedProgressJob job(1h);
    Journal journal;
    job.Start([&journal] { journal.Add("first"); });
    EXPECT_EQ(job.RunNumber(), 1u);
    job.Finish();
    // With the first run's 1 h delay its call could not come due here in any case; what is checked
    // is that the short second run reports only itself.
    job.SetDelay(10ms);
    std::promise<void> due;
    job.Start([&] {
        journal.Add("second");
        due.set_value();
    });
    EXPECT_EQ(job.RunNumber(), 2u);
    ASSERT_EQ(due.get_future().wait_for(10s), std::future_status::ready);
    job.Finish();
    ASSERT_TRUE(job.WaitForJobs(10s));
    EXPECT_EQ(journal.Entries(), std::vector<std::string>{"second"});

    // A new run without a Finish ends the one before.
    job.SetDelay(1h);
    job.Start([&journal] { journal.Add("third"); });
    // The third run is still working when the delay drops to 10 ms. Neither the shorter delay nor
    // the next Start may make it call, so "third" must be missing from the journal.
    job.SetDelay(10ms);
    std::promise<void> fourth;
    job.Start([&] {
        journal.Add("fourth");
        fourth.set_value();
    });
    ASSERT_EQ(fourth.get_future().wait_for(10s), std::future_status::ready);
    job.Finish();
    ASSERT_TRUE(job.WaitForJobs(10s));
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"second", "fourth"}));
}

// The end of the work racing the due job: whatever the call emitted comes before Finish returns.
TEST(DelayedProgressJob, FinishWaitsForACallUnderWay)
{
    DelayedProgressJob job(1ms);
    Journal journal;
    std::promise<void> entered;
    std::promise<void> gate;
    // The gate holds the callback in the middle of its call, so Finish is certain to meet a call
    // that has begun but not ended.
    std::shared_future<void> open = gate.get_future().share();
    job.Start([&] {
        entered.set_value();
        BoundedWait::StdFutureReady(open, "the test to open the gate");
        journal.Add("open progress window");
    });
    ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);
    std::atomic<bool> finishing{false};
    BoundedWait::Thread store([&] {
        // Set just before Finish, so the gate may open slightly before Finish begins to wait. The
        // expected order holds either way, because the call was entered earlier.
        finishing = true;
        job.Finish();
        journal.Add("close progress window");
    });
    ASSERT_TRUE(BoundedWait::Until([&] { return finishing.load(); })) << "the store thread did not start";
    gate.set_value();
    store.Join("the store thread's Finish to return");
    ASSERT_TRUE(job.WaitForJobs(10s));
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"open progress window", "close progress window"}));
}

TEST(DelayedProgressJob, TheDestructorWaitsForItsJobs)
{
    // Declared outside the block so that it outlives the job and can be read afterwards. No Finish
    // is called: the destructor itself has to end the 1 h wait, or the test would hang.
    Journal journal;
    {
        DelayedProgressJob job(1h);
        job.Start([&journal] { journal.Add("due"); });
    }
    EXPECT_TRUE(journal.Entries().empty());
}

} // namespace
