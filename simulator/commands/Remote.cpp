// Remote mode: RMTS switches between local operation (0) and the two remote modes; RMTR reads it.
// Both are answered in local operation too, since they are the way into remote mode.

#include "simulator/CommandTable.h"

VQSIM_COMMAND_FAMILY(Remote)
{
    const CommandRules local {.inLocalMode = true};
    table.Add("RMTS", [](const Request& request, Context& context) -> std::string {
        int mode = 0;
        if (!request.Expect(1) || !request.Int(0, mode))
            return kInvalidCommand;
        if (mode < 0 || mode > 2)
            return kOutOfRange;
        context.State().remoteMode = mode;
        return "OK00";
    }, local);
    table.Add("RMTR", [](const Request& request, Context& context) -> std::string {
        if (!request.Expect(0))
            return kInvalidCommand;
        return "OK00," + std::to_string(context.State().remoteMode);
    }, local);
}
