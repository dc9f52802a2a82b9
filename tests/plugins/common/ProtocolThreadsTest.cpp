/*
 * Runs the command executor and the connection manager from several threads over fake connections.
 * One test mixes clearing, logging and reading of a shared log, one uses promises to hold a
 * connection's lock while it is being closed, and one opens and closes ports in parallel. Threads
 * work on locals of the test by reference, so they are joined before the shared results are
 * judged.
 */
#include "plugins/common/command/CommandCommon.h"
#include "plugins/common/command/CommandExecutor.h"
#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/support/FakeConnection.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

using namespace std::chrono_literals;

// A cancel clears the log and runs a command on the caller's thread while the measurement worker
// appends its polls to the same log.
TEST(CommandLogThreads, ClearAndAppendFromTwoThreads)
{
    // The same reply is repeated for every read, so it does not matter how the two threads'
    // exchanges interleave.
    auto connection = std::make_shared<FakeConnection>();
    connection->RepeatReply("OK00\r");
    CommandExecutor executor(connection, std::make_shared<ConnectionMutex>(),
                             std::make_shared<CommPortSpec>(SerialSpec("COM1")));
    constexpr int kRounds = 2000;

    BoundedWait::Thread worker([&] {
        for (int i = 0; i < kRounds; ++i) {
            CommandCommon poll("MEAS");
            CommandCommonResult result;
            executor.ExecuteReceiveOnly(poll, result, 1);
        }
    });
    for (int i = 0; i < kRounds / 4; ++i) {
        executor.ClearLog();
        CommandCommon cancel("MEAS,0");
        CommandCommonResult result;
        EXPECT_EQ(executor.Execute(cancel, result, 1), (CommandStatus{0, 0}));
        // Entries of both threads may be present. A poll only receives and logs an empty command,
        // while a cancel logs its text with the carriage return. Responses are logged without it.
        for (const auto& entry : executor.GetLog()) {
            ASSERT_TRUE(entry.GetCommand().empty() || entry.GetCommand() == "MEAS,0\r");
            ASSERT_EQ(entry.GetResponse(), "OK00");
        }
    }
    worker.Join("the polling worker to end its rounds");
}

// Closing a connection waits for its lock (a command still reading on it) without blocking the
// registry for the other threads.
TEST(ConnectionManagerThreads, CloseWaitsForTheConnectionLockOutsideTheRegistryLock)
{
    FakeTransports transports;
    ConnectionManager manager(transports.Factory());
    int busy = -1;
    int other = -1;
    ASSERT_TRUE(manager.OpenCommPort(SerialSpec("COM1"), busy));
    ASSERT_TRUE(manager.OpenCommPort(SerialSpec("COM2"), other));
    std::shared_ptr<ConnectionMutex> busyMutex;
    manager.GetMutex(busy, busyMutex);
    ASSERT_TRUE(busyMutex);

    std::promise<void> locked;
    std::promise<void> release;
    BoundedWait::Thread reader([&] {
        ConnectionLock lock(*busyMutex);  // as a command's Receive holds it
        locked.set_value();
        BoundedWait::StdFutureReady(release.get_future(), "the test to release the lock");
    });
    // Close must not start before the reader owns the lock, or it could finish at once and the
    // time-out check below would fail.
    BoundedWait::StdFutureReady(locked.get_future(), "the reader to take the lock");

    // The async policy forces a separate thread. A deferred task would not run until its result
    // was asked for.
    auto closing = std::async(std::launch::async, [&] { return manager.Close(busy); });
    EXPECT_EQ(closing.wait_for(50ms), std::future_status::timeout) << "Close must wait for the lock";

    // Goes through the registry while the close is pending: looking up, opening and closing other
    // ports must work, and COM1 must still count as open.
    auto others = std::async(std::launch::async, [&] {
        int handle = -1;
        std::shared_ptr<AbstractConnection> connection;
        manager.GetConnection(other, connection);
        return manager.IsConnected(other) && connection && manager.OpenCommPort(SerialSpec("COM3"), handle) &&
               manager.IsOpen(SerialSpec("COM1"), handle) && manager.Close(other);
    });
    ASSERT_EQ(others.wait_for(10s), std::future_status::ready) << "the registry stayed locked";
    EXPECT_TRUE(others.get());

    release.set_value();
    reader.Join("the reader to give the lock back");
    BoundedWait::StdFutureReady(closing, "the close once the lock was given back");
    EXPECT_TRUE(closing.get());
    // COM1 was opened first, so it is transport 0, and it must be closed exactly once.
    EXPECT_EQ(transports.At(0)->CloseCalls(), 1);
}

TEST(ConnectionManagerThreads, ConcurrentOpenAndCloseGiveUniqueHandles)
{
    FakeTransports transports;
    ConnectionManager manager(transports.Factory());
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    // Sized before the threads start, and each thread appends to its own inner list only, so no
    // lock is needed.
    std::vector<std::vector<int>> handles(kThreads);
    std::vector<BoundedWait::Thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const CommPortSpec spec = SerialSpec("COM" + std::to_string(t + 1));
            for (int i = 0; i < kRounds; ++i) {
                int handle = -1;
                // A failed open is only skipped here, but it leaves the total below 4 * 300 = 1200
                // and fails the check at the end.
                if (!manager.OpenCommPort(spec, handle)) continue;
                handles[static_cast<std::size_t>(t)].push_back(handle);
                std::shared_ptr<AbstractConnection> connection;
                manager.GetConnection(handle, connection);
                EXPECT_TRUE(connection);
                // Asks about a handle that may belong to another thread or to nobody, so the
                // answer is ignored.
                manager.IsConnected((handle + 1) % 8);
                // The purge must spare connections that are still open, since the close that
                // follows has to succeed.
                manager.PurgeConnections();
                EXPECT_TRUE(manager.Close(handle));
            }
        });
    }
    for (auto& thread : threads) thread.Join("an opening and closing thread to end its rounds");

    // The set drops duplicates, so its size matches the total only if no handle was reused, even
    // after its close.
    std::set<int> all;
    std::size_t total = 0;
    for (const auto& list : handles) {
        all.insert(list.begin(), list.end());
        total += list.size();
    }
    EXPECT_EQ(total, static_cast<std::size_t>(kThreads * kRounds));
    EXPECT_EQ(all.size(), total) << "a handle was given out twice";
}
