// The store's signals: names, parameters and their order as catalogued, and each one can be
// emitted and delivered across threads.

#include "support/BoundedQtWait.h"
#include "app/StoreSignals.h"
#include "app/records/MetaTypes.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaMethod>
#include <QThread>

#include <functional>
#include <vector>

namespace {

// Every signal with its parameter types and names, in declaration order.
const std::vector<const char*> Catalogue = {
    "broadcast_ActionReceived(std::shared_ptr<flux_qt::Action> action)",
    "broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails, QString title, App::UserDialogType dialogType, App::UserDialogResponseConfig responseConfig)",
    "broadcast_AutoFocusMessageDialogFirstButton()",
    "broadcast_UpdateUiForHidingMsgBox()",
    "broadcast_UpdateUiForShowingMsgBox()",
    "broadcast_HideDialog()",
    "broadcast_SetBusyCursor()",
    "broadcast_UnsetCursor()",
    "broadcast_ShowFileSelectDialog(App::FileSelectType fileSelectType, QString fileName, QString dialogTitle, QString filter, App::FileSelectRequestCode requestCode)",
    "broadcast_RequestSaveStringToCsv(App::ExportText textToSave, QString defaultFileName)",
    "broadcast_RequestForCopyStringToClipboard(QString textToCopy)",
    "broadcast_EnableUiForCellDataCollate()",
    "broadcast_DisableUiForCellDataCollate()",
    "broadcast_RequestTableCell(App::MeasListTableData measListTableData)",
    "broadcast_ClearDataOngoing()",
    "broadcast_EnableUiForClearData()",
    "broadcast_DisableUiForClearData()",
    "broadcast_EnableUiForSaving()",
    "broadcast_DisableUiForSaving()",
    "broadcast_EnableUiForCopying()",
    "broadcast_DisableUiForCopying()",
    "broadcast_ShowCopyProgressBarInDialog()",
    "broadcast_ShowSaveProgressBarInDialog()",
    "broadcast_ShowClearDataProgressBarInDialog()",
    "broadcast_HideFileSelectDialog()",
    "broadcast_ShowTransientMessage_UpdatingDeviceList()",
    "broadcast_HideTransientMessage_UpdatingDeviceList()",
    "broadcast_UpdateDeviceList(std::vector<App::DeviceInfo> deviceList, App::DeviceInfo currentDevice)",
    "broadcast_ShowDialog_DeviceSelection()",
    "broadcast_HideDialog_DeviceSelection()",
    "broadcast_UpdateUiForDeviceConnected()",
    "broadcast_UpdateUiForDeviceConnecting()",
    "broadcast_UpdateDeviceLabelInMainWindow(std::shared_ptr<App::DeviceInfo> currentDevice)",
    "broadcast_HideMessageBox()",
    "broadcast_UpdateUiForDeviceDisconnected()",
    "broadcast_UpdateUiForDeviceDisconnecting()",
    "broadcast_UpdatedGlobalAppInfo(App::AppSetupInfo appInfo)",
    "broadcast_InitializeDefaultColorSpace(App::ColorSpace colorSpace)",
    "broadcast_InitializeStatusDisplay(App::ApplicationMeasConditions measConditions, bool isExtSyncFreqScanSupported)",
    "broadcast_InitializeCMF(App::CmfStandard cmf)",
    "broadcast_ShowMainWindow()",
    "broadcast_SelectedListTab()",
    "broadcast_SelectedListSpectrumTab()",
    "broadcast_SelectedListTrendTab()",
    "broadcast_UpdateSelectedColorSpace(App::ColorSpace colorSpace)",
    "broadcast_UpdatedListLvValues(std::list<std::shared_ptr<App::MeasurementResult>> resultList)",
    "broadcast_UpdateListDataAndDateFormat(std::list<std::shared_ptr<App::MeasurementResult>> resultList, App::DisplayNumberFormat displayFormat, App::DateFormat dateFormat)",
    "broadcast_EscKeyPressed()",
    "broadcast_CopyChromaticityToClipboard(QColor bgColor)",
    "broadcast_CopySpectrumToClipboard(QColor bgColor)",
    "broadcast_CopyTrendGraphToClipboard(QColor bgColor)",
    "broadcast_CopyKeyComboPressed()",
    "broadcast_CopyTableMeasListAllCells()",
    "broadcast_CopyTableMeasListSelectedCells()",
    "broadcast_SaveTableMeasListAllCells()",
    "broadcast_SaveTableMeasListSelectedCells()",
    "broadcast_CopyTableMeasListHeaderTitleToClipboard()",
    "broadcast_SaveTableMeasListHeaderTitleToCsv()",
    "broadcast_UpdateSpectrumGraph(App::SpectrumGraphData spectrumGraphData)",
    "broadcast_UpdateGUIBasedOnDeviceSettings(App::LuminanceUnit unit, bool isIlluminanceMode)",
    "broadcast_ExternalFrequencyChanged(double extFreq)",
    "broadcast_OpenColorSelectData()",
    "broadcast_CloseColorSelectData()",
    "broadcast_RequestCurrentData()",
    "broadcast_CurrentDataUpdated(App::CurrentDataPayload displayValues)",
    "broadcast_OpenColorWindow(QColor color)",
    "broadcast_CloseColorWindow()",
    "broadcast_CloseColorWindowSetting()",
    "broadcast_ColorWindowColorUpdated(QColor color)",
    "broadcast_ColorWindowSettingValueUpdated(QColor color)",
    "broadcast_UpdateListHeaders(TableHeaderList headerList)",
    "broadcast_ShowListOnly()",
    "broadcast_ShowListSpectrum()",
    "broadcast_ShowListTrend()",
    "broadcast_CloseListItemSelect()",
    "broadcast_OpenListItemSelect(App::ListItemSelectModel settings)",
    "broadcast_EnableListItemSelectUI(bool enable)",
    "broadcast_ListItemSelectApplyDone(App::ListItemSelectModel settings)",
    "broadcast_MeasurementOngoing()",
    "broadcast_WaitingForMeasurementCompletion()",
    "broadcast_MeasurementCancelling()",
    "broadcast_UpdateExpectedMeasTimeValueLabel()",
    "broadcast_UpdateActualMeasTimeValueLabel()",
    "broadcast_DisableUiForIntervalMeasurement()",
    "broadcast_EnableUiForIntervalMeasurement()",
    "broadcast_DisableList()",
    "broadcast_WaitingForNextMeasurement()",
    "broadcast_UpdateProgressBarWindow()",
    "broadcast_UnselectList()",
    "broadcast_DisplayEndOfList()",
    "broadcast_DisplayIntervalAverageMeasTime(double aveMeasTimeMsec)",
    "broadcast_UpdateDisplayMeasSyncFreq(double syncFreq)",
    "broadcast_DisableUiForSingleMeasurement()",
    "broadcast_EnableUiForSingleMeasurement()",
    "broadcast_SingleMeasurementFinished()",
    "broadcast_DisplaySingleMeasTime(double measTimeMsec)",
    "broadcast_RemoveBeginOfList()",
    "broadcast_AdjustListColumnWidths()",
    "broadcast_MeasurementDataUpdated(App::MainWindowUIData mainWindowUIData)",
    "broadcast_DisplayProgressDialog(App::ProgressBarType type)",
    "broadcast_CloseProgressDialog()",
    "broadcast_UpdateProgressBar(App::ProgressBarData pData)",
    "broadcast_OpenManual(App::Language language)",
    "broadcast_OpenAbout()",
    "broadcast_CloseAbout()",
    "broadcast_DisplayLanguageChanged(App::Language language)",
    "broadcast_OpenMeasureSetting(App::MeasureSettingModel settings)",
    "broadcast_CloseMeasureSetting()",
    "broadcast_InitMeasureSettingMeasSettingInfo(App::MeasConditions measSettingInfo, bool isMeasCondDeterminable)",
    "broadcast_InitCalcSettingInfo(App::CalcSettings calcSettings)",
    "broadcast_UpdatedMeasureSettingMeasSettingInfo(App::MeasConditions measSettingInfo, bool isMeasCondDeterminable)",
    "broadcast_UpdatedCalcSettingInfo(App::CalcSettings calcSettings)",
    "broadcast_UpdatedSupportedMeasureSettingMeasSettings(App::MeasureSupportedSettings measSupportedSettings, App::SpeedMode speedMode)",
    "broadcast_UpdatedSupportedCalcSettings(App::MeasureSupportedSettings supportedSettings, App::CalcSettings calcSettings)",
    "broadcast_UpdatedSupportedCmfSettings(std::map<App::CmfStandard,std::pair<int,QString>> cmf, App::CalcSettings calcSettings)",
    "broadcast_UpdatedMeasureSettingApplyStatusEnable(bool isEnabled)",
    "broadcast_UpdatedMeasureSettingScanResult(double frequency, App::SyncMode syncMode, App::SpeedMode speedMode, App::DarklessMode darklessMode, bool isMeasCondDeterminable)",
    "broadcast_EnableMeasureSettingUi(bool enable)",
    "broadcast_MeasureSettingApplyDone(App::MeasureSettingModel settings)",
    "broadcast_MeasureSettingMeasSettingApplyDone(App::MeasureSettingModel settings)",
    "broadcast_UpdateMeasAngle(App::MeasAngle angle)",
    "broadcast_UpdateUserCalibColorWindowButtonColor(QColor color)",
    "broadcast_ColorWindowUpdateParent()",
    "broadcast_ColorWindowUpdateCloseButtonEnabled(bool isEnabled)",
    "broadcast_SyncScanStarted()",
    "broadcast_SyncScanFinished()",
    "broadcast_SyncScanOngoing()",
    "broadcast_SyncScanDetectedFrequency(double frequency)",
    "broadcast_SyncScanOpenColorWindow(QColor color)",
    "broadcast_SyncScanCloseColorWindow()",
    "broadcast_SyncScanColorWindowUpdateParent()",
    "broadcast_SyncScanColorWindowUpdateCloseButtonEnabled(bool isEnabled)",
    "broadcast_OpenPreMeas(App::PreMeasModel settings)",
    "broadcast_ClosePreMeas()",
    "broadcast_ReloadPreMeas(App::PreMeasModel settings, bool enableUI)",
    "broadcast_PreMeasurementOngoing()",
    "broadcast_DarkMeasurementOngoing()",
    "broadcast_DarkMeasurementCancelling()",
    "broadcast_UserCalibMeasurementOngoing()",
    "broadcast_UserCalibMeasurementCancelling()",
    "broadcast_OpenApplicationSettings(App::ApplicationSettingsModel settings)",
    "broadcast_CloseApplicationSettings()",
    "broadcast_ApplicationSettingsApplied(App::ApplicationSettingsModel settings)",
    "broadcast_EnableApplicationSettingUI(bool enable)",
    "broadcast_InitInstrumentUtility()",
    "broadcast_OpenInstrumentUtility()",
    "broadcast_CloseInstrumentUtility()",
    "broadcast_InitInstUtilMeasSettingInfo(App::MeasConditions measSettingInfo)",
    "broadcast_UpdatedInstUtilMeasSettingInfo(App::MeasConditions measSettingInfo)",
    "broadcast_UpdatedACCSettingInfo(App::InstrumentUtilityACCSetting accSettingInfo)",
    "broadcast_UpdatedUserCalibInfo(App::InstrumentUtilityUserCalib userCalibInfo)",
    "broadcast_UpdatedSetupInfo(App::InstrumentUtilitySetup setupInfo)",
    "broadcast_UpdatedDataUtilityInfo(QString cmf, QString whitePoint, QString luminanceUnit)",
    "broadcast_UpdatedDataUtilityLuminanceUnit(QString luminanceUnit)",
    "broadcast_UpdatedDeviceInfo(std::shared_ptr<App::DeviceInfo> deviceInfo)",
    "broadcast_UpdatedSupportedInstUtilMeasSettings(App::MeasureSupportedSettings measSupportedSettings, bool showUSBrightnessUnits)",
    "broadcast_UpdatedSupportedACCSettings(App::InstUtilitySupportedACCSettings supportedSettings)",
    "broadcast_UpdatedSupportedUserCalibSettings(App::InstUtilitySupportedUserCalibSettings supportedSettings)",
    "broadcast_UpdatedSupportedSetupSettings(App::InstUtilitySupportedSetupSettings supportedSettings)",
    "broadcast_UpdatedInstUtilScanResult(double frequency)",
    "broadcast_UpdatedSelectedAccessory(App::Accessory selectedAccessory)",
    "broadcast_UpdatedUnappliedACCCalibrationData(App::Accessory accessory, QString idStr, QString serialNoStr, bool hasChanged, bool isCalibDataLoaded)",
    "broadcast_UpdatedInstUtilApplyStatusEnable(bool isEnabled)",
    "broadcast_UpdatedBacklightAtMeasEnable(bool isEnabled)",
    "broadcast_EnableInstrumentUtilitySettingUi(bool enable)",
    "broadcast_CommunicationToInstrumentOngoing(bool showBar)",
    "broadcast_UpdatedUserCalibChannelList(std::map<int,QString> deviceChannelIDs)",
    "broadcast_UpdateInstUtilMeasSettingUserCalCmb(std::vector<App::UserCalChInfo> chIDs, int selectedChNo)",
    "broadcast_UpdatedAppMeasSettingUserCalChannel(int channelNo)",
    "broadcast_UpdatedUserCalibSelectedChannel(int channelNo)",
    "broadcast_CancelUpdateUserCalibSelectedChannel()",
    "broadcast_LoadedUserCalib(App::UserCalData data)",
    "broadcast_UpdatedSelectedChannelID(QString validatedID)",
    "broadcast_UserCalibMeasureResults(App::UserCalData data)",
    "broadcast_OpenChDataManagement(std::map<int,QString> deviceChannelIDs)",
    "broadcast_CloseChDataManagement()",
    "broadcast_EnableChDataManagementUi(bool isEnabled)",
    "broadcast_UpdateChDataManagementDisplayedSettings(App::InstrumentUtilityUserCalib userCalibSettings)",
    "broadcast_ChDataManagementApplyFinished(std::map<int,QString> deviceChannelIDs)",
    "broadcast_OpenEditUserCalibration(bool isChannelEmpty)",
    "broadcast_CloseEditUserCalibration()",
    "broadcast_CopyToClipboardOngoing()",
    "broadcast_SaveToCsvOngoing()",
    "broadcast_DisableUiForSaveDialog()",
    "broadcast_EnableUiForSaveDialog()",
    "broadcast_DeleteDataItemInUi(App::DeleteItemInUIData deleteItemUIData)",
};

// One parameter as two byte strings. The type is held in Qt's normalized spelling, because it is
// compared byte for byte with what the meta-object stores.
struct Parameter {
    QByteArray type;
    QByteArray name;
};

// The expected form of one signal. The order of the parameters counts, since the test compares
// them by index.
struct Signature {
    QByteArray name;
    std::vector<Parameter> parameters;
};

// "broadcast_X(A a, std::map<int,QString> b)" split into its parts.
Signature Parse(const char* entry)
{
    // Parsing relies on the catalogue's fixed shape: a name, one opening parenthesis, the
    // parameters, and a closing parenthesis as the last character.
    const QByteArray text(entry);
    const qsizetype open = text.indexOf('(');
    Signature signature{text.left(open), {}};
    // The length leaves out the name and both parentheses. For "broadcast_HideDialog()" the
    // parenthesis is at 20 and the size is 22, so the length is 0 and the list is empty.
    const QByteArray list = text.mid(open + 1, text.size() - open - 2);
    // The number of template brackets open at the current character. A comma separates parameters
    // only while this is 0.
    int depth = 0;
    QByteArray current;
    // Turns the text gathered so far into one parameter and empties the buffer for the next one.
    // It captures by reference, so it works on the same `current` and `signature` as the loop
    // below.
    auto flush = [&] {
        const QByteArray item = current.trimmed();
        current.clear();
        // A signal without parameters reaches this point once, from the final flush, with nothing
        // gathered. Returning here keeps its parameter list empty instead of adding a nameless
        // entry.
        if (item.isEmpty())
            return;
        // The name follows the last space, so a type that itself contains spaces still splits
        // correctly. Trimming beforehand matters: with a trailing space the name would come out
        // empty.
        const qsizetype space = item.lastIndexOf(' ');
        // Normalizing gives the type the spelling that moc uses, so harmless differences in white
        // space between the catalogue and the header don't count as a mismatch.
        signature.parameters.push_back({QMetaObject::normalizedType(item.left(space).constData()),
                                        item.mid(space + 1)});
    };
    // For "std::map<int,QString> deviceChannelIDs" the depth is 1 at the comma, so the comma stays
    // in the text and one parameter results. In "double frequency, App::SyncMode syncMode" the
    // depth is 0 there, and the comma ends the first parameter.
    for (const char ch : list) {
        // The depth changes before the comma test, and nested templates count too: in
        // "std::map<App::CmfStandard,std::pair<int,QString>>" it reaches 2 and is back at 0 after
        // the second closing bracket.
        depth += ch == '<' ? 1 : ch == '>' ? -1 : 0;
        if (ch == ',' && depth == 0)
            flush();
        else
            current += ch;
    }
    // No comma follows the last parameter, so it has to be flushed here or it would be lost.
    flush();
    return signature;
}

// Lists the store's broadcast signals in meta-object order, which for signals is the order of
// declaration. The catalogue test depends on that order because it pairs the two lists by index.
std::vector<QMetaMethod> BroadcastSignals()
{
    std::vector<QMetaMethod> found;
    const QMetaObject& meta = StoreSignals::staticMetaObject;
    // Starting at methodOffset skips what the base class contributes, such as QObject's destroyed
    // signal. A signal moved into a base class would therefore drop out of this list.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // The prefix keeps helper signals out. A signal with a default argument would be listed
        // once more in its shorter form, because moc records that form as a method of its own, and
        // the count below would then differ.
        if (method.methodType() == QMetaMethod::Signal && method.name().startsWith("broadcast_"))
            found.push_back(method);
    }
    return found;
}

