/*
 * Supplies the default factory, which makes a new UnivSerialBusPort for the USB kind and a
 * CommPort for every other kind.
 */
#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/transport/CommPort.h"
#include "plugins/common/transport/UnivSerialBusPort.h"

TransportFactory DefaultTransportFactory()
{
    return [](int kind) -> std::shared_ptr<AbstractConnection> {
        if (kind == kUsbConnection) return std::make_shared<UnivSerialBusPort>();
        return std::make_shared<CommPort>();
    };
}
