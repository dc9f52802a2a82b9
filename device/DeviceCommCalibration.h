#pragma once

// Calibration and accessory operations of DeviceCommUtil: user-calibration channels and their data,
// and the close-up lens, external ND filter and optional attachment. Plain operations follow the
// calling pattern of DeviceCommUtil.h; int and text results are read into a temporary (-1, empty)
// and copied to the caller after every call that was made.

#include "app/records/InstUtilityRecords.h"
#include "device/DeviceCommUtil.h"

#include <QString>

#include <map>
#include <vector>

namespace DeviceCommUtil {

// An accessory's level calibration: by wavelength (nm), the coefficients of levels 0, 1 and 2.
using LevelCalibrationTable = std::map<double, App::AccessoryCalibRow>;

VQX::RetCode DeleteUserCalibrationData(int channel, Device device);
VQX::RetCode SetUserCalibChannelId(App::UserCalChInfo info, Device device);
// Whether the plug-in keeps measured and target spectra of a user calibration; no call.
bool HasUserCalibSpectralData(Device device);

VQX::RetCode GetCloseupLens(int& state, Device device);
VQX::RetCode SetCloseupLens(int state, Device device);
VQX::RetCode GetCloseupLensChannelID(QString& id, Device device);
VQX::RetCode SetCloseupLensChannelID(QString id, Device device);
VQX::RetCode DeleteCloseupLensCalibration(Device device);
VQX::RetCode GetExternalNdFilter(int& filter, Device device);
VQX::RetCode SetExternalNdFilter(int filter, Device device);
VQX::RetCode GetExternalNdFilterChannelID(QString& id, int filter, Device device);
VQX::RetCode SetExternalNdFilterChannelID(QString id, int filter, Device device);
VQX::RetCode DeleteExternalNdFilterCalibration(int filter, Device device);
VQX::RetCode GetOptionalAttachment(int& accessory, Device device);
VQX::RetCode SetOptionalAttachment(int accessory, Device device);
VQX::RetCode GetOptionalAttachmentChannelID(QString& id, int channel, Device device);
VQX::RetCode SetOptionalAttachmentChannelID(QString id, int channel, Device device);

// {0, "OFF"} and then every channel above the profile's lowest up to its highest that holds data;
// a channel answering "no data registered" (1005) is left out. Stops at any other failure and
// keeps what was listed.
VQX::RetCode GetUserCalibChannelInfo(std::vector<App::UserCalChInfo>& channels, Device device);
// Appends one row per wavelength 380 .. 780 nm. Without spectral data on the instrument the target
// is the level coefficient and the measured spectrum 1.0. A plug-in vector shorter than 401 values
// gives only the rows all vectors hold and leaves the record's hasCoefficients false.
VQX::RetCode GetUserCalibrationData(int channel, App::UserCalData& data, Device device);
// Erases the channel, then writes its ID, its spectra (or level coefficients) and its wave
// coefficients. Stops at the first failure; what was done stays done.
VQX::RetCode SetUserCalibrationData(int channel, App::UserCalData data, Device device);
// Writes levels 0, 1, 2 in order, stopping at the first failure; one log line.
VQX::RetCode SetCloseupLensCalibration(LevelCalibrationTable table, Device device);
VQX::RetCode SetExternalNdFilterCalibration(int filter, LevelCalibrationTable table, Device device);
// Whether the instrument answers for every level at 380 nm; the values are discarded.
VQX::RetCode GetCloseupLensCalibration(Device device);
VQX::RetCode GetExternalNdFilterCalibration(int filter, Device device);
// The coefficients of level 0, 1 or 2 in wavelength order; zeros for another level.
std::vector<double> ExtractCalibrationColumn(LevelCalibrationTable table, int level);

} // namespace DeviceCommUtil
