// The list's CSV save and clipboard copy, driven as the store would: the formatting runs on the
// real pool job, and a fake main window answers the cell request, writes the file and sets the
// clipboard, each answer coming back as the action the real window would dispatch. The time
// thresholds are sent by hand; the operations' own timers never reach them.
#include "operations/OP_CopyTableBufferToClipboard.h"
#include "operations/OP_SaveTableBufferToCsv.h"

#include "common/TableTextUtil.h"
#include "operations/support/OperationHarness.h"
#include "support/ActionPump.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace {

using Operation = OperationHarness::Operation;
using CellList = CommonUtil::CellList;

// The three bytes EF BB BF that the expected files start with, the UTF-8 byte order mark. Each
// expected file content puts it before the text, so a save that dropped it would fail the
// comparison.
const QByteArray Bom("\xEF\xBB\xBF", 3);

// A table of texts as the collation hands it over: one cell per text, rows and columns from 0.
CellList Cells(const std::vector<std::vector<QString>>& rows)
{
    // The cells are appended row by row, so {{"No.", "X"}} gives (0,0) "No." and then (0,1) "X".
    // Rows may differ in length; no padding cells are added.
    CellList cells;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            cells.append(std::make_shared<App::TableCellData>(
                App::TableCellData{static_cast<int>(r), static_cast<int>(c), rows[r][c]}));
    }
    return cells;
}

// Reads argument 0 as progress data, so it fits just those signals that carry App::ProgressBarData
// first, such as broadcast_UpdateProgressBar.
App::ProgressPair JobProgress(const SignalRecorder::Emission& e)
{
    return e.Arg<App::ProgressBarData>(0).jobProgress;
}

// A file that cannot be opened reads as empty, the same as an empty file, so a test that must tell
// the two apart also checks QFile::exists. Without the Text flag the bytes come back as they are
// on disk, mark and line ends included.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The store and the main window around one export operation.
class ExportDriver {
public:
    // Delivers the actions of the cell collation, the formatting job and the clipboard (14 to
    // 18, 75), except those held back, until `done` holds. False after 30 s.
    bool PumpUntil(const std::function<bool()>& done) { return pump.Until(*op, done); }
    // A pop left over from an earlier run already meets this condition. A test that pumps a second
    // run must therefore call ClearActions() first, or it would check results before they exist.
    bool PumpUntilPopped()
    {
        return PumpUntil([&] { return !Pops().isEmpty(); });
    }
    // Hands the operation the actions of this type that `pump.held` kept back, which lets a test
    // place a late answer after a Stop.
    void Release(ActionType type) { pump.Release(*op, type); }
    int HeldBack(ActionType type) const { return pump.HeldBack(type); }
    // The pattern is anchored at the start but not at the end, so it takes both a plain "pop" and
    // a pop with a number, such as "pop 185".
    QStringList Pops() const { return h.RequestTexts().filter(QRegularExpression(QStringLiteral("^pop"))); }

    // Places the request in the shared application data, where the operation finds it, so it has
    // to run before Start. The expected count is independent of `tableCells`: the tests with a
    // two-cell table keep the 9 set by their fixture.
    void SetRequest(bool hasRows, int expectedCells, bool byColumn = false)
    {
        App::MeasListTableData request;
        request.scope = 2;
        request.hasRows = hasRows;
        request.expectedCellCount = expectedCells;
        request.matrixConversion = byColumn;
        h.data->tableDataRequest = std::make_shared<App::MeasListTableData>(request);
    }

    // Forgets the actions sent so far.
    void ClearActions()
    {
        // The record and the pump start over together, so the next run's actions are delivered and
        // its pops counted from nothing. `cellRequests` is left as it is and goes on counting over
        // the runs.
        h.ClearActions();
        pump.Restart();
    }

    OperationHarness h;
    // Null until the fixture's constructor sets it. Pumping and releasing dereference it, so it
    // must be set before either.
    Operation* op = nullptr;
    // Declared after `h` because its initializer dereferences `h.creator`, and members are built
    // in declaration order.
    ActionPump pump{*h.creator, ActionPump::ListExportTypes()};

    // The fake main window: the cells it collates, and whether it answers at once.
    CellList tableCells;
    // When false, the operation stays waiting for its cells until the test calls Collate(), which
    // leaves room to send thresholds, reports or a Stop first.
    bool collates = true;
    int cellRequests = 0;

