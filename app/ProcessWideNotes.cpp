// The program library's record of the platform notes on standard error, found by the plug-ins and
// the USB driver at run time (platform/sysroot/FileTrust.cpp): each note is said once a process.
#include "platform/sysroot/FileTrust.h"

extern "C" __attribute__((visibility("default"))) void* lumivo_said_on_standard_error()
{
    return platform::SaidRecordOfThisLibrary();
}
