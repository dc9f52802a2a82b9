#pragma once

#include "plugins/common/commands/CalibrationRead.h"

#include <string>
#include <utility>

// Calibration data of the close-up lens: a level table of 401 points for each of the levels 0 to 2,
// an ID and a date. Writes are staged until the commit. Forms are those of LensFilterForm.

// Reads one item: form 0 a level point, 1 the ID, 2 and any other the date.
class CommandALFR final : public CalibrationReadCommand {
public:
    explicit CommandALFR(int form) : CommandALFR(form, 0, 0) {}
    CommandALFR(int form, int level, int point) : m_form(form), m_level(level), m_point(point) {}

    std::string MakeCommand() const override;

private:
    CalibrationItem Item() const override { return LensFilterForm::ReadItem(m_form); }

    int m_form;
    int m_level;
    int m_point;
};

// Writes one item, or commits: form 0 a level point, 1 the ID, 2 the date, 3 and any other the commit.
class CommandALFS final : public StatusOnlyCommand {
public:
    explicit CommandALFS(int form) : m_form(form) {}
    CommandALFS(int form, int year, int month, int day) : m_form(form), m_year(year), m_month(month), m_day(day) {}
    CommandALFS(int form, int level, int point, float value)
        : m_form(form), m_level(level), m_point(point), m_value(value)
    {
    }
    CommandALFS(int form, std::string id) : m_form(form), m_id(std::move(id)) {}

    std::string MakeCommand() const override;

private:
    int m_form = LensFilterForm::kCommit;
    int m_level = 0;
    int m_point = 0;
    float m_value = 0.0f;
    std::string m_id;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
};

using CommandALFD = PlainCommand<"ALFD">;  // deletes the close-up lens calibration data
