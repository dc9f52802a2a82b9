// The instrument's stored data in the instrument utility: the table of its cells, and the flows of
// saving it as CSV, copying it to the clipboard and clearing it, against a fake instrument whose
// memory memory answer with scripted result codes.

#include "operations/OP_InstrumentUtility.h"

#include "common/FormatUtil.h"
#include "common/TableFormatJob.h"
#include "common/UiTexts.h"
#include "device/ColorCalcUtil.h"
#include "device/ReplyCodeTable.h"
#include "operations/ResultColorValues.h"
#include "operations/StoredDataTable.h"
#include "operations/support/OperationHarness.h"
#include "support/FakeSettingParts.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using FakeVqx::FakeSensor;

// These helpers reach the operation's own table members by reference instead of copying them. A
// write through IlluminanceAttached changes the operation itself, and the map from Columns is
// usable no longer than the operation lives.
struct OP_InstrumentUtilityProbe {
    static CommonUtil::CellList Cells(OP_InstrumentUtility& op, const StoredDataTable::StoredDataList& records)
    {
        return op.MakeStoredDataCells(records);
    }
    static const std::map<int, QString>& Columns(OP_InstrumentUtility& op) { return op.storedDataColumns; }
    static bool& IlluminanceAttached(OP_InstrumentUtility& op) { return op.illuminanceAttached; }
};

namespace {

using Probe = OP_InstrumentUtilityProbe;
using Op = OP_InstrumentUtility;
using StoredDataTable::DeviceStoredData;

// These strings are compared with the names the recorder stores, so they have to match the signal
// names of the operation letter for letter.
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString EnableUi = QStringLiteral("broadcast_EnableInstrumentUtilitySettingUi");
const QString SaveText = QStringLiteral("broadcast_RequestSaveStringToCsv");
const QString CopyText = QStringLiteral("broadcast_RequestForCopyStringToClipboard");
const QString FileDialog = QStringLiteral("broadcast_ShowFileSelectDialog");
const QString BusyCursor = QStringLiteral("broadcast_SetBusyCursor");
const QString UnsetCursor = QStringLiteral("broadcast_UnsetCursor");
const QString CloseProgress = QStringLiteral("broadcast_CloseProgressDialog");

// The memory of the instrument: a slot answers its scripted code and, unless that is a failure,
// its record; a slot without a script is empty (1020).
class SlotStoredDataPart : public virtual FakeVqx::FakeSensorCore, public VQX::IStoredData {
public:
    // The virtual base gives the parts of one sensor a shared core, so Enter notes this call in
    // the same list that the tests read with CallCount.
    VQX::RetCode StoreMeasurementData(int handle, int index) override
    {
        return Enter("StoreMeasurementData", FakeVqx::Arguments(handle, index));
    }
    VQX::RetCode GetStoredMeasurementData(int handle, int index, VQX::MeasurementResult& result) override
    {
        // The call is entered for the sake of CallCount and its return value is dropped. The
        // answer comes from the memory map, so a test scripts reads through that map and not
        // through Script.
        Enter("GetStoredMeasurementData", FakeVqx::Arguments(handle, index));
        const auto it = memory.find(index);
        if (it == memory.end())
            return {1020, 16};
        // A warning code still delivers its record: 22 or 25 fills the result, while 1003 leaves
        // it as the caller passed it in.
        if (!FakeVqx::Failed(it->second.first))
            result = it->second.second;
        return it->second.first;
    }
    VQX::RetCode DeleteStoredMeasurementData(int handle, int index) override
    {
        return Enter("DeleteStoredMeasurementData", FakeVqx::Arguments(handle, index));
    }
    // The map stays untouched, so a slot that was filled before the deletion still answers with
    // its record afterwards. Tests judge a deletion by the call count, not by reading again.
    VQX::RetCode DeleteAllStoredMeasurementData(int handle) override
    {
        return Enter("DeleteAllStoredMeasurementData", FakeVqx::Arguments(handle));
    }

