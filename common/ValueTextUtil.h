#pragma once

// Texts of measurement conditions, plain numbers and stored time stamps. Each condition text
// function takes a fallback first, returned when the value has no text (callers pass "----").

#include "app/records/MeasRecords.h"
#include "app/records/Utf8Text.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <map>

// Ids of the measurement conditions, shared with the list columns and stored results.
enum MeasConditionId : int {
    MeasConditionSpeedMode = 0,
    MeasConditionSyncMode = 1,
    MeasConditionIntegTimeUsec = 2,
    MeasConditionBuiltinNdFilter = 3,
    MeasConditionCloseupLens = 4,
    MeasConditionNdFilter = 5,
    MeasConditionAngle = 6,
    MeasConditionUserCalCh = 7,
    MeasConditionAttachment = 8,
    MeasConditionFrameMode = 9,
    MeasConditionDarklessMode = 10,
    MeasConditionSyncFrequency = 11,
    MeasConditionNegative = 12,
};

namespace ValueTextUtil {

// Marks a numeric condition that is absent.
inline constexpr int NoConditionValue = 2147483647;

// The program locale's text of the value, or NoValueText for NaN, +-DBL_MAX (the "no value"
// mark) or a value outside [min, max].
QString FormatNumber(double value, char format, int precision, double min, double max);
// The value in `width` characters of digits and decimal point; see FormatNumber for validity.
QString FormatNumberDigits(double value, int width, double min, double max);
// FormatNumber with 'E' and 4 digits over every double.
QString FormatExponent(double value);
QString InvalidText();
QString DashText();
// Characters of the locale's text of |value| rounded to an integer.
int IntegerDigitCount(double value);
// The UTF-8 twins of FormatNumber and FormatNumberDigits: the same text, appended. Where the
// program locale writes numbers with the C locale's characters but for its decimal point, the
// number is written by std::to_chars, QLocale's rounding kept (correct, exact halves away from
// zero), and the decimal point put in; elsewhere QLocale writes it.
void AppendNumber(App::Utf8Text& out, double value, char format, int precision, double min, double max);
void AppendNumberDigits(App::Utf8Text& out, double value, int width, double min, double max);
// True unless both texts are equal.
bool TextsDiffer(const QString& a, const QString& b);

QString SpeedModeText(const QString& fallback, int value);
QString SyncModeText(const QString& fallback, int value);
QString IntegrationTimeText(const QString& fallback, int value);
QString InternalNdFilterText(const QString& fallback, int value);
QString CloseupLensText(const QString& fallback, int value);
QString ExternalNdFilterText(const QString& fallback, int value);
QString AngleText(const QString& fallback, int value);
QString ChannelNumberText(const QString& fallback, int value);
QString OptionalAccessoryText(const QString& fallback, int value);
QString FrameModeText(const QString& fallback, int value);
QString DarklessModeText(const QString& fallback, int value);
QString BoolText(const QString& fallback, int value);

// The text of one condition of a conditions record; the fallback for the frequency and unknown ids.
QString SettingValueText(const QString& fallback, const App::MeasConditions& conditions, int id);
// The same for a map of condition values; the sync mode carries its frequency when it has one.
QString SettingValueTextWithFreq(const QString& fallback, const std::map<int, int>& conditions, int id);
// The map's value of the integration time, angle, channel or frequency; NoConditionValue otherwise.
int NumericConditionValue(const std::map<int, int>& conditions, int id);
// The first fitted accessory of a condition map, else "NONE".
QString AttachmentStateText(const QString& fallback, const std::map<int, int>& conditions);
// The first of the result's ND filter, close-up lens and attachment texts that names an
// accessory, else "NONE".
QString AccessoryText(const QString& fallback, const App::MeasResultInfo& info);

// Local date and time of a stamp of 100 ns ticks since 1970-01-01 UTC.
QDate DateFromPacked(std::int64_t stamp);
QTime TimeFromPacked(std::int64_t stamp);

} // namespace ValueTextUtil
