#pragma once

// One logged command exchange with an instrument.

#include "plugins/vqx/VQXExport.h"

#include <string>
#include <utility>

namespace VQX {

class VQX_EXPORT AbstractComCommand
{
public:
    // Text sent to the instrument; empty when the exchange only received a deferred reply.
    virtual std::string GetCommand() const = 0;
    // Reply text as received.
    virtual std::string GetResponse() const = 0;
    // The reply's status: the text before its first comma; without a comma the whole reply less
    // one final carriage return.
    virtual std::string GetResponseCode() const = 0;
    virtual ~AbstractComCommand() = default;
};

class VQX_EXPORT ComCommand : public AbstractComCommand
{
public:
    ComCommand(std::string command, std::string response)
        : command(std::move(command)), response(std::move(response))
    {
    }

    std::string GetCommand() const override { return command; }
    std::string GetResponse() const override { return response; }

    std::string GetResponseCode() const override
    {
        const auto comma = response.find(',');
        if (comma != std::string::npos)
            return response.substr(0, comma);
        if (!response.empty() && response.back() == '\r')
            return response.substr(0, response.size() - 1);
        return response;
    }

private:
    std::string command;
    std::string response;
};

} // namespace VQX
