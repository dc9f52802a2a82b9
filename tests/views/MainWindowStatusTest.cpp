// The main window's device button and its three status rows: fixed-width fields, the texts of the
// conditions, the accessory order and the time field.
#include "support/QtPrinters.h"
#include "views/support/MainWindowFixture.h"
#include "views/support/MainWindowRowsSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using MainWindowTest::MainWindowFixture;
using Access = MainWindowTestAccess;

// Tests here write the measurement conditions straight into the controller through the access
// class and read the rows back from the labels. A changed condition stays invisible until its row
// is rebuilt, so the order is: set the conditions, rebuild, then read.
class MainWindowStatus : public MainWindowFixture {
protected:
    // Returns a reference, so an assignment such as Conditions() = {} replaces the state the
    // controller renders from.
    App::MeasConditions& Conditions() { return Access::Conditions(*controller); }
    void Rebuild()
    {
        controller->UpdateStatusRow1();
        controller->UpdateStatusRow2();
        controller->UpdateStatusRow3();
    }
    // Rows count from 1. n must be 1, 2 or 3, since nothing checks it before the array is read.
    QString Row(int n) const
    {
        const QLabel* rows[] = {ui->m_lblStatusRow1, ui->m_lblStatusRow2, ui->m_lblStatusRow3};
        return rows[n - 1]->text();
    }
    // The frame mode with its blank (15), the accessory (17) and one more blank make 33
    // characters; the time field is the remaining 31 of 64. mid() counts characters, not cells, so
    // this fits rows without full-width text.
    QString TimeField() const { return Row(3).mid(33, 31); }
    // leftJustified() does not truncate here: a text longer than `length` comes back whole.
    static QString Padded(const QString& text, int length) { return text.leftJustified(length, QLatin1Char(' ')); }
};

TEST_F(MainWindowStatus, FieldsAreBlankWhenEmptyAndCutAndPaddedOtherwise)
{
    using C = MainWindowViewController;
    // The blank field covers the brackets as well: prefix 4 + width 3 + suffix 1 = 8 cells, so the
    // fields behind it do not move.
    EXPECT_EQ(C::FormatStatusField(QString(), 3, "[CH:", "]"), QString(8, ' '));
    // Padding goes behind the closing bracket: AUTO is one short of 5, so one blank follows "]".
    EXPECT_EQ(C::FormatStatusField("AUTO", 5, "[IN-ND:", "]"), "[IN-ND:AUTO] ");
    EXPECT_EQ(C::FormatStatusField("MULTI-NORMAL-LONG", 12, "[", "]"), "[MULTI-NORMAL]");
    // Full-width characters fill two cells: the first `width` characters stay whole (a wider
    // field, not a cut word), padding is by cells.
    EXPECT_EQ(C::FormatStatusField(QString::fromUtf8("ダブルフレーム"), 12, "[", "]"),
              QString::fromUtf8("[ダブルフレーム]"));
    // Two characters make 4 cells, one short of 5, hence one blank. Below, three characters make 5
    // cells in a width of 4 and stay whole, while six are cut to four, which still fill 8 cells.
    EXPECT_EQ(C::FormatStatusField(QString::fromUtf8("照度"), 5, "[", "]"), QString::fromUtf8("[照度] "));
    EXPECT_EQ(C::FormatStatusField(QString::fromUtf8("A照度"), 4, "[", "]"), QString::fromUtf8("[A照度]"));
    EXPECT_EQ(C::FormatStatusField(QString::fromUtf8("照度照度照度"), 4, "[", "]"), QString::fromUtf8("[照度照度]"));
    // 1 + 4 + 1 + 6 + 4 + 1 cells: the two full-width characters count double.
    EXPECT_EQ(C::StatusColumns(QString::fromUtf8("[時間:250.00[ms]]")), 17);
}

