#pragma once

// Labels and units of the colour values. Luminance-like values depend on the colour-matching
// function: with the indices 1 to 4 the value is a relative Y, with any other index a photometric
// Lv (or Ev for illuminance).

#include <QString>

namespace CommonUtil {

// The list column id of no column.
inline constexpr int NoListItemId = 443;

// The label of a ColorValueKind (common/FormatUtil.h); empty for a kind outside 0..15.
QString GetColorValueLabel(int kind, int cmfIndex, bool illuminanceMode);

// The unit of a ColorValueKind; empty for a kind without one. metricUnits chooses cd/m² and lx
// over fL and fcd.
QString GetColorValueUnitLabel(int kind, int cmfIndex, bool illuminanceMode, bool metricUnits);

// The title of the current-data block: "Y,x,y", "Ev,x,y" or "Lv,x,y".
QString GetCurrentDataTitle(int cmfIndex, bool illuminanceMode);

// The list column id that shows a current-data kind: kinds 0..14 keep their number, except that
// the luminance (3) is shown from the Y column (1) for a relative Y; NoListItemId otherwise.
int LookupListItemId(int currentDataKind, int cmfIndex);

// True for 0 and 1.
bool IsLessThanTwo(unsigned value);

} // namespace CommonUtil
