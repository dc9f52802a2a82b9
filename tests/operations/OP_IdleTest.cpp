/*
 * Drives the idle operation by sending it actions and checks what comes out: the requests to push
 * other operations, the signals for the user interface, the log lines, the shared application data
 * and the files in the user folder. The harness only records a pushed operation and does not run
 * it, so a test plays that operation's part itself, by changing h.data and then calling Resume.
 * Some actions are answered in whatever substate the operation is, the others by the dispatcher
 * (substate 1) or by a substate that waits for an answer. Many tests therefore end with one more
 * action, to show that the dispatcher is in charge again. The records grow until they are cleared,
 * so an unchanged list also proves that nothing was added.
 */
#include "operations/OP_Idle.h"

#include "common/UiTexts.h"
#include "config/MeasConditionsConfig.h"
#include "operations/support/OperationHarness.h"
#include "support/FakeSettingParts.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Signals are compared by name as text, so these strings must follow any renaming of the signals
// in the operation; the compiler will not notice a mismatch.
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString Disconnected = QStringLiteral("broadcast_UpdateUiForDeviceDisconnected");
const QString FileDialog = QStringLiteral("broadcast_ShowFileSelectDialog");
const QString HideFileDialog = QStringLiteral("broadcast_HideFileSelectDialog");
const QString Spectrum = QStringLiteral("broadcast_UpdateSpectrumGraph");
const QString Angle = QStringLiteral("broadcast_UpdateMeasAngle");

using AngleSensor = FakeVqx::FakeSensor<FakeVqx::FakeComCommandPart, FakeVqx::FakeAnglePart>;

// The range is fixed at 380 to 780 in steps of 1 whatever the length of the spectrum, so a test
// can pass three values and need not supply a full curve.
std::shared_ptr<App::MeasurementResult> Result(const QString& serial, std::vector<double> spectrum = {})
{
    auto result = std::make_shared<App::MeasurementResult>();
    result->serialNumber = serial;
    result->spectrum = std::move(spectrum);
    result->startWavelength = 380;
    result->endWavelength = 780;
    result->wavelengthStep = 1;
    return result;
}

class IdleTest : public ::testing::Test {
protected:
    // Starting emits the disconnected signal, which is dropped here, so each test begins in the
    // resting state with empty records.
    IdleTest()
    {
        h.Start(op);
        Forget();
    }
    // Empties the three records only. The application data, the connected instrument and the
    // operation's current substate stay as they are.
    void Forget()
    {
        recorder.Clear();
        h.ClearActions();
        h.log.Clear();
    }
    // An instrument with the angle setting, connected.
    std::shared_ptr<AngleSensor> Connect(bool angleControlled = false)
    {
        // The fake is returned as well as connected, so that a test can script its answers and
        // count its calls afterwards. The feature flag is set on the device after connecting, so
        // it is in place before the test sends its first action.
        auto sensor = std::make_shared<AngleSensor>();
        h.ConnectDevice("S42", sensor)->dataProfile.supportedFeatures.measurementAngleControlling = angleControlled;
        return sensor;
    }
    // Puts the operation into substate 7, waiting for the clearing question's answer.
    void AskToClear()
    {
        Forget();
        // With an empty list the clear button would only inform the user and no question would
        // wait. Each call adds one more result and removes none.
        h.data->measurementList.push_back(Result("S1"));
        h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_CLEAR_BUTTON);
        // A failed ASSERT leaves only this helper; the calling test would carry on with its next
        // line.
        ASSERT_EQ(recorder.Count(AskUser), 1);
        Forget();
    }

    // Declaration order matters: the operation takes its shared objects from the harness and the
    // recorder attaches to the operation, so each must exist before the next and outlive it.
    OperationHarness h;
    OP_Idle op{h.data, h.creator, h.appSetupConfig};
    SignalRecorder recorder{&op};
};

// Builds its own objects because the constructor of IdleTest has already thrown away the signals
// that the start emits.
TEST(IdleStart, EntryWithoutInstrumentShowsTheDisconnectedMainWindow)
{
    OperationHarness h;
    OP_Idle op(h.data, h.creator, h.appSetupConfig);
    SignalRecorder recorder(&op);
    h.Start(op);
    EXPECT_EQ(recorder.Names(), QStringList{Disconnected});
    EXPECT_TRUE(h.RequestTexts().isEmpty());
}

// What one action does in the resting state: the requests it sends and the reports it emits.
struct Row {
    // Both lists are compared exactly and in order, so an empty one means that nothing of that
    // kind may happen. An invalid QVariant as payload stands for an action without data.
    ActionType type;
    QVariant payload;
    QStringList requests;
    QStringList reports;
};