    // The key is the slot index, and the value pairs the answer code with the record. Tests may
    // change it between two actions, because the fake looks it up afresh at each read.
    std::map<int, std::pair<VQX::RetCode, VQX::MeasurementResult>> memory;
};

using StoreSensor = FakeSensor<FakeVqx::FakeConnectionPart, FakeVqx::FakeComCommandPart, FakeVqx::FakeBrightnessUnitPart,
                               FakeVqx::FakeOptionalAccessoryPart, SlotStoredDataPart>;

// A stored measurement: a flat spectrum, NORMAL speed, 7 May 2024 12:03:09.
VQX::MeasurementResult Record(double level = 0.01)
{
    VQX::MeasurementResult r;
    r.startResponseCode = "OK00";
    // There are 401 values, one for each nanometre from 380 to 780. They fill the table columns 18
    // to 418.
    r.spectralData.values.assign(401, level);
    // Each condition key gets a value, so that a case which needs a missing condition has to erase
    // it explicitly.
    for (int key = 0; key < VQX::ConditionKey::Count; ++key)
        r.conditions[key] = 0;
    r.conditions[VQX::ConditionKey::IntegrationTime] = 12000;
    // The order is year, month, day, hour, minute, second. The first three give the DATE cell
    // 2024/05/07 and the last three the time cell 12:03:09.
    r.extendedConditions = {2024, 5, 7, 12, 3, 9};
    return r;
}

// Builds a stored record without a device, for tests that call the table code directly. The answer
// code is turned into warning flags here, since the table takes flags and not codes.
std::shared_ptr<DeviceStoredData> Stored(int slot, VQX::MeasurementResult result = Record(), int code = 0)
{
    auto record = std::make_shared<DeviceStoredData>();
    record->memoryIndex = slot;
    record->measurementResult = std::move(result);
    record->warnings = ReplyCodeTable::StatusFlagsForCode(code);
    return record;
}

// Rows of cells by row and column.
std::map<int, std::map<int, QString>> Grid(const CommonUtil::CellList& cells)
{
    // Two cells at the same row and column would collapse into the later one, so the size of a row
    // counts distinct columns, not cells.
    std::map<int, std::map<int, QString>> grid;
    for (const auto& cell : cells)
        grid[cell->row][cell->column] = cell->text;
    return grid;
}

// A test fills the sensor's memory, calls Start to bring the operation to idle, sends user actions
// through the harness, and then checks the recorded signals, the queued actions and the sensor
// calls. Results of the formatter do not arrive by themselves: DeliverFormatted has to carry them
// back to the operation.
class StoredDataTest : public ::testing::Test {
protected:
    StoredDataTest()
    {
        // The serial number given here reappears in the suggested file name and in column 441.
        device = h.ConnectDevice("S42", sensor);
        h.appSetupConfig->GetDefaultAppSetupInfo(h.data->appSetupInfo);
    }
    // The ASSERT needs a function returning void, and its failure leaves just this function, so
    // the calling test would carry on.
    void Start()
    {
        h.Start(op);
        ASSERT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
        // Starting up has signals and device calls of its own; they are dropped so that the counts
        // in a test begin at zero.
        Forget();
    }
    // Clears what was recorded, but not what was prepared: the sensor's memory map and its
    // scripted answers stay in force. That is why a test can set up both before Start.
    void Forget()
    {
        recorder.Clear();
        h.ClearActions();
        h.log.Clear();
        sensor->ClearCalls();
    }
    // Waits for the action the formatter sends and hands it to the operation.
    QString DeliverFormatted(ActionType completed)
    {
        // The formatted text arrives some time after the user's action, so the records are scanned
        // repeatedly until the action appears or 30 seconds have passed.
        const QDeadlineTimer deadline(30000);
        for (;;) {
            // The first record of the wanted type wins. A test that formats twice in the same way
            // must call ClearActions in between, or the old text is delivered again.
            for (const auto& record : h.creator->Records()) {
                if (record.type == completed) {
                    // The text is copied before Send and the loop is left right after it, so it
                    // does not matter if handling the action changes the list being walked.
                    const QString text = record.payload.toString();
                    h.Send(op, completed, text);
                    return text;
                }
            }
            // The deadline is checked after the scan, so the records are looked at once more even
            // when the last wait ran past it.
            if (deadline.hasExpired()) {
                // ASSERT cannot be used in a function that returns a value. The failure is noted,
                // the operation gets no action, and the test goes on with an empty text.
                ADD_FAILURE() << "no formatted text";
                return {};
            }
            RecordingActionCreator::Settle(2);
        }
    }
    // Counts slot reads since the last ClearCalls. Flows read the memory more than once, so tests
    // clear in between to tell the passes apart.
    int StoredReads() const { return sensor->CallCount("GetStoredMeasurementData"); }
    OperationHarness::Box Box() const { return OperationHarness::LastBox(recorder); }

