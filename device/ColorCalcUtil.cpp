/*
 * Passes a spectrum with the selected observer and white point to the Chromalyx library and
 * returns its results, and supplies names, look-ups and conversions for the two selection lists.
 * CalculateColorValues sets the observer, the white point and the spectrum before it asks for
 * results, since these depend on all three. The other functions keep no state and work only on
 * what is passed in. A selected index is a position in a list, while names are chosen by type
 * number, so the two must not be mixed.
 */
#include "device/ColorCalcUtil.h"

#include "chromalyx/Chromalyx.h"
#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace ColorCalcUtil {

namespace {

// A position in the list, not a type number: GetCmfTypeName reads the name at this place whatever
// standard that entry carries.
constexpr int UserCmfPosition = 4;

// Values past the fixed array's size are dropped, so an overlong table cannot write beyond it.
void CopyTable(const std::vector<double>& from, double (&to)[CHROMALYX_SPECTRUM_POINTS])
{
    std::copy_n(from.begin(), std::min<std::size_t>(from.size(), CHROMALYX_SPECTRUM_POINTS), to);
}

} // namespace

bool CalculateColorValues(const std::vector<double>& spectrum, const App::CalcSettings& settings, bool irradiance,
                          tagVQMultipleOutputData& values, std::vector<QString>& errors)
{
    errors.clear();
    Chromalyx library;

    const int cmfIndex = settings.selectedCmfIndex;
    // An index outside the list skips the observer step without an error, while a white-point
    // index outside its list is reported below.
    if (cmfIndex >= 0 && static_cast<std::size_t>(cmfIndex) < settings.cmfList.size()) {
        const App::CmfEntry& entry = settings.cmfList[static_cast<std::size_t>(cmfIndex)];
        const int standard = static_cast<int>(entry.standard);
        if (library.SetColorMatchingObservationField(static_cast<tagColorMatchingObservationField>(standard)) != 0)
            errors.push_back(QStringLiteral("Set color matching observation field failed!"));
        if (entry.standard == App::CmfStandard::User) {
            tagVQColorMatchingData table{};  // a table shorter than 401 values stays 0 beyond its end
            CopyTable(entry.X, table.xBar);
            CopyTable(entry.Y, table.yBar);
            CopyTable(entry.Z, table.zBar);
            table.km = entry.km;
            if (library.SetColorMatchingUserTable(&table) != 0)
                errors.push_back(QStringLiteral("Set color matching user table failed!"));
        }
    }

    const int whiteIndex = settings.selectedWhitePointIndex;
    if (whiteIndex >= 0 && static_cast<std::size_t>(whiteIndex) < settings.whitePointList.size()) {
        const App::WhitePointEntry& entry = settings.whitePointList[static_cast<std::size_t>(whiteIndex)];
        // A user white point has its x, y and Y stored before the type is selected; for the other
        // types the number suffices.
        if (entry.type == App::WhitePointType::User) {
            const std::vector<double> xyY{entry.x, entry.y, entry.Y};
            if (library.SetWhitePointUserTable(&xyY) != 0)
                errors.push_back(QStringLiteral("Set white point user table failed!"));
        }
        if (library.SetWhitePointType(static_cast<tagWhitePointType>(entry.type)) != 0)
            errors.push_back(QStringLiteral("Set white point type failed!"));
    } else {
        errors.push_back(QStringLiteral("Set white point type failed!"));
    }

    const tagDataType type = irradiance ? DATA_TYPE_SPECTRAL_IRRADIANCE : DATA_TYPE_SPECTRAL_RADIANCE;
    if (library.SetMeasurementData(&spectrum, type) != 0)
        errors.push_back(QStringLiteral("Set measurement data failed!"));

    // Cleared first, so an entry that GetAll does not fill reads as 0.0 with its flag false. The
    // copy to values happens even after a failure.
    tagVQMultipleOutputData results;
    std::fill(std::begin(results.entry), std::end(results.entry), tagVQOutputValue{0.0, false});
    if (library.GetAll(&results) != 0)
        errors.push_back(QStringLiteral("GetAll failed!"));
    values = results;
    return errors.empty();
}

bool GetCmfTypeAt(int index, const std::vector<App::CmfEntry>& list, int& standard)
{
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return false;
    standard = static_cast<int>(list[static_cast<std::size_t>(index)].standard);
    return true;
}

QString GetCmfNameAt(int index, const std::vector<App::CmfEntry>& list)
{
    int standard = 0;
    return GetCmfTypeAt(index, list, standard) ? GetCmfTypeName(standard, list) : QString();
}

