/*
 * Checks the methods that read and write the instrument's settings, mostly from tables that pair a
 * method with the exact text it must send. Each case gets a fresh QueryRig, queues at most one
 * reply per request, calls the method through a member pointer or a lambda, and then compares the
 * status, the outputs and the list of writes. Methods with one integer share two tables and two
 * tests; those with several values go through RunValueCases, whose lambdas share the output
 * variables of the enclosing test. The shared rule is that outputs change only when an OK reply
 * could be read in full, and the tests for the remote mode and the response code show where it
 * differs.
 */
#include "plugins/common/support/QueryRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using IntRead = CommandStatus (VQ7700DeviceQuery::*)(int&);
using IntWrite = CommandStatus (VQ7700DeviceQuery::*)(int);

// The request has no arguments, so a method and its text describe a read completely; the replies
// are supplied by the test.
struct IntReadCase {
    IntRead method;
    const char* request;
};

// A getter added here is run against every reply in the test below. A wrong pairing of method and
// letters fails under the request's name.
const IntReadCase kIntReads[] = {
    {&VQ7700DeviceQuery::GetBacklightBrightnessMode, "DBLR\r"},
    {&VQ7700DeviceQuery::GetBrightnessUnit, "LUUR\r"},
    {&VQ7700DeviceQuery::GetCloseUpLens, "LNSR\r"},
    {&VQ7700DeviceQuery::GetColorSpaceMode, "CSMR\r"},
    {&VQ7700DeviceQuery::GetDarklessMode, "SLMR\r"},
    {&VQ7700DeviceQuery::GetDisplayFormat, "DFMR\r"},
    {&VQ7700DeviceQuery::GetDisplayMode, "DIMR\r"},
    {&VQ7700DeviceQuery::GetExternalNdFilter, "NDFR\r"},
    {&VQ7700DeviceQuery::GetFinderShutterStatus, "FSMR\r"},
    {&VQ7700DeviceQuery::GetFrameMode, "VSNR\r"},
    {&VQ7700DeviceQuery::GetHardwareMeasureButtonPressedState, "MKPR\r"},
    {&VQ7700DeviceQuery::GetIsoColorFunction, "CMFR\r"},
    {&VQ7700DeviceQuery::GetMeasuredValueDisplayOnRemoteMode, "RMDR\r"},
    {&VQ7700DeviceQuery::GetMeasurementAngle, "STSR\r"},
    {&VQ7700DeviceQuery::GetNegativeValueMode, "MVOR\r"},
    {&VQ7700DeviceQuery::GetObserverMode, "OBSR\r"},
    {&VQ7700DeviceQuery::GetOptionalAccessory, "ACSR\r"},
    {&VQ7700DeviceQuery::GetPeriodicCalibSetting, "PCRR\r"},
    {&VQ7700DeviceQuery::GetPowerSupplyFromRsTerminal, "RPSR\r"},
    {&VQ7700DeviceQuery::GetRs232BaudRate, "BPSR\r"},
    {&VQ7700DeviceQuery::GetRsTerminalPowerFailureStatus, "RSSR\r"},
    {&VQ7700DeviceQuery::GetUserCalibChannel, "UCCR\r"},
    {&VQ7700DeviceQuery::GetTargetChannel, "TGSR\r"},
};

// The value is stored apart from the request so that the number passed in can be compared with the
// number that appears in the text.
struct IntWriteCase {
    IntWrite method;
    int value;
    const char* request;
};