TEST_F(IdleTest, EveryActionOfTheRestingStateHasItsAnswer)
{
    const QVariant none;
    const QVariant colour = QVariant::fromValue(QColor(Qt::white));
    // A request reads "push" and the number of the operation, sometimes followed by a second
    // number that goes along with it: attachment setting 1 gives "push 12 72", while the measure
    // settings button gives plain "push 8". An action that gets a new answer in the resting state
    // needs its row changed here.
    const std::vector<Row> rows = {
        // Answered before any substate.
        {ActionType::SYSTEM_TIMER_FIRED, none, {}, {}},
        {ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA, none, {}, {}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_SETTING_BUTTON, none, {"push 8"}, {}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_APPLICATION_SETTINGS_BUTTON, none, {"push 9"}, {}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_UTILITY_BUTTON, none, {"push 10"}, {}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_MANUAL_BUTTON, none, {"push 26"}, {}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_ABOUT_BUTTON, none, {"push 25"}, {}},
        {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON, none, {"push 4"}, {}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_COPY_TO_CLIPBOARD_BUTTON, none, {}, {"broadcast_CopyTableMeasListAllCells"}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_SAVE_TO_CSV_BUTTON, none, {}, {"broadcast_SaveTableMeasListAllCells"}},
        {ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_SAVE_TO_CSV, none, {}, {"broadcast_SaveTableMeasListAllCells"}},
        {ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_CELLS_SELECTED_COPY_TO_CLIPBOARD, none, {},
         {"broadcast_CopyTableMeasListSelectedCells"}},
        {ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_HEADER_SELECTED_COPY_TO_CLIPBOARD, none, {},
         {"broadcast_CopyTableMeasListHeaderTitleToClipboard"}},
        {ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_CELLS_SELECTED_SAVE_TO_CSV, none, {},
         {"broadcast_SaveTableMeasListSelectedCells"}},
        {ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_HEADER_SELECTED_SAVE_TO_CSV, none, {},
         {"broadcast_SaveTableMeasListHeaderTitleToCsv"}},
        {ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_ROW_SELECTED_LINE_CLEAR, none, {"push 30"}, {}},
        {ActionType::USER_MAIN_WINDOW_SELECTED_DATA_LIST, 0, {}, {Spectrum}},
        {ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LUMINANCE_UNIT_SETTING, none, {"push 12 71"}, {}},
        {ActionType::SYSTEM_MAIN_WINDOW_UPDATED_ATTACHMENT_SETTING, 1, {"push 12 72"}, {}},
        {ActionType::SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_COPY_TO_CLIPBOARD,
         QVariant::fromValue(App::MeasListTableData{}), {"push 28"}, {}},
        {ActionType::SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_SAVE_TO_CSV,
         QVariant::fromValue(App::MeasListTableData{}), {"push 29"}, {}},
        // The dispatcher.
        {ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE, none, {}, {Disconnected}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_LIST_TAB, none, {}, {"broadcast_SelectedListTab"}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_LIST_SPECTRUM_TAB, none, {}, {}}, // already selected
        {ActionType::USER_MAIN_WINDOW_PRESSED_LIST_TREND_TAB, none, {}, {"broadcast_SelectedListTrendTab"}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_X_Y_Z_BUTTON, none, {}, {"broadcast_UpdateSelectedColorSpace"}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_LAB_STAR_BUTTON, none, {}, {"broadcast_UpdateSelectedColorSpace"}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_LARGE_CURRENT_DATA_BUTTON, none, {"push 7"}, {}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_CLOSE_BUTTON, none, {"push 27"}, {}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_SELECTION_BUTTON, none, {"push 1"}, {}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_COLOR_WINDOW_BUTTON, none, {"push 11"}, {}},
        {ActionType::USER_MAIN_WINDOW_CHROMA_GRAPH_SELECTED_COPY_TO_CLIPBOARD, colour, {},
         {"broadcast_CopyChromaticityToClipboard"}},
        {ActionType::USER_MAIN_WINDOW_SPECTRUM_GRAPH_SELECTED_COPY_TO_CLIPBOARD, colour, {},
         {"broadcast_CopySpectrumToClipboard"}},
        {ActionType::USER_MAIN_WINDOW_TREND_GRAPH_SELECTED_COPY_TO_CLIPBOARD, colour, {},
         {"broadcast_CopyTrendGraphToClipboard"}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_COPY_KEY_COMBO, none, {}, {"broadcast_CopyKeyComboPressed"}},
        {ActionType::USER_MAIN_WINDOW_UPDATED_AVERAGING_TIMES, 5, {}, {}},
        {ActionType::SYSTEM_MAIN_WINDOW_TABLE_MEAS_LIST_UPDATED_SELECTED_ROWS,
         QVariant::fromValue(QList<QModelIndex>{}), {}, {}},
        {ActionType::USER_MAIN_WINDOW_PRESSED_ESC_KEY, none, {}, {"broadcast_EscKeyPressed"}},
        {ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON, none, {}, {Disconnected}},
        {ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON, QVariant::fromValue(App::FileSelectOutputPayLoad{}), {},
         {}}, // a request code other than the graph image's
        {ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT, none, {"push 4"}, {HideFileDialog}},
        {ActionType::USER_MESSAGE_DIALOG_PRESSED_OK, none, {}, {}}, // logged as unhandled
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ActionTypeName(row.type).toStdString());
        // These locals hide the fixture's members. Each row needs a fresh operation, because a
        // push or a question leaves the previous one in another substate and would change the next
        // row's answer.
        OperationHarness h;
        OP_Idle op(h.data, h.creator, h.appSetupConfig);
        SignalRecorder recorder(&op);
        h.Start(op);
        // Only the signals need clearing: the start emits the disconnected signal but requests
        // nothing, as the IdleStart test checks.
        recorder.Clear();
        h.Send(op, row.type, row.payload);
        EXPECT_EQ(h.RequestTexts(), row.requests);
        EXPECT_EQ(recorder.Names(), row.reports);
    }
}

