#pragma once

// Plays the dispatcher for one operation: hands back to it, oldest first, the recorded actions of
// the chosen types, as its own timers and a fake or real main window send them through a
// recording action creator. Other recorded actions (use-case requests) stay only recorded.
//
//   ActionRelay relay(*h.creator, op, {ActionType::SYSTEM_TIMER_FIRED,
//                                      ActionType::SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA});
//   h.Start(op);
//   ASSERT_TRUE(relay.RunUntil([&] { return relay.Delivered(ActionType::SYSTEM_TIMER_FIRED) == 2; }));

#include "app/ActionType.h"
#include "app/flux/Action.h"
#include "app/flux/StoreDelegate.h"
#include "support/RecordingActionCreator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class ActionRelay {
public:
    ActionRelay(const RecordingActionCreator& creator, flux_qt::StoreDelegate& operation, std::vector<ActionType> types)
        : creator(creator), operation(operation), types(std::move(types))
    {
    }

    // Delivers the actions recorded so far, and those they lead to, until none is left.
    void DeliverRecorded()
    {
        for (;;) {
            const std::vector<RecordingActionCreator::Record> records = creator.Records();
            if (next >= records.size())
                return;
            const RecordingActionCreator::Record record = records[next++];
            if (std::find(types.begin(), types.end(), record.type) == types.end())
                continue;
            auto action = flux_qt::Action::Create(record.type);
            action->payload = record.payload;
            ++delivered[record.type];
            operation.process(action);
        }
    }

    // Runs the thread's events and delivers until `done` holds; false when it does not hold within
    // the time (an upper bound, far above the expected time).
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = 30000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            DeliverRecorded();
            if (done())
                return true;
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
    }

    int Delivered(ActionType type) const
    {
        const auto it = delivered.find(type);
        return it == delivered.end() ? 0 : it->second;
    }

private:
    const RecordingActionCreator& creator;
    flux_qt::StoreDelegate& operation;
    const std::vector<ActionType> types;
    std::size_t next = 0;
    std::map<ActionType, int> delivered;
};
