#pragma once

#include "plugins/common/commands/CommandFamilies.h"

// Instrument settings read as one integer ("xxxR") and written with one integer ("xxxS"), and the
// actions that take one integer. Values are the instrument's codes; nothing here checks a range.

using CommandBPSR = IntReadCommand<"BPSR">;  // RS-232 baud rate in bit/s
using CommandBPSS = IntParameterCommand<"BPSS">;
using CommandCMFR = IntReadCommand<"CMFR">;  // colour-matching functions
using CommandCMFS = IntParameterCommand<"CMFS">;
using CommandCSMR = IntReadCommand<"CSMR">;  // colour space shown by the instrument
using CommandCSMS = IntParameterCommand<"CSMS">;
using CommandDBLR = IntReadCommand<"DBLR">;  // backlight brightness
using CommandDBLS = IntParameterCommand<"DBLS">;
using CommandDFMR = IntReadCommand<"DFMR">;  // display number format
using CommandDFMS = IntParameterCommand<"DFMS">;
using CommandDIMR = IntReadCommand<"DIMR">;  // display mode
using CommandDIMS = IntParameterCommand<"DIMS">;
using CommandFSMR = IntReadCommand<"FSMR">;  // finder shutter
using CommandFSMS = IntParameterCommand<"FSMS">;
using CommandLNSR = IntReadCommand<"LNSR">;  // close-up lens in use
using CommandLNSS = IntParameterCommand<"LNSS">;
using CommandLUUR = IntReadCommand<"LUUR">;  // luminance unit
using CommandLUUS = IntParameterCommand<"LUUS">;
using CommandMVOR = IntReadCommand<"MVOR">;  // handling of negative measured values
using CommandMVOS = IntParameterCommand<"MVOS">;
using CommandNDFR = IntReadCommand<"NDFR">;  // external ND filter in use
using CommandNDFS = IntParameterCommand<"NDFS">;
using CommandOBSR = IntReadCommand<"OBSR">;  // standard observer
using CommandOBSS = IntParameterCommand<"OBSS">;
using CommandPCRR = IntReadCommand<"PCRR">;  // periodic calibration reminder
using CommandPCRS = IntParameterCommand<"PCRS">;
using CommandRMDR = IntReadCommand<"RMDR">;  // measured values shown in remote mode
using CommandRMDS = IntParameterCommand<"RMDS">;
using CommandRMTR = IntReadCommand<"RMTR">;  // remote mode: 0 local, 1 and 2 remote
using CommandRPSR = IntReadCommand<"RPSR">;  // power supply from the RS terminal
using CommandRPSS = IntParameterCommand<"RPSS">;
using CommandSLMR = IntReadCommand<"SLMR">;  // dark-correction mode
using CommandSLMS = IntParameterCommand<"SLMS">;
using CommandSTSR = IntReadCommand<"STSR">;  // measurement angle
using CommandSTSS = IntParameterCommand<"STSS">;
using CommandVSNR = IntReadCommand<"VSNR">;  // frame mode
using CommandVSNS = IntParameterCommand<"VSNS">;
using CommandMKPR = IntReadCommand<"MKPR">;  // measure button: 0 not pressed
using CommandRSSR = IntReadCommand<"RSSR">;  // power-failure state of the RS terminal
using CommandMSWE = IntParameterCommand<"MSWE">;  // measure button: 0 disabled, 1 enabled
using CommandBTIS = IntParameterCommand<"BTIS">;  // initialise the RS-232/Bluetooth adapter
using CommandINIT = IntParameterCommand<"INIT">;  // factory reset: 0 all, 1 data, 2 settings

// Remote mode. Leaving it (0) is answered at once, so the reply is awaited 500 ms; entering it waits
// for the port's default read time-out (a time-out of 0).
class CommandRMTS final : public IntParameterCommand<"RMTS"> {
public:
    static constexpr int kLeaveTimeoutMs = 500;

    explicit CommandRMTS(int mode) : IntParameterCommand(mode) { SetTimeout(mode == 0 ? kLeaveTimeoutMs : 0); }
};