// The digits after the comma must equal the value in the same row, without padding or scaling:
// 921600 goes out as "921600" and 0 as "0". The name of a method does not give its letters away,
// for example SetTargetChannel sends TGSL where its getter sends TGSR.
const IntWriteCase kIntWrites[] = {
    {&VQ7700DeviceQuery::SetBacklightBrightnessMode, 2, "DBLS,2\r"},
    {&VQ7700DeviceQuery::SetBrightnessUnit, 1, "LUUS,1\r"},
    {&VQ7700DeviceQuery::SetCloseUpLens, 3, "LNSS,3\r"},
    {&VQ7700DeviceQuery::SetColorSpaceMode, 4, "CSMS,4\r"},
    {&VQ7700DeviceQuery::SetDarklessMode, 1, "SLMS,1\r"},
    {&VQ7700DeviceQuery::SetDisplayFormat, 0, "DFMS,0\r"},
    {&VQ7700DeviceQuery::SetDisplayMode, 5, "DIMS,5\r"},
    {&VQ7700DeviceQuery::SetExternalNdFilter, 2, "NDFS,2\r"},
    {&VQ7700DeviceQuery::SetFinderShutterStatus, 1, "FSMS,1\r"},
    {&VQ7700DeviceQuery::SetFrameMode, 1, "VSNS,1\r"},
    {&VQ7700DeviceQuery::SetIsoColorFunction, 1, "CMFS,1\r"},
    {&VQ7700DeviceQuery::SetMeasuredValueDisplayOnRemoteMode, 0, "RMDS,0\r"},
    {&VQ7700DeviceQuery::SetMeasurementAngle, 2, "STSS,2\r"},
    {&VQ7700DeviceQuery::SetNegativeValueMode, 1, "MVOS,1\r"},
    {&VQ7700DeviceQuery::SetObserverMode, 1, "OBSS,1\r"},
    {&VQ7700DeviceQuery::SetOptionalAccessory, 14, "ACSS,14\r"},
    {&VQ7700DeviceQuery::SetPeriodicCalibSetting, 12, "PCRS,12\r"},
    {&VQ7700DeviceQuery::SetPowerSupplyFromRsTerminal, 1, "RPSS,1\r"},
    {&VQ7700DeviceQuery::SetRemoteMode, 1, "RMTS,1\r"},
    {&VQ7700DeviceQuery::SetRs232BaudRate, 921600, "BPSS,921600\r"},
    {&VQ7700DeviceQuery::EnableHardwareMeasureButton, 1, "MSWE,1\r"},
    {&VQ7700DeviceQuery::InitializeRsBluetoothConversionAdapter, 0, "BTIS,0\r"},
    {&VQ7700DeviceQuery::ResetDataToFactoryDefaults, 2, "INIT,2\r"},
    {&VQ7700DeviceQuery::DeleteExternalNdFilterCalibrationData, 2, "NFCD,2\r"},
    {&VQ7700DeviceQuery::DeleteOptionalAccessoryCalibrationData, 3, "ACCD,3\r"},
    {&VQ7700DeviceQuery::DeleteUserCalibData, 10, "UCCD,10\r"},
    {&VQ7700DeviceQuery::DeleteTargetData, 20, "TGDD,20\r"},
    {&VQ7700DeviceQuery::DeleteStoredMeasurementData, 99, "STDD,99\r"},
    {&VQ7700DeviceQuery::StoreMeasurementData, 0, "STDS,0\r"},
    {&VQ7700DeviceQuery::SetUserCalibChannel, 0, "UCCS,0\r"},
    {&VQ7700DeviceQuery::SetTargetChannel, 7, "TGSL,7\r"},
};

}  // namespace

// Runs every getter against every reply, so a getter that handled errors in its own way would
// stand out.
TEST(QuerySingleIntegerReads, OneRequestAndTheValueOnlyFromAnOkReply)
{
    struct Reply {
        const char* name;
        std::string text;  // empty: nothing arrives
        CommandStatus status;
        int value;
    };
    // An OK reply with a nonzero code is a warning: "OK03,2" gives {0, 3} and the value 2 is still
    // delivered. An OK reply with a missing or unreadable value becomes {2, 1} and delivers
    // nothing.
    const Reply replies[] = {
        {"value", "OK00,7\r", {0, 0}, 7},
        {"warning keeps the value", "OK03,2\r", {0, 3}, 2},
        {"refused", "ER10\r", {1, 10}, -9},
        {"value missing", "OK00\r", {2, 1}, -9},
        {"not a number", "OK00,x\r", {2, 1}, -9},
        {"no reply", "", {2, FakeConnection::kNoReply}, -9},
    };
    for (const auto& c : kIntReads) {
        for (const auto& reply : replies) {
            // Both names are needed to find a failure, because the same reply is used for each
            // method.
            SCOPED_TRACE(std::string(c.request) + " / " + reply.name);
            QueryRig rig;
            if (!reply.text.empty()) rig.connection->QueueReply(reply.text);
            // No reply in the table carries -9, so finding it afterwards proves the output was not
            // written.
            int value = -9;
            // The parentheses around the member pointer expression are required, since a call
            // binds tighter than the .* operator.
            EXPECT_EQ((rig.query.*c.method)(value), reply.status);
            EXPECT_EQ(value, reply.value);
            // One write in every case means that neither a refusal nor a lost reply makes the
            // getter ask again.
            EXPECT_EQ(rig.Writes(), std::vector<std::string>{c.request});
        }
    }
}

