#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One port found by the enumeration of USB devices.
struct PortEntry {
    std::int64_t portNumber = 0;  // COM number, or the raw USB index counted from 0
    std::string portName;         // "COM7", or kRawUsbPortName for a device without a serial port
};

inline constexpr std::string_view kRawUsbPortName = "RAW_USB";

// One probed port. Text fields end with a NUL; their capacity includes it.
struct PortRecord {
    int connectionKind = 0;       // 0 serial port, 1 raw USB device
    char portName[64] = {};
    std::int64_t portNumber = 0;
    char serialNumber[9] = {};
    char firmwareVersion[10] = {};
    int variationCode = 0;
    char productName[15] = {};
    char customNumber[15] = {};
    int handle = -1;              // -1: opened by the search; else the handle of an open connection
};

// Copies `text` into a fixed field, cut to the field's capacity less its NUL.
template <std::size_t N>
void CopyToField(char (&field)[N], std::string_view text)
{
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field, length);
    field[length] = '\0';
}

// The text of a fixed field up to its NUL, never beyond the field.
template <std::size_t N>
std::string FieldText(const char (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length] != '\0') ++length;
    return std::string(field, length);
}
