/*
 * Turns each generated IActionCreator override into a Record of type and payload, appended by
 * Add() in the order the calls take the mutex. Readers get copies or counts taken under that same
 * mutex. WaitForCount() and Settle() also run the calling thread's events, so actions created by
 * queued calls to that thread can arrive meanwhile.
 */
#pragma once

// An IActionCreator that records every action instead of dispatching it. Safe from any thread.

#include "app/ActionType.h"
#include "app/IActionCreator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QVariant>

#include <mutex>
#include <utility>
#include <vector>

class RecordingActionCreator final : public IActionCreator {
public:
    struct Record {
        ActionType type;
        QVariant payload;
    };

#define LUMIVO_RECORD_NONE(method, type) \
    void method() override { Add(ActionType::type, QVariant()); }
// QVariant::fromValue() needs a payload type that Qt's meta-type system can handle.
#define LUMIVO_RECORD_WITH(method, payload, type) \
    void method(payload value) override { Add(ActionType::type, QVariant::fromValue(std::move(value))); }
    LUMIVO_ACTION_CREATOR_METHODS(LUMIVO_RECORD_NONE, LUMIVO_RECORD_WITH)
#undef LUMIVO_RECORD_NONE
#undef LUMIVO_RECORD_WITH

    std::vector<Record> Records() const
    {
        // Held until the copy is made, so a later Add() cannot change what the caller iterates
        // over.
        const std::lock_guard lock(mutex);
        return records;
    }

    std::vector<ActionType> Types() const
    {
        const std::lock_guard lock(mutex);
        std::vector<ActionType> types;
        for (const Record& record : records)
            types.push_back(record.type);
        return types;
    }

    std::size_t Count() const
    {
        const std::lock_guard lock(mutex);
        return records.size();
    }

    // Runs the calling thread's events until count actions are recorded or the time is up.
    bool WaitForCount(std::size_t count, int timeoutMs = 30000) const
    {
        const QDeadlineTimer deadline(timeoutMs);
        // Count() drops the lock before events run; the mutex is not recursive, and a slot run
        // here may call Add(). A count already reached returns true without running events.
        while (Count() < count) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
        return true;
    }

    // Runs the calling thread's events for a while, for actions that must not come.
    static void Settle(int ms = 50)
    {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
    }

    // WaitForCount() compares totals, so after this it counts from zero again.
    void Clear()
    {
        const std::lock_guard lock(mutex);
        records.clear();
    }

private:
    void Add(ActionType type, QVariant payload)
    {
        const std::lock_guard lock(mutex);
        records.push_back({type, std::move(payload)});
    }

    mutable std::mutex mutex;
    std::vector<Record> records;
};