// A setter has no output, so the status is all the caller gets. Each one is tried with an
// acceptance and a refusal to show that the status is taken from the reply.
TEST(QuerySingleIntegerWrites, TheValueIsSentAsItIsAndTheStatusReturned)
{
    for (const auto& c : kIntWrites) {
        SCOPED_TRACE(c.request);
        // The first pair spells out its type so that the list's element type can be deduced; the
        // second is a bare braced pair converted to it.
        for (const auto& [reply, status] : {std::pair<std::string, CommandStatus>{"OK00\r", {0, 0}},
                                            {"ER02\r", {1, 2}}}) {
            // A new rig for each reply keeps the list of writes down to the one request being
            // checked.
            QueryRig rig;
            rig.connection->QueueReply(reply);
            EXPECT_EQ((rig.query.*c.method)(c.value), status);
            EXPECT_EQ(rig.Writes(), std::vector<std::string>{c.request});
        }
    }
}

// These commands take no argument, so the text must have no comma or value between the letters and
// the carriage return.
TEST(QueryPlainActions, SendTheLettersAlone)
{
    using Plain = CommandStatus (VQ7700DeviceQuery::*)();
    const std::pair<Plain, const char*> cases[] = {
        {&VQ7700DeviceQuery::DeleteCloseupLensCalibrationData, "ALFD\r"},
        {&VQ7700DeviceQuery::DeleteAllTargetData, "TGAD\r"},
        {&VQ7700DeviceQuery::DeleteAllStoredMeasurementData, "STAD\r"},
    };
    for (const auto& [method, request] : cases) {
        SCOPED_TRACE(request);
        QueryRig rig;
        // A refusal is queued rather than an OK because {1, 1} can only come from reading the
        // reply, while {0, 0} could be a default.
        rig.connection->QueueReply("ER01\r");
        EXPECT_EQ((rig.query.*method)(), (CommandStatus{1, 1}));
        EXPECT_EQ(rig.Writes(), std::vector<std::string>{request});
    }
}

// The status and the mode may come from different replies. The status is that of the second
// exchange; the mode is taken from the first reply if it was OK and readable, and otherwise from
// the second.
TEST(QueryRemoteMode, AsksTwiceReturnsTheSecondStatusAndTakesTheModeFromAnOkReply)
{
    struct Case {
        const char* name;
        std::string first;   // empty: the read times out
        std::string second;
        CommandStatus status;
        int mode;
        std::size_t logged;  // a lost or unparsable exchange is not logged
    };
    // With "OK00,1" then "OK00,2" the mode is 1, not 2. With "OK00,1" then "ER10" the call returns
    // {1, 10} and yet sets the mode to 1, so a failed status does not mean the output is
    // unchanged. Only when both are refused does it stay at -9.
    const Case cases[] = {
        {"both OK: the first reply's mode", "OK00,1\r", "OK00,2\r", {0, 0}, 1, 2},
        {"first refused, second OK: the second reply's mode", "ER10\r", "OK00,2\r", {0, 0}, 2, 2},
        {"first lost, second OK: the second reply's mode", "", "OK00,0\r", {0, 0}, 0, 1},
        {"first garbled, second OK", "OK00\r", "OK00,1\r", {0, 0}, 1, 1},
        {"first OK, second refused", "OK00,1\r", "ER10\r", {1, 10}, 1, 2},
        {"both refused", "ER10\r", "ER11\r", {1, 11}, -9, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QueryRig rig;
        // The loss has to be queued as an entry of its own. If it were left out, the first read
        // would take the reply meant for the second.
        if (c.first.empty())
            rig.connection->QueueReadFailure(FakeConnection::kNoReply);
        else
            rig.connection->QueueReply(c.first);
        rig.connection->QueueReply(c.second);
        int mode = -9;
        EXPECT_EQ(rig.query.GetRemoteMode(mode), c.status);
        EXPECT_EQ(mode, c.mode);
        // Both requests are sent in each case: a good first reply does not save the second, and a
        // lost first one does not prevent it.
        EXPECT_EQ(rig.Writes(), (std::vector<std::string>{"RMTR\r", "RMTR\r"}));
        EXPECT_EQ(rig.Log().size(), c.logged);
    }
}

namespace {

// One call of a method with several values: its request, a reply, and what it must leave behind.
struct ValueCase {
    const char* name;
    // Takes the query object as an argument because the rig is created later, once for each case.
    std::function<CommandStatus(VQ7700DeviceQuery&)> call;
    std::string reply;  // empty: nothing arrives
    std::string request;
    CommandStatus status;
    // Runs after the call and looks at variables that the call filled. It may be empty for writes,
    // which have no outputs.
    std::function<void()> check;
};

// The order matters: the reply is queued, the call resets and fills the outputs, and only then
// does the check read them.
void RunValueCases(const std::vector<ValueCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QueryRig rig;
        if (!c.reply.empty()) rig.connection->QueueReply(c.reply);
        EXPECT_EQ(c.call(rig.query), c.status);
        EXPECT_EQ(rig.Writes(), std::vector<std::string>{c.request});
        // Calling an empty std::function throws, so cases without a check are skipped here.
        if (c.check) c.check();
    }
}

}  // namespace