    // The order of these members matters. The operation is built from the harness and the recorder
    // from the operation, and destruction runs the other way round, so the recorder goes before
    // the operation it watches.
    OperationHarness h;
    std::shared_ptr<StoreSensor> sensor = std::make_shared<StoreSensor>();
    std::shared_ptr<App::DeviceInfo> device;
    OP_InstrumentUtility op{h.data, h.creator, h.measConditionsConfig};
    SignalRecorder recorder{&op};
};

// ---- The table --------------------------------------------------------------------------------

TEST_F(StoredDataTest, HeaderHasAllColumnsWithTheLuminanceHeaderOfTheInstrumentsUnit)
{
    const auto& columns = Probe::Columns(op);
    // The keys are unique, so 443 entries with first key 0 and last key 442 prove that no column
    // number is left out.
    ASSERT_EQ(columns.size(), 443u);
    EXPECT_EQ(columns.begin()->first, 0);
    EXPECT_EQ(columns.rbegin()->first, 442);
    struct Row {
        int unit;
        QString luminance;
    };
    // Unit -1, where the instrument gives no unit, gets the same heading as unit 1. The value cell
    // differs: without a unit it shows dashes.
    for (const Row& row : {Row{1, QStringLiteral("Lv(cd/m²)/Ev(lx)")}, Row{0, QStringLiteral("Lv(fL)/Ev(fcd)")},
                           Row{-1, QStringLiteral("Lv(cd/m²)/Ev(lx)")}}) {
        SCOPED_TRACE(row.unit);
        // The grid is a temporary, so its row 0 has to be copied into header; a reference would
        // dangle after this statement.
        const auto header = Grid(StoredDataTable::MakeHeaderCells(columns, row.unit))[0];
        ASSERT_EQ(header.size(), 443u);
        EXPECT_EQ(header.at(0), QStringLiteral("No."));
        EXPECT_EQ(header.at(1), QStringLiteral("X"));
        EXPECT_EQ(header.at(4), row.luminance);
        EXPECT_EQ(header.at(16), QStringLiteral("Le/Ee"));
        EXPECT_EQ(header.at(17), QStringLiteral("Peak"));
        // A wavelength w sits in column 18 + (w - 380): 580 nm gives 18 + 200 = 218, and 780 nm
        // gives 418, right before the fixed columns resume at 419.
        EXPECT_EQ(header.at(18), QStringLiteral("380nm"));
        EXPECT_EQ(header.at(218), QStringLiteral("580nm"));
        EXPECT_EQ(header.at(418), QStringLiteral("780nm"));
        EXPECT_EQ(header.at(419), QStringLiteral("SYNC MODE"));
        EXPECT_EQ(header.at(431), QStringLiteral("INTEGRATION TIME"));
        EXPECT_EQ(header.at(434), QStringLiteral("DATE"));
        EXPECT_EQ(header.at(442), QStringLiteral("FW VERSION"));
    }
}

// Each case starts from the same record and context, changes one aspect and checks one column. The
// colour values expected are computed from the same spectrum, so the test covers which value is
// chosen and how it is written, not the colour formulas.
TEST_F(StoredDataTest, CellTextsOfARecord)
{
    const App::CalcSettings calc = h.data->appSetupInfo.calcSettings;
    const App::ColorValues radiance = ResultColorValues::Compute(Record().spectralData.values, calc, false, "test");
    const App::ColorValues irradiance = ResultColorValues::Compute(Record().spectralData.values, calc, true, "test");
    // Luminance and illuminance differ in the other unit (fL against fcd).
    ASSERT_TRUE(radiance[4].valid && irradiance[4].valid);
    // This is a precondition for the case with key 8: if both values were equal, that case would
    // pass whichever way the table computed.
    ASSERT_NE(radiance[4].value, irradiance[4].value);
    // Luminance cells use the format for large values, while the Le/Ee cells below are expected in
    // the plain one.
    const auto lvText = [](const App::ColorValue& v) { return FormatUtil::FormatLargeValueText(v, 9); };

    // The change is applied to the record, the row context and the answer code before the table is
    // built; item is the column to look at.
    struct Case {
        const char* name;
        std::function<void(VQX::MeasurementResult&, StoredDataTable::RowContext&, int& code)> change;
        int item;
        QString expected;
    };
    const auto none = [](VQX::MeasurementResult&, StoredDataTable::RowContext&, int&) {};
    const QString dash = QStringLiteral("----");
    // Some cases show less obvious rules. An impossible date, 30 February, blanks the time cell
    // too. A missing integration time appears as 2147483647, the largest 32-bit int, not as
    // dashes. A spectrum of 100 values ends at column 117, so column 418 shows dashes. The
    // attachment flag switches column 16 from value 16 to value 17 of the same radiance result; it
    // does not recompute as illuminance, which is what condition key 8 does.
    const std::vector<Case> cases{
        {"slot number", none, 0, QStringLiteral("7")},
        {"date, format 0", none, 434, QStringLiteral("2024/05/07")},
        {"date, format 1", [](auto&, auto& c, int&) { c.dateFormat = App::DateFormat::MonthDayYear; }, 434,
         QStringLiteral("05/07/2024")},
        {"date, format 2", [](auto&, auto& c, int&) { c.dateFormat = App::DateFormat::DayMonthYear; }, 434,
         QStringLiteral("07/05/2024")},
        {"time", none, 435, QStringLiteral("12:03:09")},
        {"invalid date", [](auto& r, auto&, int&) { r.extendedConditions = {2024, 2, 30, 12, 3, 9}; }, 434, dash},
        {"time of an invalid date", [](auto& r, auto&, int&) { r.extendedConditions = {2024, 2, 30, 12, 3, 9}; },
         435, dash},
        {"invalid time", [](auto& r, auto&, int&) { r.extendedConditions = {2024, 5, 7, 24, 0, 0}; }, 435, dash},
        {"no date at all", [](auto& r, auto&, int&) { r.extendedConditions = {}; }, 434, dash},
        {"code 25: WARM-UP", [](auto&, auto&, int& code) { code = 25; }, 437, QStringLiteral("Attention")},
        {"code 25: TEMP. CHANGED", [](auto&, auto&, int& code) { code = 25; }, 438, QStringLiteral("Attention")},
        {"code 25: LONG TIME", [](auto&, auto&, int& code) { code = 25; }, 439, dash},
        {"code 24: WARM-UP", [](auto&, auto&, int& code) { code = 24; }, 437, dash},
        {"code 0: TEMP. CHANGED", none, 438, dash},
        {"status OK00", none, 436, QStringLiteral("OK00")},
        {"status with a description", [](auto& r, auto&, int&) { r.startResponseCode = "ER10"; }, 436,
         ReplyCodeTable::DescribeReply2(QStringLiteral("ER10"))},
        {"white point Y", none, 426, QStringLiteral("100.000000")},
        {"white point index outside the list: Y",
         [](auto&, auto& c, int&) { c.calcSettings.selectedWhitePointIndex = 9; }, 426, QStringLiteral("0.00000000")},
        {"white point index outside the list: x",
         [](auto&, auto& c, int&) { c.calcSettings.selectedWhitePointIndex = -1; }, 427, QStringLiteral("0.00000000")},
        {"CMF", none, 424, ColorCalcUtil::GetCmfNameAt(0, calc.cmfList)},
        {"channel 3", [](auto& r, auto&, int&) { r.conditions[7] = 3; }, 432, QStringLiteral("CH03")},
        {"channel 0", none, 432, QStringLiteral("OFF")},
        {"averaging", none, 430, QStringLiteral("1.00000000")},
        {"integration time", none, 431, QStringLiteral("12000.0000")},
        {"no integration time", [](auto& r, auto&, int&) { r.conditions.erase(2); }, 431,
         QStringLiteral("2147483647")},
        {"spectral value at 380 nm", none, 18, QStringLiteral("1.00000000e-02")},
        {"a short spectrum", [](auto& r, auto&, int&) { r.spectralData.values.resize(100); }, 418, dash},
        {"instrument", none, 440, QStringLiteral("VQ-7700")},
        {"serial number", none, 441, QStringLiteral("S42")},
        {"Lv in cd/m²", none, 4, lvText(radiance[3])},
        {"Lv in fL", [](auto&, auto& c, int&) { c.brightnessUnit = 0; }, 4, lvText(radiance[4])},
        {"Lv without a unit", [](auto&, auto& c, int&) { c.brightnessUnit = -1; }, 4, dash},
        {"key 8 = 1 computes as illuminance",
         [](auto& r, auto& c, int&) {
             r.conditions[8] = 1;
             // Unit 0 selects value 4, the one shown above to differ between luminance and
             // illuminance.
             c.brightnessUnit = 0;
         },
         4, lvText(irradiance[4])},
        {"Le without the attachment", none, 16, FormatUtil::FormatValueText(radiance[16], 9)},
        {"Ee while the attachment is in use", [](auto&, auto& c, int&) { c.illuminanceAttached = true; }, 16,
         FormatUtil::FormatValueText(radiance[17], 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Record and context are made anew in each pass, so a change from one case cannot leak
        // into the next.
        VQX::MeasurementResult result = Record();
        StoredDataTable::RowContext context;
        context.calcSettings = calc;
        context.productName = QStringLiteral("VQ-7700");
        context.serialNumber = QStringLiteral("S42");
        int code = 0;
        c.change(result, context, code);
        const auto grid = Grid(StoredDataTable::MakeCells(Probe::Columns(op), {Stored(7, result, code)}, context));
        // Row 0 is the header and row 1 the record. Both sizes are asserted because at() would
        // throw on a missing row or column.
        ASSERT_EQ(grid.size(), 2u);
        ASSERT_EQ(grid.at(1).size(), 443u);
        EXPECT_EQ(grid.at(1).at(c.item), c.expected);
    }
}

// The case table above sets the warning flags by hand; here the code comes from the sensor's read
// and has to pass through the whole copy flow to reach the cells.
TEST_F(StoredDataTest, ReadCodeTwentyFiveSetsWarmUpAndTemperature)
{
    sensor->memory[0] = {{25, 1}, Record()};
    Start();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_COPY_TO_CLIPBOARD);
    const QString text = DeliverFormatted(ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT);
    const QStringList row = text.split(u'\n').value(1).split(u'\t');
    // If the second line were missing, value(1) would give an empty string, and this check would
    // stop the test before the row is used.
    ASSERT_EQ(row.size(), 443);
    EXPECT_EQ(row.mid(437, 3), (QStringList{"Attention", "Attention", "----"}));
}

// Quoting belongs to the CSV text alone. In tab-separated text a comma separates nothing, so the
// same name must come out unchanged.
TEST_F(StoredDataTest, ACellWithACommaAndAQuoteIsQuotedInCsvAndUnchangedInTabSeparatedText)
{
    device->description.productName = "VQ-7700 \"A\", B";
    sensor->memory[2] = {{0, 0}, Record()};
    Start();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_COPY_TO_CLIPBOARD);
    const QString tsv = DeliverFormatted(ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT);
    EXPECT_EQ(tsv.split(u'\n').value(1).split(u'\t').value(440), QStringLiteral("VQ-7700 \"A\", B"));
    // The copy flow stays in its waiting state until the main window reports the clipboard status.
    // Without this answer the operation would not be idle when the save button is pressed.
    h.Send(op, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS, true);

    h.ClearActions();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SAVE_TO_CSV);
    h.Send(op, ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON,
           QVariant::fromValue(App::FileSelectOutputPayLoad{QStringLiteral("/x/a.csv"), QStringLiteral("/x"),
                                                            App::FileSelectRequestCode::SaveListCsv}));
    const QString csv = DeliverFormatted(ActionType::SYSTEM_COMPLETED_CSV_FORMAT);
    // VQ-7700 "A", B becomes a quoted cell with each inner quote doubled. The text is searched
    // with its neighbours instead of being split at commas, since the name contains a comma
    // itself.
    EXPECT_TRUE(csv.split(u'\n').value(1).contains(QStringLiteral(",\"VQ-7700 \"\"A\"\", B\",S42,")))
        << csv.split(u'\n').value(1).right(60).toStdString();
}

