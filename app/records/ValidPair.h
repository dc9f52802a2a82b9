#pragma once

namespace App {

// A setting that may be absent: when `valid` is false the item does not apply and readers treat it
// as missing (a file writer leaves it out, a device read skips it).
template <typename T> struct ValidPair
{
    bool valid = false;
    T value{};
};

} // namespace App
