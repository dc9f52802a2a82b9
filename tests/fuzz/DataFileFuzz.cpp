/*
 * Runs arbitrary bytes through the readers of accessory, colour-matching and user-calibration
 * files. The first byte picks a suffix, the rest is written to a temporary file with it, and the
 * matching parser opens that file.
 */
#include "FuzzEntries.h"
#include "FuzzFolder.h"

#include "config/DataFileUtilAccessory.h"
#include "config/DataFileUtilCmf.h"
#include "config/DataFileUtilUserCal.h"

namespace {

App::IntervalRange Range(double min, double max)
{
    App::IntervalRange range;
    range.min = min;
    range.max = max;
    return range;
}

}  // namespace

int FuzzEntry::DataFiles(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    static const char* const suffixes[] = {"ncf", "lcf", "txt", "bin", "ucfd", "ucfh", "ucf", "lrv"};
    // The divisor equals the number of suffixes: byte 13 gives 5, "ucfh", a user-calibration file.
    const int form = data[0] % 8;
    const QString path = WriteInput(QStringLiteral("input.") + QLatin1StringView(suffixes[form]), data + 1, size - 1);
    const QString model = QStringLiteral("VQ-7700");
    if (form < 2) {
        App::AccessoryCalibData record;
        DataFileUtil::ParseFromFile(path, model, Range(0.5, 2.0), record);
    } else if (form < 4) {
        App::CmfEntry entry;
        DataFileUtil::ParseFromFile(path, entry);
    } else {
        App::UserCalData record;
        DataFileUtil::ParseFromFile(path, model, Range(0.1, 10.0), Range(-2.0, 2.0), record);
    }
    return 0;
}
