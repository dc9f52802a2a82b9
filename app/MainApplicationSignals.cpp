/*
 * Wires the MainApplication object into the middle of the program's Qt signal traffic, so that
 * what the operation objects emit comes out again as signals of one sender. ConnectSignals is the
 * entry point: it makes one link from the object to itself, then calls ConnectOperation once per
 * operation, and the operation's type picks the overload with its list of links. Nothing is
 * stored, filtered or counted on the way. Several operations feed the same MainApplication signal,
 * so its listeners get a merged stream. The operation objects must exist before ConnectSignals
 * runs, and a link ends by itself when either of its two objects is destroyed.
 */
#include "app/MainApplication.h"

#include "operations/OP_AbnormalDisconnect.h"
#include "operations/OP_ApplicationSettings.h"
#include "operations/OP_ClearList.h"
#include "operations/OP_ColorSelectData.h"
#include "operations/OP_ColorWindow.h"
#include "operations/OP_Connect.h"
#include "operations/OP_CopyTableBufferToClipboard.h"
#include "operations/OP_DarkMeas.h"
#include "operations/OP_DevicePolling.h"
#include "operations/OP_Disconnect.h"
#include "operations/OP_ExitApp.h"
#include "operations/OP_Idle.h"
#include "operations/OP_InstrumentUtility.h"
#include "operations/OP_IntervalMeasure.h"
#include "operations/OP_LaunchApp.h"
#include "operations/OP_List.h"
#include "operations/OP_ListItemSelect.h"
#include "operations/OP_MeasureSetting.h"
#include "operations/OP_OpenManual.h"
#include "operations/OP_PreMeas.h"
#include "operations/OP_ReflectMeasConditions.h"
#include "operations/OP_RemoveDataItem.h"
#include "operations/OP_SaveTableBufferToCsv.h"
#include "operations/OP_SelectMeasDevice.h"
#include "operations/OP_SingleMeasure.h"
#include "operations/OP_SoftwareInformation.h"
#include "operations/OP_SubAveragingMeasure.h"
#include "operations/OP_SubSingleMeasure.h"
#include "operations/OP_SyncScan.h"
#include "operations/OP_UserCalibMeas.h"

// The action hand-off (queued into the store's thread), then one step per operation: each of its
// listed reports goes, directly, to the store signal of the same name or of the name it is mapped
// to. OP_SubAveragingMeasure's progress report is left unconnected: the operation below it
// drives the progress window.

VQX::RetCode MainApplication::ConnectSignals()
{
    // Sender and receiver are the same object, so the queued type is what makes this a hand-off:
    // the emit only posts an event and returns, even on the object's own thread, and
    // receive_ActionReceived runs once that thread's event loop takes the event. With a direct
    // link the handler would run inside the emitter's call. Qt copies any arguments into the
    // event, so their types must be known to its meta-type system. The cast is needed because
    // OR-ing two enum values gives an int, here 2 | 0x80 = 0x82.
    connect(this, &MainApplication::broadcast_ActionReceived, this, &MainApplication::receive_ActionReceived,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));

    // Direct delivery (1 | 0x80 = 0x81) turns each forwarded emit into a nested call on the thread
    // that raised it. MainApplication's signals can therefore come out on a thread other than its
    // own, and listeners using Qt's default type are called or queued according to that emitting
    // thread. The unique flag makes connect refuse a second identical link, so a repeated
    // ConnectSignals does not double the reports. It has to be a named variable because
    // ConnectOperation takes a non-const reference, which a temporary cannot bind to; the
    // overloads only hand it on to connect.
    auto type = static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::UniqueConnection);
    // Each pointer is dereferenced from here on, so a null or not yet created operation is
    // undefined behaviour, not a skipped link. The 29 calls have 29 different senders, so their
    // order has no effect on delivery. A new operation needs both a line here and an overload for
    // its type: a type that matches no overload does not compile, but a forgotten line goes
    // unnoticed by the compiler and the reports simply do not arrive.
    ConnectOperation(type, *opLaunchApp);
    ConnectOperation(type, *opExitApp);
    ConnectOperation(type, *opSelectMeasDevice);
    ConnectOperation(type, *opConnect);
    ConnectOperation(type, *opDisconnect);
    ConnectOperation(type, *opAbnormalDisconnect);
    ConnectOperation(type, *opIdle);
    ConnectOperation(type, *opReflectMeasConditions);
    // This one is a sender of its own beside OP_IntervalMeasure and OP_SingleMeasure, so its
    // reports reach MainApplication straight away and not by way of those two. All three feed
    // broadcast_UpdateProgressBar.
    ConnectOperation(type, *opSubSingleMeasure);
    ConnectOperation(type, *opIntervalMeasure);
    ConnectOperation(type, *opSingleMeasure);
    ConnectOperation(type, *opColorSelectData);
    ConnectOperation(type, *opColorWindow);
    ConnectOperation(type, *opList);
    ConnectOperation(type, *opListItemSelect);
    ConnectOperation(type, *opClearList);
    ConnectOperation(type, *opOpenManual);
    ConnectOperation(type, *opMeasureSetting);
    ConnectOperation(type, *opDevicePolling);
    ConnectOperation(type, *opSyncScan);
    ConnectOperation(type, *opDarkMeas);
    ConnectOperation(type, *opPreMeas);
    ConnectOperation(type, *opUserCalibMeas);
    ConnectOperation(type, *opApplicationSettings);
    ConnectOperation(type, *opInstrumentUtility);
    ConnectOperation(type, *opSoftwareInformation);
    ConnectOperation(type, *opCopyTableBufferToClipboard);
    ConnectOperation(type, *opSaveTableBufferToCsv);
    ConnectOperation(type, *opRemoveDataItem);
    // Constant result, reached after the last link is made. Nothing returned by the connect calls
    // feeds into it.
    return VQX::RetCode{0, 0};
}

// As in the overloads below, both ends of a link are signals, so there is no slot body to step
// through: the operation's emit raises MainApplication's signal with the same arguments and
// returns after the directly connected listeners have run. Member pointers let the compiler check
// that the two signatures fit; the target may take fewer arguments but not incompatible ones. In a
// listener's slot, QObject::sender() gives the MainApplication object, not the operation.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_LaunchApp& op)
{
    connect(&op, &OP_LaunchApp::broadcast_ShowMainWindow,
            this, &MainApplication::broadcast_ShowMainWindow, type);
    // The most widely shared target: 21 of the 29 operations end in it, so a change to its
    // parameters has to suit 21 source signals. Which operation is asking cannot be told from the
    // signal itself.
    connect(&op, &OP_LaunchApp::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_LaunchApp::broadcast_UpdatedGlobalAppInfo,
            this, &MainApplication::broadcast_UpdatedGlobalAppInfo, type);
    // OP_ApplicationSettings feeds this target too, so one connection is enough for a listener to
    // follow the display language from both sources.
    connect(&op, &OP_LaunchApp::broadcast_DisplayLanguageChanged,
            this, &MainApplication::broadcast_DisplayLanguageChanged, type);
    // This signal and the CMF one after it are fed by OP_LaunchApp alone. Qt does not keep or
    // replay signals, so a listener connected after the launch operation has emitted them gets
    // neither; such listeners have to be in place before the operation runs.
    connect(&op, &OP_LaunchApp::broadcast_InitializeDefaultColorSpace,
            this, &MainApplication::broadcast_InitializeDefaultColorSpace, type);
    connect(&op, &OP_LaunchApp::broadcast_InitializeCMF,
            this, &MainApplication::broadcast_InitializeCMF, type);
}