// ---- Save to CSV ------------------------------------------------------------------------------

TEST_F(StoredDataTest, SavingSlotsThreeAndTenGivesAHeaderAndTwoLinesForTheMainWindowToWrite)
{
    sensor->memory[3] = {{0, 0}, Record(0.01)};
    // Code 22 is a warning, so the record is still saved; its mark is expected in column 439 alone
    // of the three warning columns.
    sensor->memory[10] = {{22, 1}, Record(0.02)};
    sensor->brightnessUnit = 1;
    Start();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SAVE_TO_CSV);
    EXPECT_EQ(StoredReads(), 4); // memory 0 to 3: the memory holds data
    ASSERT_EQ(recorder.Count(FileDialog), 1);
    const auto dialog = recorder.Last(FileDialog);
    EXPECT_EQ(dialog.Arg<App::FileSelectType>(0), App::FileSelectType::Save);
    // The digits vary from run to run, so just their number is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Read_S42_\\d{14}$")).match(dialog.Arg<QString>(1)).hasMatch())
        << dialog.Arg<QString>(1).toStdString();
    EXPECT_EQ(dialog.Arg<QString>(2), QStringLiteral("Save as"));
    EXPECT_EQ(dialog.Arg<QString>(3), QStringLiteral("CSV files (*.csv)"));
    EXPECT_EQ(recorder.Last(EnableUi).Arg<bool>(0), false);

    // An answer to another request is ignored.
    h.Send(op, ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON,
           QVariant::fromValue(App::FileSelectOutputPayLoad{QStringLiteral("/x/b.png"), QStringLiteral("/x"),
                                                            App::FileSelectRequestCode::SaveGraphImage}));
    // The accept action is shared by several requests. The request code SaveGraphImage is not the
    // one this flow waits for, so the state stays as it was.
    EXPECT_EQ(op.CurrentSubstate(), Op::S62_GettingSaveFileName);

    // Drops the four reads that looked for data, so that the next count covers the full read
    // alone.
    sensor->ClearCalls();
    h.Send(op, ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON,
           QVariant::fromValue(App::FileSelectOutputPayLoad{QStringLiteral("/data/read.csv"), QStringLiteral("/data"),
                                                            App::FileSelectRequestCode::SaveListCsv}));
    // The full read starts after a file name is chosen. It goes through 100 slots, and the answer
    // 1020 of an empty one does not end it.
    EXPECT_EQ(StoredReads(), 100);
    EXPECT_EQ(h.data->appSetupInfo.lastFileSelectPath, QStringLiteral("/data"));
    EXPECT_EQ(recorder.Count(BusyCursor), 1);
    EXPECT_EQ(op.CurrentSubstate(), Op::S63_SavingInstrumentDataAsCsv);
    // The text is sent for writing once the formatter has finished, not when the reading ends.
    EXPECT_EQ(recorder.Count(SaveText), 0);

    const QString text = DeliverFormatted(ActionType::SYSTEM_COMPLETED_CSV_FORMAT);
    ASSERT_EQ(recorder.Count(SaveText), 1);
    EXPECT_EQ(recorder.Last(SaveText).Arg<QString>(0), text);
    EXPECT_EQ(recorder.Last(SaveText).Arg<QString>(1), QStringLiteral("/data/read.csv"));
    const QStringList lines = text.split(u'\n');
    // One header and two records make exactly three pieces, so the text has no line break at its
    // end.
    ASSERT_EQ(lines.size(), 3);
    // Splitting at commas works here because no cell of these records contains one.
    for (const QString& line : lines)
        EXPECT_EQ(line.split(u',').size(), 443);
    const QStringList header = lines[0].split(u',');
    EXPECT_EQ(header[4], QStringLiteral("Lv(cd/m²)/Ev(lx)"));
    EXPECT_EQ(header[16], QStringLiteral("Le/Ee"));
    EXPECT_EQ(lines[1].split(u',')[0], QStringLiteral("3"));
    // The first column carries the slot index, not a running number: the second record is 10, not
    // 2.
    EXPECT_EQ(lines[2].split(u',')[0], QStringLiteral("10"));
    EXPECT_EQ(lines[2].split(u',')[18], QStringLiteral("2.00000000e-02"));
    EXPECT_EQ(lines[2].split(u',').mid(437, 3), (QStringList{"----", "----", "Attention"}));
    EXPECT_EQ(recorder.Last(EnableUi).Arg<bool>(0), true);
    EXPECT_EQ(recorder.Count(UnsetCursor), 1);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
}