TEST_F(IdleTest, UnexpectedActionIsLoggedWithTheDispatchersName)
{
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    // The whole line is compared, level included, and the fixture has emptied the log, so a second
    // warning about the same action would fail here too.
    EXPECT_EQ(h.LogLinesWith("unhandled"),
              QStringList{"WarningLog: OP_Idle::do_SubState_01_Idle: unhandled action: "
                          "ActionType::USER_MESSAGE_DIALOG_PRESSED_OK"});
}

// Outcomes of a measurement whose operation ended (time-out, escape key) reach the idle operation
// in any substate; they are expected there and leave no unhandled-action line.
TEST_F(IdleTest, LateMeasurementOutcomesAreDroppedWithoutAnUnhandledLine)
{
    for (const ActionType type : {ActionType::SYSTEM_PREMEAS_COMPLETED, ActionType::SYSTEM_PREMEAS_FAILED,
                                  ActionType::SYSTEM_MEAS_COMPLETED, ActionType::SYSTEM_MEAS_FAILED,
                                  ActionType::SYSTEM_MEAS_CANCELLED, ActionType::SYSTEM_CANCELMEAS_FAILED})
        h.Send(op, type);
    EXPECT_TRUE(h.LogLinesWith("unhandled").isEmpty()) << h.LogLinesWith("unhandled").join(u'\n').toStdString();
    // One line for each of the six actions sent above; the number must follow the list if an
    // outcome is added.
    EXPECT_EQ(h.LogLinesWith("outcome of an ended measurement dropped").size(), 6);
}

TEST_F(IdleTest, ColourSpaceButtonsReportTheirSpaceInButtonOrder)
{
    // The two arrays are paired by index, so a button and its space must keep the same position:
    // index 4, for example, pairs the LD_PE button with DominantWavelengthPurity.
    const ActionType buttons[] = {ActionType::USER_MAIN_WINDOW_PRESSED_X_Y_Z_BUTTON,
                                  ActionType::USER_MAIN_WINDOW_PRESSED_LV_SX_SY_BUTTON,
                                  ActionType::USER_MAIN_WINDOW_PRESSED_LV_UD_VD_BUTTON,
                                  ActionType::USER_MAIN_WINDOW_PRESSED_TCP_DUV_BUTTON,
                                  ActionType::USER_MAIN_WINDOW_PRESSED_LD_PE_BUTTON,
                                  ActionType::USER_MAIN_WINDOW_PRESSED_LAB_STAR_BUTTON};
    const App::ColorSpace spaces[] = {App::ColorSpace::XYZ,    App::ColorSpace::LvXy,
                                      App::ColorSpace::LvUv,   App::ColorSpace::TcpDuv,
                                      App::ColorSpace::DominantWavelengthPurity, App::ColorSpace::Lab};
    for (int i = 0; i < 6; ++i) {
        h.Send(op, buttons[i]);
        // The recorder is not cleared between buttons. A button that emitted nothing would leave
        // its predecessor's space as the last one, and since the six spaces differ, the comparison
        // would fail.
        EXPECT_EQ(recorder.Last("broadcast_UpdateSelectedColorSpace").Arg<App::ColorSpace>(0), spaces[i]) << i;
    }
}

TEST_F(IdleTest, MainWindowValuesAreKeptInTheApplicationData)
{
    // This action and the table action below both request a push, yet the test sends the next
    // action without a Resume: such a request does not stop the operation from taking further
    // values.
    h.Send(op, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_ATTACHMENT_SETTING, 3);
    EXPECT_TRUE(h.data->attachmentSetting.valid);
    EXPECT_EQ(h.data->attachmentSetting.value, 3);

    App::MeasListTableData table;
    table.scope = 2;
    table.expectedCellCount = 12;
    h.Send(op, ActionType::SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_SAVE_TO_CSV, QVariant::fromValue(table));
    // Must be an ASSERT, since the lines below dereference the pointer.
    ASSERT_TRUE(h.data->tableDataRequest);
    EXPECT_EQ(h.data->tableDataRequest->scope, 2);
    EXPECT_EQ(h.data->tableDataRequest->expectedCellCount, 12);

    h.Send(op, ActionType::USER_MAIN_WINDOW_UPDATED_AVERAGING_TIMES, 7);
    EXPECT_EQ(h.data->appSetupInfo.averagingTimes, 7);

    // The three values are the enabled flag, the number of measurements and the interval in
    // seconds.
    const App::IntervalMeasConditions interval{true, 20, 5};
    h.Send(op, ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION, QVariant::fromValue(interval));
    EXPECT_TRUE(h.data->appSetupInfo.intervalMeasConditions.isEnabled);
    EXPECT_EQ(h.data->appSetupInfo.intervalMeasConditions.measurementTimes, 20);
    EXPECT_EQ(h.data->appSetupInfo.intervalMeasConditions.intervalSec, 5);
    // In memory only; back in the dispatcher.
    EXPECT_FALSE(h.UserFileExists("AppSetupInfo.json"));
    h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_ESC_KEY);
    EXPECT_EQ(recorder.Count("broadcast_EscKeyPressed"), 1);
}