// A single link: the request for a user's answer is the one report taken from this operation. No
// progress or completion signal of its own is passed on from here.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_ExitApp& op)
{
    connect(&op, &OP_ExitApp::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
}

// Two show/hide pairs, one for the transient message and one for the dialog, pass as four
// independent signals. MainApplication does not remember which of them is showing, so if the
// operation leaves a path without emitting the hide, nothing here supplies it.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_SelectMeasDevice& op)
{
    connect(&op, &OP_SelectMeasDevice::broadcast_ShowTransientMessage_UpdatingDeviceList,
            this, &MainApplication::broadcast_ShowTransientMessage_UpdatingDeviceList, type);
    connect(&op, &OP_SelectMeasDevice::broadcast_HideTransientMessage_UpdatingDeviceList,
            this, &MainApplication::broadcast_HideTransientMessage_UpdatingDeviceList, type);
    // Order of emission is kept for listeners called directly: if the operation emits the list and
    // then the show signal, the list has been handled before the dialog request goes out.
    // Listeners queued to one thread get the two events in the same order.
    connect(&op, &OP_SelectMeasDevice::broadcast_UpdateDeviceList,
            this, &MainApplication::broadcast_UpdateDeviceList, type);
    connect(&op, &OP_SelectMeasDevice::broadcast_ShowDialog_DeviceSelection,
            this, &MainApplication::broadcast_ShowDialog_DeviceSelection, type);
    connect(&op, &OP_SelectMeasDevice::broadcast_HideDialog_DeviceSelection,
            this, &MainApplication::broadcast_HideDialog_DeviceSelection, type);
    connect(&op, &OP_SelectMeasDevice::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
}

// Connecting, connected and disconnected are three signals, not one signal with a state value, so
// a listener has to connect to all three to follow an attempt. The disconnected link gives the
// operation a way to report an attempt that ends without a device.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_Connect& op)
{
    // OP_InstrumentUtility feeds the same label signal, so the label can change while a device
    // stays connected and not just during this operation.
    connect(&op, &OP_Connect::broadcast_UpdateDeviceLabelInMainWindow,
            this, &MainApplication::broadcast_UpdateDeviceLabelInMainWindow, type);
    connect(&op, &OP_Connect::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_Connect::broadcast_UpdateUiForDeviceConnected,
            this, &MainApplication::broadcast_UpdateUiForDeviceConnected, type);
    connect(&op, &OP_Connect::broadcast_InitializeStatusDisplay,
            this, &MainApplication::broadcast_InitializeStatusDisplay, type);
    connect(&op, &OP_Connect::broadcast_UpdateUiForDeviceDisconnected,
            this, &MainApplication::broadcast_UpdateUiForDeviceDisconnected, type);
    connect(&op, &OP_Connect::broadcast_UpdateUiForDeviceConnecting,
            this, &MainApplication::broadcast_UpdateUiForDeviceConnecting, type);
    // Seven operations feed this target: the connect, disconnect and abnormal disconnect ones,
    // OP_Idle, OP_InstrumentUtility and the two table buffer ones. A hide is not matched here to
    // the request that came before it, so that pairing rests on the emitting operation and the
    // listener.
    connect(&op, &OP_Connect::broadcast_HideMessageBox,
            this, &MainApplication::broadcast_HideMessageBox, type);
}

// Much the counterpart of OP_Connect, with a "disconnecting" state in place of "connecting". Both
// end states are linked, so the operation can report the device as connected again as well as
// gone. The device label and status display signals have no link here and stay untouched by this
// route.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_Disconnect& op)
{
    connect(&op, &OP_Disconnect::broadcast_UpdateUiForDeviceDisconnected,
            this, &MainApplication::broadcast_UpdateUiForDeviceDisconnected, type);
    connect(&op, &OP_Disconnect::broadcast_UpdateUiForDeviceConnected,
            this, &MainApplication::broadcast_UpdateUiForDeviceConnected, type);
    connect(&op, &OP_Disconnect::broadcast_UpdateUiForDeviceDisconnecting,
            this, &MainApplication::broadcast_UpdateUiForDeviceDisconnecting, type);
    connect(&op, &OP_Disconnect::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_Disconnect::broadcast_HideMessageBox,
            this, &MainApplication::broadcast_HideMessageBox, type);
}

// Disconnected is the one device state that can be forwarded from here; there is no
// "disconnecting" or "connected" link as in OP_Disconnect. A listener that waits for the
// "disconnecting" signal before tidying up would miss this case, so the disconnected signal has to
// be enough on its own.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_AbnormalDisconnect& op)
{
    connect(&op, &OP_AbnormalDisconnect::broadcast_UpdateUiForDeviceDisconnected,
            this, &MainApplication::broadcast_UpdateUiForDeviceDisconnected, type);
    connect(&op, &OP_AbnormalDisconnect::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_AbnormalDisconnect::broadcast_HideMessageBox,
            this, &MainApplication::broadcast_HideMessageBox, type);
}

// With 25 links this is the second largest set, after OP_InstrumentUtility's 58. The tab, Esc and
// copy-key targets have no other source in this wiring, so listeners on MainApplication hear of
// those events only when OP_Idle emits them, not whenever the user acts.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_Idle& op)
{
    connect(&op, &OP_Idle::broadcast_SelectedListTab,
            this, &MainApplication::broadcast_SelectedListTab, type);
    connect(&op, &OP_Idle::broadcast_SelectedListSpectrumTab,
            this, &MainApplication::broadcast_SelectedListSpectrumTab, type);
    connect(&op, &OP_Idle::broadcast_SelectedListTrendTab,
            this, &MainApplication::broadcast_SelectedListTrendTab, type);
    // Shared with OP_MeasureSetting, so the selected colour space has two sources and a listener
    // should take the latest report as current, whichever operation it came from.
    connect(&op, &OP_Idle::broadcast_UpdateSelectedColorSpace,
            this, &MainApplication::broadcast_UpdateSelectedColorSpace, type);
    // OP_List feeds this target as well, which lets the Lv values of the list be refreshed from
    // idle handling without going through the list operation.
    connect(&op, &OP_Idle::broadcast_UpdatedListLvValues,
            this, &MainApplication::broadcast_UpdatedListLvValues, type);
    connect(&op, &OP_Idle::broadcast_EscKeyPressed, this, &MainApplication::broadcast_EscKeyPressed, type);
    // One of four sources of the disconnected state, with OP_Connect, OP_Disconnect and
    // OP_AbnormalDisconnect. Listeners may get it more than once for one loss of the device, since
    // repeats are not dropped on the way; handling it twice has to be harmless.
    connect(&op, &OP_Idle::broadcast_UpdateUiForDeviceDisconnected,
            this, &MainApplication::broadcast_UpdateUiForDeviceDisconnected, type);
    connect(&op, &OP_Idle::broadcast_CopyKeyComboPressed,
            this, &MainApplication::broadcast_CopyKeyComboPressed, type);
    connect(&op, &OP_Idle::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_Idle::broadcast_CopyChromaticityToClipboard,
            this, &MainApplication::broadcast_CopyChromaticityToClipboard, type);
    connect(&op, &OP_Idle::broadcast_CopySpectrumToClipboard,
            this, &MainApplication::broadcast_CopySpectrumToClipboard, type);
    connect(&op, &OP_Idle::broadcast_CopyTrendGraphToClipboard,
            this, &MainApplication::broadcast_CopyTrendGraphToClipboard, type);
    // The show and hide halves of the file dialog are linked separately, the hide further down.
    // OP_MeasureSetting, OP_InstrumentUtility and OP_SaveTableBufferToCsv use the same pair, so a
    // listener serves four operations with one dialog route.
    connect(&op, &OP_Idle::broadcast_ShowFileSelectDialog,
            this, &MainApplication::broadcast_ShowFileSelectDialog, type);
    // Copy or save, all cells or selected ones: the 2 x 2 = 4 cases are four signals, so the
    // choice lies in which signal fires and not in an argument. Crossing two targets here would
    // still compile if their parameters agree, and would then copy or save the wrong range.
    connect(&op, &OP_Idle::broadcast_CopyTableMeasListAllCells,
            this, &MainApplication::broadcast_CopyTableMeasListAllCells, type);
    connect(&op, &OP_Idle::broadcast_CopyTableMeasListSelectedCells,
            this, &MainApplication::broadcast_CopyTableMeasListSelectedCells, type);
    connect(&op, &OP_Idle::broadcast_SaveTableMeasListAllCells,
            this, &MainApplication::broadcast_SaveTableMeasListAllCells, type);
    connect(&op, &OP_Idle::broadcast_SaveTableMeasListSelectedCells,
            this, &MainApplication::broadcast_SaveTableMeasListSelectedCells, type);
    // The header titles have their own signal for each destination, apart from the cell signals
    // above, so a listener cannot assume that a cell report brings the titles with it.
    connect(&op, &OP_Idle::broadcast_CopyTableMeasListHeaderTitleToClipboard,
            this, &MainApplication::broadcast_CopyTableMeasListHeaderTitleToClipboard, type);
    connect(&op, &OP_Idle::broadcast_SaveTableMeasListHeaderTitleToCsv,
            this, &MainApplication::broadcast_SaveTableMeasListHeaderTitleToCsv, type);
    connect(&op, &OP_Idle::broadcast_UpdateSpectrumGraph,
            this, &MainApplication::broadcast_UpdateSpectrumGraph, type);
    connect(&op, &OP_Idle::broadcast_HideMessageBox, this, &MainApplication::broadcast_HideMessageBox, type);
    // This disable and the enable after it are also fed by OP_SaveTableBufferToCsv.
    // MainApplication keeps no count of them, so two disables followed by one enable go out as
    // just that, and a listener that needs nesting has to count for itself.
    connect(&op, &OP_Idle::broadcast_DisableUiForSaveDialog,
            this, &MainApplication::broadcast_DisableUiForSaveDialog, type);
    connect(&op, &OP_Idle::broadcast_EnableUiForSaveDialog,
            this, &MainApplication::broadcast_EnableUiForSaveDialog, type);
    connect(&op, &OP_Idle::broadcast_HideFileSelectDialog,
            this, &MainApplication::broadcast_HideFileSelectDialog, type);
    // The measuring angle has four sources: this one, OP_SubSingleMeasure, OP_MeasureSetting and
    // OP_InstrumentUtility, whose own signal is named UpdatedMeasAngle.
    connect(&op, &OP_Idle::broadcast_UpdateMeasAngle,
            this, &MainApplication::broadcast_UpdateMeasAngle, type);
}

// The sole source of the signal that brings the GUI in line with the device's settings. Without
// this link no other overload would make up for it, and listeners would keep showing what they
// had.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_ReflectMeasConditions& op)
{
    connect(&op, &OP_ReflectMeasConditions::broadcast_UpdateGUIBasedOnDeviceSettings,
            this, &MainApplication::broadcast_UpdateGUIBasedOnDeviceSettings, type);
}

// There is no link for opening or closing a progress dialog, only for moving its bar. A dialog
// seen during such a measurement has to be asked for by another operation; OP_SingleMeasure and
// OP_IntervalMeasure both link the display and close pair.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_SubSingleMeasure& op)
{
    connect(&op, &OP_SubSingleMeasure::broadcast_MeasurementOngoing,
            this, &MainApplication::broadcast_MeasurementOngoing, type);
    connect(&op, &OP_SubSingleMeasure::broadcast_WaitingForMeasurementCompletion,
            this, &MainApplication::broadcast_WaitingForMeasurementCompletion, type);
    // This source keeps the plain name on the MainApplication side. OP_DarkMeas and
    // OP_UserCalibMeas have a signal of the same name but go to targets of their own, so a
    // listener here hears of this operation's cancelling and not of theirs.
    connect(&op, &OP_SubSingleMeasure::broadcast_MeasurementCancelling,
            this, &MainApplication::broadcast_MeasurementCancelling, type);
    // Together with the completion wait above, this is shared with OP_DarkMeas and
    // OP_UserCalibMeas: the expected time is shown by one route for all three kinds of
    // measurement, although their cancel signals are kept apart.
    connect(&op, &OP_SubSingleMeasure::broadcast_UpdateExpectedMeasTimeValueLabel,
            this, &MainApplication::broadcast_UpdateExpectedMeasTimeValueLabel, type);
    connect(&op, &OP_SubSingleMeasure::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_SubSingleMeasure::broadcast_UpdateProgressBar,
            this, &MainApplication::broadcast_UpdateProgressBar, type);
    connect(&op, &OP_SubSingleMeasure::broadcast_UpdateMeasAngle,
            this, &MainApplication::broadcast_UpdateMeasAngle, type);
}

// A repeated run needs signals that the single one does not, such as the wait for the next
// measurement, the end of the list and the average time. The links carry no order among
// themselves; the sequence a listener sees is the sequence in which the operation emits.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_IntervalMeasure& op)
{
    connect(&op, &OP_IntervalMeasure::broadcast_DisableUiForIntervalMeasurement,
            this, &MainApplication::broadcast_DisableUiForIntervalMeasurement, type);
    connect(&op, &OP_IntervalMeasure::broadcast_DisplayProgressDialog,
            this, &MainApplication::broadcast_DisplayProgressDialog, type);
    connect(&op, &OP_IntervalMeasure::broadcast_CloseProgressDialog,
            this, &MainApplication::broadcast_CloseProgressDialog, type);
    connect(&op, &OP_IntervalMeasure::broadcast_DisableList,
            this, &MainApplication::broadcast_DisableList, type);
    connect(&op, &OP_IntervalMeasure::broadcast_WaitingForNextMeasurement,
            this, &MainApplication::broadcast_WaitingForNextMeasurement, type);
    // Not to be confused with broadcast_UpdateProgressBar, linked at the end of this overload.
    // This window signal has OP_IntervalMeasure as its one source, while the other is shared by
    // ten operations, so swapping the two would send interval progress to listeners meant for
    // something else.
    connect(&op, &OP_IntervalMeasure::broadcast_UpdateProgressBarWindow,
            this, &MainApplication::broadcast_UpdateProgressBarWindow, type);
    connect(&op, &OP_IntervalMeasure::broadcast_EnableUiForIntervalMeasurement,
            this, &MainApplication::broadcast_EnableUiForIntervalMeasurement, type);
    connect(&op, &OP_IntervalMeasure::broadcast_UnselectList,
            this, &MainApplication::broadcast_UnselectList, type);
    connect(&op, &OP_IntervalMeasure::broadcast_DisplayEndOfList,
            this, &MainApplication::broadcast_DisplayEndOfList, type);
    // Interval and single measurement share this target and those for the sync frequency, the
    // column widths and the updated data, so the list is kept up the same way for both. Their
    // times stay apart: the average goes to broadcast_DisplayIntervalAverageMeasTime, a single
    // time to broadcast_DisplaySingleMeasTime.
    connect(&op, &OP_IntervalMeasure::broadcast_RemoveBeginOfList,
            this, &MainApplication::broadcast_RemoveBeginOfList, type);
    connect(&op, &OP_IntervalMeasure::broadcast_DisplayIntervalAverageMeasTime,
            this, &MainApplication::broadcast_DisplayIntervalAverageMeasTime, type);
    connect(&op, &OP_IntervalMeasure::broadcast_UpdateDisplayMeasSyncFreq,
            this, &MainApplication::broadcast_UpdateDisplayMeasSyncFreq, type);
    connect(&op, &OP_IntervalMeasure::broadcast_AdjustListColumnWidths,
            this, &MainApplication::broadcast_AdjustListColumnWidths, type);
    connect(&op, &OP_IntervalMeasure::broadcast_MeasurementDataUpdated,
            this, &MainApplication::broadcast_MeasurementDataUpdated, type);
    connect(&op, &OP_IntervalMeasure::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    // OP_IntervalMeasure is the one operation linked to this target. Focus for dialogs raised by
    // the other operations is not asked for through MainApplication.
    connect(&op, &OP_IntervalMeasure::broadcast_AutoFocusMessageDialogFirstButton,
            this, &MainApplication::broadcast_AutoFocusMessageDialogFirstButton, type);
    connect(&op, &OP_IntervalMeasure::broadcast_UpdateProgressBar,
            this, &MainApplication::broadcast_UpdateProgressBar, type);
}

// Disable and enable of the UI are this operation's own pair, distinct from the interval pair. A
// listener that locks controls for both kinds of run has to connect to four signals, two for each.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_SingleMeasure& op)
{
    connect(&op, &OP_SingleMeasure::broadcast_DisableUiForSingleMeasurement,
            this, &MainApplication::broadcast_DisableUiForSingleMeasurement, type);
    connect(&op, &OP_SingleMeasure::broadcast_EnableUiForSingleMeasurement,
            this, &MainApplication::broadcast_EnableUiForSingleMeasurement, type);
    connect(&op, &OP_SingleMeasure::broadcast_DisplayProgressDialog,
            this, &MainApplication::broadcast_DisplayProgressDialog, type);
    // Finishing, updated data and closing the dialog are three separate reports. None of them
    // implies another here, so a listener that waits for the end of a measurement should use this
    // one and not infer it from the dialog going away.
    connect(&op, &OP_SingleMeasure::broadcast_SingleMeasurementFinished,
            this, &MainApplication::broadcast_SingleMeasurementFinished, type);
    connect(&op, &OP_SingleMeasure::broadcast_RemoveBeginOfList,
            this, &MainApplication::broadcast_RemoveBeginOfList, type);
    connect(&op, &OP_SingleMeasure::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_SingleMeasure::broadcast_DisplaySingleMeasTime,
            this, &MainApplication::broadcast_DisplaySingleMeasTime, type);
    connect(&op, &OP_SingleMeasure::broadcast_UpdateDisplayMeasSyncFreq,
            this, &MainApplication::broadcast_UpdateDisplayMeasSyncFreq, type);
    connect(&op, &OP_SingleMeasure::broadcast_CloseProgressDialog,
            this, &MainApplication::broadcast_CloseProgressDialog, type);
    connect(&op, &OP_SingleMeasure::broadcast_MeasurementDataUpdated,
            this, &MainApplication::broadcast_MeasurementDataUpdated, type);
    connect(&op, &OP_SingleMeasure::broadcast_AdjustListColumnWidths,
            this, &MainApplication::broadcast_AdjustListColumnWidths, type);
    connect(&op, &OP_SingleMeasure::broadcast_UpdateProgressBar,
            this, &MainApplication::broadcast_UpdateProgressBar, type);
}

// Links run one way, from the operation to MainApplication. A listener's answer to a request
// cannot return along them and has to reach the operation by another road, such as an action.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_ColorSelectData& op)
{
    connect(&op, &OP_ColorSelectData::broadcast_OpenColorSelectData,
            this, &MainApplication::broadcast_OpenColorSelectData, type);
    connect(&op, &OP_ColorSelectData::broadcast_CloseColorSelectData,
            this, &MainApplication::broadcast_CloseColorSelectData, type);
    // As the forwarding is direct, a listener called directly has already handled the request when
    // the operation's emit returns. One that is queued has not, so the operation cannot count on
    // an answer at that point.
    connect(&op, &OP_ColorSelectData::broadcast_RequestCurrentData,
            this, &MainApplication::broadcast_RequestCurrentData, type);
    connect(&op, &OP_ColorSelectData::broadcast_CurrentDataUpdated,
            this, &MainApplication::broadcast_CurrentDataUpdated, type);
}

// Closing the colour window and closing its settings are separate signals, and neither triggers
// the other. OP_SyncScan has open and close signals of the same names as the first two, but they
// go to other targets, so these two carry this operation's requests alone.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_ColorWindow& op)
{
    connect(&op, &OP_ColorWindow::broadcast_OpenColorWindow,
            this, &MainApplication::broadcast_OpenColorWindow, type);
    connect(&op, &OP_ColorWindow::broadcast_CloseColorWindow,
            this, &MainApplication::broadcast_CloseColorWindow, type);
    connect(&op, &OP_ColorWindow::broadcast_CloseColorWindowSetting,
            this, &MainApplication::broadcast_CloseColorWindowSetting, type);
    connect(&op, &OP_ColorWindow::broadcast_ColorWindowColorUpdated,
            this, &MainApplication::broadcast_ColorWindowColorUpdated, type);
    connect(&op, &OP_ColorWindow::broadcast_ColorWindowSettingValueUpdated,
            this, &MainApplication::broadcast_ColorWindowSettingValueUpdated, type);
}

// The three show signals select list only, list with spectrum or list with trend by their
// identity. MainApplication does not keep the current choice, so a view created later cannot ask
// it for the layout through these signals.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_List& op)
{
    connect(&op, &OP_List::broadcast_UpdateListHeaders,
            this, &MainApplication::broadcast_UpdateListHeaders, type);
    connect(&op, &OP_List::broadcast_ShowListOnly, this, &MainApplication::broadcast_ShowListOnly, type);
    connect(&op, &OP_List::broadcast_ShowListSpectrum,
            this, &MainApplication::broadcast_ShowListSpectrum, type);
    connect(&op, &OP_List::broadcast_ShowListTrend, this, &MainApplication::broadcast_ShowListTrend, type);
    connect(&op, &OP_List::broadcast_UpdatedListLvValues,
            this, &MainApplication::broadcast_UpdatedListLvValues, type);
    // Headers, Lv values and data with date format are refreshed by separate signals; a change
    // that affects more than one of them needs more than one emit.
    connect(&op, &OP_List::broadcast_UpdateListDataAndDateFormat,
            this, &MainApplication::broadcast_UpdateListDataAndDateFormat, type);
}

// Apply and close are reported apart, so the selection can be applied while its window stays open.
// A listener must not take broadcast_ListItemSelectApplyDone as a sign that the window is gone.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_ListItemSelect& op)
{
    connect(&op, &OP_ListItemSelect::broadcast_OpenListItemSelect,
            this, &MainApplication::broadcast_OpenListItemSelect, type);
    connect(&op, &OP_ListItemSelect::broadcast_CloseListItemSelect,
            this, &MainApplication::broadcast_CloseListItemSelect, type);
    connect(&op, &OP_ListItemSelect::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_ListItemSelect::broadcast_EnableListItemSelectUI,
            this, &MainApplication::broadcast_EnableListItemSelectUI, type);
    connect(&op, &OP_ListItemSelect::broadcast_ListItemSelectApplyDone,
            this, &MainApplication::broadcast_ListItemSelectApplyDone, type);
}

// The nine targets linked here are all linked from OP_RemoveDataItem too, so listeners treat
// clearing the list and removing items alike. If one of the nine changes its parameters, both
// overloads have to follow.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_ClearList& op)
{
    connect(&op, &OP_ClearList::broadcast_DeleteDataItemInUi,
            this, &MainApplication::broadcast_DeleteDataItemInUi, type);
    connect(&op, &OP_ClearList::broadcast_UpdateProgressBar,
            this, &MainApplication::broadcast_UpdateProgressBar, type);
    connect(&op, &OP_ClearList::broadcast_DisplayProgressDialog,
            this, &MainApplication::broadcast_DisplayProgressDialog, type);
    connect(&op, &OP_ClearList::broadcast_CloseProgressDialog,
            this, &MainApplication::broadcast_CloseProgressDialog, type);
    connect(&op, &OP_ClearList::broadcast_ClearDataOngoing,
            this, &MainApplication::broadcast_ClearDataOngoing, type);
    connect(&op, &OP_ClearList::broadcast_EnableUiForClearData,
            this, &MainApplication::broadcast_EnableUiForClearData, type);
    connect(&op, &OP_ClearList::broadcast_DisableUiForClearData,
            this, &MainApplication::broadcast_DisableUiForClearData, type);
    // The busy cursor pair is shared by eight operations, and set and unset are passed on as they
    // come. After two sets and one unset, listeners have received exactly that; whether the cursor
    // is still busy then depends on how they handle it.
    connect(&op, &OP_ClearList::broadcast_SetBusyCursor,
            this, &MainApplication::broadcast_SetBusyCursor, type);
    connect(&op, &OP_ClearList::broadcast_UnsetCursor, this, &MainApplication::broadcast_UnsetCursor, type);
}

// One link and no closing counterpart: once the manual has been asked for, this operation reports
// nothing further through MainApplication.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_OpenManual& op)
{
    connect(&op, &OP_OpenManual::broadcast_OpenManual, this, &MainApplication::broadcast_OpenManual, type);
}

// Five signal names occur both here and in OP_InstrumentUtility: InitMeasSettingInfo,
// UpdatedMeasSettingInfo, UpdatedSupportedMeasSettings, UpdatedApplyStatusEnable and
// UpdatedScanResult. Each operation's set goes to targets with its own mark in the name. With
// shared targets, the values of one settings window would also be loaded into the other.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_MeasureSetting& op)
{
    connect(&op, &OP_MeasureSetting::broadcast_OpenMeasureSetting,
            this, &MainApplication::broadcast_OpenMeasureSetting, type);
    connect(&op, &OP_MeasureSetting::broadcast_CloseMeasureSetting,
            this, &MainApplication::broadcast_CloseMeasureSetting, type);
    // An example of the renaming: InitMeasSettingInfo leaves as InitMeasureSettingMeasSettingInfo,
    // while the signal of that name in OP_InstrumentUtility leaves as InitInstUtilMeasSettingInfo.
    connect(&op, &OP_MeasureSetting::broadcast_InitMeasSettingInfo,
            this, &MainApplication::broadcast_InitMeasureSettingMeasSettingInfo, type);
    // The calculation settings keep their names, here and in the lines below, because no other
    // operation has signals called that and there is nothing to keep apart.
    connect(&op, &OP_MeasureSetting::broadcast_InitCalcSettingInfo,
            this, &MainApplication::broadcast_InitCalcSettingInfo, type);
    connect(&op, &OP_MeasureSetting::broadcast_UpdatedMeasSettingInfo,
            this, &MainApplication::broadcast_UpdatedMeasureSettingMeasSettingInfo, type);
    connect(&op, &OP_MeasureSetting::broadcast_UpdatedCalcSettingInfo,
            this, &MainApplication::broadcast_UpdatedCalcSettingInfo, type);
    connect(&op, &OP_MeasureSetting::broadcast_UpdatedSupportedMeasSettings,
            this, &MainApplication::broadcast_UpdatedSupportedMeasureSettingMeasSettings, type);
    connect(&op, &OP_MeasureSetting::broadcast_UpdatedSupportedCalcSettings,
            this, &MainApplication::broadcast_UpdatedSupportedCalcSettings, type);
    connect(&op, &OP_MeasureSetting::broadcast_UpdatedSupportedCmfSettings,
            this, &MainApplication::broadcast_UpdatedSupportedCmfSettings, type);
    connect(&op, &OP_MeasureSetting::broadcast_UpdatedApplyStatusEnable,
            this, &MainApplication::broadcast_UpdatedMeasureSettingApplyStatusEnable, type);
    // The scan result is split by window as well: a result reported by this operation does not
    // reach listeners on the instrument utility's scan signal.
    connect(&op, &OP_MeasureSetting::broadcast_UpdatedScanResult,
            this, &MainApplication::broadcast_UpdatedMeasureSettingScanResult, type);
    connect(&op, &OP_MeasureSetting::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_MeasureSetting::broadcast_EnableMeasureSettingUi,
            this, &MainApplication::broadcast_EnableMeasureSettingUi, type);
    connect(&op, &OP_MeasureSetting::broadcast_MeasureSettingApplyDone,
            this, &MainApplication::broadcast_MeasureSettingApplyDone, type);
    // Applying the one tab and applying the whole of the settings, linked just above, are
    // different reports. The source name says "Tab" and the target does not, so a search for one
    // name alone will not find the whole path.
    connect(&op, &OP_MeasureSetting::broadcast_MeasSettingTabApplyDone,
            this, &MainApplication::broadcast_MeasureSettingMeasSettingApplyDone, type);
    connect(&op, &OP_MeasureSetting::broadcast_ShowFileSelectDialog,
            this, &MainApplication::broadcast_ShowFileSelectDialog, type);
    connect(&op, &OP_MeasureSetting::broadcast_UpdateSelectedColorSpace,
            this, &MainApplication::broadcast_UpdateSelectedColorSpace, type);
    // Angle and colour space go to the common targets, not to ones marked for this window, so
    // listeners outside the settings window learn of the change as well.
    connect(&op, &OP_MeasureSetting::broadcast_UpdateMeasAngle,
            this, &MainApplication::broadcast_UpdateMeasAngle, type);
    connect(&op, &OP_MeasureSetting::broadcast_HideFileSelectDialog,
            this, &MainApplication::broadcast_HideFileSelectDialog, type);
    connect(&op, &OP_MeasureSetting::broadcast_SetBusyCursor,
            this, &MainApplication::broadcast_SetBusyCursor, type);
    connect(&op, &OP_MeasureSetting::broadcast_UnsetCursor,
            this, &MainApplication::broadcast_UnsetCursor, type);
}

// Each emit is passed on, even if the frequency is the same as the last one; where repeats matter,
// they have to be dropped before this link or in the listener.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_DevicePolling& op)
{
    connect(&op, &OP_DevicePolling::broadcast_ExternalFrequencyChanged,
            this, &MainApplication::broadcast_ExternalFrequencyChanged, type);
}

// A progress dialog can be opened and closed from here, but there is no link to
// broadcast_UpdateProgressBar. The state of the scan travels through its own ongoing and
// detected-frequency signals instead.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_SyncScan& op)
{
    connect(&op, &OP_SyncScan::broadcast_SyncScanStarted,
            this, &MainApplication::broadcast_SyncScanStarted, type);
    connect(&op, &OP_SyncScan::broadcast_SyncScanFinished,
            this, &MainApplication::broadcast_SyncScanFinished, type);
    connect(&op, &OP_SyncScan::broadcast_SyncScanOngoing,
            this, &MainApplication::broadcast_SyncScanOngoing, type);
    connect(&op, &OP_SyncScan::broadcast_SyncScanDetectedFrequency,
            this, &MainApplication::broadcast_SyncScanDetectedFrequency, type);
    connect(&op, &OP_SyncScan::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_SyncScan::broadcast_DisplayProgressDialog,
            this, &MainApplication::broadcast_DisplayProgressDialog, type);
    connect(&op, &OP_SyncScan::broadcast_CloseProgressDialog,
            this, &MainApplication::broadcast_CloseProgressDialog, type);
    // Opening and closing the colour window get targets with a SyncScan prefix because
    // OP_ColorWindow already feeds broadcast_OpenColorWindow and broadcast_CloseColorWindow. On a
    // common target, a scan's request would also set off the listeners that serve the ordinary
    // colour window operation.
    connect(&op, &OP_SyncScan::broadcast_OpenColorWindow,
            this, &MainApplication::broadcast_SyncScanOpenColorWindow, type);
    connect(&op, &OP_SyncScan::broadcast_CloseColorWindow,
            this, &MainApplication::broadcast_SyncScanCloseColorWindow, type);
    // This signal has the prefix at its source already, so the name stays the same. It is still
    // separate from broadcast_ColorWindowUpdateParent, which OP_PreMeas, OP_UserCalibMeas and
    // OP_InstrumentUtility share.
    connect(&op, &OP_SyncScan::broadcast_SyncScanColorWindowUpdateParent,
            this, &MainApplication::broadcast_SyncScanColorWindowUpdateParent, type);
    // Renamed for the same reason as the open and close signals: OP_PreMeas and
    // OP_InstrumentUtility feed the target without the prefix, and a scan must not switch the
    // close button of their window.
    connect(&op, &OP_SyncScan::broadcast_ColorWindowUpdateCloseButtonEnabled,
            this, &MainApplication::broadcast_SyncScanColorWindowUpdateCloseButtonEnabled, type);
    connect(&op, &OP_SyncScan::broadcast_SetBusyCursor,
            this, &MainApplication::broadcast_SetBusyCursor, type);
    connect(&op, &OP_SyncScan::broadcast_UnsetCursor, this, &MainApplication::broadcast_UnsetCursor, type);
}

// Shares the dialog, bar, expected time and completion wait with other measurements, and has
// targets of its own only for "ongoing" and "cancelling". Those two are what tells a listener that
// a dark measurement is running.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_DarkMeas& op)
{
    connect(&op, &OP_DarkMeas::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_DarkMeas::broadcast_DisplayProgressDialog,
            this, &MainApplication::broadcast_DisplayProgressDialog, type);
    connect(&op, &OP_DarkMeas::broadcast_CloseProgressDialog,
            this, &MainApplication::broadcast_CloseProgressDialog, type);
    connect(&op, &OP_DarkMeas::broadcast_UpdateProgressBar,
            this, &MainApplication::broadcast_UpdateProgressBar, type);
    connect(&op, &OP_DarkMeas::broadcast_DarkMeasurementOngoing,
            this, &MainApplication::broadcast_DarkMeasurementOngoing, type);
    connect(&op, &OP_DarkMeas::broadcast_UpdateExpectedMeasTimeValueLabel,
            this, &MainApplication::broadcast_UpdateExpectedMeasTimeValueLabel, type);
    connect(&op, &OP_DarkMeas::broadcast_WaitingForMeasurementCompletion,
            this, &MainApplication::broadcast_WaitingForMeasurementCompletion, type);
    // The source has the same name as in OP_SubSingleMeasure, so the Dark prefix on the target is
    // what keeps the two cancellations apart. Linked to the plain target, a cancelled dark
    // measurement would look like an ordinary one.
    connect(&op, &OP_DarkMeas::broadcast_MeasurementCancelling,
            this, &MainApplication::broadcast_DarkMeasurementCancelling, type);
}

// Opens and closes a progress dialog without a link for moving a bar;
// broadcast_PreMeasurementOngoing is the signal that reports the running state.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_PreMeas& op)
{
    connect(&op, &OP_PreMeas::broadcast_OpenPreMeas, this, &MainApplication::broadcast_OpenPreMeas, type);
    connect(&op, &OP_PreMeas::broadcast_ClosePreMeas, this, &MainApplication::broadcast_ClosePreMeas, type);
    // Reload is a signal of its own, so a window that is already open can be refreshed without a
    // close and open pair being emitted.
    connect(&op, &OP_PreMeas::broadcast_ReloadPreMeas, this, &MainApplication::broadcast_ReloadPreMeas, type);
    connect(&op, &OP_PreMeas::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_PreMeas::broadcast_PreMeasurementOngoing,
            this, &MainApplication::broadcast_PreMeasurementOngoing, type);
    connect(&op, &OP_PreMeas::broadcast_DisplayProgressDialog,
            this, &MainApplication::broadcast_DisplayProgressDialog, type);
    connect(&op, &OP_PreMeas::broadcast_CloseProgressDialog,
            this, &MainApplication::broadcast_CloseProgressDialog, type);
    connect(&op, &OP_PreMeas::broadcast_SetBusyCursor, this, &MainApplication::broadcast_SetBusyCursor, type);
    connect(&op, &OP_PreMeas::broadcast_UnsetCursor, this, &MainApplication::broadcast_UnsetCursor, type);
    // Shared with OP_UserCalibMeas and OP_InstrumentUtility. The colour window can be given a new
    // parent by any of the three, and the last report is the one that counts, as no earlier parent
    // is remembered here.
    connect(&op, &OP_PreMeas::broadcast_ColorWindowUpdateParent,
            this, &MainApplication::broadcast_ColorWindowUpdateParent, type);
    connect(&op, &OP_PreMeas::broadcast_ColorWindowUpdateCloseButtonEnabled,
            this, &MainApplication::broadcast_ColorWindowUpdateCloseButtonEnabled, type);
}

// The same eight roles as in OP_DarkMeas, plus the colour window's parent, which makes nine links.
// A change to how measurements report progress usually has to be carried into both overloads.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_UserCalibMeas& op)
{
    connect(&op, &OP_UserCalibMeas::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_UserCalibMeas::broadcast_DisplayProgressDialog,
            this, &MainApplication::broadcast_DisplayProgressDialog, type);
    connect(&op, &OP_UserCalibMeas::broadcast_CloseProgressDialog,
            this, &MainApplication::broadcast_CloseProgressDialog, type);
    connect(&op, &OP_UserCalibMeas::broadcast_UpdateProgressBar,
            this, &MainApplication::broadcast_UpdateProgressBar, type);
    connect(&op, &OP_UserCalibMeas::broadcast_UserCalibMeasurementOngoing,
            this, &MainApplication::broadcast_UserCalibMeasurementOngoing, type);
    connect(&op, &OP_UserCalibMeas::broadcast_UpdateExpectedMeasTimeValueLabel,
            this, &MainApplication::broadcast_UpdateExpectedMeasTimeValueLabel, type);
    connect(&op, &OP_UserCalibMeas::broadcast_WaitingForMeasurementCompletion,
            this, &MainApplication::broadcast_WaitingForMeasurementCompletion, type);
    // The third target for a source called MeasurementCancelling, after the plain one and the Dark
    // one. A listener that reacts to cancelling of all these kinds needs three connections.
    connect(&op, &OP_UserCalibMeas::broadcast_MeasurementCancelling,
            this, &MainApplication::broadcast_UserCalibMeasurementCancelling, type);
    connect(&op, &OP_UserCalibMeas::broadcast_ColorWindowUpdateParent,
            this, &MainApplication::broadcast_ColorWindowUpdateParent, type);
}

// Applied and closed are separate reports, so settings can take effect with the window still open.
// The language change is a third one, and listeners that only redraw text do not need the other
// two.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_ApplicationSettings& op)
{
    connect(&op, &OP_ApplicationSettings::broadcast_OpenApplicationSettings,
            this, &MainApplication::broadcast_OpenApplicationSettings, type);
    connect(&op, &OP_ApplicationSettings::broadcast_CloseApplicationSettings,
            this, &MainApplication::broadcast_CloseApplicationSettings, type);
    connect(&op, &OP_ApplicationSettings::broadcast_ApplicationSettingsApplied,
            this, &MainApplication::broadcast_ApplicationSettingsApplied, type);
    connect(&op, &OP_ApplicationSettings::broadcast_EnableApplicationSettingUI,
            this, &MainApplication::broadcast_EnableApplicationSettingUI, type);
    connect(&op, &OP_ApplicationSettings::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_ApplicationSettings::broadcast_DisplayLanguageChanged,
            this, &MainApplication::broadcast_DisplayLanguageChanged, type);
}

// The largest set, covering the utility window, its channel data and calibration editing windows,
// and the copying and saving done from them. Seven of the 58 targets differ in name from their
// source, so trace a signal by its link here and not by its name.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_InstrumentUtility& op)
{
    connect(&op, &OP_InstrumentUtility::broadcast_InitInstrumentUtility,
            this, &MainApplication::broadcast_InitInstrumentUtility, type);
    connect(&op, &OP_InstrumentUtility::broadcast_OpenInstrumentUtility,
            this, &MainApplication::broadcast_OpenInstrumentUtility, type);
    connect(&op, &OP_InstrumentUtility::broadcast_CloseInstrumentUtility,
            this, &MainApplication::broadcast_CloseInstrumentUtility, type);
    // From here on the measurement settings get the InstUtil mark that separates them from those
    // of OP_MeasureSetting. Init and update are distinct signals, so a listener can fill its
    // controls for the first time without treating that as a change.
    connect(&op, &OP_InstrumentUtility::broadcast_InitMeasSettingInfo,
            this, &MainApplication::broadcast_InitInstUtilMeasSettingInfo, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedMeasSettingInfo,
            this, &MainApplication::broadcast_UpdatedInstUtilMeasSettingInfo, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedACCSettingInfo,
            this, &MainApplication::broadcast_UpdatedACCSettingInfo, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedUserCalibInfo,
            this, &MainApplication::broadcast_UpdatedUserCalibInfo, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedSetupInfo,
            this, &MainApplication::broadcast_UpdatedSetupInfo, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedDataUtilityInfo,
            this, &MainApplication::broadcast_UpdatedDataUtilityInfo, type);
    // Only the tense differs: the source says Update, the target Updated. A text search for the
    // exact name of one end misses the other.
    connect(&op, &OP_InstrumentUtility::broadcast_UpdateDataUtilityLuminanceUnit,
            this, &MainApplication::broadcast_UpdatedDataUtilityLuminanceUnit, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedDeviceInfo,
            this, &MainApplication::broadcast_UpdatedDeviceInfo, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedSupportedMeasSettings,
            this, &MainApplication::broadcast_UpdatedSupportedInstUtilMeasSettings, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedSupportedACCSettings,
            this, &MainApplication::broadcast_UpdatedSupportedACCSettings, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedSupportedUserCalibSettings,
            this, &MainApplication::broadcast_UpdatedSupportedUserCalibSettings, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedSupportedSetupSettings,
            this, &MainApplication::broadcast_UpdatedSupportedSetupSettings, type);
    // The other half of the split scan result; OP_MeasureSetting sends its own to
    // broadcast_UpdatedMeasureSettingScanResult. Swapping the two targets would show the result in
    // the wrong window.
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedScanResult,
            this, &MainApplication::broadcast_UpdatedInstUtilScanResult, type);
    // The reverse change of tense, Updated to Update. It is needed to join the target that three
    // other operations already feed, so that an angle changed from this window is seen wherever
    // the angle is shown.
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedMeasAngle,
            this, &MainApplication::broadcast_UpdateMeasAngle, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedSelectedAccessory,
            this, &MainApplication::broadcast_UpdatedSelectedAccessory, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedUnappliedACCCalibrationData,
            this, &MainApplication::broadcast_UpdatedUnappliedACCCalibrationData, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedApplyStatusEnable,
            this, &MainApplication::broadcast_UpdatedInstUtilApplyStatusEnable, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedBacklightAtMeasEnable,
            this, &MainApplication::broadcast_UpdatedBacklightAtMeasEnable, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedUserCalibChannelList,
            this, &MainApplication::broadcast_UpdatedUserCalibChannelList, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdateInstUtilMeasSettingUserCalCmb,
            this, &MainApplication::broadcast_UpdateInstUtilMeasSettingUserCalCmb, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedAppMeasSettingUserCalChannel,
            this, &MainApplication::broadcast_UpdatedAppMeasSettingUserCalChannel, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedUserCalibSelectedChannel,
            this, &MainApplication::broadcast_UpdatedUserCalibSelectedChannel, type);
    // Calling off a change of channel has its own signal beside the one for a completed change, so
    // a listener that has already shown the new choice can tell that it must go back.
    connect(&op, &OP_InstrumentUtility::broadcast_CancelUpdateUserCalibSelectedChannel,
            this, &MainApplication::broadcast_CancelUpdateUserCalibSelectedChannel, type);
    connect(&op, &OP_InstrumentUtility::broadcast_LoadedUserCalib,
            this, &MainApplication::broadcast_LoadedUserCalib, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdatedSelectedChannelID,
            this, &MainApplication::broadcast_UpdatedSelectedChannelID, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UserCalibMeasureResults,
            this, &MainApplication::broadcast_UserCalibMeasureResults, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdateUserCalibColorWindowButtonColor,
            this, &MainApplication::broadcast_UpdateUserCalibColorWindowButtonColor, type);
    // The parent and close button signals go to the targets shared with OP_PreMeas, not to the
    // SyncScan ones.
    connect(&op, &OP_InstrumentUtility::broadcast_ColorWindowUpdateParent,
            this, &MainApplication::broadcast_ColorWindowUpdateParent, type);
    connect(&op, &OP_InstrumentUtility::broadcast_ColorWindowUpdateCloseButtonEnabled,
            this, &MainApplication::broadcast_ColorWindowUpdateCloseButtonEnabled, type);
    // The channel data window has its own open, close, enable, settings and apply signals,
    // separate from those of the utility window. Closing one of the two windows does not send the
    // close signal of the other.
    connect(&op, &OP_InstrumentUtility::broadcast_OpenChDataManagement,
            this, &MainApplication::broadcast_OpenChDataManagement, type);
    connect(&op, &OP_InstrumentUtility::broadcast_CloseChDataManagement,
            this, &MainApplication::broadcast_CloseChDataManagement, type);
    connect(&op, &OP_InstrumentUtility::broadcast_EnableChDataManagementUi,
            this, &MainApplication::broadcast_EnableChDataManagementUi, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdateChDataManagementDisplayedSettings,
            this, &MainApplication::broadcast_UpdateChDataManagementDisplayedSettings, type);
    connect(&op, &OP_InstrumentUtility::broadcast_ChDataManagementApplyFinished,
            this, &MainApplication::broadcast_ChDataManagementApplyFinished, type);
    connect(&op, &OP_InstrumentUtility::broadcast_OpenEditUserCalibration,
            this, &MainApplication::broadcast_OpenEditUserCalibration, type);
    connect(&op, &OP_InstrumentUtility::broadcast_CloseEditUserCalibration,
            this, &MainApplication::broadcast_CloseEditUserCalibration, type);
    connect(&op, &OP_InstrumentUtility::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_InstrumentUtility::broadcast_HideMessageBox,
            this, &MainApplication::broadcast_HideMessageBox, type);
    connect(&op, &OP_InstrumentUtility::broadcast_ShowFileSelectDialog,
            this, &MainApplication::broadcast_ShowFileSelectDialog, type);
    // The clipboard and CSV requests end in the same targets as those of
    // OP_CopyTableBufferToClipboard and OP_SaveTableBufferToCsv, so one writer for each
    // destination can serve both the table and this window.
    connect(&op, &OP_InstrumentUtility::broadcast_RequestForCopyStringToClipboard,
            this, &MainApplication::broadcast_RequestForCopyStringToClipboard, type);
    connect(&op, &OP_InstrumentUtility::broadcast_RequestSaveStringToCsv,
            this, &MainApplication::broadcast_RequestSaveStringToCsv, type);
    connect(&op, &OP_InstrumentUtility::broadcast_EnableInstrumentUtilitySettingUi,
            this, &MainApplication::broadcast_EnableInstrumentUtilitySettingUi, type);
    connect(&op, &OP_InstrumentUtility::broadcast_CommunicationToInstrumentOngoing,
            this, &MainApplication::broadcast_CommunicationToInstrumentOngoing, type);
    connect(&op, &OP_InstrumentUtility::broadcast_HideFileSelectDialog,
            this, &MainApplication::broadcast_HideFileSelectDialog, type);
    connect(&op, &OP_InstrumentUtility::broadcast_DisplayProgressDialog,
            this, &MainApplication::broadcast_DisplayProgressDialog, type);
    connect(&op, &OP_InstrumentUtility::broadcast_SaveToCsvOngoing,
            this, &MainApplication::broadcast_SaveToCsvOngoing, type);
    connect(&op, &OP_InstrumentUtility::broadcast_CopyToClipboardOngoing,
            this, &MainApplication::broadcast_CopyToClipboardOngoing, type);
    connect(&op, &OP_InstrumentUtility::broadcast_CloseProgressDialog,
            this, &MainApplication::broadcast_CloseProgressDialog, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdateProgressBar,
            this, &MainApplication::broadcast_UpdateProgressBar, type);
    // Save, copy and clear each have a signal to show their bar in the dialog. The first two are
    // shared with the table operations; the clear one is fed from here alone, and OP_ClearList and
    // OP_RemoveDataItem do without it.
    connect(&op, &OP_InstrumentUtility::broadcast_ShowSaveProgressBarInDialog,
            this, &MainApplication::broadcast_ShowSaveProgressBarInDialog, type);
    connect(&op, &OP_InstrumentUtility::broadcast_ShowCopyProgressBarInDialog,
            this, &MainApplication::broadcast_ShowCopyProgressBarInDialog, type);
    connect(&op, &OP_InstrumentUtility::broadcast_ShowClearDataProgressBarInDialog,
            this, &MainApplication::broadcast_ShowClearDataProgressBarInDialog, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UpdateDeviceLabelInMainWindow,
            this, &MainApplication::broadcast_UpdateDeviceLabelInMainWindow, type);
    connect(&op, &OP_InstrumentUtility::broadcast_SetBusyCursor,
            this, &MainApplication::broadcast_SetBusyCursor, type);
    connect(&op, &OP_InstrumentUtility::broadcast_UnsetCursor,
            this, &MainApplication::broadcast_UnsetCursor, type);
}

// Just the open and close pair; the operation sends no data for the window through these links.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_SoftwareInformation& op)
{
    connect(&op, &OP_SoftwareInformation::broadcast_OpenAbout,
            this, &MainApplication::broadcast_OpenAbout, type);
    connect(&op, &OP_SoftwareInformation::broadcast_CloseAbout,
            this, &MainApplication::broadcast_CloseAbout, type);
}

// Its fifteen links have a counterpart, with the same or a parallel target, in
// OP_SaveTableBufferToCsv. When a step of the copy route changes, the save route below most likely
// needs the same change.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_CopyTableBufferToClipboard& op)
{
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_RequestForCopyStringToClipboard,
            this, &MainApplication::broadcast_RequestForCopyStringToClipboard, type);
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_HideMessageBox,
            this, &MainApplication::broadcast_HideMessageBox, type);
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_UpdateProgressBar,
            this, &MainApplication::broadcast_UpdateProgressBar, type);
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_DisplayProgressDialog,
            this, &MainApplication::broadcast_DisplayProgressDialog, type);
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_CloseProgressDialog,
            this, &MainApplication::broadcast_CloseProgressDialog, type);
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_CopyToClipboardOngoing,
            this, &MainApplication::broadcast_CopyToClipboardOngoing, type);
    // The lock while cell data is gathered is separate from the lock while copying, linked further
    // down. Both phases can be reported in turn, and lifting one lock does not send the enable
    // signal of the other.
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_EnableUiForCellDataCollate,
            this, &MainApplication::broadcast_EnableUiForCellDataCollate, type);
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_DisableUiForCellDataCollate,
            this, &MainApplication::broadcast_DisableUiForCellDataCollate, type);
    // A request for a cell goes out here, but its content does not come back by this link.
    // OP_SaveTableBufferToCsv uses the same target, so whoever answers must make sure that the
    // answer reaches the operation that is running.
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_RequestTableCell,
            this, &MainApplication::broadcast_RequestTableCell, type);
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_DisableUiForCopying,
            this, &MainApplication::broadcast_DisableUiForCopying, type);
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_EnableUiForCopying,
            this, &MainApplication::broadcast_EnableUiForCopying, type);
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_ShowCopyProgressBarInDialog,
            this, &MainApplication::broadcast_ShowCopyProgressBarInDialog, type);
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_SetBusyCursor,
            this, &MainApplication::broadcast_SetBusyCursor, type);
    connect(&op, &OP_CopyTableBufferToClipboard::broadcast_UnsetCursor,
            this, &MainApplication::broadcast_UnsetCursor, type);
}