QString GetCmfTypeName(int standard, const std::vector<App::CmfEntry>& list)
{
    switch (standard) {
    case 0: return LocalizationUtil::UiText(MEAS_SETTINGS_LBL_SETTING_43);
    case 1: return LocalizationUtil::UiText(MEAS_SETTINGS_LBL_SETTING_44);
    case 2: return LocalizationUtil::UiText(MEAS_SETTINGS_LBL_SETTING_45);
    case 3: return LocalizationUtil::UiText(MEAS_SETTINGS_LBL_SETTING_46);
    case 4:
        // Needs at least five entries; a shorter list gives the invalid-data text.
        if (list.size() > static_cast<std::size_t>(UserCmfPosition))
            return list[UserCmfPosition].name;
        return LocalizationUtil::UiText(MAIN_LBL_INVALID_DATA);
    default: return LocalizationUtil::UiText(MAIN_LBL_INVALID_DATA);
    }
}

} // namespace ColorCalcUtil

namespace WhitePointUtil {

namespace {

// Number 4 has no name here, so ComponentOf treats it, like other unlisted numbers, as Y.
enum Component : int { ComponentX = 1, ComponentY = 2, ComponentXTristimulus = 3, ComponentZ = 5 };

// Returns a reference into the entry, so one mapping serves both reading and writing; it is valid
// only as long as the entry.
double& ComponentOf(App::WhitePointEntry& entry, int component)
{
    switch (component) {
    case ComponentX: return entry.x;
    case ComponentY: return entry.y;
    case ComponentXTristimulus: return entry.X;
    case ComponentZ: return entry.Z;
    default: return entry.Y;
    }
}

} // namespace

QString GetTypeName(int type)
{
    switch (type) {
    case 0: return LocalizationUtil::UiText(MEAS_SETTINGS_LBL_SETTING_50);
    case 1: return LocalizationUtil::UiText(MEAS_SETTINGS_LBL_SETTING_51);
    case 2: return LocalizationUtil::UiText(MEAS_SETTINGS_LBL_SETTING_52);
    case 3: return LocalizationUtil::UiText(MEAS_SETTINGS_LBL_SETTING_53);
    default: return LocalizationUtil::UiText(MAIN_LBL_INVALID_DATA);
    }
}

bool GetTypeAt(int index, const std::vector<App::WhitePointEntry>& list, int& type)
{
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return false;
    type = static_cast<int>(list[static_cast<std::size_t>(index)].type);
    return true;
}

int IndexOfType(std::vector<App::WhitePointEntry> list, int type)
{
    const auto found = std::find_if(list.begin(), list.end(), [type](const App::WhitePointEntry& entry) {
        return static_cast<int>(entry.type) == type;
    });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

double GetComponent(App::WhitePointEntry entry, int component)
{
    return ComponentOf(entry, component);
}

// The value is limited first and rounded second; the finite limits have no more decimals than are
// kept, so rounding cannot leave the range. For component 1, 0.5 becomes 0.45 and 0.31276 becomes
// 0.3128; for component 5, -2 becomes 0.
double SetComponentClamped(App::WhitePointEntry& entry, int component, double value)
{
    const bool chromaticity = component == ComponentX || component == ComponentY;
    const double lower = chromaticity ? 0.2 : 0.0;
    double upper = 99999.0;
    if (chromaticity)
        upper = 0.45;
    else if (component == ComponentXTristimulus || component == ComponentZ)
        upper = std::numeric_limits<double>::max();
    if (value > upper)
        value = upper;
    else if (value < lower)
        value = lower;
    value = FormatUtil::RoundToDecimals(value, chromaticity ? 4 : 3);
    ComponentOf(entry, component) = value;
    return value;
}

// With X 75, Y 100 and Z 75 the sum is 250, which gives x 0.3 here and y 0.4 in CalcY. The sum
// must not be zero.
double CalcX(double X, double Y, double Z)
{
    return X / (X + Y + Z);
}

double CalcY(double X, double Y, double Z)
{
    return Y / (X + Y + Z);
}

// The reverse of CalcX: x 0.3, y 0.4, Y 100 gives 0.3 * 100 / 0.4 = 75. y must not be zero.
double XFromxyY(double x, double y, double Y)
{
    return x * Y / y;
}

// Takes z as 1 - x - y: for x 0.3, y 0.4, Y 100 that is 0.3 * 100 / 0.4 = 75. y must not be zero
// here either.
double ZFromxyY(double x, double y, double Y)
{
    return (1.0 - x - y) * Y / y;
}

} // namespace WhitePointUtil
