/*
 * Runs the single measurement operation against a fake instrument, from opening the finder shutter
 * through pushing a measuring sub-operation to listing and broadcasting its result. The tests play
 * the sub-operation: they put a record in currentResult and resume the operation, which then lists
 * it, opens an error box or just finishes. Signals, requests, log lines and sensor calls are
 * recorded apart from each other, and tests that loop over cases clear all four before each start.
 */
#include "operations/OP_SingleMeasure.h"

#include "app/records/MeasResultFill.h"
#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "operations/support/OperationHarness.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString DataUpdated = QStringLiteral("broadcast_MeasurementDataUpdated");
const QString CloseProgress = QStringLiteral("broadcast_CloseProgressDialog");
// The closing signals are compared as a list, so their order counts. They also follow a refusal
// and an acknowledged error, because those paths end in the same final step.
const QString SyncShown = QStringLiteral("broadcast_UpdateDisplayMeasSyncFreq");
const QStringList Finalized = {CloseProgress, "broadcast_SingleMeasurementFinished",
                               "broadcast_EnableUiForSingleMeasurement", "broadcast_SetStatusDisplayToReady"};
// Belongs to the final substate, which is also reached after No and after a failed result, so it
// marks the end of the operation and not a listed measurement.
const QString MeasuredLine = QStringLiteral(
    "InfoLog: OP_SingleMeasure::do_SubState_07_FinalizeSingleMeasurement: Measured successfully!");

// The instrument's finder shutter, as a fake part.
class FakeFinderShutterPart : public virtual FakeVqx::FakeSensorCore, public VQX::IFinderShutter {
public:
    // The arguments are joined by a comma without a space; handle 7 and status 1 appear in the
    // call list as SetFinderShutterStatus(7,1), the text the tests compare.
    VQX::RetCode SetFinderShutterStatus(int handle, int status) override
    {
        return Enter("SetFinderShutterStatus", std::to_string(handle) + "," + std::to_string(status));
    }
    VQX::RetCode GetFinderShutterStatus(int handle, int& status) override
    {
        // Set before the scripted code is returned, so the caller gets a defined status even when
        // the call reports an error.
        status = 0;
        return Enter("GetFinderShutterStatus", std::to_string(handle));
    }
};

using ShutterSensor = FakeVqx::FakeSensor<FakeVqx::FakeComCommandPart, FakeFinderShutterPart>;
using PlainSensor = FakeVqx::FakeSensor<FakeVqx::FakeComCommandPart>;

// Builds the record a sub-operation would leave. A failed one differs only in its two flags and
// still carries times and a spectrum, so the operation has to go by the flags.
std::shared_ptr<App::MeasurementResult> Measured(bool failed = false)
{
    auto r = std::make_shared<App::MeasurementResult>();
    r->serialNumber = "NEW";
    r->completed = !failed;
    r->failed = failed;
    r->measTimeUsec = 1234567;
    r->info.syncFrequency = 5994;
    r->startWavelength = 380;
    r->endWavelength = 780;
    r->wavelengthStep = 1;
    // From 380 to 780 in steps of 1, both ends included, makes 401 points.
    r->spectrum.assign(401, 0.002);
    return r;
}

class SingleMeasureTest : public ::testing::Test {
protected:
    SingleMeasureTest()
    {
        h.appSetupConfig->GetDefaultAppSetupInfo(h.data->appSetupInfo);
        // The sensor already exists here, since member initialisers run before the constructor
        // body. The returned device is kept so that tests can change its profile or swap its
        // sensor later.
        device = h.ConnectDevice("S42", sensor);
    }

    // Clears the records only. The measurement list, the settings and the device profile carry
    // over to the next pass of a loop.
    void Forget()
    {
        recorder.Clear();
        h.ClearActions();
        h.log.Clear();
        sensor->ClearCalls();
    }

    // What the sub-operation leaves when it pops.
    void SubOperationLeaves(std::shared_ptr<App::MeasurementResult> result)
    {
        // The result has to be in place before the resume, because the operation reads it while
        // resuming.
        h.data->currentResult = std::move(result);
        h.Resume(op);
    }

    // Gives the signals from the first occurrence of the name to the end. A name that never came
    // gives an empty list, which fails the comparison.
    QStringList NamesSince(const QString& first) const
    {
        const QStringList names = recorder.Names();
        const qsizetype at = names.indexOf(first);
        return at < 0 ? QStringList() : names.mid(at);
    }

    // op is constructed before the constructor body connects the device, so it has to find the
    // instrument when it runs and not when it is created.
    OperationHarness h;
    std::shared_ptr<ShutterSensor> sensor = std::make_shared<ShutterSensor>();
    std::shared_ptr<App::DeviceInfo> device;
    OP_SingleMeasure op{h.data, h.creator};
    SignalRecorder recorder{&op};
};

