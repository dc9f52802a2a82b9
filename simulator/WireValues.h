#pragma once

// Decoding of request fields that carry values: hex floats, dates, decimal reals.

#include "simulator/CommandTable.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace vqsim {

// Eight hex digits: the bit pattern of a single-precision value.
inline bool HexFloatAt(const Request& request, std::size_t index, float& value)
{
    if (index >= request.parameters.size() || request.parameters[index].size() != 8)
        return false;
    const std::string& text = request.parameters[index];
    std::uint32_t bits = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), bits, 16);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

// Eight digits, year month day, of a real calendar date.
inline bool DateAt(const Request& request, std::size_t index, std::array<int, 3>& date)
{
    if (index >= request.parameters.size())
        return false;
    const std::string& text = request.parameters[index];
    if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    date = {std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2))};
    return date[1] >= 1 && date[1] <= 12 && date[2] >= 1 && date[2] <= 31;
}

inline std::string DateText(const std::array<int, 3>& date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date[0], date[1], date[2]);
    return text;
}

// A decimal real ("0.3127", "-1.5").
inline bool RealAt(const Request& request, std::size_t index, double& value)
{
    if (index >= request.parameters.size() || request.parameters[index].empty())
        return false;
    const std::string& text = request.parameters[index];
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// The ID text of a request: everything after the first `skip` parameters, commas included.
inline std::string TextFrom(const Request& request, std::size_t skip)
{
    std::string text;
    for (std::size_t i = skip; i < request.parameters.size(); ++i) {
        if (i > skip)
            text += ',';
        text += request.parameters[i];
    }
    return text;
}

} // namespace vqsim
