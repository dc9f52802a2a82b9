#pragma once

// A fake main window for the list layout (use case 12).

#include "operations/OP_List.h"

#include "operations/support/OperationHarness.h"

#include <QObject>
#include <QStringList>

#include <deque>

// The main window as the list layout sees it. It records what reaches it, in order, and answers
// the headers with SYSTEM_MAIN_WINDOW_UPDATED_LIST_HEADERS and the data with
// SYSTEM_MAIN_WINDOW_UPDATED_LIST_DATA_AND_DATE_FORMAT. The answers wait in a queue, as behind the
// dispatcher, until the test delivers them.
class FakeListWindow : public QObject {
public:
    explicit FakeListWindow(OP_List& op)
        : op(op)
    {
        connect(&op, &OP_List::broadcast_UpdateListHeaders, this, [this](const TableHeaderList& list) {
            received << QStringLiteral("headers");
            headers = list;
            answers.push_back(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LIST_HEADERS);
        });
        connect(&op, &OP_List::broadcast_UpdateListDataAndDateFormat, this,
                [this](const App::MeasurementResultList& list, App::DisplayNumberFormat number, App::DateFormat date) {
                    received << QStringLiteral("data");
                    results = list;
                    numberFormat = number;
                    dateFormat = date;
                    answers.push_back(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LIST_DATA_AND_DATE_FORMAT);
                });
        connect(&op, &OP_List::broadcast_UpdatedListLvValues, this, [this](const App::MeasurementResultList& list) {
            received << QStringLiteral("lv values");
            results = list;
        });
        connect(&op, &OP_List::broadcast_ShowListOnly, this, [this] { received << QStringLiteral("list only"); });
        connect(&op, &OP_List::broadcast_ShowListSpectrum, this,
                [this] { received << QStringLiteral("list spectrum"); });
        connect(&op, &OP_List::broadcast_ShowListTrend, this, [this] { received << QStringLiteral("list trend"); });
    }

    // Delivers the oldest waiting answer; false when none waits.
    bool AnswerNext()
    {
        if (answers.empty())
            return false;
        const ActionType type = answers.front();
        answers.pop_front();
        OperationHarness::Send(op, type);
        return true;
    }
    void AnswerAll()
    {
        while (AnswerNext()) {
        }
    }

    OP_List& op;
    QStringList received;
    std::deque<ActionType> answers;
    TableHeaderList headers;
    App::MeasurementResultList results;
    App::DisplayNumberFormat numberFormat = App::DisplayNumberFormat::FixedPoint;
    App::DateFormat dateFormat = App::DateFormat::YearMonthDay;
};
