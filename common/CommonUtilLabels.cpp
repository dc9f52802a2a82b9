/*
 * Chooses the texts shown beside colour values and the list column that belongs to a value kind.
 * The functions keep no state: the answer follows from the arguments and the current UI texts.
 * IsRelativeY is the shared test that keeps label, unit, title and column in step, so a luminance
 * shown as Y also loses its unit and moves to the Y column.
 */
#include "common/CommonUtilLabels.h"

#include "common/FormatUtil.h"
#include "common/UiTexts.h"

namespace {

bool IsRelativeY(int cmfIndex)
{
    return cmfIndex >= 1 && cmfIndex <= 4;
}

} // namespace

namespace CommonUtil {

QString GetColorValueLabel(int kind, int cmfIndex, bool illuminanceMode)
{
    switch (kind) {
    case ColorValueX: return MAIN_LBL_COMMON_X;
    case ColorValueY: return MAIN_LBL_COMMON_Y;
    case ColorValueZ: return MAIN_LBL_COMMON_Z;
    case ColorValueLuminance:
        // Tested before illuminanceMode: with index 2 the label is Y even in illuminance mode.
        if (IsRelativeY(cmfIndex))
            return MAIN_LBL_COMMON_Y;
        return illuminanceMode ? MAIN_LBL_COMMON_EV : MAIN_LBL_COMMON_LV;
    case ColorValueSmallX: return MAIN_LBL_COMMON_SX;
    case ColorValueSmallY: return MAIN_LBL_COMMON_SY;
    case ColorValueUPrime: return MAIN_LBL_COMMON_UD;
    case ColorValueVPrime: return MAIN_LBL_COMMON_VD;
    case ColorValueTcp: return MAIN_LBL_COMMON_TCP;
    case ColorValueDuv: return MAIN_LBL_COMMON_DUV;
    case ColorValueDominantWavelength: return MAIN_LBL_COMMON_LD;
    case ColorValuePurity: return MAIN_LBL_COMMON_PE;
    case ColorValueLStar: return MAIN_LBL_COMMON_L_STAR;
    case ColorValueAStar: return MAIN_LBL_COMMON_A_STAR;
    case ColorValueBStar: return MAIN_LBL_COMMON_B_STAR;
    case ColorValueSpectralAbsolute: return MAIN_SPECTRUM_LBL_ABSOLUTE_VALUE;
    default: return {};
    }
}

QString GetColorValueUnitLabel(int kind, int cmfIndex, bool illuminanceMode, bool metricUnits)
{
    switch (kind) {
    case ColorValueLuminance:
        if (IsRelativeY(cmfIndex))
            return {};
        if (illuminanceMode)
            return metricUnits ? MAIN_LBL_COMMON_UNIT_LX : MAIN_LBL_COMMON_UNIT_FCD;
        return metricUnits ? MAIN_LBL_COMMON_UNIT_CDM2 : MAIN_LBL_COMMON_UNIT_FL;
    case ColorValueTcp: return MAIN_LBL_COMMON_UNIT_K;
    case ColorValueDominantWavelength: return MAIN_LBL_COMMON_UNIT_NM;
    case ColorValuePurity: return MAIN_LBL_COMMON_UNIT_PERCENT;
    default: return {};
    }
}

QString GetCurrentDataTitle(int cmfIndex, bool illuminanceMode)
{
    if (IsRelativeY(cmfIndex))
        return MAIN_BTN_CURRENT_DATA_YXY;
    return illuminanceMode ? MAIN_BTN_CURRENT_DATA_EVXY : MAIN_BTN_CURRENT_DATA_LVXY;
}

int LookupListItemId(int currentDataKind, int cmfIndex)
{
    // The range test relies on ColorValueX to ColorValueBStar being consecutive. Kind 15, the
    // spectral value, falls outside and has no column.
    if (currentDataKind < ColorValueX || currentDataKind > ColorValueBStar)
        return NoListItemId;
    // Kind 3 with index 2 gives column 1; with index 0 it stays 3.
    if (currentDataKind == ColorValueLuminance && IsRelativeY(cmfIndex))
        return ColorValueY;
    return currentDataKind;
}

bool IsLessThanTwo(unsigned value)
{
    // A negative int passed here converts to a huge unsigned value, so -1 gives false.
    return value < 2;
}

} // namespace CommonUtil