TEST_F(MainWindowStatus, TheTimeFieldKeepsItsCellsBehindFullWidthTexts)
{
    // A third row whose first fields hold full-width text: the time field still begins at cell 33
    // and the row stays 64 cells long.
    ui->m_lblStatusRow3->setText(QString::fromUtf8("[シングルフレ] [照度]") + QString(64 - 21, ' '));
    // The texts set above take 14 + 1 + 6 = 21 cells but 13 characters, so cell 33 is character 25
    // of the row. Replacing the text from character 33 would put the field eight cells too far
    // right.
    controller->SetStatusTimeText(QString::fromUtf8("時間:250.00[ms]"));
    const QString row = Row(3);
    EXPECT_EQ(MainWindowViewController::StatusColumns(row), 64) << row.toStdString();
    // The time text is 15 cells wide, so the width of 29 adds 14 blanks; with its brackets the
    // field takes 31 cells and closes the row at 33 + 31 = 64.
    EXPECT_TRUE(row.endsWith(MainWindowViewController::FormatStatusField(QString::fromUtf8("時間:250.00[ms]"), 29, "[", "]")))
        << row.toStdString();
    EXPECT_EQ(MainWindowViewController::StatusColumns(row.left(row.indexOf(QString::fromUtf8("[時間")))), 33);
}

TEST_F(MainWindowStatus, AJapaneseFrameModeShowsWholeAndTheTimeStillBeginsAtItsCell)
{
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Japanese));
    Conditions() = {};
    Rebuild();
    controller->receive_DisplaySingleMeasTime(52.32);
    const QString row = Row(3);
    // English comes back before the checks, because a failing ASSERT leaves the test at once and
    // would otherwise leave Japanese loaded.
    LoadLocalizationResource(qApp, App::English);
    // The Japanese text with its blank takes 17 cells where the English one takes 15, so the
    // blanks in front of the time field have to absorb the difference.
    EXPECT_TRUE(row.startsWith(QString::fromUtf8("[ダブルフレーム] "))) << row.toStdString();
    const qsizetype time = row.indexOf(QStringLiteral("[") + QString::fromUtf8("時間"));
    // Without a match the index is -1, and left(-1) would return the whole row and make the next
    // check misleading.
    ASSERT_GT(time, 0) << row.toStdString();
    EXPECT_EQ(MainWindowViewController::StatusColumns(row.left(time)), 33) << row.toStdString();
}

TEST_F(MainWindowStatus, TheDeviceButtonShowsTwelveCharactersOfTheProductAndTenOfTheSerial)
{
    struct Case {
        const char* product;
        const char* serial;
        const char* text;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNO", "123456", "ABCDEFGHIJKL\n[123456    ]"},
        {"VQ-7700", "123456789012", "VQ-7700\n[1234567890]"},
        {"VQ-5500", "", "VQ-5500\n[          ]"},
    };
    for (const Case& c : cases) {
        auto device = std::make_shared<App::DeviceInfo>();
        device->description.productName = c.product;
        device->description.serialNumber = c.serial;
        // From the second pass on, this is the text of the previous device, so the check below
        // also catches a label that changes before the connected signal arrives.
        const QString before = ui->m_btnSelectDevice->text();
        Emit(&StoreSignals::broadcast_UpdateDeviceLabelInMainWindow, device);
        EXPECT_EQ(ui->m_btnSelectDevice->text(), before) << "only stored";
        Emit(&StoreSignals::broadcast_UpdateUiForDeviceConnected);
        EXPECT_EQ(ui->m_btnSelectDevice->text(), c.text);
        EXPECT_FALSE(ui->m_btnSelectDevice->icon().isNull());
        // isVisibleTo() asks whether the row would show if the window did, so the answer does not
        // depend on the window being on screen.
        EXPECT_TRUE(ui->m_lblStatusRow1->isVisibleTo(view.get()));
    }
    Emit(&StoreSignals::broadcast_UpdateUiForDeviceDisconnected);
    // The dashes are padded to ten characters inside the brackets, like a serial number.
    EXPECT_EQ(ui->m_btnSelectDevice->text(), "---\n[---       ]");
    EXPECT_FALSE(ui->m_lblStatusRow1->isVisibleTo(view.get()));
}

