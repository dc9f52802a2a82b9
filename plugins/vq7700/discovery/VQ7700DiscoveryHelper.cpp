/*
 * Identifies a model A instrument by three reads in a row, each sent only if the one before was
 * accepted.
 */
#include "plugins/vq7700/discovery/VQ7700DiscoveryHelper.h"

bool VQ7700DiscoveryHelper::IdentifyDevice(std::shared_ptr<ConnectionManager> connectionManager, int& handle,
                                           std::string& serialNumber, std::string& firmwareVersion,
                                           std::string& productName, std::string& customNumber, int& variationCode)
{
    const auto query = QueryFor(connectionManager, handle);
    // The reads fill the caller's variables directly, so these count only when the result is true.
    return query && Accepted(query->GetIdentificationDetails(productName, variationCode, serialNumber))
        && Accepted(query->GetVersion(firmwareVersion)) && Accepted(query->GetCustomNumber(customNumber));
}
