/*
 * Identifies a model B instrument on an open handle by two reads, first identification details,
 * then firmware version. Results are gathered in locals and moved to the caller only after both
 * replies were accepted.
 */
#include "plugins/vq5500/discovery/VQ5500DiscoveryHelper.h"

bool VQ5500DiscoveryHelper::IdentifyDevice(std::shared_ptr<ConnectionManager> connectionManager, int& handle,
                                           std::string& serialNumber, std::string& firmwareVersion,
                                           std::string& productName, std::string& customNumber, int& variationCode)
{
    const auto query = QueryFor(connectionManager, handle);
    // Without a query for this handle there is nothing to ask.
    if (!query) return false;
    std::string product;
    std::string serial;
    std::string firmware;
    int variation = 0;
    if (!Accepted(query->GetIdentificationDetails(product, variation, serial))) return false;
    if (!Accepted(query->GetVersion(firmware))) return false;
    productName = std::move(product);
    variationCode = variation;
    serialNumber = std::move(serial);
    firmwareVersion = std::move(firmware);
    // Clears what the caller may have left in the string, since no read fills it.
    customNumber.clear();
    return true;
}