// Pairs each catalogue row with the declared signal at the same index. A signal inserted in the
// middle shifts those after it, so the first failing row shows where the two lists part.
TEST(StoreSignals, DeclaresTheCatalogueInOrder)
{
    const auto declared = BroadcastSignals();
    // The fixed number guards the catalogue itself: removing a signal from both the class and the
    // table would leave the two sizes equal. Whoever adds a signal has to change this number along
    // with the table.
    ASSERT_EQ(Catalogue.size(), 186u);
    // This has to be fatal, since the loop indexes `declared` with positions taken from the
    // catalogue.
    ASSERT_EQ(declared.size(), Catalogue.size());
    for (std::size_t i = 0; i < Catalogue.size(); ++i) {
        const Signature expected = Parse(Catalogue[i]);
        const QMetaMethod& method = declared[i];
        SCOPED_TRACE(Catalogue[i]);
        EXPECT_EQ(method.name(), expected.name);
        EXPECT_EQ(method.access(), QMetaMethod::Public);
        // A differing count ends the test here, because the inner loop would otherwise read past
        // the end of the expected parameters.
        ASSERT_EQ(method.parameterCount(), static_cast<int>(expected.parameters.size()));
        const auto names = method.parameterNames();
        for (int p = 0; p < method.parameterCount(); ++p) {
            // The comparison is by spelling, not by type: "Language" in place of "App::Language"
            // would fail even if both named the same enum. Connections made from signature strings
            // depend on the same spelling.
            EXPECT_EQ(method.parameterTypeName(p), expected.parameters[p].type) << "parameter " << p;
            EXPECT_EQ(names[p], expected.parameters[p].name) << "parameter " << p;
        }
    }
}