    void CollateRequested()
    {
        // Counted even when no answer is given, so a test can tell that the operation never asked.
        ++cellRequests;
        if (collates)
            h.creator->SystemCompletedCollatedCellData(tableCells);
    }
    void Collate() { h.creator->SystemCompletedCollatedCellData(tableCells); }
};

// Builds the progress report the formatting job would send. `text` is the part formatted so far,
// and it is what a halfway save or copy would use.
std::shared_ptr<App::FormatProgressStatus> Report(int current, int total, const QString& text)
{
    auto status = std::make_shared<App::FormatProgressStatus>();
    status->processedCount = current;
    status->totalCount = total;
    status->text = text;
    return status;
}

// ---- Saving as CSV ----------------------------------------------------------------------------

class SaveToCsvTest : public ::testing::Test {
public: // the cases of StopAnswers drive it
    // Wires the fake window to the operation before any run. `op` is also the context object of
    // both connections, so they end with it.
    SaveToCsvTest()
    {
        d.op = &op;
        QObject::connect(&op, &OP_SaveTableBufferToCsv::broadcast_RequestTableCell, &op,
                         [this](App::MeasListTableData) { d.CollateRequested(); });
        // The file is written inside the signal, and no action reports the outcome back. The save
        // can therefore end without another pump step, unlike the clipboard copy, which waits for
        // a status.
        QObject::connect(&op, &OP_SaveTableBufferToCsv::broadcast_RequestSaveStringToCsv, &op,
                         [](const App::ExportText& text, const QString& path) { CommonUtil::WriteTextFile(text, path); });
        // The cells cover the two special cases of the format: "0,5" contains the separator and
        // say "hi" contains quotes. Three rows of three match the 9 expected cells set next.
        d.tableCells = Cells({{"No.", "X", "Y"}, {"1", "0,5", "say \"hi\""}, {"2", "3", "4"}});
        d.SetRequest(true, 9);
    }

    QString Path(const QString& name = QStringLiteral("list.csv")) const { return QDir(folder.path()).filePath(name); }

    // Start, then the file dialog answered with the path.
    void StartAndChoose(const QString& path)
    {
        // The dialog's answer is sent straight to the operation and not through the pump. On
        // return the cells have been requested, but an answer to that request still waits for
        // PumpUntil.
        d.h.Start(op);
        App::FileSelectOutputPayLoad answer;
        answer.filePath = path;
        // The operation remembers this folder as `lastFileSelectPath`, which the first save test
        // checks.
        answer.folderPath = QFileInfo(path).absolutePath();
        // The code ties the answer to this operation's dialog; an accept with another code is
        // ignored.
        answer.requestCode = App::FileSelectRequestCode::SaveListCsv;
        d.h.Send(op, ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON, QVariant::fromValue(answer));
    }

    ExportDriver d;
    // The order of these members matters: the operation takes the driver's data and creator, and
    // the recorder attaches to the operation. They are destroyed in reverse.
    OP_SaveTableBufferToCsv op{d.h.data, d.h.creator};
    SignalRecorder recorder{&op};
    QTemporaryDir folder;
};

// Runs a save from start to pop without sending a threshold. The exact signal list shows that
// neither a progress dialog nor a question appears when the job ends early enough.
TEST_F(SaveToCsvTest, SavesTheWholeTextAndShowsOnlyTheBusyCursor)
{
    StartAndChoose(Path());
    ASSERT_TRUE(d.PumpUntilPopped());
    // Only "0,5" is put in quotes, because of its comma. The quotes inside say "hi" are neither
    // doubled nor enclosed, and no line end follows the last row.
    EXPECT_EQ(ReadFile(Path()), Bom + "No.,X,Y\n1,\"0,5\",say \"hi\"\n2,3,4");
    EXPECT_EQ(recorder.Names(),
              (QStringList{"broadcast_ShowFileSelectDialog", "broadcast_DisableUiForSaveDialog",
                           "broadcast_EnableUiForSaveDialog", "broadcast_DisableUiForCellDataCollate",
                           "broadcast_SetBusyCursor", "broadcast_RequestTableCell", "broadcast_HideMessageBox",
                           "broadcast_RequestSaveStringToCsv", "broadcast_UnsetCursor",
                           "broadcast_EnableUiForCellDataCollate", "broadcast_EnableUiForSaving"}));
    const auto dialog = recorder.Last(QStringLiteral("broadcast_ShowFileSelectDialog"));
    EXPECT_EQ(dialog.Arg<App::FileSelectType>(0), App::FileSelectType::Save);
    EXPECT_EQ(dialog.Arg<QString>(2), "Save as");
    EXPECT_EQ(dialog.Arg<QString>(3), "CSV files (*.csv)");
    EXPECT_EQ(dialog.Arg<App::FileSelectRequestCode>(4), App::FileSelectRequestCode::SaveListCsv);
    EXPECT_EQ(recorder.Last(QStringLiteral("broadcast_RequestSaveStringToCsv")).Arg<QString>(1), Path());
    EXPECT_EQ(d.h.data->appSetupInfo.lastFileSelectPath, QFileInfo(Path()).absolutePath());
    EXPECT_EQ(d.Pops(), QStringList{"pop"});

    // The timers were stopped: late thresholds open nothing.
    recorder.Clear();
    d.h.Send(op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED);
    d.h.Send(op, ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED);
    EXPECT_TRUE(recorder.Names().isEmpty()) << recorder.Names().join(' ').toStdString();
}

