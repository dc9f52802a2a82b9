#include "plugins/common/query/VQ7700DeviceQuery.h"

#include <utility>

VQ7700DeviceQuery::VQ7700DeviceQuery(std::shared_ptr<AbstractConnection> connection,
                                     std::shared_ptr<ConnectionMutex> mutex,
                                     std::shared_ptr<AbstractConnectionSpec> portSpec)
    : m_executor(std::make_unique<CommandExecutor>(connection, mutex, portSpec)),
      m_connection(std::move(connection)),
      m_mutex(std::move(mutex)),
      m_portSpec(std::move(portSpec))
{
}

int VQ7700DeviceQuery::GetTimeoutFactor()
{
    std::call_once(m_timeoutFactorOnce, [this] {
        int kind = -1;
        if (!m_connection || m_connection->GetKind(kind) != 0 || kind != kSerialConnection) return;
        const auto* serial = dynamic_cast<const CommPortSpec*>(m_portSpec.get());
        if (serial != nullptr && serial->baudRate == kSlowBaudRate) m_timeoutFactor = 2;
    });
    return m_timeoutFactor;
}
