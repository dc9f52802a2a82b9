/*
 * Parses the input, taken as UTF-8 text, as a data profile with a fresh reader each time.
 */
#include "FuzzEntries.h"

#include "device/DataProfileUtil.h"

int FuzzEntry::DataProfile(const std::uint8_t* data, std::size_t size)
{
    DataProfileUtil reader;
    App::DataProfile profile;
    reader.ParseDataProfile(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                            profile);
    return 0;
}
