#pragma once

#include <array>
#include <cstddef>
#include <string>

// Index of each member name of the data-profile document in DataProfileKeys. "ndFilter"
// stands twice: NdFilterChannel names the group inside "channelInfo", NdFilter the top-level
// option list.
enum class DataProfileKey : std::size_t {
    Type, Model, VariationCode, FirmwareVersion, CustomNumber, ChannelInfo, SpeedMode, SyncMode,
    Name, Min, Max, Range, Size, Unit, Id, Capability, IntegrationTime, BuiltinNDMode, DarklessMode,
    Channel, MemoryChannel, UserCalibrationChannel, CloseUp, NdFilterChannel, TargetColorChannel,
    Coefficient, Level, Wave, MeasurementAngle, CloseupLens, NdFilter, PreMeasurement,
    SyncFrequency, Pitch, VerticalSyncSignal, EmissionFrequency, ExternalVoltage, FrameMode,
    Wavelength, OptionalAccessories, DisplayBacklightMode, DisplayBacklight, DisplayBacklightAtMeas,
    DisplayBrightnessMode, ColorSpaceMode, ColorimetricValueMode, DisplayNumberFormat, Observer,
    Cmf, MinusValue, CalibrationReminding, FinderShutter, DateValue, DateFormat, Year, Init,
    BrightnessUnit, Rs232cBaudrate, RsPowerSupply, DisplayDataInRemoteMode, Multi, Manual,
    SupportedFeatures, VolatileMemory, MeasurementAngleControlling, KeyMeasurementPressedDetection,
    ExtSyncFrequencyScan,
    Count
};

// The 67 member names of the data-profile document, in their fixed order.
class DataProfileKeys {
public:
    static constexpr std::size_t kCount = static_cast<std::size_t>(DataProfileKey::Count);

    DataProfileKeys();

    const std::string& operator[](DataProfileKey key) const
    {
        return names[static_cast<std::size_t>(key)];
    }
    const std::array<std::string, kCount>& All() const { return names; }

private:
    std::array<std::string, kCount> names;
};
