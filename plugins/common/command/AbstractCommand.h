#pragma once

#include "plugins/common/connection/AbstractConnection.h"
#include "plugins/common/connection/ConnectionMutex.h"

#include <memory>
#include <string>

// One instrument command: writes its request, reads and parses its reply.
class AbstractCommand {
public:
    AbstractCommand() = default;
    AbstractCommand(const AbstractCommand&) = delete;
    AbstractCommand& operator=(const AbstractCommand&) = delete;
    virtual ~AbstractCommand() = default;

    // Writes the request under the connection's lock; `sentText` receives it. 0 or the transport's code.
    virtual int Send(std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
                     std::string& sentText) = 0;
    // Reads one reply under the connection's lock with the reply time-out times `timeoutFactor`;
    // `replyText` receives the reply when one was read. 0, the transport's code, or a parse failure code.
    virtual int Receive(std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
                        int timeoutFactor, std::string& replyText) = 0;
    // The request line.
    virtual std::string MakeCommand() const = 0;
    // Parses the reply buffer; false when it is unparsable (an error status still parses).
    virtual bool ParseReply() = 0;
    virtual void SetTimeout(int milliseconds) = 0;
};