// The main window sends its edits as typed (an empty field is 0): what is kept, and later saved,
// lies inside the allowed ranges.
TEST(IdleLimits, AveragingAndIntervalCountsAreKeptInsideTheirRanges)
{
    // The first three numbers are what the main window sends, the last three what must be found in
    // the application data afterwards.
    struct Case {
        int averaging, times, seconds;
        int keptAveraging, keptTimes, keptSeconds;
    };
    // Together the cases fix the ranges: averaging 1 to 100, measurements 1 to 40000, seconds 0 to
    // 9999. Values outside move to the nearest end and are not rejected, so 101, 40001 and 10000
    // become 100, 40000 and 9999. An interval of 0 seconds is allowed, while a count of 0 becomes
    // 1.
    const Case cases[] = {
        {0, 0, 0, 1, 1, 0},                      // empty fields
        {1, 1, 0, 1, 1, 0},                      // the lower ends
        {100, 40000, 9999, 100, 40000, 9999},    // the upper ends
        {101, 40001, 10000, 100, 40000, 9999},   // just beyond
        {-5, -1, -1, 1, 1, 0},
        {2147483647, 2147483647, 2147483647, 100, 40000, 9999},
    };
    for (const Case& c : cases) {
        OperationHarness h;
        OP_Idle op(h.data, h.creator, h.appSetupConfig);
        h.Start(op);
        h.Send(op, ActionType::USER_MAIN_WINDOW_UPDATED_AVERAGING_TIMES, c.averaging);
        h.Send(op, ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION,
               QVariant::fromValue(App::IntervalMeasConditions{true, c.times, c.seconds}));
        const App::AppSetupInfo& kept = h.data->appSetupInfo;
        EXPECT_EQ(kept.averagingTimes, c.keptAveraging) << c.averaging;
        // Limiting the two counts must not touch the flag that arrives in the same payload.
        EXPECT_TRUE(kept.intervalMeasConditions.isEnabled);
        EXPECT_EQ(kept.intervalMeasConditions.measurementTimes, c.keptTimes) << c.times;
        EXPECT_EQ(kept.intervalMeasConditions.intervalSec, c.keptSeconds) << c.seconds;
    }
}

TEST_F(IdleTest, ChosenListRowShowsItsSpectrumAndRowsOutsideTheListShowNone)
{
    h.data->measurementList = {Result("S1", {1e-5, -2e-5, 3e-5}), Result("S2", {4e-5, 5e-5, 6e-5})};
    // With two results the valid rows are 0 and 1, so 2 is the first row past the end and -1 the
    // one before the start.
    for (const int row : {-1, 2, 7}) {
        h.Send(op, ActionType::USER_MAIN_WINDOW_SELECTED_DATA_LIST, row);
        // An empty graph is still sent for such a row, so a curve drawn earlier does not stay on
        // screen.
        const auto graph = recorder.Last(Spectrum).Arg<App::SpectrumGraphData>(0);
        EXPECT_TRUE(graph.values.empty()) << row;
        EXPECT_EQ(graph.axisMax, 0.0) << row;
    }
    h.Send(op, ActionType::USER_MAIN_WINDOW_SELECTED_DATA_LIST, 0);
    const auto first = recorder.Last(Spectrum).Arg<App::SpectrumGraphData>(0);
    // The value -2e-5 is replaced and not removed: the list keeps its three entries, so the third
    // value stays at its own wavelength.
    EXPECT_EQ(first.values, (std::vector<double>{1e-5, 0.0, 3e-5})); // negative values drawn as 0
    EXPECT_EQ(first.startWavelength, 380);
    h.Send(op, ActionType::USER_MAIN_WINDOW_SELECTED_DATA_LIST, 1);
    EXPECT_EQ(recorder.Last(Spectrum).Arg<App::SpectrumGraphData>(0).values, (std::vector<double>{4e-5, 5e-5, 6e-5}));
}

