#pragma once

#include "plugins/common/commands/CalibrationRead.h"

#include <string>
#include <utility>

// Calibration data of the external ND filters 1 and 2: a level table of 401 points for each of the
// levels 0 to 2, an ID and a date per filter. Writes are staged until the commit, which names no
// filter. Forms are those of LensFilterForm.

// Reads one item of a filter: form 0 a level point, 1 the ID, 2 and any other the date.
class CommandNFCR final : public CalibrationReadCommand {
public:
    CommandNFCR(int form, int filter) : CommandNFCR(form, 0, filter, 0) {}
    CommandNFCR(int form, int level, int filter, int point)
        : m_form(form), m_level(level), m_filter(filter), m_point(point)
    {
    }

    std::string MakeCommand() const override;

private:
    CalibrationItem Item() const override { return LensFilterForm::ReadItem(m_form); }

    int m_form;
    int m_level;
    int m_filter;
    int m_point;
};

// Writes one item of a filter, or commits: form 0 a level point, 1 the ID, 2 the date, 3 and any
// other the commit.
class CommandNFCS final : public StatusOnlyCommand {
public:
    explicit CommandNFCS(int form) : m_form(form) {}
    CommandNFCS(int form, int filter, int year, int month, int day)
        : m_form(form), m_filter(filter), m_year(year), m_month(month), m_day(day)
    {
    }
    CommandNFCS(int form, int level, int filter, int point, float value)
        : m_form(form), m_level(level), m_filter(filter), m_point(point), m_value(value)
    {
    }
    CommandNFCS(int form, int filter, std::string id) : m_form(form), m_filter(filter), m_id(std::move(id)) {}

    std::string MakeCommand() const override;

private:
    int m_form = LensFilterForm::kCommit;
    int m_level = -1;
    int m_filter = 0;
    int m_point = 0;
    float m_value = 0.0f;
    std::string m_id;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
};

using CommandNFCD = IntParameterCommand<"NFCD">;  // deletes the calibration data of one filter
