#pragma once

// Reads and staged writes of calibration items, shared by the calibration command families.
// Every helper returns the reply line.

#include "simulator/CommandTable.h"
#include "simulator/Spectrum.h"
#include "simulator/WireValues.h"

#include <algorithm>
#include <string>

namespace vqsim {

inline bool ValidPoint(int point) { return point >= 0 && point < kSpectrumPoints; }

// Stages one point of table `table`; a table comes into being (all zeros) with its first point.
inline std::string StagePoint(CalibrationStore& store, int channel, int table, int point, float value)
{
    if (!ValidPoint(point))
        return kOutOfRange;
    std::vector<float>& values = store.Stage(channel).tables[table];
    values.resize(kSpectrumPoints, 0.0f);
    values[static_cast<std::size_t>(point)] = value;
    return "OK00";
}

inline std::string StageId(CalibrationStore& store, int channel, std::string id, std::size_t maxLength)
{
    if (id.size() > maxLength)
        return kOutOfRange;
    store.Stage(channel).id = std::move(id);
    return "OK00";
}

inline std::string StageDate(CalibrationStore& store, int channel, const Request& request, std::size_t index)
{
    std::array<int, 3> date {};
    if (!DateAt(request, index, date))
        return kOutOfRange;
    store.Stage(channel).date = date;
    return "OK00";
}

inline std::string ReadPoint(const CalibrationStore& store, int channel, int table, int point)
{
    if (!ValidPoint(point))
        return kOutOfRange;
    const CalibrationData* data = store.Find(channel);
    if (!data || !data->tables.contains(table))
        return kNoData;
    return "OK00," + HexFloat(data->tables.at(table)[static_cast<std::size_t>(point)]);
}

// `missing` is the reply when the channel has no ID.
inline std::string ReadId(const CalibrationStore& store, int channel, const char* missing = kNoData)
{
    const CalibrationData* data = store.Find(channel);
    if (!data || !data->id)
        return missing;
    return "OK00," + *data->id;
}

inline std::string ReadDate(const CalibrationStore& store, int channel)
{
    const CalibrationData* data = store.Find(channel);
    if (!data || !data->date)
        return kNoData;
    return "OK00," + DateText(*data->date);
}

// "xxxR": the selected channel.
inline Handler ReadSelection(int MeasurementConditions::*selected)
{
    return [selected](const Request& request, Context& context) -> std::string {
        if (!request.Expect(0))
            return kInvalidCommand;
        return "OK00," + std::to_string(context.State().conditions.*selected);
    };
}

// "xxxS,channel": selects a valid channel, or 0 for none.
inline Handler SelectChannel(int MeasurementConditions::*selected, bool (*valid)(int))
{
    return [selected, valid](const Request& request, Context& context) -> std::string {
        int channel = 0;
        if (!request.Expect(1) || !request.Int(0, channel))
            return kInvalidCommand;
        if (channel != 0 && !valid(channel))
            return kOutOfRange;
        context.State().conditions.*selected = channel;
        return "OK00";
    };
}

// "xxxD,channel": deletes the data of a valid channel at once.
inline Handler DeleteChannel(CalibrationStore InstrumentState::*store, bool (*valid)(int))
{
    return WithOneInt(valid, [store](InstrumentState& state, int channel) { (state.*store).Delete(channel); });
}

} // namespace vqsim
