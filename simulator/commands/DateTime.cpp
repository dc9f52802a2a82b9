// The clock and its date format (BDTR, BDTS), the factory calibration time (DTCR), the power-on
// time (POTR) and the periodic calibration deadline (PCDR). The clock runs with the host's, in
// local time, shifted by what BDTS set.

#include "simulator/CommandTable.h"
#include "simulator/WireValues.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace {

using namespace vqsim;

using DateTimeFields = std::array<int, 6>; // year, month, day, hour, minute, second

DateTimeFields LocalTime(long long secondsSinceEpoch)
{
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local {};
    ::localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

long long Now() { return static_cast<long long>(std::time(nullptr)); }

bool ValidDateTime(const DateTimeFields& t)
{
    static constexpr DateTimeFields kLow {2000, 1, 1, 0, 0, 0};
    static constexpr DateTimeFields kHigh {2099, 12, 31, 23, 59, 59};
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] < kLow[i] || t[i] > kHigh[i])
            return false;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = t[0] % 4 == 0; // every year from 2000 to 2099 divisible by 4 is a leap year
    return t[2] <= kDays[t[1] - 1] && (t[1] != 2 || t[2] <= 28 || leap);
}

// Seconds since the epoch of a local time.
long long FromLocalTime(const DateTimeFields& t)
{
    std::tm local {};
    local.tm_year = t[0] - 1900;
    local.tm_mon = t[1] - 1;
    local.tm_mday = t[2];
    local.tm_hour = t[3];
    local.tm_min = t[4];
    local.tm_sec = t[5];
    local.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&local));
}

// "BDTS," format [",y,m,d,h,min,s"].
std::string SetClock(const Request& request, InstrumentState& state)
{
    int format = 0;
    if ((!request.Expect(1) && !request.Expect(7)) || !request.Int(0, format))
        return kInvalidCommand;
    DateTimeFields t {};
    if (request.Expect(7)
        && !Ints(request, 1, {&t[0], &t[1], &t[2], &t[3], &t[4], &t[5]}))
        return kInvalidCommand;
    if (format < 0 || format > 2 || (request.Expect(7) && !ValidDateTime(t)))
        return kOutOfRange;
    state.dateFormat = format;
    if (request.Expect(7))
        state.clockOffsetSeconds = FromLocalTime(t) - Now();
    return "OK00";
}

} // namespace

VQSIM_COMMAND_FAMILY(DateTime)
{
    table.AddDefaults([](InstrumentState& state) {
        state.dateFormat = 0;
        state.clockOffsetSeconds = 0;
    });
    table.Add("BDTS", [](const Request& request, Context& context) { return SetClock(request, context.State()); });
    // Reply: format, year, month, day, hour, minute, second.
    table.Add("BDTR", ReplyOfState([](const InstrumentState& state) {
        return "OK00," + std::to_string(state.dateFormat) + IntList(LocalTime(Now() + state.clockOffsetSeconds));
    }));
    // Reply: the date as yyyymmdd and the time as hhmmss.
    table.Add("DTCR", ReplyOfState([](const InstrumentState& state) {
        const DateTimeFields& t = state.identity.factoryCalibration;
        char text[40];
        std::snprintf(text, sizeof text, "OK00,%04d%02d%02d,%02d%02d%02d", t[0], t[1], t[2], t[3], t[4], t[5]);
        return std::string(text);
    }));
    table.Add("POTR", ReplyOfState([](const InstrumentState& state) {
        return "OK00" + IntList(LocalTime(state.powerOnTime + state.clockOffsetSeconds));
    }));
    // Reply: the reminder flag, then the deadline's year, month and day.
    table.Add("PCDR", ReplyOfState([](const InstrumentState& state) {
        return "OK00," + std::to_string(SettingOr(state, "PCRR")) + IntList(state.identity.calibrationDeadline);
    }));
}
