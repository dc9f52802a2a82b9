/*
 * Starts a simulator, adds its terminal to a device tree as a serial node, opens that port through
 * the manager and builds the query from what is registered under the new handle. A test calls
 * Start before anything else, since query is null until then; TearDown drops the query and closes
 * the port.
 */
#pragma once

// A query object on the simulated instrument over a pseudo-terminal, through the serial transport
// and the connection manager, with the port settings of a device connection.

#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/query/VQ7700DeviceQuery.h"
#include "simulator/VqSim.h"

#include "plugins/common/support/FakeConnection.h"
#include "plugins/common/support/HandleExecutor.h"
#include "support/SysrootTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

template <class Query>
class SimulatedQueryTestOf : public ::testing::Test {
protected:
    void Start(vqsim::SimulatorOptions options)
    {
        options.timeFactor = 0.05;  // one announced second passes in 50 ms
        // Nothing here switches the instrument to remote mode before the first query, so it has to
        // begin there.
        options.startInRemote = true;
        sim = std::make_unique<vqsim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(sim->Start(&error)) << error;
        ASSERT_TRUE(tree.Ok());
        ASSERT_TRUE(tree.AddSerialNode("ttyACM0", sim->SlavePath()));
        // COM1 is the node ttyACM0 added above: the COM number is the node's index plus one.
        ASSERT_TRUE(manager.OpenCommPort(SerialSpec("COM1"), handle));
        query = MakeForHandle<Query>(manager, handle);
        ASSERT_TRUE(query);
    }

    void TearDown() override
    {
        // Released before the port closes, because the query was made from that port's connection.
        query.reset();
        if (handle >= 0) manager.Close(handle);
    }

    std::vector<std::string> SentTexts()
    {
        std::vector<std::shared_ptr<VQX::AbstractComCommand>> log;
        query->GetComCommandLog(log);
        std::vector<std::string> sent;
        for (const auto& entry : log) sent.push_back(entry->GetCommand());
        return sent;
    }

    testsupport::SysrootTree tree;
    std::unique_ptr<vqsim::Simulator> sim;
    ConnectionManager manager;
    int handle = -1;
    std::unique_ptr<Query> query;
};

using SimulatedQueryTest = SimulatedQueryTestOf<VQ7700DeviceQuery>;