// Counts 0 and 1 both mean one plain measurement, push 22; from 2 upwards the averaging operation
// is pushed, push 23.
TEST_F(SingleMeasureTest, TheAveragingCountChoosesTheMeasurement)
{
    const struct {
        int averagingTimes;
        QString push;
    } cases[] = {{0, "push 22"}, {1, "push 22"}, {2, "push 23"}, {5, "push 23"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.averagingTimes);
        Forget();
        h.data->appSetupInfo.averagingTimes = c.averagingTimes;
        // A leftover from an earlier measurement: it must be gone after the start, or a
        // sub-operation that leaves nothing would seem to have produced it.
        h.data->currentResult = Measured();
        h.Start(op);
        EXPECT_EQ(h.RequestTexts(), QStringList{c.push});
        EXPECT_FALSE(h.data->currentResult);
        EXPECT_EQ(recorder.Names(),
                  (QStringList{"broadcast_DisableUiForSingleMeasurement", "broadcast_SetStatusDisplayToBusy",
                               "broadcast_DisplayProgressDialog", "broadcast_UpdateProgressBar"}));
        EXPECT_EQ(recorder.Last("broadcast_DisplayProgressDialog").Arg<App::ProgressBarType>(0),
                  App::ProgressBarType::SingleMeasurement);
        const auto progress = recorder.Last("broadcast_UpdateProgressBar").Arg<App::ProgressBarData>(0);
        EXPECT_EQ(progress.measCount.current, 1);
        EXPECT_EQ(progress.measCount.total, 1);
        EXPECT_EQ(progress.intervalTime.total, 0);
        // Stays 1 even with five averages set; the averaging operation sends its own pairs,
        // beginning with 0 of the count.
        EXPECT_EQ(progress.averagingCount.total, 1);
        EXPECT_EQ(progress.measTime.current, 0);
        EXPECT_EQ(progress.measTime.total, -1);
        EXPECT_EQ(progress.jobProgress.total, -1);
    }
}

TEST_F(SingleMeasureTest, AMeasurementIsListedAndHandedToTheMainWindowOnce)
{
    device->dataProfile.supportedFeatures.extSyncFrequencyScan = true;
    // Starts as true, so the false expected below proves both that the slot ran and that the flag
    // was already lowered when the signal went out.
    bool readyAtEmission = true;
    // A connection to a lambda without a context object runs directly inside the emission, so the
    // flag is read at that moment and not afterwards.
    QObject::connect(&op, &OP_SingleMeasure::broadcast_MeasurementDataUpdated,
                     [&] { readyAtEmission = h.data->mainWindowReadyForData.load(); });
    h.Start(op);
    recorder.Clear();
    h.ClearActions();
    const auto result = Measured();
    SubOperationLeaves(result);

    EXPECT_EQ(recorder.Names(), QStringList({"broadcast_DisplaySingleMeasTime", SyncShown, DataUpdated,
                                             "broadcast_AdjustListColumnWidths"})
                                    + Finalized);
    // 1234567 microseconds divided by 1000, thus shown in milliseconds.
    EXPECT_DOUBLE_EQ(recorder.Last("broadcast_DisplaySingleMeasTime").Arg<double>(0), 1234.567);
    // The record holds the frequency in hundredths: 5994 becomes 59.94.
    EXPECT_DOUBLE_EQ(recorder.Last(SyncShown).Arg<double>(0), 59.94);
    EXPECT_DOUBLE_EQ(h.data->measSyncFrequency, 59.94);
    const auto ui = recorder.Last(DataUpdated).Arg<App::MainWindowUIData>(0);
    ASSERT_EQ(ui.results.size(), 1u);
    // Pointers are compared: the main window and the list must get the very record the
    // sub-operation left, not a copy.
    EXPECT_EQ(ui.results.front(), result);
    EXPECT_EQ(ui.spectrumGraphData.values.size(), 401u);
    EXPECT_FALSE(readyAtEmission);
    ASSERT_EQ(h.data->measurementList.size(), 1u);
    EXPECT_EQ(h.data->measurementList.back(), result);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_EQ(h.LogLinesWith("Measured successfully!"), QStringList{MeasuredLine});
}

