#pragma once

#include "app/flux/Action.h"

#include <QMetaType>

#include <cstdint>
#include <memory>

// Every user operation is one use case with a fixed number. The comment gives the stack it runs on.
enum class UseCaseType : std::int32_t {
    LaunchApp = 0,                    // stack 0
    SelectMeasDevice = 1,             // 0
    Connect = 2,                      // 0
    Disconnect = 3,                   // 0
    AbnormalDisconnect = 4,           // 0
    ReflectMeasConditions = 5,        // 0
    Unassigned = 6,                   // no operation
    ColorSelectData = 7,              // 2
    MeasureSetting = 8,               // 0
    ApplicationSettings = 9,          // 0
    InstrumentUtility = 10,           // 0
    ColorWindow = 11,                 // 3
    List = 12,                        // 0
    ListItemSelect = 13,              // 0
    ClearList = 14,                   // 0
    SyncScan = 15,                    // 0
    PreMeas = 16,                     // 0
    DarkMeas = 17,                    // 0
    UserCalibMeas = 18,               // 0
    Idle = 19,                        // 0
    SingleMeasure = 20,               // 1
    IntervalMeasure = 21,             // 1
    SubSingleMeasure = 22,            // 1
    SubAveragingMeasure = 23,         // 1
    DevicePolling = 24,               // 0
    SoftwareInformation = 25,         // 0
    OpenManual = 26,                  // 0
    ExitApp = 27,                     // 0
    CopyTableBufferToClipboard = 28,  // 0
    SaveTableBufferToCsv = 29,        // 0
    RemoveDataItem = 30,              // 0
    None = 32,  // no use case: the source of the first request, the target of every pop
};

// The request of a switch, push or pop action.
struct StateChangePayload {
    UseCaseType from = UseCaseType::LaunchApp;
    UseCaseType to = UseCaseType::LaunchApp;  // None in every pop request
    // Delivered by the store in place of its own start or continue action; may be empty.
    std::shared_ptr<flux_qt::Action> followUpAction;

    // The request an action carries: its payload when that holds a StateChangePayload, else
    // whatever the meta-type system converts it to, else the default {0, 0, empty}.
    static StateChangePayload FromAction(const flux_qt::Action& action);
};

Q_DECLARE_METATYPE(StateChangePayload)