TEST_F(StoredDataTest, SavingWithAnEmptyMemorySaysNoDataWithoutAFileDialog)
{
    Start();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SAVE_TO_CSV);
    // With no data to stop at, the search has to go through all 100 slots before it can say that
    // there is none.
    EXPECT_EQ(StoredReads(), 100);
    EXPECT_EQ(recorder.Count(FileDialog), 0);
    EXPECT_EQ(Box().message, QStringLiteral("No data available."));
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    EXPECT_EQ(recorder.Last(EnableUi).Arg<bool>(0), true);
}

TEST_F(StoredDataTest, CancellingTheFileDialogReturnsToIdleWithTheDialogEnabled)
{
    sensor->memory[0] = {{0, 0}, Record()};
    Start();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SAVE_TO_CSV);
    // Clears the read made before the dialog opened, so the zero below shows that cancelling
    // causes no reading.
    sensor->ClearCalls();
    h.Send(op, ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    EXPECT_EQ(recorder.Last(EnableUi).Arg<bool>(0), true);
    EXPECT_EQ(StoredReads(), 0);
    // No action is queued either, so no formatting was reported.
    EXPECT_EQ(h.creator->Count(), 0u);
}

// A plug-in without the stored-data interface answers "not offered" for every slot; that is no
// data, not a hundred empty measurements.
TEST_F(StoredDataTest, AnInstrumentWithoutStoredDataHasNoDataToSave)
{
    // This sensor lacks the stored-data part. The fixture's own sensor is still the one behind
    // StoredReads, so the number of reads is not checked here.
    auto bare = std::make_shared<FakeSensor<FakeVqx::FakeConnectionPart, FakeVqx::FakeComCommandPart>>();
    h.ConnectDevice("S43", bare);
    Start();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SAVE_TO_CSV);
    EXPECT_EQ(recorder.Count(FileDialog), 0);
    EXPECT_EQ(Box().message, QStringLiteral("No data available."));
}