// Showing the frequency takes both a reported value and an instrument that can scan for it; the
// measuring time is shown in all three cases.
TEST_F(SingleMeasureTest, TheSynchronisationFrequencyIsShownOnlyWhenReportedAndScannable)
{
    const struct {
        bool scannable;
        int frequency;
        bool shown;
    } cases[] = {{true, 6000, true}, {true, App::NoConditionValue, false}, {false, 6000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        Forget();
        // A marker that no case produces. It must still be 1.0 when nothing is shown, while 6000
        // turns it into 60.0.
        h.data->measSyncFrequency = 1.0;
        device->dataProfile.supportedFeatures.extSyncFrequencyScan = c.scannable;
        h.Start(op);
        auto result = Measured();
        result->info.syncFrequency = c.frequency;
        SubOperationLeaves(result);
        EXPECT_EQ(recorder.Count(SyncShown), c.shown ? 1 : 0);
        EXPECT_DOUBLE_EQ(h.data->measSyncFrequency, c.shown ? 60.0 : 1.0);
        EXPECT_EQ(recorder.Count("broadcast_DisplaySingleMeasTime"), 1);
    }
}

TEST_F(SingleMeasureTest, AFullListAsksFirstAndYesReplacesTheOldestResult)
{
    device->dataProfile.finderShutter.supported = true;
    for (int i = 0; i < App::ListCountLimit; ++i) {
        auto old = std::make_shared<App::MeasurementResult>();
        old->serialNumber = QString::number(i);
        h.data->measurementList.push_back(old);
    }
    // Taken before the start, because the entry in front of it is dropped later and this one then
    // becomes the first.
    const auto formerSecond = *std::next(h.data->measurementList.begin());

    h.Start(op);
    EXPECT_EQ(recorder.Names(), QStringList{AskUser});
    const auto box = recorder.Last(AskUser);
    EXPECT_EQ(box.Arg<QString>(0), MESSAGE_MSG_WARN_LIST_DATA_FULL);
    EXPECT_EQ(box.Arg<QString>(3), MESSAGE_TITLE_CONFIRMATION);
    EXPECT_EQ(box.Arg<App::UserDialogType>(4), App::UserDialogType::Warning);
    EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::YesNo);
    // The instrument must not be touched while the question is open; the shutter opens only after
    // Yes.
    EXPECT_TRUE(sensor->Calls().empty());

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(sensor->Calls(), std::vector<std::string>{"SetFinderShutterStatus(7,1)"});
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 22"});
    const auto result = Measured();
    SubOperationLeaves(result);
    // One entry is dropped and one appended, so the size stays at the limit.
    EXPECT_EQ(h.data->measurementList.size(), std::size_t(App::ListCountLimit));
    EXPECT_EQ(h.data->measurementList.front(), formerSecond);
    EXPECT_EQ(h.data->measurementList.back(), result);
    EXPECT_EQ(recorder.Count(DataUpdated), 1);
}

TEST_F(SingleMeasureTest, NoToAFullListMeasuresNothing)
{
    device->dataProfile.finderShutter.supported = true;
    for (int i = 0; i < App::ListCountLimit; ++i)
        h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>());
    h.Start(op);
    recorder.Clear();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_TRUE(sensor->Calls().empty());
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    // Only the closing signals: no shutter call, no progress and no data update come between No
    // and the end.
    EXPECT_EQ(recorder.Names(), Finalized);
    EXPECT_EQ(h.data->measurementList.size(), std::size_t(App::ListCountLimit));
    EXPECT_EQ(h.LogLinesWith("Measured successfully!"), QStringList{MeasuredLine});
}