TEST_F(IdleTest, GraphImageFileNameNamesTheInstrumentTheOldestResultOrNoSerial)
{
    struct Case {
        ActionType type;
        bool connected;
        bool results;
        const char* pattern;
        const char* title;
    };
    // The serial comes from the connected instrument first, then from the first result in the
    // list, else it is "noserial". In the third case both are present and S42 wins over OLD1.
    const Case cases[] = {
        {ActionType::USER_MAIN_WINDOW_SPECTRUM_GRAPH_SELECTED_SAVE_TO_FILE, false, false, "Spectrum_noserial_", "Save as"},
        {ActionType::USER_MAIN_WINDOW_CHROMA_GRAPH_SELECTED_SAVE_TO_FILE, false, true, "Chromaticity_OLD1_", "Save as"},
        {ActionType::USER_MAIN_WINDOW_TREND_GRAPH_SELECTED_SAVE_TO_FILE, true, true, "Trend_S42_", "Save as"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The cases share one operation and its data, so the instrument and the results of the
        // previous case have to go first.
        h.data->connectedDevice = nullptr;
        h.data->measurementList.clear();
        if (c.connected)
            Connect();
        if (c.results)
            h.data->measurementList = {Result("OLD1"), Result("NEW2")};
        recorder.Clear();
        // None of the dialogs is answered in this loop; the operation still takes the next save
        // action and asks again.
        h.Send(op, c.type, QVariant::fromValue(QImage(4, 4, QImage::Format_RGB32)));
        ASSERT_EQ(recorder.Names(), (QStringList{FileDialog, "broadcast_DisableUiForSaveDialog"}));
        const auto dialog = recorder.Last(FileDialog);
        EXPECT_EQ(dialog.Arg<App::FileSelectType>(0), App::FileSelectType::Save);
        // The anchors make this the complete suggested name: the prefix, the serial and fourteen
        // digits, with no file extension. The PNG filter is passed as a separate argument.
        const QRegularExpression name(QStringLiteral("^%1\\d{14}$").arg(QString::fromLatin1(c.pattern)));
        EXPECT_TRUE(name.match(dialog.Arg<QString>(1)).hasMatch()) << dialog.Arg<QString>(1).toStdString();
        EXPECT_EQ(dialog.Arg<QString>(2), c.title);
        EXPECT_EQ(dialog.Arg<QString>(3), "PNG (*.png)");
        EXPECT_EQ(dialog.Arg<App::FileSelectRequestCode>(4), App::FileSelectRequestCode::SaveGraphImage);
    }
}

TEST_F(IdleTest, AcceptedImageDialogSavesThePendingImageAndKeepsTheFolder)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The image travels with this action only. The dialog's answer brings just the path and the
    // request code, so the operation has to hold the image until then.
    h.Send(op, ActionType::USER_MAIN_WINDOW_SPECTRUM_GRAPH_SELECTED_SAVE_TO_FILE, QVariant::fromValue(image));
    App::FileSelectOutputPayLoad answer;
    answer.folderPath = h.UserFolder();
    answer.filePath = h.UserFolder() + "graph.png";
    answer.requestCode = App::FileSelectRequestCode::SaveGraphImage;
    // With an instrument connected, the accepted dialog gives back the normal state through
    // broadcast_EnableUiForSaveDialog; without one, as in the second half, the disconnected signal
    // is emitted in its place.
    Connect();
    recorder.Clear();
    h.Send(op, ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON, QVariant::fromValue(answer));
    EXPECT_EQ(recorder.Names(), QStringList{"broadcast_EnableUiForSaveDialog"});
    EXPECT_EQ(h.data->appSetupInfo.lastFileSelectPath, h.UserFolder());
    const QImage saved(answer.filePath);
    EXPECT_EQ(saved.size(), image.size());

    // A failed save names the file and the reason; the main window still gets back its state.
    answer.filePath = h.UserFolder() + "missing/folder/graph.png";
    h.data->connectedDevice = nullptr;
    recorder.Clear();
    h.Send(op, ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON, QVariant::fromValue(answer));
    EXPECT_EQ(recorder.Names(), (QStringList{Disconnected, "broadcast_WaitingForUserResponse"}));
    const auto box = recorder.Last("broadcast_WaitingForUserResponse");
    EXPECT_EQ(box.Arg<QString>(0), MESSAGE_MSG_ERR_APP_FILE_IO_ERROR);
    // The message shows the file name without its folder, followed by the system's text for the
    // error.
    EXPECT_EQ(box.Arg<QString>(1),
              "graph.png: " + QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(box.Arg<QString>(3), MESSAGE_TITLE_APPLICATION_ERROR);
    EXPECT_EQ(box.Arg<App::UserDialogType>(4), App::UserDialogType::Error);
    EXPECT_FALSE(QFileInfo::exists(answer.filePath));
}

TEST_F(IdleTest, MeasureRequestReadsTheAngleOnlyWhereTheApplicationCannotSetIt)
{
    // The angle result is what the fake returns from GetMeasurementAngle; requests and reports are
    // the exact outcome of one press of the instrument's measure button.
    struct Case {
        const char* name;
        bool angleControlled;
        VQX::RetCode angleResult;
        bool interval;
        QStringList requests;
        QStringList reports;
    };
    // The first number of the result decides: 0 reports the angle and measures, 9999 measures
    // without reporting an angle, 1000 requests the same "push 4" as a lost instrument, and 2010
    // shows an error box and does not measure. The interval flag only turns "push 20" into "push
    // 21". Where the application controls the angle, the call is not made and its scripted result
    // plays no part.
    const Case cases[] = {
        {"angle read", false, {0, 0}, false, {"push 20"}, {Angle}},
        {"interval series", false, {0, 0}, true, {"push 21"}, {Angle}},
        {"angle set by the application", true, {0, 0}, false, {"push 20"}, {}},
        {"plug-in cannot tell", false, {9999, 0}, false, {"push 20"}, {}},
        {"no response", false, {1000, 0}, false, {"push 4"}, {}},
        {"other failure", false, {2010, 0}, false, {}, {AskUser}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case starts its call count afresh, which the check for 0 or 1 call
        // below relies on.
        auto sensor = Connect(c.angleControlled);
        sensor->angle = 2;
        sensor->Script("GetMeasurementAngle", {c.angleResult});
        h.data->appSetupInfo.intervalMeasConditions.isEnabled = c.interval;
        Forget();
        h.Send(op, ActionType::USER_INSTRUMENT_PRESSED_MEASURE_BUTTON);
        EXPECT_EQ(h.RequestTexts(), c.requests);
        EXPECT_EQ(recorder.Names(), c.reports);
        // Has to be checked before the second measure request at the end of the loop, which may
        // read the angle again.
        EXPECT_EQ(sensor->CallCount("GetMeasurementAngle"), c.angleControlled ? 0 : 1);
        if (c.reports == QStringList{Angle}) {
            // The fake's angle 2, set above, has to arrive as Angle0_1.
            EXPECT_EQ(recorder.Last(Angle).Arg<App::MeasAngle>(0), App::MeasAngle::Angle0_1);
        }
        if (c.reports == QStringList{AskUser}) {
            const auto box = recorder.Last(AskUser);
            EXPECT_EQ(box.Arg<QString>(0), "Communication error with instrument.");
            EXPECT_EQ(box.Arg<QString>(2), "Send command: GetMeasurementAngle(7)\nReceive command: OK00\n");
            EXPECT_EQ(box.Arg<QString>(3), "Communication Error");
            // The error box holds the operation in a waiting substate; without this answer the
            // next measure request would not reach the dispatcher.
            h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        }
        // Back in the dispatcher either way: the main window's Measure starts again.
        h.ClearActions();
        h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON);
        // The scripted result covers one call only. If 2010 were returned again, the box would
        // come back and there would be no request. Which operation is pushed was already checked
        // above, so here it is enough that there is one.
        EXPECT_FALSE(h.RequestTexts().isEmpty());
    }
}

TEST_F(IdleTest, MeasureRequestWithoutInstrumentIsLoggedAndIgnored)
{
    h.Send(op, ActionType::USER_INSTRUMENT_PRESSED_MEASURE_BUTTON);
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_EQ(h.LogLinesWith("measure request").size(), 1);
    // value(0) gives an empty string when no line was logged, so this check then fails without
    // reading outside the list.
    EXPECT_TRUE(h.LogLinesWith("measure request").value(0).startsWith("WarningLog: "));
    // Still idle.
    h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_LIST_TAB);
    EXPECT_EQ(recorder.Names(), QStringList{"broadcast_SelectedListTab"});
}

