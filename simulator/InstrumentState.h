#pragma once

// What the simulated instrument knows and remembers.

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vqsim {

// What differs between the simulated models: the command set, the reply forms and the ranges.
struct ModelProfile {
    // Model B (VQ-5500): its 48 commands only, eight measurement conditions, spectra in blocks
    // 1 to 4 only, its baud rates, synchronisation frequencies and speed modes.
    bool modelB = false;
    // Values in spectrum blocks 1 to 4; a block beyond the spectrum's end is empty.
    std::array<int, 4> spectrumBlocks {101, 101, 101, 98};
};

// Who the instrument says it is (IDDR, VERR, CTNR) and how it shows on USB.
struct Identity {
    std::string product = "VQ-7700";
    int variationCode = 200;
    std::string serialNumber = "10000001";   // at most 8 characters
    std::string firmwareVersion = "1.10";
    std::string customNumber = "0";
    unsigned usbProductId = 0x4A10;
    // The USB serial string: this prefix and the serial number (the device search of model A
    // looks for it).
    std::string usbSerialPrefix = "ADPN";
    // Year, month, day, hour, minute, second of the factory calibration (DTCR).
    std::array<int, 6> factoryCalibration {2025, 3, 14, 9, 30, 0};
    // Year, month, day by which the periodic calibration is due (PCDR).
    std::array<int, 3> calibrationDeadline {2027, 3, 14};
};

enum class SpectrumShape {
    Planckian,       // a blackbody at the colour temperature
    Daylight,        // the CIE daylight illuminant (D series) of the colour temperature, 4000 to 25000 K
    AbsorptionLines, // a blackbody with the solar lines and atmospheric bands of daylight
    Measured,        // `measured`, the relative spectrum of a real source
};

// What the instrument is pointed at.
struct LightSource {
    SpectrumShape shape = SpectrumShape::Planckian;
    std::vector<double> measured;   // Measured: 401 relative values, 380 .. 780 nm
    double temperatureK = 2856.0;
    double luminance = 100.0;       // cd/m²
    double relativeNoise = 0.002;   // standard deviation, relative to each value
};

// Measurement conditions that structured setting commands change and MEDR reports.
struct MeasurementConditions {
    int speedMode = 0;               // 0 auto
    int syncMode = 0;                // 0 no sync
    int integrationTimeUs = 0;       // 0: chosen from the light at each measurement
    int builtinNdFilter = 0;
    int userCalibrationChannel = 0;
    int accessoryChannel = 0;
    int syncFrequency = 6000;        // hundredths of a hertz
    int integrationCount = 1;        // speed modes 2 and 4
    std::array<int, 6> extended {};  // reported after the thirteen conditions
};

struct LastMeasurement {
    bool valid = false;
    std::array<int, 19> conditions {};
    std::vector<float> spectrum;     // 401 values, 380 .. 780 nm, W/(sr·m²·nm)
};

struct LastDarkMeasurement {
    bool valid = false;
    std::array<int, 6> dateTime {};  // year, month, day, hour, minute, second
    double temperatureC = 0.0;
};

// Calibration data of one channel (an accessory, the close-up lens, an ND filter, a user
// calibration channel). Items that were never written are absent.
struct CalibrationData {
    std::map<int, std::vector<float>> tables;   // by level or table kind; 401 points each
    std::vector<std::array<float, 2>> pairs;    // spectral pairs (user calibration); 401 or none
    std::optional<std::string> id;
    std::optional<std::array<int, 3>> date;     // year, month, day
};

// Calibration data by channel, written in stages: writes collect in `pending` and the commit
// request makes them the data that reads see.
struct CalibrationStore {
    std::map<int, CalibrationData> committed;
    std::map<int, CalibrationData> pending;
    bool staged = false;

    CalibrationData& Stage(int channel)
    {
        if (!staged) {
            pending = committed;
            staged = true;
        }
        return pending[channel];
    }
    void Commit()
    {
        if (staged)
            committed = std::move(pending);
        pending.clear();
        staged = false;
    }
    void Delete(int channel)
    {
        committed.erase(channel);
        pending.erase(channel);
    }
    const CalibrationData* Find(int channel) const
    {
        auto it = committed.find(channel);
        return it == committed.end() ? nullptr : &it->second;
    }
};

struct TargetChannel {
    std::map<int, std::vector<float>> colour;   // by data number
    std::vector<float> spectrum;                // 401 points once one was written
    std::optional<std::string> id;
};

struct StoredMeasurement {
    std::array<int, 19> conditions {};
    std::vector<float> spectrum;
};

// Settings with more than one value or a real value.
struct StructuredSettings {
    int backlightFirst = 1;          // display backlight: 0 off, 1 on
    int backlightSecond = 0;         // during measurement: 0 off, 1 on
    double whiteX = 0.3127;
    double whiteY = 0.3290;
    double externalVoltage = 3.3;
    int externalSyncFrequency = 6000;   // what EXTR measures, hundredths of a hertz
};

struct InstrumentState {
    ModelProfile model;
    Identity identity;
    LightSource source;
    int remoteMode = 0;              // 0 local operation, 1 and 2 remote
    // Simple settings, by the name of their read command ("LUUR"); filled by the setting commands.
    std::map<std::string, int, std::less<>> settings;
    MeasurementConditions conditions;
    // Announced measurement times; 0 for MEAS: from the integration time.
    int measurementSeconds = 0;
    // What MEAS,1 announces when it is not the measuring time (an instrument that announces 0 s).
    std::optional<int> announcedMeasurementSeconds;
    int darkSeconds = 2;
    // What DMES announces when it is not the dark measuring time (an instrument that takes longer).
    std::optional<int> announcedDarkSeconds;
    bool measureButtonPressed = false;
    LastMeasurement lastMeasurement;
    LastDarkMeasurement lastDark;
    StructuredSettings structured;
    CalibrationStore accessories;        // by accessory channel
    CalibrationStore closeupLens;        // channel 0 only
    CalibrationStore ndFilters;          // by filter number
    CalibrationStore userCalibration;    // by user calibration channel
    std::map<int, TargetChannel> targets;
    int targetChannel = 1;
    std::map<int, StoredMeasurement> stored;   // by data number
    int dateFormat = 0;
    long long clockOffsetSeconds = 0;    // instrument clock minus the host's
    long long powerOnTime = 0;           // seconds since the epoch, by the host's clock
};

// A simple setting, or `fallback` when no family set it.
inline int SettingOr(const InstrumentState& state, std::string_view name, int fallback = 0)
{
    auto it = state.settings.find(name);
    return it == state.settings.end() ? fallback : it->second;
}

} // namespace vqsim
