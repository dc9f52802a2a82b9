#pragma once

#include "plugins/common/commands/CalibrationRead.h"

#include <string>
#include <utility>

// Calibration data of the optional accessories, addressed by accessory channel: a wavelength table
// and a level table of 401 points per calibration level, an ID and a date. Writes are staged until
// the commit (form 4).

// Reads one item. Forms: 0 wavelength point, 1 level point, 2 ID, 3 and any other the date.
class CommandACCR final : public CalibrationReadCommand {
public:
    enum Form : int { kWavelength = 0, kLevel = 1, kId = 2, kDate = 3 };

    CommandACCR(int form, int channel) : CommandACCR(form, channel, 0, 0) {}
    CommandACCR(int form, int channel, int level, int point)
        : m_form(form), m_channel(channel), m_level(level), m_point(point)
    {
    }

    std::string MakeCommand() const override;

private:
    CalibrationItem Item() const override;

    int m_form;
    int m_channel;
    int m_level;
    int m_point;
};

// Writes one item, or commits. Forms: 0 wavelength point, 1 level point, 2 ID, 3 date, 4 and any
// other the commit.
class CommandACCS final : public StatusOnlyCommand {
public:
    enum Form : int { kWavelength = 0, kLevel = 1, kId = 2, kDate = 3, kCommit = 4 };

    explicit CommandACCS(int form) : m_form(form) {}
    CommandACCS(int form, int channel, int year, int month, int day)
        : m_form(form), m_channel(channel), m_year(year), m_month(month), m_day(day)
    {
    }
    CommandACCS(int form, int channel, int level, int point, float value)
        : m_form(form), m_channel(channel), m_level(level), m_point(point), m_value(value)
    {
    }
    CommandACCS(int form, int channel, std::string id) : m_form(form), m_channel(channel), m_id(std::move(id)) {}

    std::string MakeCommand() const override;

private:
    int m_form = kCommit;
    int m_channel = 0;
    int m_level = -1;
    int m_point = 0;
    float m_value = 0.0f;
    std::string m_id;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
};

using CommandACCD = IntParameterCommand<"ACCD">;  // deletes the data of one accessory channel
using CommandACSR = IntReadCommand<"ACSR">;       // the accessory in use
using CommandACSS = IntParameterCommand<"ACSS">;  // selects the accessory in use (0: none)
