#pragma once

// Plays the store for one operation in a test: the actions that the operation's jobs and the
// windows sent to a recording action creator are handed to the operation in order, those of the
// types asked for, except those held back, until a condition holds.
//
//   ActionPump pump(*creator, {ActionType::SYSTEM_COMPLETED_CSV_FORMAT});
//   ASSERT_TRUE(pump.Until(op, [&] { return done; }));

#include "app/ActionType.h"
#include "app/IUserOperation.h"
#include "support/RecordingActionCreator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>
#include <set>
#include <utility>
#include <vector>

class ActionPump {
public:
    using Operation = IUserOperation<DebugLogger, DefaultPerfMeasurer>;

    ActionPump(RecordingActionCreator& creator, std::set<ActionType> types) : creator(creator), types(std::move(types))
    {
    }

    // What a list export waits for: the collated cells, the formatting job's reports and text,
    // the clipboard's answer.
    static std::set<ActionType> ListExportTypes()
    {
        return {ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA, ActionType::SYSTEM_UPDATE_STATUS_TAB_SEPARATED_FORMAT,
                ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT, ActionType::SYSTEM_UPDATE_STATUS_CSV_FORMAT,
                ActionType::SYSTEM_COMPLETED_CSV_FORMAT, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS};
    }

    // False after 30 s.
    bool Until(Operation& op, const std::function<bool()>& done)
    {
        const QDeadlineTimer deadline(30000);
        for (;;) {
            const auto records = creator.Records();
            for (; delivered < records.size(); ++delivered) {
                const auto& record = records[delivered];
                if (!types.count(record.type))
                    continue;
                if (held.count(record.type))
                    heldBack.push_back(record);
                else
                    Deliver(op, record);
            }
            if (done())
                return true;
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
    }

    // The held-back actions of the type, in order, now delivered; later ones go through.
    void Release(Operation& op, ActionType type)
    {
        held.erase(type);
        std::vector<RecordingActionCreator::Record> keep;
        for (const auto& record : heldBack) {
            if (record.type == type)
                Deliver(op, record);
            else
                keep.push_back(record);
        }
        heldBack = std::move(keep);
    }
    int HeldBack(ActionType type) const
    {
        int n = 0;
        for (const auto& record : heldBack)
            n += record.type == type;
        return n;
    }
    // After the creator forgot its records.
    void Restart()
    {
        delivered = 0;
        heldBack.clear();
    }

    std::set<ActionType> held;

private:
    static void Deliver(Operation& op, const RecordingActionCreator::Record& record)
    {
        auto action = flux_qt::Action::Create(record.type);
        action->payload = record.payload;
        op.process(action);
    }

    RecordingActionCreator& creator;
    const std::set<ActionType> types;
    std::size_t delivered = 0;
    std::vector<RecordingActionCreator::Record> heldBack;
};