// Outputs a method does not use are compared too and must stay at -9, which is why a pair of
// integers is checked as three.
TEST(QuerySettingValues, ReadsFillEveryOutputOnOkAndNoneOtherwise)
{
    // These variables are shared by all the cases through reference captures, so they must outlive
    // the run of the table below.
    int a = -9, b = -9, c = -9;
    double x = -9.0, y = -9.0;
    const auto reset = [&] { a = b = c = -9, x = y = -9.0; };
    // Builds a check for later. The expected values are captured by copy because the parameters
    // are gone by the time the check runs, while a, b and c are captured by reference to see what
    // the call wrote.
    const auto ints = [&](int ea, int eb, int ec) {
        return [&, ea, eb, ec] {
            EXPECT_EQ(a, ea);
            EXPECT_EQ(b, eb);
            EXPECT_EQ(c, ec);
        };
    };
    // Compares with a small tolerance, as the values come from decimal text and one of them from a
    // division.
    const auto reals = [&](double ex, double ey) {
        return [&, ex, ey] {
            EXPECT_DOUBLE_EQ(x, ex);
            EXPECT_DOUBLE_EQ(y, ey);
        };
    };
    // The comma operator runs the reset first and then returns the status of the query. The reset
    // has to happen inside the call, because the table is built in full before its first case
    // runs.
    const auto backlight = [&](VQ7700DeviceQuery& q) { return reset(), q.GetBacklightMode(a, b); };
    const auto speed = [&](VQ7700DeviceQuery& q) { return reset(), q.GetMeasurementSpeed(a, b, c); };
    const auto sync = [&](VQ7700DeviceQuery& q) { return reset(), q.GetSyncMode(a, b); };
    const auto white = [&](VQ7700DeviceQuery& q) { return reset(), q.GetWhitePoint(x, y); };
    const auto voltage = [&](VQ7700DeviceQuery& q) { return reset(), q.GetExtInputVoltage(x); };
    const auto external = [&](VQ7700DeviceQuery& q) { return reset(), q.GetExternalSyncFrequency(x); };
    // Two replies need care. "OK00,0,2" has no speed value, so its 2 is the ND mode and the value
    // is reported as -1. The two frequencies use different units: the sync mode keeps 6000 as it
    // came, while the external sync divides 5994 by 100 and gives 59.94.
    RunValueCases({
        {"backlight pair", backlight, "OK00,1,0\r", "BALR\r", {0, 0}, ints(1, 0, -9)},
        {"backlight refused", backlight, "ER10\r", "BALR\r", {1, 10}, ints(-9, -9, -9)},
        {"speed: mode, value, ND mode", speed, "OK00,3,100000,1\r", "SPMR\r", {0, 0}, ints(3, 100000, 1)},
        {"speed without a value", speed, "OK00,0,2\r", "SPMR\r", {0, 0}, ints(0, -1, 2)},
        {"speed garbled", speed, "OK00,3\r", "SPMR\r", {2, 1}, ints(-9, -9, -9)},
        {"sync frequency stays in hundredths", sync, "OK00,1,6000\r", "SCMR\r", {0, 0}, ints(1, 6000, -9)},
        {"sync lost", sync, "", "SCMR\r", {2, FakeConnection::kNoReply}, ints(-9, -9, -9)},
        {"white point", white, "OK00,0.3127,0.3290\r", "CWPR\r", {0, 0}, reals(0.3127, 0.329)},
        {"white point refused", white, "ER10\r", "CWPR\r", {1, 10}, reals(-9.0, -9.0)},
        {"input voltage", voltage, "OK00,3.1\r", "ESVR\r", {0, 0}, reals(3.1, -9.0)},
        {"external sync in hertz", external, "OK00,5994\r", "EXTR\r", {0, 0}, reals(59.94, -9.0)},
        {"external sync refused", external, "ER10\r", "EXTR\r", {1, 10}, reals(-9.0, -9.0)},
    });
}