// With the conversion on, the cell at row r and column c is written to line c at position r.
// Column X holds "X", "0,5" and "3" and so becomes the second line.
TEST_F(SaveToCsvTest, ByColumnEachColumnIsALine)
{
    d.SetRequest(true, 9, true);
    StartAndChoose(Path());
    ASSERT_TRUE(d.PumpUntilPopped());
    EXPECT_EQ(ReadFile(Path()), Bom + "No.,1,2\nX,\"0,5\",3\nY,say \"hi\",4");
}

TEST_F(SaveToCsvTest, ProposedNameTakesTheSerialFromInstrumentListOrNone)
{
    // Captures what stands between "Meas_" and the final 14 digits. The digits change from run to
    // run, so just their number is checked.
    const QRegularExpression stamp(QStringLiteral("^Meas_(.*)_\\d{14}$"));
    struct Case {
        const char* instrument; // none when null
        const char* firstResult;
        const char* serial;
    };
    // The cases run down the order of choice: the connected instrument's serial wins over the
    // list, then comes the first result's, then "noserial". In the third, the slash and colon of
    // "AB/12:3" turn into underscores.
    const Case cases[] = {
        {"10001234", "777", "10001234"},
        {nullptr, "55501", "55501"},
        {nullptr, "AB/12:3", "AB_12_3"},
        {nullptr, nullptr, "noserial"},
    };
    for (const Case& c : cases) {
        // The same fixture serves all cases, so the instrument and results of the previous one
        // must go first; a leftover instrument would hide the list's serial.
        d.h.data->connectedDevice.reset();
        d.h.data->measurementList.clear();
        if (c.instrument) {
            d.h.data->connectedDevice = std::make_shared<App::DeviceInfo>();
            d.h.data->connectedDevice->description.serialNumber = c.instrument;
        }
        if (c.firstResult) {
            // The second result has another serial, so the case fails if the name is taken from
            // any result but the first.
            for (const char* serial : {c.firstResult, "other"}) {
                auto result = std::make_shared<App::MeasurementResult>();
                result->serialNumber = QString::fromUtf8(serial);
                d.h.data->measurementList.push_back(result);
            }
        }
        recorder.Clear();
        d.h.Start(op);
        const QString name = recorder.Last(QStringLiteral("broadcast_ShowFileSelectDialog")).Arg<QString>(1);
        const auto match = stamp.match(name);
        ASSERT_TRUE(match.hasMatch()) << name.toStdString();
        EXPECT_EQ(match.captured(1), QString::fromUtf8(c.serial)) << name.toStdString();
        // Cancelling ends the run so that the next case can start the operation again. Each case
        // leaves one pop, and these are not cleared, hence the four at the end.
        d.h.Send(op, ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON);
    }
    EXPECT_EQ(d.Pops().size(), 4);
}