TEST_F(IdleTest, ClearingAsksFirstAndAnEmptyListOnlyInforms)
{
    // The list is still empty here, so the answer is a box with only an OK button and nothing to
    // confirm.
    h.Send(op, ActionType::SYSTEM_MAIN_WINDOW_REQUESTED_CLEAR_LIST);
    ASSERT_EQ(recorder.Names(), QStringList{AskUser});
    EXPECT_EQ(recorder.Last(AskUser).Arg<QString>(0), "No data available.");
    EXPECT_EQ(recorder.Last(AskUser).Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::Ok);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES); // back in the dispatcher: not a clearing
    EXPECT_TRUE(h.RequestTexts().isEmpty());

    AskToClear();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 14"});
    // The clearing operation does not really run, so the results remain in the list. What is
    // checked is that the main window's state is reported again once control returns.
    h.Resume(op); // the clearing has ended
    EXPECT_EQ(recorder.Names(), QStringList{Disconnected});

    AskToClear();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    // The No has closed the question, so a late Yes must not start the clearing.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_TRUE(h.RequestTexts().isEmpty());
}

TEST_F(IdleTest, ClearingQuestionShowsTheWarningBox)
{
    h.data->measurementList.push_back(Result("S1"));
    // AskToClear is of no use here, as it empties the recorder and the box to be examined would be
    // lost.
    h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_CLEAR_BUTTON);
    const auto box = recorder.Last(AskUser);
    EXPECT_EQ(box.Arg<QString>(0), "Erase all data? Once erased, it cannot be restored.");
    EXPECT_EQ(box.Arg<QString>(3), "Confirmation");
    EXPECT_EQ(box.Arg<App::UserDialogType>(4), App::UserDialogType::Warning);
    EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::YesNo);
}

TEST_F(IdleTest, PreFilterPushesEvenWhileAQuestionWaitsAndLeavesItForTheDispatcher)
{
    AskToClear();
    // The About button is answered before the substate is looked at, so the push goes out although
    // the question is open. The operation then gives up the question, and the Yes below finds the
    // dispatcher.
    h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_ABOUT_BUTTON);
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 25"});
    h.ClearActions();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES); // the question is no longer answered
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    // The function name in the log line tells which substate received the Yes: the dispatcher, not
    // the one that asked the question.
    EXPECT_EQ(h.LogLinesWith("OP_Idle::do_SubState_01_Idle: unhandled action").size(), 1);
}