// The copy route with a file to choose: the fifteen links of that route plus showing and hiding
// the file dialog and disabling and enabling the UI around it, 15 + 4 = 19.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_SaveTableBufferToCsv& op)
{
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_ShowFileSelectDialog,
            this, &MainApplication::broadcast_ShowFileSelectDialog, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_RequestSaveStringToCsv,
            this, &MainApplication::broadcast_RequestSaveStringToCsv, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_HideMessageBox,
            this, &MainApplication::broadcast_HideMessageBox, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_UpdateProgressBar,
            this, &MainApplication::broadcast_UpdateProgressBar, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_DisplayProgressDialog,
            this, &MainApplication::broadcast_DisplayProgressDialog, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_CloseProgressDialog,
            this, &MainApplication::broadcast_CloseProgressDialog, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_SaveToCsvOngoing,
            this, &MainApplication::broadcast_SaveToCsvOngoing, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_EnableUiForCellDataCollate,
            this, &MainApplication::broadcast_EnableUiForCellDataCollate, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_DisableUiForCellDataCollate,
            this, &MainApplication::broadcast_DisableUiForCellDataCollate, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_RequestTableCell,
            this, &MainApplication::broadcast_RequestTableCell, type);
    // The third pair of UI locks in this overload, beside those for gathering cells and for
    // saving. OP_Idle feeds this one too, so the controls locked for a save dialog are handled by
    // the same listener in both cases.
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_DisableUiForSaveDialog,
            this, &MainApplication::broadcast_DisableUiForSaveDialog, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_EnableUiForSaveDialog,
            this, &MainApplication::broadcast_EnableUiForSaveDialog, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_HideFileSelectDialog,
            this, &MainApplication::broadcast_HideFileSelectDialog, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_DisableUiForSaving,
            this, &MainApplication::broadcast_DisableUiForSaving, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_EnableUiForSaving,
            this, &MainApplication::broadcast_EnableUiForSaving, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_ShowSaveProgressBarInDialog,
            this, &MainApplication::broadcast_ShowSaveProgressBarInDialog, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_SetBusyCursor,
            this, &MainApplication::broadcast_SetBusyCursor, type);
    connect(&op, &OP_SaveTableBufferToCsv::broadcast_UnsetCursor,
            this, &MainApplication::broadcast_UnsetCursor, type);
}