// Without rows the operation goes straight to an information box. It stays open for the user: the
// pop comes with OK and not before.
TEST_F(SaveToCsvTest, EmptyTableSaysSoWithoutAFileDialog)
{
    d.SetRequest(false, 0);
    d.h.Start(op);
    const auto box = OperationHarness::LastBox(recorder);
    EXPECT_EQ(box.message, "No data available.");
    EXPECT_EQ(box.title, "Information");
    EXPECT_EQ(box.type, int(App::UserDialogType::Information));
    EXPECT_EQ(box.buttons, int(App::UserDialogResponseConfig::Ok));
    EXPECT_EQ(recorder.Count(QStringLiteral("broadcast_ShowFileSelectDialog")), 0);
    EXPECT_TRUE(d.Pops().isEmpty());
    d.h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    // mid(1) skips the signal that showed the box. What remains is the closing sequence, with no
    // save dialog and no cell request in it.
    EXPECT_EQ(recorder.Names().mid(1), (QStringList{"broadcast_HideMessageBox", "broadcast_EnableUiForCellDataCollate",
                                                    "broadcast_EnableUiForSaving"}));
    EXPECT_EQ(d.Pops(), QStringList{"pop"});
}

TEST_F(SaveToCsvTest, CancelledDialogWritesNothingAndAnotherDialogsAnswerIsIgnored)
{
    d.h.Start(op);
    // An accepted answer with a valid path but another dialog's request code. It must neither
    // start the collation nor end the run, so the Cancel sent afterwards still finds the file
    // dialog pending.
    App::FileSelectOutputPayLoad foreign;
    foreign.filePath = Path();
    foreign.requestCode = App::FileSelectRequestCode::ExportMeasSettings;
    d.h.Send(op, ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON, QVariant::fromValue(foreign));
    EXPECT_EQ(d.cellRequests, 0);
    EXPECT_TRUE(d.Pops().isEmpty());
    d.h.Send(op, ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON);
    EXPECT_EQ(d.cellRequests, 0);
    EXPECT_EQ(d.Pops(), QStringList{"pop"});
    EXPECT_FALSE(QFile::exists(Path()));
    // A cancelled dialog leaves the remembered folder untouched, and the log check below shows
    // that the foreign answer was dropped without an "unhandled" line.
    EXPECT_TRUE(d.h.data->appSetupInfo.lastFileSelectPath.isEmpty());
    EXPECT_TRUE(d.h.LogLinesWith(QStringLiteral("unhandled")).isEmpty());
}

TEST_F(SaveToCsvTest, ProgressDialogOpensAtZeroOfTheExpectedCountThenFollowsReports)
{
    // With the cells withheld the real job cannot start, so the reports sent by hand are the sole
    // source of progress until Collate().
    d.collates = false;
    StartAndChoose(Path());
    // A report before the dialog opens does not move what it opens with.
    d.h.Send(op, ActionType::SYSTEM_UPDATE_STATUS_CSV_FORMAT, QVariant::fromValue(Report(3, 9, "a,b,c,")));
    recorder.Clear();
    d.h.Send(op, ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED); // not before the dialog
    // The two thresholds act in order: the message threshold opens the dialog, and after that the
    // progress threshold shows the bar in it. The one sent too early above adds no signal to this
    // list.
    d.h.Send(op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED);
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_UnsetCursor", "broadcast_DisplayProgressDialog",
                                             "broadcast_UpdateProgressBar", "broadcast_SaveToCsvOngoing"}));
    EXPECT_EQ(recorder.Last(QStringLiteral("broadcast_DisplayProgressDialog")).Arg<App::ProgressBarType>(0),
              App::ProgressBarType::ListSaveCsv);
    const auto opened = recorder.Last(QStringLiteral("broadcast_UpdateProgressBar")).Arg<App::ProgressBarData>(0);
    // The position is 0 although 3 of 9 was already reported. The copy operation differs here and
    // opens at the last report.
    EXPECT_EQ(opened.jobProgress.current, 0);
    EXPECT_EQ(opened.jobProgress.total, 9);
    // Values that an export does not use stay at -1; it fills in the job progress.
    EXPECT_EQ(opened.measTime.current, -1);
    EXPECT_EQ(opened.extra.total, -1);

    recorder.Clear();
    d.h.Send(op, ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED);
    d.h.Send(op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED); // once only
    // Once the dialog is open a report moves the bar directly, here to 6 of 9. The repeated
    // message threshold above must not open a second dialog.
    d.h.Send(op, ActionType::SYSTEM_UPDATE_STATUS_CSV_FORMAT, QVariant::fromValue(Report(6, 9, "a,b,c,d,e,f,")));
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_ShowSaveProgressBarInDialog", "broadcast_UpdateProgressBar"}));
    EXPECT_EQ(JobProgress(recorder.Last(QStringLiteral("broadcast_UpdateProgressBar"))).current, 6);
    EXPECT_EQ(JobProgress(recorder.Last(QStringLiteral("broadcast_UpdateProgressBar"))).total, 9);

    // The end closes the dialog.
    d.Collate();
    ASSERT_TRUE(d.PumpUntilPopped());
    EXPECT_EQ(recorder.Count(QStringLiteral("broadcast_CloseProgressDialog")), 1);
    // The busy cursor was already removed when the dialog opened, before the recorder was cleared,
    // so the end of the run must not remove it again.
    EXPECT_EQ(recorder.Count(QStringLiteral("broadcast_UnsetCursor")), 0);
    EXPECT_EQ(ReadFile(Path()), Bom + "No.,X,Y\n1,\"0,5\",say \"hi\"\n2,3,4");
}