TEST_F(IdleTest, MatrixConversionIsWrittenAtOnceThroughTheTemporaryFile)
{
    h.Send(op, ActionType::USER_MAIN_WINDOW_CHANGED_MATRIX_CONVERSION, true);
    EXPECT_TRUE(h.data->appSetupInfo.matrixConversion);
    // A successful write is silent; only a failure brings up a box.
    EXPECT_TRUE(recorder.Names().isEmpty());
    ASSERT_TRUE(h.UserFileExists("AppSetupInfo.json"));
    // The new content is written under the .tmp name first and then takes the place of the
    // settings file, so no temporary file may remain after a success.
    EXPECT_FALSE(h.UserFileExists("AppSetupInfo.json.tmp"));
    App::AppSetupInfo saved;
    // The value is read back from the file into a separate object, so the check does not rest on
    // the application data in memory.
    h.ReloadAppSetupConfig();
    ASSERT_TRUE(h.appSetupConfig->ReadFromAppSetupInfoFile(saved));
    EXPECT_TRUE(saved.matrixConversion);
}

TEST_F(IdleTest, FailedSettingsWriteShowsTheErrorAndKeepsTheChangeInMemory)
{
    // A folder in the temporary file's place makes the write fail.
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir("AppSetupInfo.json.tmp"));
    h.Send(op, ActionType::USER_MAIN_WINDOW_CHANGED_MATRIX_CONVERSION, true);
    // The change is not taken back when writing fails, so memory and file differ until a later
    // write succeeds.
    EXPECT_TRUE(h.data->appSetupInfo.matrixConversion);
    ASSERT_EQ(recorder.Names(), QStringList{AskUser});
    EXPECT_EQ(recorder.Last(AskUser).Arg<QString>(0), "Failed to save system file.");
    EXPECT_EQ(recorder.Last(AskUser).Arg<QString>(3), "Application Error");
    EXPECT_EQ(h.LogLinesWith("Failed to write application setting"),
              QStringList{"ErrorLog: OP_Idle::do_Substate_07_SaveApplicationSetupInfo: Failed to write application "
                          "setting"});
    EXPECT_FALSE(h.UserFileExists("AppSetupInfo.json"));
    EXPECT_TRUE(QFileInfo(h.UserFolder() + "AppSetupInfo.json.tmp").isDir()); // not deleted after a failed write
    // The box waits for this answer; the list tab action then shows that the dispatcher is working
    // again.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_LIST_TAB);
    EXPECT_EQ(recorder.Names().last(), "broadcast_SelectedListTab");
}

TEST_F(IdleTest, SettingsFileThatCannotBeReplacedShowsTheErrorAndDropsTheTemporaryFile)
{
    // A folder in the settings file's place: the temporary file is written, the replace fails.
    ASSERT_TRUE(QDir(h.UserFolder()).mkpath("AppSetupInfo.json/keep"));
    h.Send(op, ActionType::USER_MAIN_WINDOW_CHANGED_MATRIX_CONVERSION, true);
    ASSERT_EQ(recorder.Names(), QStringList{AskUser});
    EXPECT_EQ(recorder.Last(AskUser).Arg<QString>(0), "Failed to save system file.");
    EXPECT_EQ(h.LogLinesWith("Failed to write application setting").size(), 1);
    // Here the operation's own temporary file was written and has to be removed, whereas in the
    // test above the .tmp entry is a folder that was there before and stays.
    EXPECT_FALSE(h.UserFileExists("AppSetupInfo.json.tmp"));
    EXPECT_TRUE(QFileInfo(h.UserFolder() + "AppSetupInfo.json/keep").isDir());
}

TEST_F(IdleTest, LostInstrumentIsHandedOnOnceAndTakenBackWhenItReturns)
{
    auto lost = std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice("S7"));
    h.Send(op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 4"});
    h.Send(op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    // The requests were not cleared, so a single "push 4" shows that the second loss added nothing
    // while the first is still being handled.
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 4"});
    EXPECT_EQ(h.LogLinesWith("Safely ignored another request to disconnect").size(), 1);

    // The abnormal disconnection hands the reconnection down.
    h.data->lastConnectedDevice = lost;
    Forget();
    h.Send(op, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT);
    EXPECT_EQ(recorder.Names(), QStringList{HideFileDialog});
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 2 186"});
    // Compares the pointers: the same device object must be passed on, not a copy with equal
    // contents.
    EXPECT_EQ(h.data->selectedDevice, lost);
    h.Send(op, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT);
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 2 186"});
    EXPECT_EQ(h.LogLinesWith("Safely ignored another request to reconnect").size(), 1);
    // Until control returns, a repeated reconnection is ignored. Afterwards the selection button
    // works again, which shows that the operation is idle.
    h.Resume(op); // the connection has ended
    h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_SELECTION_BUTTON);
    EXPECT_EQ(h.RequestTexts().last(), "push 1");
}

