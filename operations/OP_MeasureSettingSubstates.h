/*
 * Names the table positions of the dialog's steps, so a value is an index and must change together
 * with the table.
 */
#pragma once

// The substate numbers of OP_MeasureSetting; the table in OP_MeasureSetting.cpp keeps this order.
namespace MeasureSettingSubstates {

enum : int {
    Initializing = 0,
    Showing = 1,
    Idle = 2,
    InitializingApply = 3,
    ValidatingUi = 4,
    ValidationFailed = 5,
    ApplyingMeasSettings = 6,
    CheckingCalcSettings = 7,
    WaitingForClearList = 8,
    ApplyingCalcSettings = 9,
    WritingMeasCondFile = 10,
    MeasCondFileFailed = 11,
    WritingAppSettings = 12,
    AppSettingsFailed = 13,
    FinishingApply = 14,
    InitializingSyncScan = 15,
    RunningSyncScan = 16,
    WaitingForSyncScan = 17,
    RunningPreMeas = 18,
    WaitingForPreMeas = 19,
    WritingPreMeasCondFile = 20,
    PreMeasCondFileFailed = 21,
    RunningDarkMeas = 22,
    CallingDarkMeasUseCase = 23,
    WaitingForDarkMeas = 24,
    ShowingUpdated = 25,
    ConfirmingReadInstrument = 26,
    ReadingInstrumentSettings = 27,
    WritingInstrumentSettings = 28,
    Exporting = 29,
    // Numbers 30, 31, 33 to 40, 44, 45, 47 and 48 have no name here but still take up positions.
    Importing = 32,
    CommunicationError = 41,
    DisconnectingFromDevice = 42,
    GettingCmfFile = 43,
    ConfirmingDeleteCmf = 46,
    AngleRefresh = 49,
    PreDarkMeasConfirmation = 50,
    Exiting = 51,
    // One past the highest index, 51, so it counts the unnamed positions as well.
    SubstateCount = 52,
};

} // namespace MeasureSettingSubstates