TEST_F(SaveToCsvTest, StopYesYesSavesTheLastReportedText)
{
    // Two cells: the first is reported, then the job ends; its completion is held back.
    d.tableCells = Cells({{"No.", "X"}});
    // Holding the completion keeps the operation in its formatting step although the job has
    // ended. The Stop below thus meets a run with a partial text and no whole one.
    d.pump.held = {ActionType::SYSTEM_COMPLETED_CSV_FORMAT};
    StartAndChoose(Path());
    // The report precedes the completion, so once the completion is held the operation already has
    // "No.," as its last reported text.
    ASSERT_TRUE(d.PumpUntil([&] { return d.HeldBack(ActionType::SYSTEM_COMPLETED_CSV_FORMAT) == 1; }));
    // Opens the progress dialog, so that the Stop sequence below also has a dialog to close.
    d.h.Send(op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED);
    recorder.Clear();
    d.h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    auto box = OperationHarness::LastBox(recorder);
    EXPECT_EQ(box.message, "Cancel to save. Continue?");
    EXPECT_EQ(box.title, "Confirmation");
    EXPECT_EQ(box.type, int(App::UserDialogType::Warning));
    EXPECT_EQ(box.buttons, int(App::UserDialogResponseConfig::YesNo));
    d.h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(OperationHarness::LastBox(recorder).message, "Save the data halfway?");
    d.h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // Both questions use broadcast_WaitingForUserResponse, so the name stands twice. The dialog
    // closes after the first Yes, and the file is requested right after the second.
    EXPECT_EQ(recorder.Names(),
              (QStringList{"broadcast_WaitingForUserResponse", "broadcast_CloseProgressDialog",
                           "broadcast_WaitingForUserResponse", "broadcast_DisableUiForSaving",
                           "broadcast_RequestSaveStringToCsv", "broadcast_EnableUiForCellDataCollate",
                           "broadcast_EnableUiForSaving"}));
    // The partial text ends with the separator that follows the first cell, since a report holds
    // the text exactly as formatted up to then.
    EXPECT_EQ(ReadFile(Path()), Bom + "No.,");
    EXPECT_EQ(d.Pops(), QStringList{"pop"});

    // The late completion finds the use case over: logged, nothing else.
    recorder.Clear();
    d.Release(ActionType::SYSTEM_COMPLETED_CSV_FORMAT);
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_EQ(d.h.LogLinesWith(QStringLiteral("unhandled action: ActionType::SYSTEM_COMPLETED_CSV_FORMAT")).size(), 1);
    EXPECT_EQ(ReadFile(Path()), Bom + "No.,");
}

