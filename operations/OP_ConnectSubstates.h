/*
 * Lets a handler in one source file hand control to a substate in the other by number. The numbers
 * are identities, not a running order: ReadAppFile (9) goes on to ApplyConditions (10) or to
 * FailedToReadAppFile (19).
 */
#pragma once

// The substate numbers of OP_Connect and what its two source files share.

#include "app/records/SettingsRecords.h"
#include "operations/OperationCommon.h"

#include <QString>

namespace OP_ConnectSubstates {

// Unscoped and based on int, so the names can be assigned to substate and passed to LogName
// without a cast.
enum : int {
    Start = 0,
    CheckExisting = 1,
    WaitForDisconnection = 2,
    RequestConnection = 3,
    FailedToConnect = 4,
    AcquireConditions = 5,
    WriteProvisional = 6,
    CommunicationError = 7,
    FailedToWriteProvisional = 8,
    ReadAppFile = 9,
    ApplyConditions = 10,
    ApplyUserCalibChannel = 11,
    ReadBrightnessUnit = 12,
    ApplyDisplayRemote = 13,
    ReadAccessories = 14,
    ReadNegativeValue = 15,
    ApplyCmf = 16,
    ConfirmInstrumentChange = 17,
    WaitForClearList = 18,
    FailedToReadAppFile = 19,
    Officialize = 20,
    ResolveGui = 21,
    UpdateDeviceLabel = 22,
    WaitForReflect = 23,
    WaitForPolling = 24,
    CheckInstrumentDisplay = 25,
    ValuesMayDiffer = 26,
    InvalidUserCalibChannel = 27,
    ReadAttachment = 28,
    ReadChannelIds = 29,
    GiveUp = 30,
    WriteAppFile = 31,
    FailedToWriteAppFile = 32,
    Exit = 33,
};

// Cast once here so that it compares directly with the int that GetCmfTypeAt fills in.
inline constexpr int UserCmfStandard = static_cast<int>(App::CmfStandard::User);
// Some substates spell their unhandled-action line this way.
inline constexpr char UnhandledCapitalised[] = "%1: unhandled Action: %2";

using Operations::Text;

} // namespace OP_ConnectSubstates