// The nine links of OP_ClearList and one more, the request for a user's answer. Removing items can
// thus raise a question through MainApplication, which clearing the list cannot do by this route.
void MainApplication::ConnectOperation(Qt::ConnectionType& type, OP_RemoveDataItem& op)
{
    connect(&op, &OP_RemoveDataItem::broadcast_WaitingForUserResponse,
            this, &MainApplication::broadcast_WaitingForUserResponse, type);
    connect(&op, &OP_RemoveDataItem::broadcast_DeleteDataItemInUi,
            this, &MainApplication::broadcast_DeleteDataItemInUi, type);
    connect(&op, &OP_RemoveDataItem::broadcast_UpdateProgressBar,
            this, &MainApplication::broadcast_UpdateProgressBar, type);
    connect(&op, &OP_RemoveDataItem::broadcast_DisplayProgressDialog,
            this, &MainApplication::broadcast_DisplayProgressDialog, type);
    connect(&op, &OP_RemoveDataItem::broadcast_CloseProgressDialog,
            this, &MainApplication::broadcast_CloseProgressDialog, type);
    connect(&op, &OP_RemoveDataItem::broadcast_ClearDataOngoing,
            this, &MainApplication::broadcast_ClearDataOngoing, type);
    connect(&op, &OP_RemoveDataItem::broadcast_EnableUiForClearData,
            this, &MainApplication::broadcast_EnableUiForClearData, type);
    connect(&op, &OP_RemoveDataItem::broadcast_DisableUiForClearData,
            this, &MainApplication::broadcast_DisableUiForClearData, type);
    connect(&op, &OP_RemoveDataItem::broadcast_SetBusyCursor,
            this, &MainApplication::broadcast_SetBusyCursor, type);
    connect(&op, &OP_RemoveDataItem::broadcast_UnsetCursor,
            this, &MainApplication::broadcast_UnsetCursor, type);
}