// Looks up each parameter type by the text in the signal's signature, the way code that has just
// the name must do it.
TEST(StoreSignals, EveryParameterTypeIsKnownByItsName)
{
    // Looking up a type by name finds built-in types and those registered so far, so the
    // registration has to come before the loop.
    App::RegisterMetaTypes();
    for (const QMetaMethod& method : BroadcastSignals()) {
        for (int p = 0; p < method.parameterCount(); ++p) {
            const QMetaType byName = QMetaType::fromName(method.parameterTypeName(p));
            EXPECT_TRUE(byName.isValid()) << method.methodSignature().constData() << " parameter " << p;
            // Being valid is not enough. The name must lead to the very type the signal was
            // compiled with, not to another one registered under that name.
            EXPECT_EQ(byName, method.parameterMetaType(p)) << method.methodSignature().constData();
        }
    }
}

// Counts deliveries in the thread it lives in.
class Receiver : public QObject {
    Q_OBJECT
public:
    // Needs no lock while deliveries are queued, because the slot then runs in the receiver's own
    // thread, where the test also reads it.
    int hits = 0;
    // Stays true once set, so a single delivery in the wrong thread is not hidden by correct ones
    // that follow.
    bool wrongThread = false;
public slots:
    // Taking no arguments lets this one slot be connected to signals of any signature, as Qt
    // allows a slot to accept fewer arguments than the signal sends.
    void Hit()
    {
        wrongThread = wrongThread || QThread::currentThread() != thread();
        ++hits;
    }
};