TEST_F(MainWindowStatus, TheFirstRowShowsCmfNdFilterAngleAndSpeed)
{
    // The first member of the pair says whether the value is valid, the second is the code looked
    // up for the text: here 2 gives AUTO, 1 gives 0.2° and 2 gives MULTI-NORMAL.
    Conditions().inNdFilter = {true, 2};
    Conditions().angle = {true, 1};
    Conditions().speedMode = {true, 2};
    Rebuild();
    EXPECT_EQ(Row(1), "[CMF:CIE1931 (2°)]     [IN-ND:AUTO]  [ANGLE:0.2°] [MULTI-NORMAL]");

    // Neither speed mode 9 nor colour matching function 7 has a text. Both fields show four dashes
    // and keep their width, so the fields between them stay in place.
    Conditions().speedMode = {true, 9};
    controller->SetCmf(static_cast<App::CmfStandard>(7)); // rebuilds row 1
    EXPECT_EQ(Row(1), "[CMF:----]             [IN-ND:AUTO]  [ANGLE:0.2°] [----]        ");
}

TEST_F(MainWindowStatus, TheSecondRowShowsDarkModeChannelAndSynchronisation)
{
    const QString dark = Padded("[STANDARD DARK]", 33);
    struct Case {
        const char* name;
        std::function<void(App::MeasConditions&)> set;
        bool scan;
        QString row;
    };
    const Case cases[] = {
        {"channel 0 leaves 8 blanks", [](App::MeasConditions& c) { c.syncMode = {true, 0}; }, false,
         dark + " " + QString(8, ' ') + " " + Padded("[NO SYNC]", 21)},
        {"channel 7", [](App::MeasConditions& c) { c.userCalCh = {true, 7}; }, false,
         dark + " [CH:07]  " + Padded("[NO SYNC]", 21)},
        {"internal 60 Hz fills the field",
         [](App::MeasConditions& c) {
             // The frequency is written with three integer digits and two decimals, so 60.0
             // becomes 060.00 and the field is exactly 21 characters long.
             c.syncMode = {true, 1};
             c.frequency = {true, 60.0};
         },
         false, dark + " " + QString(8, ' ') + " [INT SYNC:060.00[Hz]]"},
        {"external without scan", [](App::MeasConditions& c) { c.syncMode = {true, 2}; }, false,
         dark + " " + QString(8, ' ') + " " + Padded("[EXT SYNC]", 21)},
        {"external with scan", [](App::MeasConditions& c) { c.syncMode = {true, 2}; }, true,
         dark + " " + QString(8, ' ') + " [EXT SYNC:059.94[Hz]]"},
        {"an invalid dark mode counts as 0", [](App::MeasConditions& c) { c.darklessMode = {false, 2}; }, false,
         dark + " " + QString(8, ' ') + " " + Padded("[NO SYNC]", 21)},
        {"intelligent dark with auto",
         [](App::MeasConditions& c) { c.darklessMode = {true, 2}; }, false,
         Padded("[INTELLIGENT DARK + AUTO]", 33) + " " + QString(8, ' ') + " " + Padded("[NO SYNC]", 21)},
    };
    for (const Case& c : cases) {
        // Starting from default conditions keeps the settings of one case out of the next.
        Conditions() = {};
        c.set(Conditions());
        // 59.94 is handed over in each case, yet the row shows it only when the sync mode is
        // external and the scan flag is set.
        Access::SetExternalSync(*controller, c.scan, 59.94);
        Rebuild();
        EXPECT_EQ(Row(2), c.row) << c.name;
        EXPECT_EQ(Row(2).size(), 33 + 1 + 8 + 1 + 21) << c.name;
    }
}

