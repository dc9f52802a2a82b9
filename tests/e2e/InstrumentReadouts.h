#pragma once

// What the simulated instrument sent, read back from its command log, and the colour values the
// colour library computes from it with the settings of a first start.

#include "chromalyx/Chromalyx.h"
#include "simulator/VqSim.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <string>
#include <vector>

// The spectra the instrument sent between two points of the road: its readout replies,
// "OK00" and eight hex digits of each value's single-precision bits.
inline std::vector<std::vector<double>> SpectraSent(const std::vector<vqsim::LogEntry>& commands,
                                                    std::size_t from, std::size_t to)
{
    std::vector<std::vector<double>> spectra;
    for (std::size_t i = from; i < std::min(to, commands.size()); ++i) {
        if (commands[i].request != "MEDR,1,1,0" || commands[i].reply.rfind("OK00,", 0) != 0)
            continue;
        std::vector<double> values;
        const QStringList fields = QString::fromStdString(commands[i].reply).split(u',');
        for (qsizetype f = 1; f < fields.size(); ++f)
            values.push_back(std::bit_cast<float>(fields[f].toUInt(nullptr, 16)));
        spectra.push_back(std::move(values));
    }
    return spectra;
}

// The integration times (microseconds) the instrument reported with its measurements (MEDR,0,0,1,
// the third condition), one per reply between the two command positions.
inline std::vector<long long> IntegrationTimesSent(const std::vector<vqsim::LogEntry>& commands, std::size_t from,
                                                   std::size_t to)
{
    std::vector<long long> times;
    for (std::size_t i = from; i < std::min(to, commands.size()); ++i) {
        if (commands[i].request != "MEDR,0,0,1" || commands[i].reply.rfind("OK00,", 0) != 0)
            continue;
        const QStringList fields = QString::fromStdString(commands[i].reply).split(u',');
        times.push_back(fields.size() > 3 ? fields[3].toLongLong() : -1);
    }
    return times;
}

// Lv, x and y of a spectrum with the settings of a first start: CIE 1931 2°, white point
// "Y=100.00,x=0.3333,y=0.3333".
inline std::vector<double> LvxyOf(const std::vector<double>& spectrum)
{
    Chromalyx library;
    library.SetColorMatchingObservationField(CMF_CIE1931_2DEG);
    library.SetWhitePointType(WHITE_POINT_EQUAL_ENERGY);
    library.SetMeasurementData(&spectrum, DATA_TYPE_SPECTRAL_RADIANCE);
    std::vector<double> lvxy;
    library.GetLvxy(&lvxy);
    return lvxy;
}

// A stored measurement for the simulator to hold: a rising spectrum scaled by `scale`, 12000 us
// NORMAL, taken on 2024-05-07 at 12:`minute`:09.
inline vqsim::StoredMeasurement StoredMeasurementOf(float scale, int minute)
{
    vqsim::StoredMeasurement stored;
    for (int i = 0; i < 401; ++i)
        stored.spectrum.push_back(scale * (0.001f + 0.0001f * static_cast<float>(i)));
    stored.conditions = {0, 0, 12000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2024, 5, 7, 12, minute, 9};
    return stored;
}
