#pragma once

#include "plugins/common/commands/CommandFamilies.h"

#include <string>
#include <string_view>

// Result of one calibration read; only the field that the read asks for is set, and only on OK.
struct CalibrationReadResult {
    CommandStatus status;
    float value = 0.0f;
    std::string id;
    int year = 0;
    int month = 0;
    int day = 0;
};

// What a calibration read asks for: one table point, the ID text or the calibration date.
enum class CalibrationItem { Value, Id, Date };

// Reply handling shared by the calibration reads: on OK, the first comma-separated token after the
// status is decoded as the item: 8 hex digits, an ID text (trailing CR and blanks removed) or a date of
// eight digits. A reply without that token, or a token that does not decode, is unparsable.
class CalibrationReadCommand : public CommandWithResult<CalibrationReadResult> {
public:
    bool ParseReply() override;

protected:
    virtual CalibrationItem Item() const = 0;
};

// Year from characters 1-4, month from 5-6, day from 7-8, each read as a decimal integer; false when
// the text is shorter than 7 characters or a piece holds no digit.
bool ParseDateYmd(std::string_view text, int& year, int& month, int& day);

// Forms of the close-up lens and ND filter reads and writes, and the item codes that select ID,
// date and commit on the wire (a level table is selected by the level itself, 0 to 2).
namespace LensFilterForm {
inline constexpr int kLevel = 0;
inline constexpr int kId = 1;
inline constexpr int kDate = 2;
inline constexpr int kCommit = 3;

inline constexpr int kCommitCode = 3;
inline constexpr int kIdCode = 4;
inline constexpr int kDateCode = 5;

// Item of a read form: 0 a level point, 1 the ID, any other the date.
constexpr CalibrationItem ReadItem(int form)
{
    return form == kLevel ? CalibrationItem::Value : form == kId ? CalibrationItem::Id : CalibrationItem::Date;
}
}  // namespace LensFilterForm
