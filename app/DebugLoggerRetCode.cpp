/*
 * Joins an operation's name with its device's command log text into one log line, on demand.
 */
#include "app/DebugLogger.h"

#include "common/CommonUtilRetCode.h"

#include <utility>

void DebugLogger::LogRetCode(QString operation, std::shared_ptr<App::DeviceInfo> device)
{
    // LogDeferred runs the callback before it returns and at most once, so capturing by reference
    // and moving device out both hold.
    LogDeferred(LogCategory::DeviceCommandLog, [&] {
        return QStringLiteral("%1: %2").arg(operation, CommonUtil::GetComCommandLogText(std::move(device)));
    });
}
