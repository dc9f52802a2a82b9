#pragma once

#include <cstddef>
#include <cstdint>

// Entry functions shared by the fuzz targets and the corpus replay test: each feeds one input to
// the readers of outside data and returns 0. A fault shows as a crash or a sanitizer report.
namespace FuzzEntry {

// The reply status, field split, number conversions and token helpers of the line protocol.
int ProtocolReply(const std::uint8_t* data, std::size_t size);
// The first byte picks a command class; the rest is the reply that its Receive parses.
int CommandReply(const std::uint8_t* data, std::size_t size);
// The first byte picks the settings, conditions or imported settings reader; the rest is the file.
int SettingsJson(const std::uint8_t* data, std::size_t size);
// The first byte picks the accessory, colour-matching-function or user-calibration file form; the
// rest is the file.
int DataFiles(const std::uint8_t* data, std::size_t size);
// The input is a plug-in's data-profile text.
int DataProfile(const std::uint8_t* data, std::size_t size);

}  // namespace FuzzEntry
