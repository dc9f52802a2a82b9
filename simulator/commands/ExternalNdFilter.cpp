// External ND filters 1 and 2: a level table per level 0..2, an ID (item 4) and a date (item 5).
// Writes take effect with "NFCS,3".

#include "simulator/CalibrationItems.h"

namespace {

using namespace vqsim;

// Two filters share one calibration store, with the filter number as the channel. Reads and writes
// put the item first and the filter second, and the item settles the rest of the layout. Writes
// are staged in the store until the commit request, which names no filter.
constexpr std::size_t kMaxNdFilterIdLength = 20;

bool ValidFilter(int filter) { return filter == 1 || filter == 2; }

} // namespace

VQSIM_COMMAND_FAMILY(ExternalNdFilter)
{
    table.Add("NFCD", DeleteChannel(&InstrumentState::ndFilters, ValidFilter));
    table.Add("NFCR", [](const Request& request, Context& context) -> std::string {
        int item = 0, filter = 0, point = 0;
        if (!Ints(request, 0, {&item, &filter}))
            return kInvalidCommand;
        const CalibrationStore& store = context.State().ndFilters;
        if (item == 4 || item == 5) {
            if (!request.Expect(2))
                return kInvalidCommand;
            if (!ValidFilter(filter))
                return kOutOfRange;
            return item == 4 ? ReadId(store, filter) : ReadDate(store, filter);
        }
        // Layout is judged before the filter number, so "NFCR,0,3" gets ER00 for its missing
        // point, while the complete "NFCR,0,3,5" gets ER17 for filter 3.
        if (item < 0 || item > 2 || !request.Expect(3) || !request.Int(2, point))
            return kInvalidCommand;
        return ValidFilter(filter) ? ReadPoint(store, filter, item, point) : kOutOfRange;
    });
    table.Add("NFCS", [](const Request& request, Context& context) -> std::string {
        CalibrationStore& store = context.State().ndFilters;
        int item = 0, filter = 0, point = 0;
        if (!request.Int(0, item))
            return kInvalidCommand;
        // This branch must precede the parsing of the filter: "NFCS,3" has a single parameter, and
        // reading index 1 first would refuse it.
        if (item == 3) {
            if (!request.Expect(1))
                return kInvalidCommand;
            store.Commit();
            return "OK00";
        }
        if (!request.Int(1, filter))
            return kInvalidCommand;
        if (item == 4) {
            // The ID starts at index 2 and may hold commas, so three parameters is a minimum, not
            // an exact count.
            if (request.parameters.size() < 3)
                return kInvalidCommand;
            return ValidFilter(filter) ? StageId(store, filter, TextFrom(request, 2), kMaxNdFilterIdLength) : kOutOfRange;
        }
        if (item == 5) {
            if (!request.Expect(3))
                return kInvalidCommand;
            return ValidFilter(filter) ? StageDate(store, filter, request, 2) : kOutOfRange;
        }
        float value = 0;
        if (item < 0 || item > 2 || !request.Expect(4) || !request.Int(2, point) || !HexFloatAt(request, 3, value))
            return kInvalidCommand;
        return ValidFilter(filter) ? StagePoint(store, filter, item, point, value) : kOutOfRange;
    });
}
