#include "plugins/common/connection/ConnectionManager.h"

TransportFactory DefaultTransportFactory()
{
    // No transport is built into the library yet: every open fails cleanly.
    return [](int) -> std::shared_ptr<AbstractConnection> { return nullptr; };
}