// Emits a signal with a default value of each parameter.
bool EmitWithDefaults(StoreSignals& store, const QMetaMethod& method)
{
    // Owns the created values until the loop at the end destroys them. The generic arguments hold
    // bare pointers to them.
    std::vector<void*> values;
    // Ten is the most that QMetaMethod::invoke accepts. Entries left untouched stay empty and
    // count as absent, so a signal with two parameters fills the first two; the longest in the
    // catalogue has six.
    std::vector<QGenericArgument> arguments(10);
    for (int p = 0; p < method.parameterCount(); ++p) {
        const QMetaType type = method.parameterMetaType(p);
        // Creates a default-constructed value on the heap, knowing the type just at run time. It
        // has to be released through the same meta-type, not with delete on a void pointer.
        values.push_back(type.create());
        arguments[p] = QGenericArgument(type.name(), values.back());
    }
    // A direct call emits in the calling thread and returns afterwards, so the values are still
    // alive while the signal runs. Queued receivers get copies made during the emission, which is
    // why the originals can be destroyed right after.
    const bool invoked = method.invoke(&store, Qt::DirectConnection, arguments[0], arguments[1], arguments[2],
                                       arguments[3], arguments[4], arguments[5], arguments[6], arguments[7],
                                       arguments[8], arguments[9]);
    for (int p = 0; p < method.parameterCount(); ++p)
        method.parameterMetaType(p).destroy(values[p]);
    return invoked;
}

