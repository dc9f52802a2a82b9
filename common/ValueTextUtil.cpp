/*
 * Makes the display texts of numbers, setting codes and packed time stamps. A number first passes
 * a range check, then goes to a fast writer, with QLocale taking over where that writer declines;
 * the append functions follow the same steps into a UTF-8 buffer and have to match the QString
 * ones. Setting codes are looked up in small tables, reached directly or through a switch on the
 * condition id, and a code without an entry mostly gives the caller's fallback. Stamps are cut to
 * whole seconds and read as local time.
 */
#include "common/ValueTextUtil.h"

#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"

#include <QLocale>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

namespace ValueTextUtil {
namespace {

// Both bounds are inclusive. The largest double, of either sign, stands for no value even when the
// range would admit it, which is why it is tested apart. Infinity needs no test of its own as long
// as the bounds are finite.
bool IsShownNumber(double value, double min, double max)
{
    if (std::isnan(value) || std::fabs(value) == std::numeric_limits<double>::max())
        return false;
    return min <= value && value <= max;
}

// Writes the value's text as WriteNumber does; the QLocale text when the fast form does not apply.
void AppendNumberText(App::Utf8Text& out, double value, char format, int precision)
{
    char* at = out.Room(64);
    // The end of the text is moved only after a successful write, so a refused number leaves
    // nothing behind before the QLocale text is appended.
    if (char* end = FormatUtil::WriteNumber(at, value, format, precision)) {
        out.SetEnd(end);
        return;
    }
    out.Append(QStringView(LocalizationUtil::DefaultLocale().toString(value, format, precision)));
}

// QLocale's 'e', 'E' and 'f' texts, made without its per-call cost where FormatUtil::WriteNumber can (the list
// writes hundreds of spectral values a row). False where QLocale itself must write the text.
bool FastNumberText(double value, char format, int precision, QString& text)
{
    if (FormatUtil::NumberPoint() == 0)
        return false;
    char buffer[64];
    // WriteNumber is asked for 'e' even when 'E' is wanted, and the letter is changed afterwards:
    // 1234.5 with four decimals is written as 1.2345e+03 and becomes 1.2345E+03.
    char* end = FormatUtil::WriteNumber(buffer, value, format == 'E' ? 'e' : format, precision);
    if (!end)
        return false;
    if (format == 'E')
        std::replace(buffer, end, 'e', 'E');
    text = QString::fromLatin1(buffer, end - buffer);
    return true;
}

// The UI text of the value's entry, else the fallback.
QString TextOfTable(const QString& fallback, int value, std::initializer_list<std::pair<int, const QString*>> table)
{
    // The table holds pointers, so the text is read at the time of the call and only the matching
    // one is copied. With a repeated key the first entry would win.
    for (const auto& [key, text] : table) {
        if (key == value)
            return *text;
    }
    return fallback;
}

// Drops the fraction of the second: 15000000 gives second 1. localtime_r fills the caller's
// struct, where localtime would share one buffer between the threads that format rows. False means
// that the time could not be represented.
bool LocalTimeOf(std::int64_t stamp, std::tm& out)
{
    const std::time_t seconds = static_cast<std::time_t>(stamp / 10000000);
    return localtime_r(&seconds, &out) != nullptr;
}

int ValueOr(const std::map<int, int>& map, int id, int otherwise)
{
    const auto it = map.find(id);
    return it == map.end() ? otherwise : it->second;
}

} // namespace

// The range check has to come first, since neither writer below knows the no-value text.
QString FormatNumber(double value, char format, int precision, double min, double max)
{
    if (!IsShownNumber(value, min, max))
        return NoValueText;
    QString text;
    if (FastNumberText(value, format, precision, text))
        return text;
    return LocalizationUtil::DefaultLocale().toString(value, format, precision);
}

void AppendNumber(App::Utf8Text& out, double value, char format, int precision, double min, double max)
{
    if (!IsShownNumber(value, min, max)) {
        out.Append(QStringView(NoValueText));
        return;
    }
    // Only these two letters go to the direct writer, which gets the letter unchanged; 'E' needs
    // the replacement made in FastNumberText and so goes through FormatNumber.
    if (format == 'e' || format == 'f')
        AppendNumberText(out, value, format, precision);
    else
        out.Append(QStringView(FormatNumber(value, format, precision, min, max)));
}

// Twin of FormatNumberDigits without the QString. A change to the digit rule in one of them must
// be made in the other, or exported and displayed values would differ.
void AppendNumberDigits(App::Utf8Text& out, double value, int width, double min, double max)
{
    if (!IsShownNumber(value, min, max)) {
        out.Append(QStringView(NoValueText));
        return;
    }
    char buffer[64];
    // Rounding before counting matters near a power of ten: 999.7 is counted as 1000, four digits,
    // and with width 10 gets five decimals. The sign is removed so that it does not use up a
    // digit.
    const char* end = FormatUtil::WriteNumber(buffer, std::fabs(value), 'f', 0);
    if (!end) {
        out.Append(QStringView(FormatNumberDigits(value, width, min, max)));
        return;
    }
    const int digits = static_cast<int>(end - buffer);
    if (digits > width) {
        // Digits beyond the width are rounded to zeros, not cut off: 123456789012 with width 10
        // has two too many, the step is 100, and the text is 123456789000.
        const double step = std::pow(10.0, digits - width);
        AppendNumberText(out, std::round(value / step) * step, 'f', 0);
        return;
    }
    // One place of the width is set aside for the decimal mark. With as many digits as the width
    // the difference is -1, which max() turns into no decimals.
    AppendNumberText(out, value, 'f', std::max(0, width - digits - 1));
}

// The width covers the integer digits, the decimal mark and the decimals, but not a minus sign. A
// value with more integer digits than the width is rounded to its leading ones and still shown at
// full length.
QString FormatNumberDigits(double value, int width, double min, double max)
{
    if (!IsShownNumber(value, min, max))
        return NoValueText;
    const QLocale locale = LocalizationUtil::DefaultLocale();
    const int digits = IntegerDigitCount(value);
    if (digits > width) {
        const double step = std::pow(10.0, digits - width);
        return locale.toString(std::round(value / step) * step, 'f', 0);
    }
    return locale.toString(value, 'f', std::max(0, width - digits - 1));
}

// Four decimals and a capital E, as in 1.2345E+03 for 1234.5. The bounds admit every finite value,
// but IsShownNumber still turns the two extreme ones into the no-value text.
QString FormatExponent(double value)
{
    return FormatNumber(value, 'E', 4, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
}

QString InvalidText()
{
    return NoValueText;
}

QString DashText()
{
    return NoValueText;
}

// Counts the characters of the rounded magnitude, so any value below 0.5 still has one digit, the
// zero.
int IntegerDigitCount(double value)
{
    return static_cast<int>(LocalizationUtil::DefaultLocale().toString(std::fabs(value), 'f', 0).size());
}

bool TextsDiffer(const QString& a, const QString& b)
{
    return a != b;
}

// The label numbers do not follow the codes: 2 is label 19 but 3 is label 21. Keep the pairs
// together when editing and do not derive one from the other.
QString SpeedModeText(const QString& fallback, int value)
{
    return TextOfTable(fallback, value,
                       {{0, &MEAS_SETTINGS_LBL_SETTING_15}, {1, &MEAS_SETTINGS_LBL_SETTING_16},
                        {2, &MEAS_SETTINGS_LBL_SETTING_19}, {3, &MEAS_SETTINGS_LBL_SETTING_21},
                        {4, &MEAS_SETTINGS_LBL_SETTING_20}, {5, &MEAS_SETTINGS_LBL_SETTING_17},
                        {6, &MEAS_SETTINGS_LBL_SETTING_18}});
}

// SettingValueTextWithFreq relies on codes 1 and 2 being the ones that can carry a frequency, so a
// new code here may need a change there.
QString SyncModeText(const QString& fallback, int value)
{
    return TextOfTable(fallback, value,
                       {{0, &MEAS_SETTINGS_LBL_SETTING_4}, {1, &MEAS_SETTINGS_LBL_SETTING_2},
                        {2, &MEAS_SETTINGS_LBL_SETTING_3}});
}

// A missing value gives an empty text here, unlike the other conditions, which show the fallback
// or a label.
QString IntegrationTimeText(const QString& fallback, int value)
{
    Q_UNUSED(fallback);
    if (value == NoConditionValue)
        return QString();
    return QStringLiteral("%1 usec").arg(LocalizationUtil::DefaultLocale().toString(value));
}

QString InternalNdFilterText(const QString& fallback, int value)
{
    return TextOfTable(fallback, value,
                       {{0, &MEAS_SETTINGS_LBL_SETTING_28}, {1, &MEAS_SETTINGS_LBL_SETTING_26},
                        {2, &MEAS_SETTINGS_LBL_SETTING_25}, {3, &MEAS_SETTINGS_LBL_SETTING_27}});
}

// Every code but 1 gives the same label that AttachmentStateText returns when nothing is attached,
// so an unknown code does not show the fallback.
QString CloseupLensText(const QString& fallback, int value)
{
    Q_UNUSED(fallback);
    return value == 1 ? INSTRUMENT_UTILITY_LBL_SETTING_49 : INSTRUMENT_UTILITY_LBL_SETTING_46;
}

// The caller's fallback is replaced by the nothing-attached label, which therefore also covers 0
// and unknown codes.
QString ExternalNdFilterText(const QString& fallback, int value)
{
    Q_UNUSED(fallback);
    return TextOfTable(INSTRUMENT_UTILITY_LBL_SETTING_46, value,
                       {{1, &INSTRUMENT_UTILITY_LBL_SETTING_47}, {2, &INSTRUMENT_UTILITY_LBL_SETTING_48}});
}

QString AngleText(const QString& fallback, int value)
{
    const QString text = TextOfTable(fallback, value,
                                     {{0, &MEAS_SETTINGS_LBL_SETTING_58}, {1, &MEAS_SETTINGS_LBL_SETTING_59},
                                      {2, &MEAS_SETTINGS_LBL_SETTING_60}});
    // Only a text from the table is adapted to the locale's decimal mark; the caller's fallback is
    // returned unchanged.
    return value >= 0 && value <= 2 ? LocalizationUtil::ToLocaleDecimal(text) : text;
}

// Two is a minimum width: 7 gives CH07 and 123 gives CH123. Zero is a real setting, shown as OFF,
// so only negative values mean that there is no channel.
QString ChannelNumberText(const QString& fallback, int value)
{
    if (value == 0)
        return QStringLiteral("OFF");
    if (value < 0)
        return fallback;
    return QStringLiteral("CH%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString OptionalAccessoryText(const QString& fallback, int value)
{
    Q_UNUSED(fallback);
    if (value == 1)
        return INSTRUMENT_UTILITY_LBL_SETTING_50;
    // Codes 3 to 14 are numbered from one: 3 gives PUPIL 01 and 14 gives PUPIL 12. Code 2 is in
    // neither case and gets the nothing-attached label.
    if (value >= 3 && value <= 14)
        return QStringLiteral("PUPIL %1").arg(value - 2, 2, 10, QLatin1Char('0'));
    return INSTRUMENT_UTILITY_LBL_SETTING_46;
}

QString FrameModeText(const QString& fallback, int value)
{
    return TextOfTable(fallback, value, {{0, &MEAS_SETTINGS_LBL_SETTING_8}, {1, &MEAS_SETTINGS_LBL_SETTING_7}});
}

QString DarklessModeText(const QString& fallback, int value)
{
    return TextOfTable(fallback, value,
                       {{0, &MEAS_SETTINGS_LBL_SETTING_30}, {1, &MEAS_SETTINGS_LBL_SETTING_31},
                        {2, &MEAS_SETTINGS_LBL_SETTING_32}});
}

QString BoolText(const QString& fallback, int value)
{
    if (value == 0)
        return QStringLiteral("FALSE");
    if (value == 1)
        return QStringLiteral("TRUE");
    return fallback;
}

namespace {

// The one place that links a condition id to its text function, shared by the struct and the map
// lookups. An id without a text of its own, such as the sync frequency, gives the fallback.
QString ConditionText(const QString& fallback, int id, int value)
{
    switch (id) {
    case MeasConditionSpeedMode: return SpeedModeText(fallback, value);
    case MeasConditionSyncMode: return SyncModeText(fallback, value);
    case MeasConditionIntegTimeUsec: return IntegrationTimeText(fallback, value);
    case MeasConditionBuiltinNdFilter: return InternalNdFilterText(fallback, value);
    case MeasConditionCloseupLens: return CloseupLensText(fallback, value);
    case MeasConditionNdFilter: return ExternalNdFilterText(fallback, value);
    case MeasConditionAngle: return AngleText(fallback, value);
    case MeasConditionUserCalCh: return ChannelNumberText(fallback, value);
    case MeasConditionAttachment: return OptionalAccessoryText(fallback, value);
    case MeasConditionFrameMode: return FrameModeText(fallback, value);
    case MeasConditionDarklessMode: return DarklessModeText(fallback, value);
    case MeasConditionNegative: return BoolText(fallback, value);
    default: return fallback;
    }
}

} // namespace

QString SettingValueText(const QString& fallback, const App::MeasConditions& conditions, int id)
{
    switch (id) {
    case MeasConditionSpeedMode: return ConditionText(fallback, id, conditions.speedMode.value);
    case MeasConditionSyncMode: return ConditionText(fallback, id, conditions.syncMode.value);
    case MeasConditionIntegTimeUsec: return ConditionText(fallback, id, conditions.integrationTimeUsec.value);
    case MeasConditionBuiltinNdFilter: return ConditionText(fallback, id, conditions.inNdFilter.value);
    case MeasConditionCloseupLens: return ConditionText(fallback, id, conditions.closeUpLens.value);
    case MeasConditionNdFilter: return ConditionText(fallback, id, conditions.externalNdFilter.value);
    case MeasConditionAngle: return ConditionText(fallback, id, conditions.angle.value);
    case MeasConditionUserCalCh: return ConditionText(fallback, id, conditions.userCalCh.value);
    case MeasConditionAttachment: return ConditionText(fallback, id, conditions.optionalAttachment.value);
    case MeasConditionFrameMode:
        // A frame mode that is not marked valid is shown as code 0, not as the fallback; the
        // darkless mode below is treated alike.
        return ConditionText(fallback, id, conditions.intgMode.valid ? conditions.intgMode.value : 0);
    case MeasConditionDarklessMode:
        return ConditionText(fallback, id, conditions.darklessMode.valid ? conditions.darklessMode.value : 0);
    // Reduced to 1 or 0 so that BoolText finds one of its two words and does not reach the
    // fallback.
    case MeasConditionNegative: return ConditionText(fallback, id, conditions.negativeValue.value ? 1 : 0);
    default: return fallback;
    }
}

QString SettingValueTextWithFreq(const QString& fallback, const std::map<int, int>& conditions, int id)
{
    const auto it = conditions.find(id);
    if (it == conditions.end())
        return fallback;
    const QString text = ConditionText(fallback, id, it->second);
    // The frequency is added only to these two sync modes. Without one in the map the plain mode
    // text is returned, so the caller gets a usable text either way.
    if (id != MeasConditionSyncMode || (it->second != 1 && it->second != 2))
        return text;
    const auto frequency = conditions.find(MeasConditionSyncFrequency);
    if (frequency == conditions.end())
        return text;
    // The map holds the frequency in hundredths: 5994 is shown as 59.94. Dividing by 100.0 and not
    // by 100 keeps the decimals.
    return MAIN_LBL_SYNC_MODE_WITH_FREQ_STATUS_FORMAT.arg(
        text, LocalizationUtil::FormatLocaleNumber(frequency->second / 100.0, 'f', 2, 6));
}

// Returns a number only for the conditions listed. NoConditionValue means either that the id is
// not one of them or that the map lacks it, and the caller cannot tell which.
int NumericConditionValue(const std::map<int, int>& conditions, int id)
{
    switch (id) {
    case MeasConditionIntegTimeUsec:
    case MeasConditionAngle:
    case MeasConditionUserCalCh:
    case MeasConditionSyncFrequency: return ValueOr(conditions, id, NoConditionValue);
    default: return NoConditionValue;
    }
}

// Shows one accessory at most, in the order ND filter, close-up lens, attachment. The first
// nonzero code decides: with lens 1 and attachment 3 the lens text is returned and the attachment
// is not looked at. A missing entry counts as 0.
QString AttachmentStateText(const QString& fallback, const std::map<int, int>& conditions)
{
    if (const int nd = ValueOr(conditions, MeasConditionNdFilter, 0); nd != 0)
        return ExternalNdFilterText(fallback, nd);
    if (const int lens = ValueOr(conditions, MeasConditionCloseupLens, 0); lens != 0)
        return CloseupLensText(fallback, lens);
    if (const int attachment = ValueOr(conditions, MeasConditionAttachment, 0); attachment != 0)
        return OptionalAccessoryText(fallback, attachment);
    return INSTRUMENT_UTILITY_LBL_SETTING_46;
}

// Uses the order of AttachmentStateText, but on texts already stored in the result. Both the
// nothing-attached label and the fallback count as empty, so `fallback` must be the text those
// fields were given for a missing value.
QString AccessoryText(const QString& fallback, const App::MeasResultInfo& info)
{
    for (const QString* text : {&info.ndFilterText, &info.closeUpLensText, &info.attachmentText}) {
        if (*text != INSTRUMENT_UTILITY_LBL_SETTING_46 && *text != fallback)
            return *text;
    }
    return INSTRUMENT_UTILITY_LBL_SETTING_46;
}

QDate DateFromPacked(std::int64_t stamp)
{
    std::tm local{};
    if (!LocalTimeOf(stamp, local))
        return QDate();
    // The C struct counts years from 1900 and months from 0, while QDate takes the full year and
    // months from 1.
    return QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

QTime TimeFromPacked(std::int64_t stamp)
{
    std::tm local{};
    // A null QTime has an empty text, so a stamp that cannot be converted leaves the time blank,
    // not at midnight.
    if (!LocalTimeOf(stamp, local))
        return QTime();
    return QTime(local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace ValueTextUtil