// For writes the request text is the whole result, so the order and the number format of the
// arguments are what is compared.
TEST(QuerySettingValues, WritesSendTheirValuesInOrder)
{
    // Fills in what the successful writes have in common: an OK reply, the status {0, 0} and no
    // check.
    const auto ok = [](const char* name, std::function<CommandStatus(VQ7700DeviceQuery&)> call, const char* request) {
        return ValueCase{name, std::move(call), "OK00\r", request, {0, 0}, {}};
    };
    // The number formats differ by command: the white point is sent with six decimals, so 0.329
    // becomes "0.329000", while the voltage 2.5 goes out as "2.5". For the date format, a last
    // argument of true drops the six clock fields and sends only the format.
    RunValueCases({
        ok("backlight pair", [](VQ7700DeviceQuery& q) { return q.SetBacklightMode(1, 0); }, "BALS,1,0\r"),
        ok("speed with value", [](VQ7700DeviceQuery& q) { return q.SetMeasurementSpeed(2, 16, 1); }, "SPMS,2,16,1\r"),
        ok("sync in hundredths", [](VQ7700DeviceQuery& q) { return q.SetSyncMode(1, 6000); }, "SCMS,1,6000\r"),
        ok("white point", [](VQ7700DeviceQuery& q) { return q.SetWhitePoint(0.3127, 0.329); },
           "CWPS,0.312700,0.329000\r"),
        ok("input voltage", [](VQ7700DeviceQuery& q) { return q.SetExtInputVoltage(2.5); }, "ESVS,2.5\r"),
        ok("date format and clock",
           [](VQ7700DeviceQuery& q) { return q.SetDeviceDateFormat(1, {2024, 3, 5, 9, 30, 0}, false); },
           "BDTS,1,2024,3,5,9,30,0\r"),
        ok("date format only",
           [](VQ7700DeviceQuery& q) { return q.SetDeviceDateFormat(1, {2024, 3, 5, 9, 30, 0}, true); }, "BDTS,1\r"),
        {"refused write", [](VQ7700DeviceQuery& q) { return q.SetBacklightMode(1, 1); }, "ER10\r", "BALS,1,1\r",
         {1, 10}, {}},
    });
}

