#pragma once

// The one shared state record of the running program. Operations read and assign its fields
// directly on the store's thread; the atomic fields are also touched by pool jobs.

#include "app/records/DeviceRecords.h"
#include "app/records/ExportRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/Language.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "app/records/ValidPair.h"

#include <QList>
#include <QModelIndex>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace App {

// Capacity of the measurement list.
inline constexpr int ListCountLimit = 40000;

// Limits the start-up checks the loaded settings against.
struct NumericLimits
{
    std::int32_t minMeasurementTimes = 1;
    std::int32_t maxMeasurementTimes = ListCountLimit; // also the list capacity
    std::int32_t minIntervalSec = 0;
    std::int32_t maxIntervalSec = 9999;
    std::int32_t minAveragingTimes = 1;
    std::int32_t maxAveragingTimes = 100;
};

// Wavelength grid of a spectrum, nm.
struct WavelengthProfile
{
    double start = 0.0;
    double end = 0.0;
    double step = 0.0;
};

struct ApplicationData
{
    AppSetupInfo appSetupInfo;
    MeasConditions deviceMeasConditions; // the instrument's own, read at connection
    ApplicationMeasConditions appMeasConditions;
    bool stopRequested = false;   // Stop pressed during an interval series
    bool cancelRequested = false; // the running measurement was asked to cancel
    std::uint32_t successfulMeasCount = 0;
    double totalMeasTimeMsec = 0.0;
    double aveMeasTimeMsec = 0.0;
    ProgressBarData progressBarData;
    NumericLimits numericLimits;
    int selectedListTab = 1; // 0 list only, 1 list with spectrum, 2 list with trend graph
    std::shared_ptr<MeasListTableData> tableDataRequest;
    CollationTags collationTags; // of the list exports' cell requests
    QList<QModelIndex> selectedRows;
    std::atomic<bool> mainWindowReadyForData{true};
    std::atomic<bool> measureButtonEnabled{true};
    std::vector<DeviceInfo> deviceList;
    std::shared_ptr<DeviceInfo> selectedDevice;
    std::shared_ptr<DeviceInfo> connectedDevice;
    std::shared_ptr<DeviceInfo> lastConnectedDevice;
    std::shared_ptr<MeasurementResult> currentResult;
    MeasurementResultList measurementList; // oldest first
    bool darkMeasCancelled = false;
    bool darkMeasFinished = false;
    double syncScanFrequency = 0.0; // Hz, as the instrument measured it
    double syncScanAppliedFrequency = 0.0; // Hz, syncScanFrequency held to the instrument's range
    bool syncScanSucceeded = false;
    ApplicationMeasConditions preMeasConditions;
    bool preMeasResultReturned = false;
    bool preMeasSettingsApplied = false;
    bool preMeasContinue = false;
    bool userCalMeasCancelled = false;
    bool userCalMeasFinished = false;
    std::vector<double> userCalMeasuredSpectrum;
    WavelengthProfile userCalMeasuredProfile;
    std::atomic<bool> stopPolling{false};
    double measSyncFrequency = 0.0; // Hz
    bool saveSettingsOnExit = true;
    bool showUSBrightnessUnits = true;
    int languageAtStartup = 0; // Language
    QString pluginRefusals;    // why no plug-in was loaded when folders or files were refused

    // Further state that the operations keep here.
    std::uint32_t intervalMeasCount = 0;       // measurements of the running interval series
    std::atomic<double> extSyncFrequency{0.0}; // Hz, written by the polling job
    ValidPair<int> attachmentSetting;          // as last reported by the main window
};

// How many results the measurement list holds at most.
std::size_t ListCapacity(const ApplicationData& data);

// Appends `data.currentResult` to the measurement list; a full list first loses its oldest entry.
// Returns whether an entry was removed.
bool AddCurrentResultToList(ApplicationData& data);

// True when a single measurement may start without asking to delete old data.
bool HasRoomInList(const ApplicationData& data);

// The serial number that names the list's export files: the connected instrument's, else the one
// recorded in the oldest result of the list, else "noserial".
QString SerialNumberForFileName(const ApplicationData& data);

// Interval statistics: reset at the start of a series, updated after each successful measurement.
void ResetIntervalStatistics(ApplicationData& data);
void AddIntervalMeasurement(ApplicationData& data, double measTimeMsec);

// Whether the US brightness units are offered, decided at connection. `reportedBrightnessUnit`
// is empty when the instrument lacks the setting or cannot report it.
bool DecideShowUSBrightnessUnits(Language systemLanguage, Language languageAtStartup, bool usUnitSwitch,
                                 std::optional<int> reportedBrightnessUnit);

} // namespace App
