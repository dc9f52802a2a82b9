// Who the instrument is: model, variation and serial number; firmware version; custom number.

#include "simulator/CommandTable.h"

// These are queries without parameters that answer from the identity record in the instrument
// state and change nothing. Each one refuses a request that carries parameters before it reads the
// record.
VQSIM_COMMAND_FAMILY(Identification)
{
    table.Add("IDDR", [](const Request& request, Context& context) -> std::string {
        if (!request.Expect(0))
            return kInvalidCommand;
        const Identity& id = context.State().identity;
        // Fields are joined without padding, so a variation code of 7 goes out as ",7,".
        return "OK00," + id.product + "," + std::to_string(id.variationCode) + "," + id.serialNumber;
    });
    table.Add("VERR", [](const Request& request, Context& context) -> std::string {
        if (!request.Expect(0))
            return kInvalidCommand;
        return "OK00," + context.State().identity.firmwareVersion;
    });
    table.Add("CTNR", [](const Request& request, Context& context) -> std::string {
        if (!request.Expect(0))
            return kInvalidCommand;
        return "OK00," + context.State().identity.customNumber;
    });
}