// Each case presses Stop while the cells are withheld, then plays its own events and answers. The
// questions asked and the file left behind tell how the run ended.
TEST_F(SaveToCsvTest, StopAnswers)
{
    struct Case {
        const char* name;
        // What happens while the question is open, then the answers.
        std::function<void(SaveToCsvTest&)> run;
        QByteArray file; // empty: no file
        QStringList questions;
    };
    // The complete text, expected in both cases where the run carries on to its end.
    const QByteArray whole = Bom + "No.,X,Y\n1,\"0,5\",say \"hi\"\n2,3,4";
    const Case cases[] = {
        {"yes before any report: no file, no second question",
         [](SaveToCsvTest& t) { t.d.h.Send(t.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES); },
         {},
         {"Cancel to save. Continue?"}},
        {"yes, then no to the partial text: no file",
         [](SaveToCsvTest& t) {
             // A processed count of 0 still counts as a report because it brings text, so the
             // first Yes leads to the second question. In the case above there is no report, and
             // Yes ends the run at once.
             t.d.h.Send(t.op, ActionType::SYSTEM_UPDATE_STATUS_CSV_FORMAT, QVariant::fromValue(Report(0, 9, "No.,")));
             t.d.h.Send(t.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
             t.d.h.Send(t.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
         },
         {},
         {"Cancel to save. Continue?", "Save the data halfway?"}},
        {"no goes on and saves the whole list",
         [](SaveToCsvTest& t) {
             // No returns to the interrupted wait. The cells come after that, and the run goes on
             // as if Stop had not been pressed.
             t.d.h.Send(t.op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
             t.d.Collate();
         },
         whole,
         {"Cancel to save. Continue?"}},
        {"collation and formatting end while the question is open: the whole list",
         [](SaveToCsvTest& t) { t.d.Collate(); },
         whole,
         {"Cancel to save. Continue?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first eight characters differ between the cases ("yes befo", "yes, the", "no goes ",
        // "collatio"), so a file written by one cannot be mistaken for another's.
        const QString path = Path(QString::fromUtf8(c.name).left(8) + ".csv");
        d.collates = false;
        recorder.Clear();
        d.ClearActions();
        StartAndChoose(path);
        d.h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
        c.run(*this);
        // The cases that decline the partial text have popped by now. The other two still need the
        // pump to deliver the cells and the formatted text.
        ASSERT_TRUE(d.PumpUntilPopped());
        QStringList questions;
        for (const auto& e : recorder.Emissions()) {
            if (e.name == "broadcast_WaitingForUserResponse")
                questions << e.Arg<QString>(0);
        }
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(ReadFile(path), c.file);
        // ReadFile alone cannot tell a missing file from an empty one, so a case without a file
        // also checks that none was created.
        EXPECT_EQ(QFile::exists(path), !c.file.isEmpty());
        EXPECT_EQ(d.h.LogLinesWith(QStringLiteral("unhandled")), QStringList{});
    }
}

// A disconnect during the export does not stop it: the file is written in full, and the loss is
// passed on with the closing pop as the action's number, 185. The second run pops plainly, so the
// operation must forget the loss between runs.
TEST_F(SaveToCsvTest, LossOfTheInstrumentIsHandedOnForThatRunOnly)
{
    StartAndChoose(Path());
    d.h.Send(op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    ASSERT_TRUE(d.PumpUntilPopped());
    EXPECT_EQ(d.Pops(), QStringList{"pop 185"});
    EXPECT_EQ(ReadFile(Path()), Bom + "No.,X,Y\n1,\"0,5\",say \"hi\"\n2,3,4");

    d.ClearActions();
    StartAndChoose(Path(QStringLiteral("second.csv")));
    ASSERT_TRUE(d.PumpUntilPopped());
    EXPECT_EQ(d.Pops(), QStringList{"pop"});
}

// ---- Copying to the clipboard -----------------------------------------------------------------

class CopyToClipboardTest : public ::testing::Test {
protected:
    // Wires the clipboard side. Unlike a file save, the copy is answered: the result of
    // CopyTextToClipboard goes back as a status action, which the pump delivers, and the run ends
    // on it.
    CopyToClipboardTest()
    {
        d.op = &op;
        QObject::connect(&op, &OP_CopyTableBufferToClipboard::broadcast_RequestTableCell, &op,
                         [this](App::MeasListTableData) { d.CollateRequested(); });
        QObject::connect(&op, &OP_CopyTableBufferToClipboard::broadcast_RequestForCopyStringToClipboard, &op,
                         [this](const QString& text) {
                             d.h.creator->SystemMainWindowUpdatedCopyToClipboardStatus(
                                 CommonUtil::CopyTextToClipboard(text));
                         });
        d.tableCells = Cells({{"No.", "X", "Y"}, {"1", "0,5", "say \"hi\""}, {"2", "3", "4"}});
        d.SetRequest(true, 9);
        // The clipboard is shared by the whole process, so every test starts from a known text.
        // Reading "before" back shows that nothing was copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }

    ExportDriver d;
    OP_CopyTableBufferToClipboard op{d.h.data, d.h.creator};
    SignalRecorder recorder{&op};
};

// The copy needs no file dialog and so starts with the cell request. The message box is hidden
// twice: before the text is handed over and again after the clipboard's answer.
TEST_F(CopyToClipboardTest, CopiesTabSeparatedTextAndShowsOnlyTheBusyCursor)
{
    d.h.Start(op);
    ASSERT_TRUE(d.PumpUntilPopped());
    // With tabs as separators the comma in "0,5" is ordinary text, so no cell is put in quotes.
    EXPECT_EQ(Clipboard(), "No.\tX\tY\n1\t0,5\tsay \"hi\"\n2\t3\t4");
    EXPECT_EQ(recorder.Names(),
              (QStringList{"broadcast_DisableUiForCellDataCollate", "broadcast_SetBusyCursor",
                           "broadcast_RequestTableCell", "broadcast_HideMessageBox",
                           "broadcast_RequestForCopyStringToClipboard", "broadcast_UnsetCursor",
                           "broadcast_EnableUiForCellDataCollate", "broadcast_HideMessageBox",
                           "broadcast_EnableUiForCopying"}));
    EXPECT_EQ(d.Pops(), QStringList{"pop"});

    recorder.Clear();
    d.h.Send(op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED);
    d.h.Send(op, ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED);
    EXPECT_TRUE(recorder.Names().isEmpty());
}

// The same exchange of rows and columns as in the CSV save: column X becomes the line X, 0,5, 3.
TEST_F(CopyToClipboardTest, ByColumnEachColumnIsALine)
{
    d.SetRequest(true, 9, true);
    d.h.Start(op);
    ASSERT_TRUE(d.PumpUntilPopped());
    EXPECT_EQ(Clipboard(), "No.\t1\t2\nX\t0,5\t3\nY\tsay \"hi\"\t4");
}

TEST_F(CopyToClipboardTest, EmptyTextIsAFailedCopyAndAnEmptyTableCopiesNothing)
{
    // One cell with no text formats to an empty string, and the copy of that is reported as
    // failed. The table does have rows as far as the request says, so this is not the "No data
    // available." path.
    d.tableCells = Cells({{""}});
    d.h.Start(op);
    // Waits for the box and not for a pop, because the failed run stays open until OK is pressed.
    ASSERT_TRUE(d.PumpUntil([&] { return recorder.Count("broadcast_WaitingForUserResponse") == 1; }));
    auto box = OperationHarness::LastBox(recorder);
    EXPECT_EQ(box.message, "Copy to clipboard failed.");
    EXPECT_EQ(box.title, "Information");
    EXPECT_EQ(box.type, int(App::UserDialogType::Information));
    EXPECT_EQ(box.buttons, int(App::UserDialogResponseConfig::Ok));
    EXPECT_TRUE(d.Pops().isEmpty());
    d.h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(d.Pops(), QStringList{"pop"});
    EXPECT_EQ(Clipboard(), "before");

    d.ClearActions();
    recorder.Clear();
    d.SetRequest(false, 0);
    d.h.Start(op);
    EXPECT_EQ(OperationHarness::LastBox(recorder).message, "No data available.");
    d.h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(d.Pops(), QStringList{"pop"});
    // The one request belongs to the first run. The counter is not reset in between, so the table
    // without rows asked for no cells.
    EXPECT_EQ(d.cellRequests, 1);
    EXPECT_EQ(Clipboard(), "before");
}

// Without a report the dialog opens at 0 of the request's 9 cells; with one it takes both numbers
// from the report, here 50000 of 70000.
TEST_F(CopyToClipboardTest, ProgressDialogOpensAtTheLastReportedPosition)
{
    struct Case {
        bool reportFirst;
        int current, total;
    };
    for (const Case& c : {Case{false, 0, 9}, Case{true, 50000, 70000}}) {
        SCOPED_TRACE(c.reportFirst);
        d.collates = false;
        d.ClearActions();
        d.h.Start(op);
        if (c.reportFirst)
            d.h.Send(op, ActionType::SYSTEM_UPDATE_STATUS_TAB_SEPARATED_FORMAT,
                     QVariant::fromValue(Report(50000, 70000, "x\t")));
        recorder.Clear();
        d.h.Send(op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED);
        EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_UnsetCursor", "broadcast_DisplayProgressDialog",
                                                 "broadcast_UpdateProgressBar", "broadcast_CopyToClipboardOngoing"}));
        EXPECT_EQ(recorder.Last("broadcast_DisplayProgressDialog").Arg<App::ProgressBarType>(0),
                  App::ProgressBarType::ListCopy);
        EXPECT_EQ(JobProgress(recorder.Last("broadcast_UpdateProgressBar")).current, c.current);
        EXPECT_EQ(JobProgress(recorder.Last("broadcast_UpdateProgressBar")).total, c.total);
        d.h.Send(op, ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED);
        EXPECT_EQ(recorder.Names().last(), "broadcast_ShowCopyProgressBarInDialog");
        // The real job now formats the nine cells, whatever the report sent by hand claimed, so
        // both cases end with the same clipboard text.
        d.Collate();
        ASSERT_TRUE(d.PumpUntilPopped());
        EXPECT_EQ(recorder.Count("broadcast_CloseProgressDialog"), 1);
        EXPECT_EQ(Clipboard(), "No.\tX\tY\n1\t0,5\tsay \"hi\"\n2\t3\t4");
    }
}

TEST_F(CopyToClipboardTest, StopYesYesCopiesTheLastReportedText)
{
    d.tableCells = Cells({{"No.", "X"}});
    d.pump.held = {ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT};
    d.h.Start(op);
    ASSERT_TRUE(d.PumpUntil([&] { return d.HeldBack(ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT) == 1; }));
    // No threshold was sent, so no progress dialog has been opened; the Stop is still answered
    // with the question.
    d.h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    EXPECT_EQ(OperationHarness::LastBox(recorder).message, "Cancel to copy. Continue?");
    d.h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(OperationHarness::LastBox(recorder).message, "Copy the data halfway?");
    d.h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // Unlike the save, the halfway copy needs the pump here: the pop follows the clipboard's
    // status.
    ASSERT_TRUE(d.PumpUntilPopped());
    EXPECT_EQ(Clipboard(), "No.\t");
    // The late completion carries the whole text, yet the clipboard must keep the partial one the
    // user chose.
    d.Release(ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT);
    EXPECT_EQ(Clipboard(), "No.\t");
}

// With no text reported there is nothing to copy halfway, so Yes ends the run without a second
// question. No pumping is needed, as no clipboard answer is awaited.
TEST_F(CopyToClipboardTest, StopBeforeAnyReportLeavesTheClipboard)
{
    d.collates = false;
    d.h.Start(op);
    d.h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    d.h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(recorder.Count("broadcast_WaitingForUserResponse"), 1);
    EXPECT_EQ(d.Pops(), QStringList{"pop"});
    EXPECT_EQ(Clipboard(), "before");
}

// The question stays unanswered while the job ends. The finished text takes precedence: it is
// copied whole, and no further question follows.
TEST_F(CopyToClipboardTest, FormattingEndingDuringTheQuestionCopiesTheWholeText)
{
    d.collates = false;
    d.h.Start(op);
    d.h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    d.Collate();
    ASSERT_TRUE(d.PumpUntilPopped());
    EXPECT_EQ(Clipboard(), "No.\tX\tY\n1\t0,5\tsay \"hi\"\n2\t3\t4");
    EXPECT_EQ(recorder.Count("broadcast_WaitingForUserResponse"), 1);
    EXPECT_TRUE(d.h.LogLinesWith(QStringLiteral("unhandled")).isEmpty());
}

TEST_F(CopyToClipboardTest, StopAfterTheTextWasHandedOverDoesNotLoseTheClipboardAnswer)
{
    // The fake window sets the clipboard inside the signal, so at this point the text is already
    // there and just the answer is outstanding.
    d.pump.held = {ActionType::SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS};
    d.h.Start(op);
    ASSERT_TRUE(d.PumpUntil(
        [&] { return d.HeldBack(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS) == 1; }));
    // The Stop arrives while the operation waits for the clipboard's status. It must not move the
    // operation to a step that would drop that status, or the run would never pop.
    d.h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    recorder.Clear();
    d.Release(ActionType::SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS);
    EXPECT_EQ(recorder.Names().first(), "broadcast_HideMessageBox");
    EXPECT_EQ(d.Pops(), QStringList{"pop"});
    EXPECT_EQ(Clipboard(), "No.\tX\tY\n1\t0,5\tsay \"hi\"\n2\t3\t4");
}

// As with the save, the copy runs to its end and hands the loss on with its pop; the next run must
// start without it.
TEST_F(CopyToClipboardTest, LossOfTheInstrumentIsHandedOnForThatRunOnly)
{
    d.h.Start(op);
    d.h.Send(op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    ASSERT_TRUE(d.PumpUntilPopped());
    EXPECT_EQ(d.Pops(), QStringList{"pop 185"});
    d.ClearActions();
    d.h.Start(op);
    ASSERT_TRUE(d.PumpUntilPopped());
    EXPECT_EQ(d.Pops(), QStringList{"pop"});
}

} // namespace
