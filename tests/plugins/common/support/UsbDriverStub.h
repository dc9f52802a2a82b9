#pragma once

// State of the scripted USB driver library used by the transport tests. The test loads the same
// library file as the transport and reaches this record through "usb_stub_state".

struct UsbDriverStubState {
    // Script.
    int devices = 1;     // get_num
    int openResult = 0;  // int_usb
    int closeResult = 0; // end_usb
    int ioResult = 0;    // write64_usb and read64_usb
    const char* reply = "OK00\r";
    // Record.
    int calls = 0; // of any entry point
    int intUsbCalls = 0;
    int endUsbCalls = 0;
    int lastIndex = -1;
    int lastTimeout = -1;
    int lastCount = -1;
    int lastLength = -1;
    int lastTextLength = -1;
};

using UsbDriverStubStateFn = UsbDriverStubState* (*)();