// ---- Copy to clipboard ------------------------------------------------------------------------

TEST_F(StoredDataTest, AFailedReadDuringACopyAsksToRetryAndPutsNothingOnTheClipboard)
{
    for (int slot = 0; slot < 5; ++slot)
        sensor->memory[slot] = {{0, 0}, Record()};
    sensor->memory[5] = {{1003, 16}, Record()};
    Start();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_COPY_TO_CLIPBOARD);
    // Slots 0 to 4 are read, slot 5 fails, and the reading stops there: six calls, not 100.
    EXPECT_EQ(StoredReads(), 6);
    EXPECT_EQ(op.CurrentSubstate(), Op::S92_ShowingDeviceCommunicationFailure);
    EXPECT_EQ(Box().message, MESSAGE_MSG_ERR_COMM_ERR_RETRY);
    EXPECT_EQ(h.LogLinesWith(QStringLiteral("GetStoredMeasurementDataErrorCode: 1003")).size(), 1);
    EXPECT_EQ(recorder.Count(BusyCursor), 1);
    // The failure path has to take back the busy cursor before it leaves the user with the
    // question.
    EXPECT_EQ(recorder.Count(UnsetCursor), 1);
    // A formatting job started by mistake would report later, so the test waits a moment before it
    // checks that nothing was queued.
    RecordingActionCreator::Settle(50);
    EXPECT_EQ(h.creator->Count(), 0u); // no formatting job
    EXPECT_EQ(recorder.Count(CopyText), 0);

    // YES reads again from the first slot.
    sensor->memory[5] = {{0, 0}, Record()};
    sensor->ClearCalls();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(StoredReads(), 100);
    DeliverFormatted(ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT);
    ASSERT_EQ(recorder.Count(CopyText), 1);
    // Seven lines, the header and the six records of slots 0 to 5, have six line breaks between
    // them. Records read before the failure are therefore not kept and added twice.
    EXPECT_EQ(recorder.Last(CopyText).Arg<QString>(0).count(u'\n'), 6);
}

