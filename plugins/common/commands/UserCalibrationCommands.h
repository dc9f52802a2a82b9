#pragma once

#include "plugins/common/commands/CommandFamilies.h"
#include "plugins/common/commands/ReplyReads.h"

#include <string>

// User calibration channels: each holds a wavelength table and a level table of 401 points, a table
// of 401 spectral pairs and an ID text; one channel is selected.

using CommandUCCD = IntParameterCommand<"UCCD">;  // deletes the data of a channel
using CommandUCCR = IntReadCommand<"UCCR">;       // reads the selected channel
using CommandUCCS = IntParameterCommand<"UCCS">;  // selects a channel (0: none)

struct UserCalibReadResult {
    CommandStatus status;
    float value = 0.0f;
    float firstSpectralValue = 0.0f;
    float secondSpectralValue = 0.0f;
    std::string id;

    bool operator==(const UserCalibReadResult&) const = default;
};

// Reads one item of a channel. Kinds: 0 wavelength table, 1 level table, 2 ID (sent without the
// point), 3 spectral pair. Fields that the kind does not read are -1.0.
class CommandUCPR : public TokenReadCommand<UserCalibReadResult> {
public:
    static constexpr int kWavelength = 0;
    static constexpr int kLevel = 1;
    static constexpr int kId = 2;
    static constexpr int kSpectral = 3;

    CommandUCPR(int kind, int channel, int point) : m_kind(kind), m_channel(channel), m_point(point) {}

    std::string MakeCommand() const override;

protected:
    // A successful reply without the value, pair or ID that the kind asks for is unparsable.
    bool ParseTokens(const ReplyTokens& tokens) override;

private:
    int m_kind;
    int m_channel;
    int m_point;
};

// Stages one item of a channel, or commits what was staged. Forms: 0 wavelength table point,
// 1 level table point or spectral pair, 2 ID, any other the commit "UCPS,3".
class CommandUCPS : public StatusOnlyCommand {
public:
    static constexpr int kWavelength = 0;
    static constexpr int kLevelOrSpectral = 1;
    static constexpr int kId = 2;
    static constexpr int kCommit = 3;

    explicit CommandUCPS(int form) : m_form(form) {}
    // One table point (forms 0 and 1).
    CommandUCPS(int form, int channel, int point, float value)
        : m_form(form), m_channel(channel), m_point(point), m_value(value)
    {
    }
    // One spectral pair (form 1).
    CommandUCPS(int form, int channel, int point, float first, float second)
        : m_form(form), m_channel(channel), m_point(point), m_first(first), m_second(second), m_isPair(true)
    {
    }
    // The channel ID (form 2), sent unchanged.
    CommandUCPS(int form, int channel, std::string id) : m_form(form), m_channel(channel), m_id(std::move(id)) {}

    std::string MakeCommand() const override;

private:
    int m_form;
    int m_channel = 0;
    int m_point = -1;
    float m_value = 0.0f;
    float m_first = 0.0f;
    float m_second = 0.0f;
    // Whether the object carries a spectral pair; the pair's values never decide the layout.
    bool m_isPair = false;
    std::string m_id;
};
