#pragma once

// Decoding of request fields that carry values (hex floats, dates, decimal reals), the encoding
// of reply value lists, and handlers of the common request shapes.

#include "simulator/CommandTable.h"
#include "simulator/Spectrum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

namespace vqsim {

// Parses the integers of `request` at `first` .. `first + count - 1`.
inline bool Ints(const Request& request, std::size_t first, std::initializer_list<int*> values)
{
    std::size_t index = first;
    for (int* value : values)
        if (!request.Int(index++, *value))
            return false;
    return true;
}

// A request whose one parameter is an integer that `valid` admits: empty on success, else the
// refusal ("ER00" for a bad layout, "ER17" for a value out of range).
inline std::string TakeOneInt(const Request& request, bool (*valid)(int), int& value)
{
    if (!request.Expect(1) || !request.Int(0, value))
        return kInvalidCommand;
    return valid(value) ? std::string() : std::string(kOutOfRange);
}

// A command without parameters whose reply `reply` makes from the state.
inline Handler ReplyOfState(std::string (*reply)(const InstrumentState&))
{
    return [reply](const Request& request, Context& context) -> std::string {
        if (!request.Expect(0))
            return kInvalidCommand;
        return reply(context.State());
    };
}

// "xxxx": empties a map of the state at once.
template <typename Map>
Handler ClearsAll(Map InstrumentState::*map)
{
    return [map](const Request& request, Context& context) -> std::string {
        if (!request.Expect(0))
            return kInvalidCommand;
        (context.State().*map).clear();
        return "OK00";
    };
}

// "xxxx,n": hands an integer that `valid` admits to `apply`.
inline Handler WithOneInt(bool (*valid)(int), std::function<void(InstrumentState&, int)> apply)
{
    return [valid, apply = std::move(apply)](const Request& request, Context& context) -> std::string {
        int value = 0;
        if (std::string refusal = TakeOneInt(request, valid, value); !refusal.empty())
            return refusal;
        apply(context.State(), value);
        return "OK00";
    };
}

// "xxxx,key": removes the entry of a key that `valid` admits from a map of the state at once.
template <typename Map>
Handler ErasesOne(Map InstrumentState::*map, bool (*valid)(int))
{
    return WithOneInt(valid, [map](InstrumentState& state, int key) { (state.*map).erase(key); });
}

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

// ",v1,v2,...": each value as a comma and eight hex digits.
inline std::string HexList(std::span<const float> values)
{
    std::string text;
    text.reserve(9 * values.size());
    for (float v : values) {
        text += ',';
        text += HexFloat(v);
    }
    return text;
}

// ",n1,n2,...": each integer as a comma and its decimal digits.
inline std::string IntList(std::span<const int> values)
{
    std::string text;
    for (int v : values) {
        text += ',';
        text += std::to_string(v);
    }
    return text;
}

// The points of spectrum block `block`: 0 the whole spectrum, 1 to 4 the consecutive blocks of
// `blockSizes` points (a model's ModelProfile::spectrumBlocks). Empty for any other block.
inline std::span<const float> SpectrumBlock(std::span<const float> spectrum, int block,
                                            const std::array<int, 4>& blockSizes)
{
    if (block == 0)
        return spectrum;
    if (block < 1 || block > 4)
        return {};
    std::size_t first = 0;
    for (int b = 1; b < block; ++b)
        first += static_cast<std::size_t>(std::max(0, blockSizes[static_cast<std::size_t>(b - 1)]));
    first = std::min(first, spectrum.size());
    const auto size = static_cast<std::size_t>(std::max(0, blockSizes[static_cast<std::size_t>(block - 1)]));
    return spectrum.subspan(first, std::min(size, spectrum.size() - first));
}

// The condition integers that a model reports of the nineteen it keeps: model B the first eight.
inline std::span<const int> ConditionsOfModel(const ModelProfile& model, const std::array<int, 19>& conditions)
{
    return std::span<const int>(conditions).first(model.modelB ? 8 : conditions.size());
}

} // namespace vqsim