// Sending the text is not the end of a copy: the main window answers with a status, and both
// answers must lead back to idle with the dialog enabled, one of them by way of a message.
TEST_F(StoredDataTest, TheClipboardStatusDecidesBetweenIdleAndTheFailureMessage)
{
    sensor->memory[0] = {{0, 0}, Record()};
    for (const bool copied : {true, false}) {
        SCOPED_TRACE(copied);
        // The same operation is started again in the second pass. Start also clears the recorded
        // actions, so DeliverFormatted cannot pick up the text of the first pass.
        Start();
        h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_COPY_TO_CLIPBOARD);
        const QString text = DeliverFormatted(ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT);
        EXPECT_EQ(recorder.Last(CopyText).Arg<QString>(0), text);
        EXPECT_EQ(text.split(u'\n').value(0).split(u'\t').size(), 443);
        EXPECT_EQ(op.CurrentSubstate(), Op::S72_CopyingStringToClipboard);
        h.Send(op, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS, copied);
        if (!copied) {
            EXPECT_EQ(Box().message, QStringLiteral("Copy to clipboard failed."));
            EXPECT_EQ(Box().title, QStringLiteral("Information"));
            EXPECT_EQ(Box().buttons, 0);
            EXPECT_EQ(op.CurrentSubstate(), Op::S72_01_CheckingCopyToClipboardStatus);
            h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        } else {
            // A successful copy is silent; a question or message here would be one too many.
            EXPECT_EQ(recorder.Count(AskUser), 0);
        }
        EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
        EXPECT_EQ(recorder.Last(EnableUi).Arg<bool>(0), true);
    }
}

// The timer actions are sent by hand, so the order of the signals can be checked without waiting.
// The recorder is cleared after each step, which makes each list below complete for that step.
TEST_F(StoredDataTest, ProgressDialogAndBarFollowTheTimerActionsAndCloseAtTheEnd)
{
    sensor->memory[0] = {{0, 0}, Record()};
    Start();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_COPY_TO_CLIPBOARD);
    EXPECT_EQ(recorder.Names().mid(0, 2), (QStringList{EnableUi, BusyCursor}));
    recorder.Clear();
    h.Send(op, ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED);
    // The busy cursor gives way to the progress dialog at this point, so the end of the copy
    // closes the dialog and does not unset the cursor again.
    EXPECT_EQ(recorder.Names(), (QStringList{UnsetCursor, "broadcast_DisplayProgressDialog",
                                             "broadcast_UpdateProgressBar", "broadcast_CopyToClipboardOngoing"}));
    recorder.Clear();
    h.Send(op, ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED);
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_ShowCopyProgressBarInDialog"}));
    recorder.Clear();
    auto status = std::make_shared<App::FormatProgressStatus>();
    status->processedCount = 400;
    // 886 is two rows of 443 cells, the header and one record.
    status->totalCount = 886;
    h.Send(op, ActionType::SYSTEM_UPDATE_STATUS_TAB_SEPARATED_FORMAT, QVariant::fromValue(status));
    ASSERT_EQ(recorder.Names(), (QStringList{"broadcast_UpdateProgressBar"}));
    const auto bar = recorder.Last("broadcast_UpdateProgressBar").Arg<App::ProgressBarData>(0);
    EXPECT_EQ(bar.jobProgress.current, 400);
    EXPECT_EQ(bar.jobProgress.total, 886);
    EXPECT_EQ(bar.measTime.current, -1);
    recorder.Clear();
    DeliverFormatted(ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT);
    EXPECT_EQ(recorder.Names(), (QStringList{CloseProgress, CopyText}));
    // A second copy starts with the busy cursor again.
    h.Send(op, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS, true);
    recorder.Clear();
    // Without this, DeliverFormatted would find the completed action of the first copy and deliver
    // it again.
    h.ClearActions();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_COPY_TO_CLIPBOARD);
    EXPECT_EQ(recorder.Count(BusyCursor), 1);
    DeliverFormatted(ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT);
    // No threshold was reached in this copy, so there is no progress dialog to close and the
    // cursor is unset at the end instead. The state from the first copy must not carry over.
    EXPECT_EQ(recorder.Count(UnsetCursor), 1);
    EXPECT_EQ(recorder.Count(CloseProgress), 0);
}

// ---- Clear instrument data --------------------------------------------------------------------

