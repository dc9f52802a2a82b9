// The thread checker of the threaded suite: what one thread hands to another through Qt's queued
// calls or thread pool is ordered, and a race inside a queued slot or a pool task is still
// reported. Each case runs a scenario in a child process of this binary and reads the checker's
// report from its error output.
#include "support/BoundedQtWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kScenarioVariable[] = "LUMIVO_THREAD_CHECKER_SCENARIO";

struct Payload {
    int values[8] = {};
    std::string text;
};

class Sender : public QObject {
    Q_OBJECT
signals:
    void Sent(std::shared_ptr<Payload> payload);
    void Echo(int value);
};

// On a line of its own: no other variable shares the checker's record of its accesses.
alignas(64) int unguarded = 0;

// A plain thread sends payloads by signal and by queued functor to the main thread, and a worker
// object on a QThread echoes each one back by signal; a task on the thread pool sums what it was
// given, and its caller reads the sum after waiting for it; a function queued behind a busy pool
// thread reads what its caller gave it. With a race, the slot and the sending
// thread (or the task and its caller) also touch a counter without any order between them.
void RunScenario(bool slotRace, bool poolRace)
{
    constexpr int kRounds = 200;
    constexpr int kRacyWrites = 100;
    QObject receiver;
    Sender sender;
    QThread workerThread;
    QObject worker;
    Sender echoer;
    worker.moveToThread(&workerThread);
    echoer.moveToThread(&workerThread);
    workerThread.start();

    QEventLoop loop;
    int received = 0;
    int echoed = 0;
    const auto maybeDone = [&] {
        if (received == 2 * kRounds && echoed == kRounds)
            loop.quit();
    };
    QObject::connect(&sender, &Sender::Sent, &receiver, [&](std::shared_ptr<Payload> payload) {
        received += payload->values[3] >= 0 && payload->text.size() == std::size_t(payload->values[3]);
        if (slotRace)
            ++unguarded;
        const auto copy = std::make_shared<Payload>(*payload);
        QMetaObject::invokeMethod(&worker, [&echoer, copy] { emit echoer.Echo(copy->values[3]); },
                                  Qt::QueuedConnection);
        maybeDone();
    }, Qt::QueuedConnection);
    QObject::connect(&echoer, &Sender::Echo, &receiver, [&](int) {
        ++echoed;
        maybeDone();
    }, Qt::QueuedConnection);

    BoundedWait::Thread sending([&] {
        for (int i = 0; i < kRounds; ++i) {
            auto payload = std::make_shared<Payload>();
            payload->values[3] = i;
            payload->text.assign(std::size_t(i), 'x');
            emit sender.Sent(payload);
            auto text = std::make_shared<std::string>(std::size_t(i), 'y');
            QMetaObject::invokeMethod(&receiver, [&, text, i] {
                received += text->size() == std::size_t(i);
                maybeDone();
            }, Qt::QueuedConnection);
            if (slotRace)
                ++unguarded;
        }
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // upper bound only
    loop.exec();
    sending.Join("the sending thread to end its rounds");
    workerThread.quit();
    BoundedWait::ThreadEnd(workerThread, "the worker thread's end");
    EXPECT_EQ(received, 2 * kRounds);
    EXPECT_EQ(echoed, kRounds);

    // What a thread wrote last is read once wait() has returned, also when it had ended before.
    int lastWritten = 0;
    QThread ending;
    QObject endingWorker;
    endingWorker.moveToThread(&ending);
    ending.start();
    QMetaObject::invokeMethod(&endingWorker, [&lastWritten, &ending] {
        lastWritten = 42;
        ending.quit();
    }, Qt::QueuedConnection);
    BoundedWait::ThreadEnd(ending, "the ending thread's end");
    EXPECT_EQ(lastWritten, 42);

    // A function given to a pool whose one thread is busy: the thread takes it from the queue when its
    // task ends, without waiting for work; what it wrote is read once waitForDone() has returned.
    {
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        std::atomic<bool> busy{true};
        pool.start([&busy] { BoundedWait::Until([&] { return !busy.load(std::memory_order_relaxed); }, 60000); });
        const auto given = std::make_shared<std::vector<int>>(100, 2);
        int taken = 0;
        pool.start([given, &taken] {
            for (const int value : *given)
                taken += value;
        });
        busy.store(false, std::memory_order_relaxed);
        EXPECT_TRUE(pool.waitForDone(60000));
        EXPECT_EQ(taken, 200);
    }

    // A race the checker misses now and then on a loaded machine is still reported within a few
    // tries; a report of the same two stacks comes once.
    for (int attempt = 0; attempt < (poolRace ? 5 : 1); ++attempt) {
        const auto input = std::make_shared<std::vector<int>>(100, 1);
        int sum = 0;
        // With the race the task writes the counter, then waits until the caller has written it, then
        // writes again: both threads write while the other is inside its writes, so neither the task's end
        // nor waitForFinished() (which would run a task not yet started on the calling thread) comes
        // between them. The flags are relaxed, so they order nothing for the checker.
        std::atomic<bool> taskWrote{false};
        std::atomic<bool> callerWrote{false};
        QFuture<void> task = QtConcurrent::run([input, &sum, poolRace, &taskWrote, &callerWrote] {
            for (const int value : *input)
                sum += value;
            if (!poolRace)
                return;
            for (int i = 0; i < kRacyWrites; ++i)
                ++unguarded;
            taskWrote.store(true, std::memory_order_relaxed);
            BoundedWait::Until([&] { return callerWrote.load(std::memory_order_relaxed); }, 60000);
            for (int i = 0; i < kRacyWrites; ++i)
                ++unguarded;
        });
        if (poolRace) {
            EXPECT_TRUE(BoundedWait::Until([&] { return taskWrote.load(std::memory_order_relaxed); }, 60000))
                << "the pool ran no task within 60 s";
            for (int i = 0; i < kRacyWrites; ++i)
                ++unguarded;
            callerWrote.store(true, std::memory_order_relaxed);
        }
        BoundedWait::FutureEnd(task, "the summing task");
        EXPECT_EQ(sum, 100);
    }
}

struct ChildResult {
    int exitCode = -1;
    QString errors;
};

ChildResult RunChild(const char* scenario)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kScenarioVariable, scenario);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ThreadCheckerScenario.Run"});
    EXPECT_TRUE(child.waitForFinished(120000));
    return {child.exitCode(), QString::fromLocal8Bit(child.readAllStandardError())};
}

} // namespace

TEST(ThreadCheckerScenario, Run)
{
    const QByteArray scenario = qgetenv(kScenarioVariable);
    if (scenario.isEmpty())
        GTEST_SKIP() << "run as a child of the thread checker tests";
    RunScenario(scenario == "slot-race", scenario == "pool-race");
}

TEST(ThreadCheckerTest, HandOverThroughQueuedCallsIsOrdered)
{
    const ChildResult result = RunChild("hand-over");
    EXPECT_FALSE(result.errors.contains("ThreadSanitizer")) << result.errors.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
}

TEST(ThreadCheckerTest, RacesInsideQueuedSlotsAndPoolTasksAreReported)
{
    for (const char* scenario : {"slot-race", "pool-race"}) {
        SCOPED_TRACE(scenario);
        const ChildResult result = RunChild(scenario);
        EXPECT_TRUE(result.errors.contains("WARNING: ThreadSanitizer: data race")) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains("ThreadCheckerTest.cpp")) << result.errors.toStdString();
        EXPECT_NE(result.exitCode, 0);
    }
}

#include "ThreadCheckerTest.moc"
