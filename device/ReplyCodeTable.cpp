/*
 * Keeps one shared table that turns the instrument's reply texts and numbers into translated
 * messages. The first lookup fills it from the result-code messages, and since the entries hold
 * copies of the UI texts, a language change must call Rebuild to replace them. The public
 * functions that touch the table take the mutex, while helpers ending in Locked expect it to be
 * held.
 */
#include "device/ReplyCodeTable.h"

#include "app/records/MeasRecords.h"
#include "common/CommonUtilRetCode.h"
#include "common/UiTexts.h"

#include <mutex>

namespace {

// Lies outside the codes below 2000 taken from the result codes, so no other entry shares this
// number.
constexpr int TimeoutNumber = 10000;

// Lookups run on the operations' thread while a language change rebuilds on the GUI thread.
std::mutex tableMutex;
std::vector<ReplyCodeTable::ReplyCodeEntry> table;
bool built = false;

// The reply text of an instrument code: warnings n < 1000 are "OK" n, errors 1000 + n are "ER" n.
QString ReplyOfCode(int code)
{
    // 7 becomes "OK07" and 1010 becomes "ER10"; two digits is only the minimum width, so 123 gives
    // "OK123".
    const bool error = code >= 1000;
    return (error ? ReplyCodeTable::ErrorMarker : QStringLiteral("OK"))
         + QStringLiteral("%1").arg(error ? code - 1000 : code, 2, 10, QLatin1Char('0'));
}

void BuildLocked(bool force)
{
    if (built && !force)
        return;
    // The instrument's own codes of the result-code table, in its order, then the time-out.
    std::vector<ReplyCodeTable::ReplyCodeEntry> fresh;
    for (const auto& key : CommonUtil::RetCodeMessageKeys()) {
        if (key.code < 2000)
            fresh.push_back({*key.text, ReplyOfCode(key.code), key.code});
    }
    fresh.push_back({MESSAGE_MSG_ERR_VQ_TIMEOUT, QStringLiteral("ER1000"), TimeoutNumber});
    table = std::move(fresh);
    built = true;
}

// The returned pointer is good only while the caller holds the mutex, since a rebuild replaces the
// vector.
template <typename Match>
const ReplyCodeTable::ReplyCodeEntry* FindLocked(Match&& match)
{
    BuildLocked(false);
    for (const auto& entry : table) {
        if (match(entry))
            return &entry;
    }
    return nullptr;
}

// Takes the mutex through MessageForReply, so calling it with the mutex held would deadlock. A
// reply missing from the table comes back followed by the separator alone.
QString WithMessage(const QString& reply)
{
    return reply + ReplyCodeTable::Separator + ReplyCodeTable::MessageForReply(reply);
}

} // namespace

namespace ReplyCodeTable {

void Build(bool force)
{
    const std::lock_guard lock(tableMutex);
    BuildLocked(force);
}

void Rebuild()
{
    Build(true);
}

QString MessageForReply(const QString& reply)
{
    const std::lock_guard lock(tableMutex);
    const ReplyCodeEntry* entry = FindLocked([&](const ReplyCodeEntry& e) { return e.replyCode == reply; });
    return entry ? entry->message : QString();
}

QString TextForNumber(int number)
{
    const std::lock_guard lock(tableMutex);
    const ReplyCodeEntry* entry = FindLocked([&](const ReplyCodeEntry& e) { return e.number == number; });
    return entry ? entry->replyCode + Separator + entry->message : QString();
}

QString DescribeReply(const QString& first, const QString& second)
{
    if (first.contains(ErrorMarker))
        return WithMessage(first);
    if (second.contains(SuccessReply))
        return second;
    return WithMessage(second);
}

QString DescribeReply2(const QString& reply)
{
    if (reply.contains(ErrorMarker) || !reply.contains(SuccessReply))
        return WithMessage(reply);
    return reply;
}

std::map<QString, bool> StatusFlagsForCode(int code)
{
    // Code 25 gives 5, binary 101, so warm-up and temperature are set and time elapsed is not.
    const int bits = (code >= 21 && code <= 27) ? code - 20 : 0;
    return {
        {QString::fromLatin1(App::StatusFlagWarmUp), (bits & 1) != 0},
        {QString::fromLatin1(App::StatusFlagTimeElapsed), (bits & 2) != 0},
        {QString::fromLatin1(App::StatusFlagTemperature), (bits & 4) != 0},
    };
}

std::vector<ReplyCodeEntry> Entries()
{
    const std::lock_guard lock(tableMutex);
    return table;
}

} // namespace ReplyCodeTable