TEST_F(StoredDataTest, ClearingAsksFirstAndDeletesOnlyOnOk)
{
    // Empty memory: no question, nothing deleted.
    Start();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_CLEAR_INST_DATA);
    EXPECT_EQ(Box().message, QStringLiteral("No data available."));
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);

    // The slot is filled while the operation is already idle, and the flow still sees it, because
    // pressing the button reads the memory again.
    sensor->memory[4] = {{0, 0}, Record()};
    // The two pauses of the deletion are shortened to keep the test quick.
    op.clearDataFirstPauseMs = 1;
    op.clearDataSecondPauseMs = 1;
    // Cancel comes first and OK second, both against the same filled slot, so the second pass also
    // shows that a cancelled question leaves the flow usable.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        Forget();
        h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_CLEAR_INST_DATA);
        EXPECT_EQ(Box().message, QStringLiteral("Delete all data in the instrument?"));
        EXPECT_EQ(Box().title, QStringLiteral("Confirmation"));
        EXPECT_EQ(Box().buttons, 1);
        EXPECT_EQ(recorder.Last(EnableUi).Arg<bool>(0), false);
        // Drops the signals of the question, so the cursor order and the final enabling are judged
        // from the user's answer onward.
        recorder.Clear();
        h.Send(op, confirm ? ActionType::USER_MESSAGE_DIALOG_PRESSED_OK : ActionType::USER_MESSAGE_DIALOG_PRESSED_CANCEL);
        EXPECT_EQ(sensor->CallCount("DeleteAllStoredMeasurementData"), confirm ? 1 : 0);
        if (confirm) {
            // The deletion has ended by the time Send returns, so the box and the state can be
            // checked at once.
            EXPECT_FALSE(op.IsProgressTaskRunning());
            EXPECT_EQ(Box().message, QStringLiteral("Data deletion completed."));
            EXPECT_EQ(op.CurrentSubstate(), Op::S82_ShowingClearInstrumentDataStatusInformation);
            // The cursor is reset after the task's last signal.
            const QStringList names = recorder.Names();
            // A missing name has index -1. The check therefore fails when the cursor is not reset
            // at all, as well as when it is set busy again after the reset.
            EXPECT_GT(names.lastIndexOf(UnsetCursor), names.lastIndexOf(BusyCursor));
            h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        }
        EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
        EXPECT_EQ(recorder.Last(EnableUi).Arg<bool>(0), true);
    }
}

TEST_F(StoredDataTest, AFailedDeleteAsksToRetry)
{
    // A slot must hold data, or the flow would end with the message about missing data before it
    // asks or deletes.
    sensor->memory[0] = {{0, 0}, Record()};
    sensor->Script("DeleteAllStoredMeasurementData", {{1005, 16}});
    Start();
    h.Send(op, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_CLEAR_INST_DATA);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(op.CurrentSubstate(), Op::S92_ShowingDeviceCommunicationFailure);
    EXPECT_EQ(Box().message, MESSAGE_MSG_ERR_COMM_ERR_RETRY);
    // NO gives up the retry and leads straight back to idle, without a further message to confirm.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
}

// Code 1000 (the instrument left remote operation) closes the dialog and hands the escape key to
// the use case below; nothing more is shown over it.
TEST_F(StoredDataTest, CodeThousandEndsEveryFlowWithoutAMessage)
{
    struct Row {
        const char* name;
        ActionType action;
        // Tells where code 1000 arises: at the delete call when true, at the first slot read when
        // false.
        bool failDelete;
    };
    for (const Row& row : {Row{"save", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SAVE_TO_CSV, false},
                           Row{"copy", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_COPY_TO_CLIPBOARD, false},
                           Row{"clear read", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_CLEAR_INST_DATA, false},
                           Row{"delete", ActionType::USER_INST_UTILITY_DIALOG_PRESSED_CLEAR_INST_DATA, true}}) {
        SCOPED_TRACE(row.name);
        sensor->memory.clear();
        sensor->memory[0] = {{0, 0}, Record()};
        // Just one of the two calls answers 1000. For the delete row the slot has to stay
        // readable, since the flow reaches the deletion by finding data first. That row comes
        // last, so its script cannot affect the others.
        if (row.failDelete)
            sensor->Script("DeleteAllStoredMeasurementData", {{1000, 16}});
        else
            sensor->memory[0] = {{1000, 16}, Record()};
        Start();
        if (row.failDelete) {
            h.Send(op, row.action);
            // The question before the deletion is expected. It is cleared so that the check for
            // zero boxes below covers what follows the failure.
            recorder.Clear();
            h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        } else {
            h.Send(op, row.action);
        }
        EXPECT_EQ(h.RequestTexts(), (QStringList{"pop 184"}));
        EXPECT_EQ(recorder.Count("broadcast_CloseInstrumentUtility"), 1);
        EXPECT_EQ(recorder.Count(AskUser), 0);
        EXPECT_EQ(recorder.Count(FileDialog), 0);
        EXPECT_EQ(recorder.Count(CopyText), 0);
        // The flows need not show the busy cursor equally often, so the test asks for balance, not
        // for a number: whatever was set has been taken back.
        EXPECT_EQ(recorder.Count(BusyCursor), recorder.Count(UnsetCursor));
    }
}

} // namespace
