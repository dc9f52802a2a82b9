#pragma once

// Keeps every thread of a thread pool busy until opened (at the latest after 120 s), so that a job
// started on it meanwhile waits: Qt's global pool, to show that the program's work does not need
// it, or the program's own, to hold a job back.

#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

class PoolGate {
public:
    explicit PoolGate(QThreadPool* pool)
    {
        const int threads = pool->maxThreadCount();
        for (int i = 0; i < threads; ++i) {
            pool->start([s = state] {
                std::unique_lock lock(s->mutex);
                ++s->holding;
                s->changed.notify_all();
                s->changed.wait_for(lock, std::chrono::seconds(120), [&] { return s->open; });
            });
        }
        std::unique_lock lock(state->mutex);
        held = state->changed.wait_for(lock, std::chrono::seconds(30), [&] { return state->holding == threads; });
    }
    ~PoolGate() { Open(); }
    PoolGate(const PoolGate&) = delete;
    PoolGate& operator=(const PoolGate&) = delete;

    // Whether every thread took its hold within 30 s.
    bool Held() const { return held; }
    void Open()
    {
        const std::lock_guard lock(state->mutex);
        state->open = true;
        state->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int holding = 0;
        bool open = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    bool held = false;
};
