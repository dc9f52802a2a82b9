// The close-up lens: a level table per level 0..2, an ID (item 4) and a date (item 5). Writes
// take effect with "ALFS,3".

#include "simulator/CalibrationItems.h"

namespace {

using namespace vqsim;

// The handlers share one calibration store in the instrument state and pass it the same fixed
// channel, because these requests carry no channel field. For reads and writes the first integer
// picks the item, and the item decides which further parameters the layout needs. Values are
// staged piece by piece before one commit request, while deletion takes no item.
constexpr int kLens = 0; // the one channel of the store
constexpr std::size_t kMaxCloseupLensIdLength = 20;

} // namespace

VQSIM_COMMAND_FAMILY(CloseupLens)
{
    table.Add("ALFD", [](const Request& request, Context& context) -> std::string {
        if (!request.Expect(0))
            return kInvalidCommand;
        context.State().closeupLens.Delete(kLens);
        return "OK00";
    });
    table.Add("ALFR", [](const Request& request, Context& context) -> std::string {
        int item = 0, point = 0;
        if (!request.Int(0, item))
            return kInvalidCommand;
        const CalibrationStore& store = context.State().closeupLens;
        if (item == 4 || item == 5) {
            if (!request.Expect(1))
                return kInvalidCommand;
            return item == 4 ? ReadId(store, kLens) : ReadDate(store, kLens);
        }
        // Item 3 ends here too: "ALFR,3" gets ER00, since 3 is only the commit action of ALFS and
        // has nothing to read.
        if (item < 0 || item > 2 || !request.Expect(2) || !request.Int(1, point))
            return kInvalidCommand;
        return ReadPoint(store, kLens, item, point);
    });
    table.Add("ALFS", [](const Request& request, Context& context) -> std::string {
        CalibrationStore& store = context.State().closeupLens;
        int item = 0, point = 0;
        if (!request.Int(0, item))
            return kInvalidCommand;
        if (item == 3) {
            if (!request.Expect(1))
                return kInvalidCommand;
            store.Commit();
            return "OK00";
        }
        // Only a minimum count is checked because an ID may contain commas: "ALFS,4,AB,C" arrives
        // as three parameters and is staged as "AB,C".
        if (item == 4)
            return request.parameters.size() < 2 ? std::string(kInvalidCommand)
                                                  : StageId(store, kLens, TextFrom(request, 1), kMaxCloseupLensIdLength);
        if (item == 5)
            return request.Expect(2) ? StageDate(store, kLens, request, 1) : std::string(kInvalidCommand);
        float value = 0;
        if (item < 0 || item > 2 || !request.Expect(3) || !request.Int(1, point) || !HexFloatAt(request, 2, value))
            return kInvalidCommand;
        return StagePoint(store, kLens, item, point, value);
    });
}