TEST_F(MainWindowStatus, TheThirdRowShowsFrameModeTheFirstAccessoryAndTheTime)
{
    struct Case {
        const char* name;
        std::function<void(App::MeasConditions&)> set;
        QString accessory;
    };
    // One accessory is shown at a time. The pairs that set two conditions fix the precedence: ND
    // filter, then close-up lens, then attachment.
    const Case cases[] = {
        {"none", [](App::MeasConditions&) {}, QString(17, ' ')},
        {"ND filter wins over close-up",
         [](App::MeasConditions& c) {
             c.externalNdFilter = {true, 1};
             c.closeUpLens = {true, 1};
         },
         Padded("[EXT-ND 10]", 17)},
        {"close-up over the attachment",
         [](App::MeasConditions& c) {
             c.closeUpLens = {true, 1};
             c.optionalAttachment = {true, 1};
         },
         Padded("[CLOSE-UP]", 17)},
        {"pupil", [](App::MeasConditions& c) { c.optionalAttachment = {true, 14}; }, Padded("[PUPIL 12]", 17)},
        {"unknown attachment", [](App::MeasConditions& c) { c.optionalAttachment = {true, 2}; }, Padded("[NONE]", 17)},
    };
    for (const Case& c : cases) {
        Conditions() = {};
        c.set(Conditions());
        Rebuild();
        EXPECT_EQ(Row(3).left(33), "[DOUBLE FRAME] " + c.accessory + " ") << c.name;
        EXPECT_EQ(Row(3).size(), 64) << c.name;
    }

    struct TimeCase {
        void (MainWindowViewController::*slot)(double);
        double msec;
        QString field;
        // 1 after a single measurement, 2 after an interval or averaged one; the controller keeps
        // it along with the time.
        int kind;
    };
    using C = MainWindowViewController;
    // The rate is 1000 / msec: 250 ms gives 04.0 and 2000 ms gives 00.5. At 0.08 ms "12500.0"
    // would need 32 characters, so the decimal goes and one blank is added. At 15000 s the rate
    // gives up its leading zero to stay within 31.
    const TimeCase times[] = {
        {&C::receive_DisplaySingleMeasTime, 12.5, Padded("[Time:012.50[ms]]", 31), 1},
        {&C::receive_DisplaySingleMeasTime, 2500.0, Padded("[Time:002.50[s]]", 31), 1},
        {&C::receive_DisplayIntervalAverageMeasTime, 250.0, "[Time:250.00[ms]:04.0[times/s]]", 2},
        {&C::receive_DisplayIntervalAverageMeasTime, 2000.0, Padded("[Time:002.00[s]:00.5[times/s]]", 31), 2},
        // 100 measurements a second and more: the numbers lose their leading zeros, then the rate
        // its decimal, and the text stays whole within the field.
        {&C::receive_DisplayIntervalAverageMeasTime, 10.0, "[Time:10.00[ms]:100.0[times/s]]", 2},
        {&C::receive_DisplayIntervalAverageMeasTime, 10.1, "[Time:010.10[ms]:99.0[times/s]]", 2},
        {&C::receive_DisplayIntervalAverageMeasTime, 1.1, Padded("[Time:1.10[ms]:909.1[times/s]]", 31), 2},
        {&C::receive_DisplayIntervalAverageMeasTime, 1.0, "[Time:1.00[ms]:1000.0[times/s]]", 2},
        {&C::receive_DisplayIntervalAverageMeasTime, 0.9, "[Time:0.90[ms]:1111.1[times/s]]", 2},
        {&C::receive_DisplayIntervalAverageMeasTime, 0.08, Padded("[Time:0.08[ms]:12500[times/s]]", 31), 2},
        {&C::receive_DisplayIntervalAverageMeasTime, 0.01, "[Time:0.01[ms]:100000[times/s]]", 2},
        {&C::receive_DisplayIntervalAverageMeasTime, 15000000.0, "[Time:15000.00[s]:0.0[times/s]]", 2},
    };
    for (const TimeCase& t : times) {
        const QString before = Row(3).left(33);
        (controller.get()->*t.slot)(t.msec);
        EXPECT_EQ(TimeField(), t.field) << t.msec;
        EXPECT_EQ(Row(3).left(33), before) << "the other fields stay";
        // Kind and milliseconds are what the controller remembers of the last time shown.
        EXPECT_EQ(Access::TimeDisplayKind(*controller), t.kind);
        EXPECT_EQ(Access::LastTimeMsec(*controller), t.msec);
        // A rebuild of the row keeps the time field.
        controller->UpdateStatusRow3();
        EXPECT_EQ(TimeField(), t.field);
    }
    // Kind 0 stands for no measurement yet, and its time argument does not appear in the field.
    controller->ShowMeasTime(0, 0.0);
    EXPECT_EQ(TimeField(), Padded("[Ready]", 31));
}

} // namespace