// The finder shutter before the measurement.
TEST_F(SingleMeasureTest, TheFinderShutterOpensOnlyWhereThereIsOne)
{
    // Has no finder shutter interface, although the profile in its case claims a shutter.
    const auto plain = std::make_shared<PlainSensor>();
    // Only code 1000 keeps the measurement from being pushed here. Code 7 is a warning and goes on
    // as if the call had succeeded, and a missing shutter section or interface is no error either.
    const struct {
        const char* name;
        bool section;
        std::shared_ptr<VQX::ISensor> instrument;
        VQX::RetCode result;
        QStringList requests;
        int shutterCalls;
    } cases[] = {
        {"no section", false, sensor, {0, 0}, {"push 22"}, 0},
        {"no interface", true, plain, {0, 0}, {"push 22"}, 0}, // 9999 counts as success
        {"opened", true, sensor, {0, 0}, {"push 22"}, 1},
        {"warning", true, sensor, {7, 0}, {"push 22"}, 1},
        {"escape key", true, sensor, {1000, 0}, {"action 184"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Forget();
        device->sensor = c.instrument;
        device->dataProfile.finderShutter.supported = c.section;
        // A reply is scripted only where the call is expected, so none is left over for a later
        // case.
        if (c.shutterCalls > 0)
            sensor->Script("SetFinderShutterStatus", {c.result});
        h.Start(op);
        EXPECT_EQ(h.RequestTexts(), c.requests);
        EXPECT_EQ(sensor->CallCount("SetFinderShutterStatus"), c.shutterCalls);
        // Neither the warning nor the escape code may open a box.
        EXPECT_EQ(recorder.Count(AskUser), 0);
    }

    // The escape key's action unwinds the operation without a box.
    recorder.Clear();
    // Carries on from the last case, so "escape key" has to stay last: its start asked for action
    // 184 and pushed nothing. The test now delivers that action by hand, and the operation pops
    // with the same number.
    h.ClearActions();
    h.Send(op, ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON);
    EXPECT_EQ(recorder.Names(), QStringList{CloseProgress});
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop 184"});
}

TEST_F(SingleMeasureTest, AFailingShutterShowsTheCommunicationError)
{
    device->dataProfile.finderShutter.supported = true;
    sensor->Script("SetFinderShutterStatus", {{1005, 0}});
    h.Start(op);
    // Neither a push nor a pop: the operation waits for the box to be answered.
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    // The signals sent before the failure are skipped. The progress dialog has to close before the
    // box opens.
    EXPECT_EQ(NamesSince(CloseProgress), (QStringList{CloseProgress, AskUser}));
    const auto box = recorder.Last(AskUser);
    EXPECT_EQ(box.Arg<QString>(0), MESSAGE_MSG_ERR_COMM_ERR);
    EXPECT_EQ(box.Arg<QString>(1), CommonUtil::GetRetCodeMessage(1005));
    // The third text names the failed command with its arguments, the second the message for code
    // 1005.
    EXPECT_TRUE(box.Arg<QString>(2).contains("Send command: SetFinderShutterStatus(7,1)"));
    EXPECT_EQ(box.Arg<App::UserDialogType>(4), App::UserDialogType::Error);
    recorder.Clear();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    // The closing list is sent in full, so the progress dialog gets its close signal a second
    // time.
    EXPECT_EQ(recorder.Names(), Finalized);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(SingleMeasureTest, AFailedMeasurementIsNotListedAndAsksNothingMore)
{
    h.Start(op);
    recorder.Clear();
    // Failed without an angle mismatch: the operation opens no box of its own and goes straight to
    // the end.
    SubOperationLeaves(Measured(true));
    EXPECT_EQ(recorder.Names(), Finalized);
    EXPECT_TRUE(h.data->measurementList.empty());
    // Only the recorder was cleared, so the push made at the start is still in the list.
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 22", "pop"}));
    EXPECT_EQ(h.LogLinesWith("Measured successfully!"), QStringList{MeasuredLine});
}

TEST_F(SingleMeasureTest, AnAveragedResultWithMixedAnglesIsReported)
{
    h.data->appSetupInfo.averagingTimes = 3;
    h.Start(op);
    recorder.Clear();
    auto mixed = Measured(true);
    // This flag is what opens the box; the same failed record without it ends silently.
    mixed->angleMismatch = true;
    SubOperationLeaves(mixed);
    EXPECT_EQ(recorder.Names(), QStringList{AskUser});
    const auto box = recorder.Last(AskUser);
    EXPECT_EQ(box.Arg<QString>(0), "Could not measure.");
    EXPECT_EQ(box.Arg<QString>(1), MESSAGE_MSG_ERR_VQ_MEASUREMENT_ANGLE_ABNORMALITY);
    EXPECT_TRUE(box.Arg<QString>(2).isEmpty());
    EXPECT_EQ(box.Arg<QString>(3), MESSAGE_TITLE_COMMUNICATION_ERROR);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_TRUE(h.data->measurementList.empty());
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 23", "pop"}));
}

// Each action is tried in both waiting states, first while the sub-operation is measuring and then
// while the angle box is open.
TEST_F(SingleMeasureTest, EscapeAndDisconnectionUnwindWhileMeasuringOrAsking)
{
    for (const ActionType unwind :
         {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT}) {
        const QString pop = QStringLiteral("pop %1").arg(int(unwind));
        Forget();
        h.Start(op); // measuring
        h.ClearActions();
        recorder.Clear();
        h.Send(op, unwind);
        // Of the closing signals only the one for the progress dialog is sent; the pop then
        // carries the action on.
        EXPECT_EQ(recorder.Names(), QStringList{CloseProgress});
        EXPECT_EQ(h.RequestTexts(), QStringList{pop});

        Forget();
        // The same object is started again after its pop, so a start must not depend on what an
        // earlier run left behind.
        h.Start(op);
        auto mixed = Measured(true);
        mixed->angleMismatch = true;
        SubOperationLeaves(mixed); // the box is open
        h.ClearActions();
        h.Send(op, unwind);
        EXPECT_EQ(h.RequestTexts(), QStringList{pop});
    }
}

} // namespace
