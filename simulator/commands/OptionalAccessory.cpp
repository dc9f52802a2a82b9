// Optional accessories on channels 1 and 3 to 14: a wavelength table (form 0) and a level table
// (form 1) per level 0..2, an ID and a date. Writes take effect with "ACCS,4".

#include "simulator/CalibrationItems.h"

namespace {

using namespace vqsim;

// Accessory data lives in one calibration store keyed by channel, while the selected channel is a
// separate field of the measurement conditions. In reads and writes the first integer is the form,
// which decides whether a level and point, an ID or a date follows. Both kinds of level table
// share the store through a combined table key, and staged writes wait for the commit request.
constexpr std::size_t kMaxAccessoryIdLength = 20;

// Channel 2 is refused although it lies between accepted numbers, so a plain range check from 1 to
// 14 would not do.
bool ValidAccessoryChannel(int channel) { return channel == 1 || (channel >= 3 && channel <= 14); }
bool ValidLevel(int level) { return level >= 0 && level <= 2; }
// Form 0 takes keys 0 to 2 and form 1 takes 3 to 5, so form 1, level 2 gives 5. The level must be
// checked first: form 0 with level 3 would give 3, the key of form 1, level 0.
int TableKey(int form, int level) { return form * 3 + level; }

} // namespace

VQSIM_COMMAND_FAMILY(OptionalAccessory)
{
    // ReportedConditions copies this field as the ninth condition integer, so MEDR on model B,
    // which reports eight, leaves it out.
    table.Add("ACSR", ReadSelection(&MeasurementConditions::accessoryChannel));
    table.Add("ACSS", SelectChannel(&MeasurementConditions::accessoryChannel, ValidAccessoryChannel));
    table.Add("ACCD", DeleteChannel(&InstrumentState::accessories, ValidAccessoryChannel));
    table.Add("ACCR", [](const Request& request, Context& context) -> std::string {
        int form = 0, channel = 0, level = 0, point = 0;
        if (!Ints(request, 0, {&form, &channel}))
            return kInvalidCommand;
        const CalibrationStore& store = context.State().accessories;
        if (form == 2 || form == 3) {
            if (!request.Expect(2))
                return kInvalidCommand;
            if (!ValidAccessoryChannel(channel))
                return kOutOfRange;
            return form == 2 ? ReadId(store, channel) : ReadDate(store, channel);
        }
        if ((form != 0 && form != 1) || !request.Expect(4) || !Ints(request, 2, {&level, &point}))
            return kInvalidCommand;
        if (!ValidAccessoryChannel(channel) || !ValidLevel(level))
            return kOutOfRange;
        return ReadPoint(store, channel, TableKey(form, level), point);
    });
    table.Add("ACCS", [](const Request& request, Context& context) -> std::string {
        CalibrationStore& store = context.State().accessories;
        int form = 0, channel = 0, level = 0, point = 0;
        if (!request.Int(0, form))
            return kInvalidCommand;
        if (form == 4) {
            if (!request.Expect(1))
                return kInvalidCommand;
            store.Commit();
            return "OK00";
        }
        if (!request.Int(1, channel))
            return kInvalidCommand;
        if (form == 2) {
            if (request.parameters.size() < 3)
                return kInvalidCommand;
            return ValidAccessoryChannel(channel) ? StageId(store, channel, TextFrom(request, 2), kMaxAccessoryIdLength) : kOutOfRange;
        }
        if (form == 3) {
            if (!request.Expect(3))
                return kInvalidCommand;
            return ValidAccessoryChannel(channel) ? StageDate(store, channel, request, 2) : kOutOfRange;
        }
        float value = 0;
        if ((form != 0 && form != 1) || !request.Expect(5) || !Ints(request, 2, {&level, &point})
            || !HexFloatAt(request, 4, value))
            return kInvalidCommand;
        // A bad level gets ER17 here, once the whole layout has parsed, whereas an unknown form
        // gets ER00 above.
        if (!ValidAccessoryChannel(channel) || !ValidLevel(level))
            return kOutOfRange;
        return StagePoint(store, channel, TableKey(form, level), point, value);
    });
}
