#include "plugins/common/connection/ConnectionManager.h"

TransportFactory DefaultTransportFactory()
{
    // No transport is registered for any kind here, so an open through it fails cleanly.
    return [](int) -> std::shared_ptr<AbstractConnection> { return nullptr; };
}
