#include "common/FormatUtil.h"

#include <cmath>

namespace FormatUtil {

double RoundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // From 2^53 on the spacing of doubles near `value` exceeds 10^-decimals: it is already the
    // double nearest to its rounded decimal.
    constexpr double exactLimit = 9007199254740992.0;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= exactLimit || scale == 0.0)
        return value;
    return std::round(scaled) / scale;
}

} // namespace FormatUtil
