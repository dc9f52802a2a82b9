#pragma once

#include "plugins/common/protocol/CommandStatus.h"
#include "plugins/vqx/VQXRecords.h"

#include <map>

using RetCodeMap = std::map<int, VQX::RetCode>;

// How one instrument model's exchange statuses become result codes.
struct StatusCodeMaps {
    RetCodeMap okCodeMap;         // replies beginning with OK, by their code
    RetCodeMap errorCodeMap;      // refused requests, by the instrument's error number
    RetCodeMap transportCodeMap;  // failed exchanges, by the transport's code
};

// Result codes that the plug-in produces itself.
namespace PluginRetCode {
inline constexpr VQX::RetCode kSuccess{0, 0};
inline constexpr VQX::RetCode kOtherWarning{999, 1};
inline constexpr VQX::RetCode kOtherInstrumentError{1999, 16};
inline constexpr VQX::RetCode kParameterOutOfRange{2001, 0};
inline constexpr VQX::RetCode kUnknownHandle{2002, 0};
inline constexpr VQX::RetCode kAlreadyConnected{2003, 0};
inline constexpr VQX::RetCode kNoStoredResult{2004, 0};
inline constexpr VQX::RetCode kMeasurementCancelled{2005, 0};
inline constexpr VQX::RetCode kNothingToCancel{2006, 0};
inline constexpr VQX::RetCode kMeasurementInProgress{2007, 0};
inline constexpr VQX::RetCode kPortNotOpened{2008, 0};
inline constexpr VQX::RetCode kNoConnectionToClose{2009, 0};
// A read that ended without a complete reply: the instrument has not answered yet.
inline constexpr VQX::RetCode kNoReplyYet{2015, 0};
inline constexpr VQX::RetCode kPluginCoreMissing{2017, 0};
inline constexpr VQX::RetCode kDarkMeasurementRefused{2018, 0};
inline constexpr VQX::RetCode kNotSupportedByModel{2998, 0};
inline constexpr VQX::RetCode kOtherTransportFailure{2999, 0};
}  // namespace PluginRetCode

// The result code of an exchange status; a code missing from its map gives the kind's fall-back
// (kOtherWarning, kOtherInstrumentError or kOtherTransportFailure).
VQX::RetCode ToRetCode(const CommandStatus& status, const StatusCodeMaps& maps);

// Transport codes 208 to 216 as 2008 to 2016, shared by every model; but 214, a lost line, as the
// instrument's no-response code {1000, 16}.
const RetCodeMap& SharedTransportCodeMap();

// The maps of model VQ-7700.
const StatusCodeMaps& VQ7700StatusCodeMaps();
