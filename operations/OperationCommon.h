#pragma once

#include <QString>

namespace Operations {

// The result code of an instrument that gave no answer.
inline constexpr int NoResponseCode = 1000;

// A log or message text written in the source as ASCII.
inline QString Text(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace Operations
