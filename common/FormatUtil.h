#pragma once

namespace FormatUtil {

// The value rounded to the given number of decimals, halves away from zero, computed in double.
// A value that has no digits beyond those decimals (its magnitude times 10^decimals reaches 2^53)
// is returned unchanged, so large values never pass through an integer type.
double RoundToDecimals(double value, int decimals);

} // namespace FormatUtil