TEST_F(IdleTest, SelectionDialogLeadsToAConnectionOnlyWhenAnInstrumentWasChosen)
{
    h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_SELECTION_BUTTON);
    // No instrument was selected while the dialog was open, so the return leads to no connection
    // and the request list stays at one entry.
    h.Resume(op);
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 1"});
    h.Send(op, ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_SELECTION_BUTTON);
    // Stands in for the user's choice in the dialog. The pointer has to be set before Resume,
    // since the operation looks at it when control returns.
    h.data->selectedDevice = std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice("S9"));
    h.Resume(op);
    // The list covers both rounds: two openings of the dialog and one connection, which carries no
    // second number, unlike the "push 2 186" of a reconnection.
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 1", "push 1", "push 2"}));
}

// The list layout the main window sends: kept when it changes the applied one, and written to the
// connected model's conditions file; a fraction of a width alone, columns the settings do not
// have, positions that are not dense or no instrument leave the file alone.
TEST(IdleListLayout, ALayoutThatChangesTheAppliedOneIsKeptAndWritten)
{
    const QString file = QStringLiteral("VQ-7700_FW1.00.0000.json");
    const App::ListColumnSettings defaults = MeasConditionsConfig::MakeDefaultListSettings();
    // Each layout is an edited copy of the defaults, so a case differs from the applied layout
    // only in what its lambda changes. The generic parameter lets every lambda be passed, although
    // each has its own type.
    const auto changed = [&](auto edit) {
        App::ListColumnSettings layout = defaults;
        edit(layout);
        return layout;
    };
    // Kept means that the application data takes over the layout, written that the conditions file
    // appears. The two differ only without an instrument, where there is no model to write a file
    // for.
    const struct {
        const char* name;
        App::ListColumnSettings layout;
        bool connected;
        bool kept;
        bool written;
    } cases[] = {
        {"moved and widened", changed([](auto& l) { l[0].pos = 1; l[1].pos = 0; l[3].widthPt = 188.9; }), true, true, true},
        {"widened, no instrument", changed([](auto& l) { l[3].widthPt = 188.0; }), false, true, false},
        {"a fraction only", changed([](auto& l) { l[3].widthPt = 0.7; }), true, false, false},
        {"the same layout", defaults, true, false, false},
        {"an unknown column only", changed([](auto& l) { l[500] = {443, 80.0}; }), true, false, false},
        {"two columns at one place", changed([](auto& l) { l[1].pos = 0; l[3].widthPt = 60.0; }), true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OperationHarness h;
        OP_Idle op(h.data, h.creator, h.appSetupConfig, h.measConditionsConfig);
        h.Start(op);
        // The applied layout must be in place before the action is sent, because the operation
        // decides by comparing the two.
        h.data->appMeasConditions.listSettings = defaults;
        if (c.connected)
            h.measConditionsConfig->SetDeviceInfo(h.ConnectDevice("S1", {}, 7));
        h.ClearActions();
        h.log.Clear();
        h.Send(op, ActionType::USER_MAIN_WINDOW_CHANGED_LIST_LAYOUT, QVariant::fromValue(c.layout));

        const App::ListColumnSettings& applied = h.data->appMeasConditions.listSettings;
        // The unknown column 500 must not enter the applied settings, so the size stays at 443 in
        // each case.
        ASSERT_EQ(applied.size(), 443u);
        // In memory a kept width retains its fraction, 188.9 in the first case; the file checked
        // below holds 188.0.
        EXPECT_EQ(applied.at(3).widthPt, c.kept ? c.layout.at(3).widthPt : defaults.at(3).widthPt);
        EXPECT_EQ(applied.at(1).pos, c.kept ? c.layout.at(1).pos : 1);
        EXPECT_EQ(h.UserFileExists(file), c.written);
        EXPECT_FALSE(h.UserFileExists(file + QStringLiteral(".tmp")));
        EXPECT_TRUE(h.RequestTexts().isEmpty()) << h.RequestTexts().join(u' ').toStdString();
        // Only positions that are not dense are logged as a dropped layout. An unchanged layout or
        // an unknown column passes without that line.
        EXPECT_EQ(h.LogLinesWith(QStringLiteral("list layout dropped")).size(),
                  std::string(c.name) == "two columns at one place" ? 1 : 0);
        if (!c.written)
            continue;
        // Maps each column id to its position and width, so the checks do not depend on the order
        // of the entries in the file.
        std::map<int, std::pair<int, double>> saved;
        for (const QJsonValue& v :
             QJsonDocument::fromJson(h.ReadUserFile(file)).object().value(QStringLiteral("listSettings")).toArray())
            saved[v.toObject().value("id").toInt()] = {v.toObject().value("pos").toInt(),
                                                       v.toObject().value("width_pt").toDouble()};
        ASSERT_EQ(saved.size(), 443u);
        EXPECT_EQ(saved.at(0), std::make_pair(1, 0.0));
        EXPECT_EQ(saved.at(1), std::make_pair(0, 0.0));
        EXPECT_EQ(saved.at(3), std::make_pair(3, 188.0));
        // Column 418 was not edited, yet it is in the file with its default place and width: the
        // whole layout is written, not just the changes.
        EXPECT_EQ(saved.at(418), std::make_pair(418, 152.0));
    }
}

} // namespace
