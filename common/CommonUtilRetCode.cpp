/*
 * Turns return codes into messages in the current UI language and formats a device's command log.
 * The fixed key list pairs codes with pointers to UI texts; BuildLocked copies those texts into a
 * table that lookups search under tableMutex. The table is built on the first lookup and then
 * kept, so after the UI texts change it must be rebuilt or the old wording stays. The log function
 * is independent of the table.
 */
#include "common/CommonUtilRetCode.h"

#include "common/UiTexts.h"
#include "plugins/vqx/VQXComCommand.h"

#include <mutex>

namespace {

// Holds addresses of the texts, not copies, so a rebuild picks up their current content. Several
// codes may share a text, as 1002 and 2007 do. The search goes by code from the top, so the list
// need not be sorted, but of two entries with the same code only the first would be found.
constexpr CommonUtil::RetCodeTextKey retCodeKeys[] = {
    {7, &MESSAGE_MSG_WARN_VQ_DATE_TIME_ABNORMAL},
    {8, &MESSAGE_MSG_WARN_VQ_PERIODIC_UNDETECTED},
    {21, &MESSAGE_MSG_WARN_VQ_DARK_VALUE_WITHIN_20_MIN},
    {22, &MESSAGE_MSG_WARN_VQ_DARK_VALUE_PASS_8_HOURS},
    {23, &MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_1021_1022},
    {24, &MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_TEMP_CHANGE},
    {25, &MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_1021_1024},
    {26, &MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_1022_1024},
    {27, &MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_1021_1022_1024},
    {1000, &MESSAGE_MSG_ERR_VQ_INVALID_COMMAND},
    {1002, &MESSAGE_MSG_ERR_VQ_MEASUREMENT_IN_PROCESS},
    {2007, &MESSAGE_MSG_ERR_VQ_MEASUREMENT_IN_PROCESS},
    {1005, &MESSAGE_MSG_ERR_VQ_NO_COMPENSATION_VALUES},
    {1010, &MESSAGE_MSG_ERR_VQ_OVER_MEASUREMENT_RANGE},
    {1017, &MESSAGE_MSG_ERR_VQ_PARAMETER_ERROR},
    {2001, &MESSAGE_MSG_ERR_VQ_PARAMETER_ERROR},
    {1020, &MESSAGE_MSG_ERR_VQ_NO_DATA},
    {1030, &MESSAGE_MSG_ERR_VQ_MEMORY_FROM},
    {1031, &MESSAGE_MSG_ERR_VQ_MEMORY_FERAM},
    {1032, &MESSAGE_MSG_ERR_VQ_MEMORY_FROM_TIMEOUT},
    {1034, &MESSAGE_MSG_ERR_VQ_CLOCK_IC},
    {1051, &MESSAGE_MSG_ERR_VQ_TEMPERATURE_ABNORMALITY},
    {1052, &MESSAGE_MSG_ERR_VQ_TEMPERATURE_ABNORMALITY_2},
    {1071, &MESSAGE_MSG_ERR_VQ_SYNC_OUT_OF_RANGE},
    {1081, &MESSAGE_MSG_ERR_VQ_SHUTTER_ABNORMALITY},
    {1082, &MESSAGE_MSG_ERR_VQ_INTERNAL_ND_ABNORMALITY},
    {1083, &MESSAGE_MSG_ERR_VQ_MEASUREMENT_ANGLE_ABNORMALITY},
    {1084, &MESSAGE_MSG_ERR_VQ_COOLING_FAN_ABNORMALITY},
    {1090, &MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY},
    {1091, &MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_1},
    {1092, &MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_2},
    {1093, &MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_3},
    {1094, &MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_4},
    {1095, &MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_5},
    {1096, &MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_6},
    {1097, &MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_7},
    {1098, &MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_8},
    {1099, &MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_9},
    {2008, &MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR},
    {2009, &MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR},
    {2010, &MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR},
    {2011, &MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR},
    {2012, &MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR},
    {2013, &MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR},
    {2014, &MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR},
    {2015, &MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR},
    {2016, &MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR},
    {2998, &MESSAGE_MSG_ERR_MODEL_MISMATCH},
};

// The table is rebuilt on the GUI thread while operations look codes up on theirs.
std::mutex tableMutex;
// Guarded by tableMutex. Empty means not built yet.
std::vector<CommonUtil::RetCodeMessage> table;

// The caller must already hold tableMutex; locking it here again would deadlock, as std::mutex is
// not recursive.
void BuildLocked(bool force)
{
    if (!table.empty() && !force)
        return;
    // Filled aside and moved in at the end, so an exception while copying leaves the old table
    // intact.
    std::vector<CommonUtil::RetCodeMessage> fresh;
    fresh.reserve(std::size(retCodeKeys));
    for (const auto& key : retCodeKeys)
        fresh.push_back({*key.text, key.code});
    table = std::move(fresh);
}

// The characters up to the first NUL, as UTF-8.
QString FromLogText(const std::string& text)
{
    return QString::fromUtf8(text.c_str());
}

} // namespace

namespace CommonUtil {

std::span<const RetCodeTextKey> RetCodeMessageKeys()
{
    return retCodeKeys;
}

QString GetRetCodeMessage(int code)
{
    // One lock covers both the build and the search, so a rebuild cannot replace the entries
    // during the loop.
    const std::lock_guard lock(tableMutex);
    BuildLocked(false);
    for (const RetCodeMessage& entry : table) {
        if (entry.code == code)
            return entry.message;
    }
    // A code without an entry gives an empty string: 2012 finds the communication error text, 2017
    // finds nothing.
    return {};
}

void BuildRetCodeMessageTable(bool force)
{
    const std::lock_guard lock(tableMutex);
    BuildLocked(force);
}

void RebuildRetCodeMessageTable()
{
    BuildRetCodeMessageTable(true);
}

std::vector<RetCodeMessage> RetCodeMessageTable()
{
    const std::lock_guard lock(tableMutex);
    // Returns a copy made under the lock, so the caller can walk it while a rebuild runs. It does
    // not build the table, so the copy is empty before the first build or lookup.
    return table;
}

QString GetComCommandLogText(std::shared_ptr<App::DeviceInfo> device)
{
    if (!device || !device->deviceHandle)
        return {};
    const int handle = *device->deviceHandle;
    const std::shared_ptr<VQX::ISensor> sensor = device->sensor;  // kept alive for the call
    // The log is an optional interface of a sensor. The cast gives null both for a sensor without
    // it and for a null sensor, so one test covers both.
    auto* commandLog = dynamic_cast<VQX::IComCommand*>(sensor.get());
    if (commandLog == nullptr)
        return {};
    std::vector<std::shared_ptr<VQX::AbstractComCommand>> entries;
    commandLog->GetComCommandLog(handle, entries);  // a failed call leaves nothing to show
    QString text;
    for (const auto& entry : entries) {
        if (!entry)
            continue;
        // Each entry adds two lines, command then response, each ending in a newline, so the text
        // of several entries runs on without blank lines.
        text += QStringLiteral("Send command: ") + FromLogText(entry->GetCommand()) + u'\n'
              + QStringLiteral("Receive command: ") + FromLogText(entry->GetResponse()) + u'\n';
    }
    return text;
}

} // namespace CommonUtil