// Runs `emitting` in a thread of its own, as an operation's thread, and waits for it.
void EmitFromAnotherThread(const std::function<void()>& emitting)
{
    // The function object usually captures the test's locals by reference. That works because the
    // wait below keeps those locals in scope until the thread is done.
    QThread* emitter = QThread::create(emitting);
    emitter->start();
    BoundedWait::ThreadEnd(*emitter, "the emitting thread");
    // The wait has to come before this, as destroying a QThread that is still running aborts the
    // program.
    delete emitter;
}

// Delivers this thread's events until `done` holds or ten seconds are over. It returns in the same
// way in both cases, so the caller has to check the result afterwards.
template <typename Done>
void ProcessEventsUntil(Done done)
{
    const QDeadlineTimer deadline(10000);
    // The condition is tested first, so nothing is processed if it already holds. With no event
    // pending the call returns early, which makes this a polling loop rather than a sleeping one.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Connects every broadcast signal to one counting slot, emits each of them once from a second
// thread and then lets this thread's event loop deliver the calls.
TEST(StoreSignals, EachSignalReachesAQueuedReceiverInItsThread)
{
    App::RegisterMetaTypes();
    // Must be declared before the receiver, so that the receiver is destroyed first and no call
    // can reach it afterwards.
    StoreSignals store;
    Receiver receiver;  // lives in this thread, whose event loop delivers the queued calls

    // The lookup needs the normalized signature. If it fails the method is invalid, and the
    // connections below are refused.
    const QMetaMethod hit = receiver.metaObject()->method(receiver.metaObject()->indexOfSlot("Hit()"));
    const auto declared = BroadcastSignals();
    // Making a queued connection already checks part of the matter: Qt refuses it when a parameter
    // has no usable meta-type, since it could not copy that argument into the event.
    for (const QMetaMethod& method : declared)
        ASSERT_TRUE(QObject::connect(&store, method, &receiver, hit, Qt::QueuedConnection))
            << method.methodSignature().constData();
    // Failures are gathered here and reported after the thread has ended, so the assertions stay
    // in the test's own thread. The vector needs no lock, as the two threads use it one after the
    // other.
    std::vector<QByteArray> failed;
    EmitFromAnotherThread([&] {
        for (const QMetaMethod& method : declared)
            if (!EmitWithDefaults(store, method))
                failed.push_back(method.methodSignature());
    });
    for (const QByteArray& signature : failed)
        ADD_FAILURE() << "could not emit " << signature.constData();

    // Waiting for "at least" ends the loop even if too many calls arrive; the equality check that
    // follows then reports the surplus. With 186 signals exactly 186 hits are expected.
    ProcessEventsUntil([&] { return receiver.hits >= static_cast<int>(declared.size()); });
    EXPECT_EQ(receiver.hits, static_cast<int>(declared.size()));
    EXPECT_FALSE(receiver.wrongThread);
}

// Emits the same signal twice from one variable whose content changes in between, which shows that
// the queued calls do not share the text.
TEST(StoreSignals, TwoEmissionsArriveTwiceInOrderWithTheirOwnArguments)
{
    App::RegisterMetaTypes();
    StoreSignals store;
    QObject context;
    std::vector<QString> received;
    // The context object decides where the lambda runs: it lives in this thread, so `received` is
    // touched here alone. Its destruction also cuts the connection to the captured locals.
    QObject::connect(&store, &StoreSignals::broadcast_RequestForCopyStringToClipboard, &context,
                     [&](const QString& text) { received.push_back(text); }, Qt::QueuedConnection);
    EmitFromAnotherThread([&] {
        QString text = QStringLiteral("first");
        emit store.broadcast_RequestForCopyStringToClipboard(text);
        text = QStringLiteral("second");  // the first emission keeps its own copy
        emit store.broadcast_RequestForCopyStringToClipboard(text);
    });
    // Waits for the number of deliveries and leaves content and order to the comparison below. If
    // the second text replaced the first, the result would be "second" twice.
    ProcessEventsUntil([&] { return received.size() >= 2; });
    EXPECT_EQ(received, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
}

} // namespace

#include "StoreSignalsTest.moc"
