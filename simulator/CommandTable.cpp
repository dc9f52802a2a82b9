/*
 * Splits request lines into a four-letter name and its parameters, keeps handlers by name, and
 * queues completions that a handler postpones. The registration function fills a table with
 * handlers and with defaults, which are later applied to a state in the order they were added.
 */
#include "simulator/CommandTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace vqsim {

void RegisterAllFamilies(CommandTable& table); // generated from simulator/commands/*.cpp

bool Request::Int(std::size_t index, int& value) const
{
    if (index >= parameters.size())
        return false;
    const std::string& text = parameters[index];
    if (text.empty() || text == "-")
        return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // The whole text must be a number: "12x" and an overflowing value both fail. Since "12x" still
    // stores 12 in value, callers must rely on the return value.
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end;
}

bool Request::Parse(std::string_view line, Request& request)
{
    if (line.size() < 4 || !std::all_of(line.begin(), line.begin() + 4, [](char c) { return c >= 'A' && c <= 'Z'; }))
        return false;
    if (line.size() > 4 && line[4] != ',')
        return false;
    // The request is changed only from here on, so a refused line leaves it as it was.
    request.text = std::string(line);
    request.name = std::string(line.substr(0, 4));
    request.parameters.clear();
    // At the top of each pass the rest begins with a comma, because the cut below keeps it. Empty
    // parameters therefore survive: "ABCD,1,,2" yields "1", "" and "2", "ABCD," yields one empty
    // parameter and "ABCD" none.
    std::string_view rest = line.substr(4);
    while (!rest.empty()) {
        rest.remove_prefix(1); // the comma
        const std::size_t comma = rest.find(',');
        request.parameters.emplace_back(rest.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        rest = rest.substr(comma);
    }
    return true;
}

CommandTable CommandTable::WithAllFamilies()
{
    CommandTable table;
    RegisterAllFamilies(table);
    return table;
}

void CommandTable::Add(std::string name, Handler handler, CommandRules rules)
{
    // Adding a name a second time replaces the earlier handler and its rules.
    m_entries[std::move(name)] = Entry {std::move(handler), rules};
}

void CommandTable::AddDefaults(std::function<void(InstrumentState&)> defaults)
{
    m_defaults.push_back(std::move(defaults));
}

const CommandTable::Entry* CommandTable::Find(std::string_view name) const
{
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}

void CommandTable::ApplyDefaults(InstrumentState& state) const
{
    for (const auto& defaults : m_defaults)
        defaults(state);
}

void Context::Defer(std::string command, std::chrono::milliseconds instrumentTime, Completion complete)
{
    // Scaling to microseconds keeps short delays: 5 ms at a factor of 0.01 becomes 50 µs. A
    // negative product counts as no delay.
    const double scaled = static_cast<double>(instrumentTime.count()) * m_timeFactor;
    const auto delay = std::chrono::microseconds(static_cast<long long>(std::llround(std::max(0.0, scaled) * 1000.0)));
    m_deferred.push_back(Deferred {std::move(command), m_now + delay, std::move(complete)});
}

bool Context::CancelDeferred(std::string_view command)
{
    const auto before = m_deferred.size();
    // Drops every entry queued under this name without running its completion; the size comparison
    // tells whether there was one.
    std::erase_if(m_deferred, [&](const Deferred& d) { return d.command == command; });
    return m_deferred.size() != before;
}

bool Context::IsDeferred(std::string_view command) const
{
    return std::any_of(m_deferred.begin(), m_deferred.end(), [&](const Deferred& d) { return d.command == command; });
}

} // namespace vqsim