// Both methods fill the same record by the same rule, so one table serves them. The code is
// replaced each time and is empty after a lost reply; the frequency keeps its old value unless a
// number was read.
TEST(QuerySyncFrequencyMeasurements, TheResponseCodeIsSetWhateverTheStatusTheFrequencyOnlyOnOk)
{
    struct Case {
        const char* name;
        std::string reply;  // empty: nothing arrives
        CommandStatus status;
        double frequency;
        std::string code;
    };
    const Case cases[] = {
        {"measured", "OK00,59.94\r", {0, 0}, 59.94, "OK00"},
        {"refused", "ER52\r", {1, 52}, -9.0, "ER52"},
        {"garbled frequency", "OK00,x\r", {2, 1}, -9.0, "OK00"},
        {"transport failure", "", {2, FakeConnection::kNoReply}, -9.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scan and the detection differ in the request only, so each reply is tried on both.
        for (bool scan : {true, false}) {
            QueryRig rig;
            if (!c.reply.empty()) rig.connection->QueueReply(c.reply);
            // Both fields are seeded, since a code left from an earlier measurement must not pass
            // for the result of this one.
            VQX::SyncFrequency result{-9.0, "stale"};
            const CommandStatus status = scan ? rig.query.ScanSyncFrequency(result)
                                              : rig.query.DetectVerticalSyncSignal(60.0, result);
            EXPECT_EQ(status, c.status);
            EXPECT_DOUBLE_EQ(result.frequency, c.frequency);
            EXPECT_EQ(result.responseCode, c.code);
            // The detection sends the frequency it was given with two decimals, so 60.0 goes out
            // as "60.00"; the scan sends no value.
            EXPECT_EQ(rig.Writes(), std::vector<std::string>{scan ? "MLSF\r" : "MVSF,60.00\r"});
        }
    }
}

// Covers the different date layouts on the wire, all of which must end up in the same date types.
TEST(QueryClock, DatesAndTimesOnOkOnly)
{
    // A valid-looking date that no reply contains, used as the mark for an output that was left
    // alone.
    const VQX::DateTime stale{1, 1, 1, 1, 1, 1};
    VQX::DateTime dateTime = stale;
    int format = -9;
    VQX::Date date{1, 1, 1};
    bool expired = false;
    // Run at the start of each call below, so a case can't pass on what an earlier one left
    // behind.
    const auto reset = [&] { dateTime = stale, format = -9, date = {1, 1, 1}, expired = false; };
    // The format is compared along with the clock, and for methods that do not return one it must
    // still be -9.
    const auto clockIs = [&](VQX::DateTime expected, int expectedFormat) {
        return [&, expected, expectedFormat] {
            EXPECT_EQ(dateTime, expected);
            EXPECT_EQ(format, expectedFormat);
        };
    };
    // The expected date and flag are copied into the check, which runs after this call has
    // returned.
    const auto deadlineIs = [&](VQX::Date expected, bool expectedFlag) {
        return [&, expected, expectedFlag] {
            EXPECT_EQ(date, expected);
            EXPECT_EQ(expired, expectedFlag);
        };
    };
    const auto bdtr = [&](VQ7700DeviceQuery& q) { return reset(), q.GetDeviceDateFormat(format, dateTime); };
    const auto dtcr = [&](VQ7700DeviceQuery& q) { return reset(), q.GetFactoryCalibrationDateTime(dateTime); };
    const auto potr = [&](VQ7700DeviceQuery& q) { return reset(), q.GetPowerOnDateTime(dateTime); };
    const auto pcdr = [&](VQ7700DeviceQuery& q) { return reset(), q.GetPeriodicCalibDeadline(date, expired); };
    // The factory calibration date comes packed: "20240305,093000" is cut by position into 2024,
    // 3, 5 and 9, 30, 0, whereas the other clocks send a field for each part. The deadline flag is
    // true for 1 and also for 2, unlike the flag of the dark result, where only 1 counts.
    RunValueCases({
        {"format and clock", bdtr, "OK00,2,2024,12,31,23,59,58\r", "BDTR\r", {0, 0},
         clockIs({2024, 12, 31, 23, 59, 58}, 2)},
        {"format refused", bdtr, "ER10\r", "BDTR\r", {1, 10}, clockIs(stale, -9)},
        {"factory calibration", dtcr, "OK00,20240305,093000\r", "DTCR\r", {0, 0}, clockIs({2024, 3, 5, 9, 30, 0}, -9)},
        {"factory calibration garbled", dtcr, "OK00,2024\r", "DTCR\r", {2, 1}, clockIs(stale, -9)},
        {"power on", potr, "OK00,2024,1,2,3,4,5\r", "POTR\r", {0, 0}, clockIs({2024, 1, 2, 3, 4, 5}, -9)},
        {"deadline passed", pcdr, "OK00,1,2025,4,1\r", "PCDR\r", {0, 0}, deadlineIs({2025, 4, 1}, true)},
        {"deadline flag 2 counts as set", pcdr, "OK00,2,2025,4,1\r", "PCDR\r", {0, 0}, deadlineIs({2025, 4, 1}, true)},
        {"deadline not passed", pcdr, "OK00,0,2026,1,31\r", "PCDR\r", {0, 0}, deadlineIs({2026, 1, 31}, false)},
        {"deadline refused", pcdr, "ER10\r", "PCDR\r", {1, 10}, deadlineIs({1, 1, 1}, false)},
    });
}
