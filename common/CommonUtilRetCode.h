#pragma once

#include "app/records/DeviceRecords.h"

#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace CommonUtil {

// One entry of the result-code message table: a copy of a UI text taken when the table was built.
struct RetCodeMessage {
    QString message;
    int code = 0;
};

// A result code and the UI text global that explains it.
struct RetCodeTextKey {
    int code;
    const QString* text;
};

// The 48 codes of the table with their texts, in table order: the instrument's warnings (7, 8,
// 21..27), its errors (1000 + n for "ER" n) and the plug-in's failures 2001, 2007, 2008..2016 and
// 2998. Shared with the instrument reply-code table, which explains the same replies.
std::span<const RetCodeTextKey> RetCodeMessageKeys();

// The translated message of a VQX::RetCode code; empty for a code without an entry. The first
// call fills the table from the current UI texts. Safe from any thread.
QString GetRetCodeMessage(int code);

// Fills the table; does nothing when it is filled and force is false.
void BuildRetCodeMessageTable(bool force);

// Fills the table again from the current UI texts; called after a change of language.
void RebuildRetCodeMessageTable();

// A copy of the table as it is now (empty before the first build).
std::vector<RetCodeMessage> RetCodeMessageTable();

// The device's log of its last instrument operation, one block per exchange:
// "Send command: " <sent text> "\n" "Receive command: " <reply> "\n". Empty when there is no
// device, no sensor or handle, or the plug-in keeps no command log.
QString GetComCommandLogText(std::shared_ptr<App::DeviceInfo> device);

} // namespace CommonUtil
