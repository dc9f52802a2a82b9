/*
 * Gives a test a query object whose requests end up in a scripted connection, so it can queue
 * replies first and compare the written texts afterwards.
 */
#pragma once

#include "plugins/common/query/VQ7700DeviceQuery.h"
#include "plugins/common/support/CommandRig.h"

#include <memory>
#include <string>
#include <vector>

// A query object over a fake serial connection.
template <class Query>
struct QueryRigOf {
    explicit QueryRigOf(int baudRate = 115200)
        : spec(std::make_shared<CommPortSpec>(SerialSpec("COM3", baudRate))), query(connection, mutex, spec)
    {
    }

    std::vector<std::string> Writes() const { return connection->Writes(); }
    std::vector<VQX::ComCommand> Log() { return query.GetExecutor().GetLog(); }

    std::shared_ptr<FakeConnection> connection = std::make_shared<FakeConnection>();
    std::shared_ptr<ConnectionMutex> mutex = std::make_shared<ConnectionMutex>();
    std::shared_ptr<AbstractConnectionSpec> spec;
    // Stays the last member: members are built in declaration order, and its constructor takes the
    // three above.
    Query query;
};

using QueryRig = QueryRigOf<VQ7700DeviceQuery>;
