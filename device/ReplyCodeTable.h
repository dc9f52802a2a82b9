#pragma once

// Translated explanations of the instrument's reply codes ("OK07", "ER10" ...), the reply-text
// side of the result-code messages (common/CommonUtilRetCode.h): both name the same UI texts.

#include <QString>

#include <map>
#include <vector>

namespace ReplyCodeTable {

inline const QString Separator = QStringLiteral(": ");
inline const QString ErrorMarker = QStringLiteral("ER");
inline const QString SuccessReply = QStringLiteral("OK00");

struct ReplyCodeEntry {
    QString message;    // copy of a UI text taken when the table was built
    QString replyCode;  // such as "ER05"
    int number = 0;     // the warning number of "OK" replies, 1000 + n for "ER" n, 10000 for "ER1000"
};

// Fills the table from the current UI texts; does nothing when it is built and force is false.
void Build(bool force);
// Fills it again; called after a change of language.
void Rebuild();

// The message of the reply text (whole, case-sensitive); empty when the table lacks it.
QString MessageForReply(const QString& reply);

// The reply text, ": " and the message of the entry with that number; empty when none has it.
QString TextForNumber(int number);

// The explanation of a result with two reply texts: the first with its message when it contains
// "ER"; else the second unchanged when it contains "OK00"; else the second with its message.
QString DescribeReply(const QString& first, const QString& second);

// The same for one reply text: unchanged when it contains "OK00" and no "ER", else with its message.
QString DescribeReply2(const QString& reply);

// The measurement status flags of a result code ("warm-up", "timeElapsed", "temperature"): the
// warnings 21 to 27 carry them as the bits 1, 2 and 4 of code - 20; every other code clears all three.
std::map<QString, bool> StatusFlagsForCode(int code);

// A copy of the table as it is now (empty before the first build).
std::vector<ReplyCodeEntry> Entries();

} // namespace ReplyCodeTable
