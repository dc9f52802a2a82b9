// The measure-setting operation's condition files: the proposed export name, the export of the
// working state, and the checks an import makes before its contents reach the dialog.

#include "operations/MeasureSettingFixture.h"

#include "support/FileFaults.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {


// Three colour matching functions and three white points. The tests check positions in these
// lists: Cie1964_10 and D65_2 both sit at index 1, the user function "mine" at index 2. Reordering
// an entry changes the expected indices.
App::CalcSettings Calc()
{
    App::CalcSettings c;
    c.cmfList = {App::CmfEntry{App::CmfStandard::Cie1931_2, QStringLiteral("CIE1931"), {}, {}, {}, 683.0},
                 App::CmfEntry{App::CmfStandard::Cie1964_10, QStringLiteral("CIE1964"), {}, {}, {}, 683.0},
                 UserCmf(QStringLiteral("mine"), 0.25)};
    c.whitePointList = {{App::WhitePointType::EqualEnergy, QStringLiteral("E"), 100, 100, 100, 0.3333, 0.3333},
                        {App::WhitePointType::D65_2, QStringLiteral("D65"), 95.047, 100, 108.883, 0.3127, 0.329},
                        {App::WhitePointType::User, QStringLiteral("USER"), 100, 100, 100, 0.3333, 0.3333}};
    return c;
}

class ConditionFileTest : public MeasureSettingTest {
protected:
    // The calculation settings go in before the instrument connects, and a test starts with angle
    // control on unless it reconnects without it.
    ConditionFileTest()
    {
        h.data->appSetupInfo.calcSettings = Calc();
        Reconnect(true);
    }

    // The instrument with channels OFF and 1 of 0 to 10, and the sync and frame modes its files name.
    void Reconnect(bool angleControlled)
    {
        // Connect comes first because the lines below write through connectedDevice. A test that
        // connects again has to go through this method, so that the channels and modes are filled
        // in for that connection too.
        Connect(angleControlled);
        App::DeviceInfo& device = *h.data->connectedDevice;
        // Two channels are registered although the range set below allows 0 to 10. Channel 5 is
        // therefore in range but has no data, which is the case the missing-channel test needs.
        device.userCalChannels = {{0, QStringLiteral("OFF")}, {1, QStringLiteral("LED")}};
        App::UserCalibrationChannelInfo& channels = device.dataProfile.channelInfo.userCalibrationChannel;
        channels.supported = true;
        channels.channelMin = 0;
        channels.channelMax = 10;
        device.dataProfile.syncMode.options = {{"NO SYNC", 0, {}}, {"INT SYNC", 1, {}}, {"EXT SYNC", 2, {}}};
        device.dataProfile.frameMode = Options({{"SINGLE", 0}, {"DOUBLE", 1}});
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // Plays the user accepting the file dialog. The request code tells the operation which waiting
    // action the path belongs to, and the folder in the payload is what an export later leaves in
    // lastFileSelectPath.
    void Answer(const QString& path, App::FileSelectRequestCode code)
    {
        Send(ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON,
             QVariant::fromValue(App::FileSelectOutputPayLoad{path, dir.path(), code}));
    }
    // Takes two events, as in the dialog: the button makes the operation ask for a file, then the
    // answer carries the path. Signals from both steps end up in the recorder.
    void Export(const QString& path)
    {
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_EXPORT_BUTTON);
        Answer(path, App::FileSelectRequestCode::ExportMeasSettings);
    }
    void Import(const QString& path)
    {
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_IMPORT_BUTTON);
        Answer(path, App::FileSelectRequestCode::ImportMeasSettings);
    }
    // A file as an export of this instrument with these contents writes it.
    QString Write(const QString& name, const App::MeasConditions& conditions, const App::CalcSettings& calc,
                  const std::string& product = "VQ-7700", const std::string& firmware = "1.00.0000")
    {
        // A copy, so that another product name or firmware version goes into the file while the
        // connected instrument keeps its own. The import compares the two.
        App::DeviceInfo device = *h.data->connectedDevice;
        device.description.productName = product;
        device.description.firmwareVersion = firmware;
        App::ApplicationMeasConditions app;
        app.measSettings = conditions;
        // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that
        // returns a value. After a failed write the path is still returned and the test goes on.
        EXPECT_TRUE(h.measConditionsConfig->ExportAppMeasSettingsToFile(Path(name), device, app, calc));
        return Path(name);
    }
    // Close asks only when the working copy differs from the applied settings.
    bool WorkingCopyChanged()
    {
        // Discards what was recorded so far, so that the count below covers this close alone.
        // Check earlier signals before calling this.
        recorder.Clear();
        Send(ActionType::USER_DIALOG_PRESSED_CLOSE);
        const bool asked = recorder.Count(AskUser) == 1;
        // An open question is answered with NO so that it doesn't stay pending. The tests call
        // this as the last step of a case, and the next case starts with Opened() again.
        if (asked)
            Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
        return asked;
    }

    // Created anew for each test, as gtest builds a fixture object per test, and removed with its
    // files when the fixture is destroyed.
    QTemporaryDir dir;
};

// The name is built as Condition, product, firmware and time, joined by underscores. The slash,
// colon and asterisk each become an underscore: "1:0*" turns into "1_0_", and the separator after
// it gives the double underscore before the time.
TEST_F(ConditionFileTest, TheProposedNameHoldsTheInstrumentAndTheTime)
{
    const QDateTime when(QDate(2026, 3, 2), QTime(14, 5, 9));
    // The name holds the time down to the second, so the clock is fixed. 2 March 2026, 14:05:09
    // becomes 20260302140509, with month, day and hour parts padded to two digits. The lambda
    // holds its own copy of the time.
    op.SetClock([when] { return when; });
    struct Case {
        std::string product, firmware;
        const char* name;
    };
    const Case cases[] = {
        {"A", "1.00", "Condition_A_1.00_20260302140509.dat"},
        {"VQ-7700", "1.00.0000", "Condition_VQ-7700_1.00.0000_20260302140509.dat"},
        {"A/B", "1:0*", "Condition_A_B_1_0__20260302140509.dat"}, // one name in the chosen folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.data->connectedDevice->description.productName = c.product;
        h.data->connectedDevice->description.firmwareVersion = c.firmware;
        Opened();
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_EXPORT_BUTTON);
        // The exact list also relies on Opened() leaving the recorder empty; signals of the
        // opening would otherwise come first.
        EXPECT_EQ(recorder.Names(), (QStringList{ShowFile, Enable}));
        const auto dialog = recorder.Last(ShowFile);
        EXPECT_EQ(dialog.Arg<App::FileSelectType>(0), App::FileSelectType::Save);
        EXPECT_EQ(dialog.Arg<QString>(1), QString::fromLatin1(c.name));
        EXPECT_EQ(dialog.Arg<QString>(2), QStringLiteral("Export as"));
        EXPECT_EQ(dialog.Arg<QString>(3), QStringLiteral("DAT files (*.dat)"));
        EXPECT_EQ(dialog.Arg<App::FileSelectRequestCode>(4), App::FileSelectRequestCode::ExportMeasSettings);
        EXPECT_FALSE(recorder.Last(Enable).Arg<bool>(0));
        // Cancelling has to unlock the dialog that the export button locked, and it must leave the
        // working copy as it was.
        Send(ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON);
        EXPECT_TRUE(recorder.Last(Enable).Arg<bool>(0));
        EXPECT_FALSE(WorkingCopyChanged());
    }
}

TEST_F(ConditionFileTest, ExportWritesTheUnappliedEditsAndImportBringsThemBack)
{
    Opened();
    // Three edits follow, of the speed, the white point and the colour matching function, and none
    // is applied. They exist in the working copy alone, so finding them again after the import
    // proves that the export took that copy.
    SelectSpeed(App::SpeedMode::Fast);
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_WHITEPOINT, QVariant::fromValue(App::WhitePointType::D65_2));
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK); // the notice about the instrument's values
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_CMF, QVariant::fromValue(App::CmfStandard::Cie1964_10));
    recorder.Clear();
    Export(Path("edited.dat"));
    // The first Enable belongs to the file dialog opening, the second to its answer. The busy pair
    // comes after the unlock.
    EXPECT_EQ(recorder.Names(), (QStringList{ShowFile, Enable, Enable, SetBusy, Unset}));
    EXPECT_EQ(h.data->appSetupInfo.lastFileSelectPath, dir.path());
    EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::do_Substate_08_01_Creating_Export_Data: filepath=" + Path("edited.dat"))
                  .size(),
              1);
    // If the file were missing or not JSON, the document would be null and the type an empty
    // string, so the comparison below fails instead of the test crashing.
    const QJsonObject file = QJsonDocument::fromJson(ReadFileBytes(Path("edited.dat"))).object();
    EXPECT_EQ(file.value("deviceInfo").toObject().value("type").toString(), QStringLiteral("VQ-7700"));
    EXPECT_EQ(h.data->appMeasConditions.measSettings.speedMode.value, 0); // nothing applied

    // A new opening starts from the applied settings; the import restores the edits.
    Opened();
    Import(Path("edited.dat"));
    // The same five signals as for the export, then the three that update the dialog: conditions,
    // calculation settings and finally whether there is something to apply.
    EXPECT_EQ(recorder.Names(), (QStringList{ShowFile, Enable, Enable, SetBusy, Unset, Updated, UpdatedCalc,
                                             ApplyStatus}));
    EXPECT_EQ(Shown().speedMode.value, 1);
    const auto calc = recorder.Last(UpdatedCalc).Arg<App::CalcSettings>(0);
    // Index 1 is D65 in the white point list and CIE1964 in the function list, the two entries
    // selected before the export.
    EXPECT_EQ(calc.selectedWhitePointIndex, 1);
    EXPECT_EQ(calc.selectedCmfIndex, 1);
    // The file carries the same three functions that are registered, and the count stays at three,
    // so the import doesn't append them a second time.
    EXPECT_EQ(calc.cmfList.size(), 3u); // the registered functions stay
    // The imported speed is 1 while the applied one is still 0, so there is something to apply.
    EXPECT_TRUE(recorder.Last(ApplyStatus).Arg<bool>(0));
    EXPECT_TRUE(h.RequestTexts().isEmpty());
}

TEST_F(ConditionFileTest, AFileThatCannotBeWrittenOffersARetry)
{
    Opened();
    // The parent folder doesn't exist, so the file can't be created and the system reports ENOENT.
    // The expected reason below comes from strerror at run time, so it follows the platform's
    // wording.
    Export(Path("missing-folder/out.dat"));
    auto box = OperationHarness::LastBox(recorder);
    EXPECT_EQ(box.message, QStringLiteral("Failed to save application settings. Retry?"));
    // Under it, the file and the system's reason.
    EXPECT_EQ(box.error, "out.dat: " + QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(box.title, QStringLiteral("MeasSettings"));
    EXPECT_EQ(box.type, 2);
    EXPECT_EQ(box.buttons, 3);
    EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::do_Substate_08_02_Showing_Export_Failure: Failed to export settings")
                  .size(),
              1);
    // With the folder in place, YES repeats the write to the path chosen before; the test sends no
    // second file dialog answer.
    ASSERT_TRUE(QDir(dir.path()).mkdir("missing-folder"));
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_TRUE(QFile::exists(Path("missing-folder/out.dat")));
    // The recorder wasn't cleared, so this is the box of the first attempt. A second failure would
    // have made it two.
    EXPECT_EQ(recorder.Count(AskUser), 1);
    EXPECT_FALSE(WorkingCopyChanged());
}

// The files overlap in what is wrong with them, which fixes the order of the checks. The first
// mismatching file has another model, another firmware and an unsupported speed, yet the model is
// reported. The next has the last two faults and the firmware is reported. With the speed alone
// left, the format error appears.
TEST_F(ConditionFileTest, ImportRefusalsComeInTheirOrderAndLeaveTheDialogAlone)
{
    App::MeasConditions fast = SampleMeasConditions(0, 1);
    App::MeasConditions unsupported = fast;
    unsupported.speedMode.value = 6; // not offered by this instrument
    ASSERT_TRUE(WriteFileBytes(Path("garbage.dat"), "{ not json"));
    struct Case {
        const char* what;
        QString path;
        QString message;
        QString log;
    };
    // The Write() calls run while this table is built, so the files exist before the first import.
    const Case cases[] = {
        {"missing file", Path("none.dat"), QStringLiteral("Failed to load system file."),
         "do_Substate_09_00_01_Showing_Import_Failure: Failed to import settings"},
        {"not a document", Path("garbage.dat"), QStringLiteral("The format of selected file is invalid."),
         "do_Substate_09_00_02_Showing_File_Format_Error: Invalid file format"},
        {"other model and firmware", Write("model.dat", unsupported, Calc(), "VQ-5500", "2.00"),
         QStringLiteral("The model doesn't match."), "do_Substate_09_00_03_Showing_Model_Type_Error: Model mismatch"},
        {"other firmware", Write("firmware.dat", unsupported, Calc(), "VQ-7700", "1.01.0000"),
         QStringLiteral("The firmware version doesn't match."),
         "do_Substate_09_00_04_Showing_Fw_Version_Error: Firmware mismatch"},
        {"conditions the instrument lacks", Write("unsupported.dat", unsupported, Calc()),
         QStringLiteral("The format of selected file is invalid."),
         "do_Substate_09_00_02_Showing_File_Format_Error: Invalid file format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened();
        // Two cases expect the same log line, so the log starts empty for each; otherwise the
        // second of them would count two.
        h.log.Clear();
        Import(c.path);
        const auto box = OperationHarness::LastBox(recorder);
        EXPECT_EQ(box.message, c.message);
        EXPECT_EQ(box.title, QStringLiteral("Application Error"));
        EXPECT_EQ(box.type, 2);
        EXPECT_EQ(box.buttons, 0);
        EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::" + c.log).size(), 1);
        // The three signals that would change the dialog are added up: none of them may be sent
        // for a refused file.
        EXPECT_EQ(recorder.Count(Updated) + recorder.Count(UpdatedCalc) + recorder.Count(ApplyStatus), 0);
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_FALSE(WorkingCopyChanged());
    }
}

// A file that cannot be read as one keeps the box's message; its details name the file and what
// is wrong with it, the log too.
TEST_F(ConditionFileTest, AnImportThatCannotBeReadSaysWhyInTheDetails)
{
    // Opening a FIFO for reading normally waits for a writer, and there is none here. The import
    // has to look at the file type before it opens the file, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.dat")).constData(), 0600), 0);
    {
        QFile big(Path("big.dat"));
        // 200 shifted left by 20 is 209715200 bytes, the number in the expected text; the limit of
        // 8388608 is 8 times 2 to the 20th. The enclosing block closes the file before it is
        // imported.
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64{200} << 20)); // sparse
    }
    // All three cases show the same message, so the details and the log are what tells them apart.
    // The details start with the bare file name, while the log gives the full path.
    const struct {
        const char* what;
        QString path;
        QString details;
        QString log;
    } cases[] = {
        {"missing file", Path("none.dat"), QStringLiteral("none.dat: no file ") + Path("none.dat"),
         QStringLiteral(": failed to open file. filepath=") + Path("none.dat")},
        {"FIFO", Path("fifo.dat"), QStringLiteral("fifo.dat: not a regular file"),
         QStringLiteral(": failed to open file. filepath=") + Path("fifo.dat")},
        {"200 MB", Path("big.dat"), QStringLiteral("big.dat: the file has 209715200 bytes, more than the 8388608 that are read"),
         QStringLiteral(": cannot read %1: the file has 209715200 bytes, more than the 8388608 that are read").arg(Path("big.dat"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Opened();
        h.log.Clear();
        Import(c.path);
        const auto box = OperationHarness::LastBox(recorder);
        EXPECT_EQ(box.message, QStringLiteral("Failed to load system file."));
        EXPECT_EQ(box.details, c.details);
        EXPECT_EQ(h.LogLinesWith(QStringLiteral("MeasConditionsConfig::ImportAppMeasSettingsFromFile") + c.log).size(), 1)
            << h.log.Texts().join(u'\n').toStdString();
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_FALSE(WorkingCopyChanged());
    }
}

TEST_F(ConditionFileTest, AMissingChannelGoesOffAndAnUnregisteredFunctionFallsBack)
{
    App::MeasConditions channel5 = SampleMeasConditions();
    // Within the permitted 0 to 10, but not among the registered channels 0 and 1.
    channel5.userCalCh.value = 5;
    App::CalcSettings otherUser = Calc();
    // The registered "mine" was made with 0.25, this one with 0.75. A function is therefore not
    // recognised by its name alone; its values have to match as well.
    otherUser.cmfList[2] = UserCmf(QStringLiteral("mine"), 0.75); // same name, other values
    otherUser.selectedCmfIndex = 2;
    Opened();
    // One file triggers both notices, which shows their order: first the channel, then the
    // function after the first OK.
    Import(Write("channel5.dat", channel5, otherUser));
    auto box = OperationHarness::LastBox(recorder);
    EXPECT_EQ(box.message, QStringLiteral("User calibration channel data cannot be restored. User calibration will be "
                                          "set to OFF."));
    EXPECT_EQ(box.type, 2);
    EXPECT_EQ(recorder.Count(Updated), 0); // the dialog learns of the import only at its end

    recorder.Clear();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    box = OperationHarness::LastBox(recorder);
    EXPECT_EQ(box.message, QStringLiteral("An unregistered CMF has been specified. Set CIE1931 (2 °) instead."));
    EXPECT_EQ(box.title, QStringLiteral("Information"));
    EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::do_Substate_09_03_01_Showing_Cmf_Change: Unregistered CMF").size(), 1);

    recorder.Clear();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    // The dialog is updated once, after the second OK, with both replacements in place: channel 0,
    // which is OFF, and function index 0, which is CIE1931.
    EXPECT_EQ(recorder.Names(), (QStringList{Updated, UpdatedCalc, ApplyStatus}));
    EXPECT_EQ(Shown().userCalCh.value, 0);
    EXPECT_EQ(recorder.Last(UpdatedCalc).Arg<App::CalcSettings>(0).selectedCmfIndex, 0);
    EXPECT_EQ(h.LogLinesWith("do_Substate_09_03_01_Showing_Cmf_Change: selectedCMF=0").size(), 1);
}

TEST_F(ConditionFileTest, WithoutAngleControlTheInstrumentsAngleStays)
{
    Reconnect(false);
    // The fake instrument is at angle 1 and the file asks for 2, so the angle shown after the
    // import tells which of them won.
    sensor->angle = 1;
    App::MeasConditions angle2 = SampleMeasConditions();
    angle2.angle.value = 2;
    angle2.speedMode.value = 1;
    Opened();
    Import(Write("angle.dat", angle2, Calc()));
    EXPECT_EQ(Shown().angle.value, 1);
    // Only the angle is held back; the speed from the same file is taken over.
    EXPECT_EQ(Shown().speedMode.value, 1);

    // The same file with angle control on now brings its angle 2, so the control setting alone
    // makes the difference.
    Reconnect(true);
    Opened();
    Import(Path("angle.dat"));
    EXPECT_EQ(Shown().angle.value, 2);
}

TEST_F(ConditionFileTest, NoToTheResultsQuestionAbandonsTheImport)
{
    App::MeasConditions fast = SampleMeasConditions(0, 1);
    App::CalcSettings d65 = Calc();
    d65.selectedWhitePointIndex = 1;
    const QString path = Write("fast.dat", fast, d65);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "YES" : "NO");
        Opened();
        // Set in each round, since the YES round clears it. A finished dark measurement is what
        // makes the import ask before it goes on.
        h.data->darkMeasFinished = true;
        Import(path);
        EXPECT_EQ(LastBox(), Invalidate);
        recorder.Clear();
        Send(yes ? ActionType::USER_MESSAGE_DIALOG_PRESSED_YES : ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
        if (yes) {
            EXPECT_EQ(recorder.Names(), (QStringList{Updated, UpdatedCalc, ApplyStatus}));
            EXPECT_FALSE(h.data->darkMeasFinished);
            EXPECT_TRUE(WorkingCopyChanged());
        } else {
            EXPECT_TRUE(recorder.Names().isEmpty());
            EXPECT_TRUE(h.data->darkMeasFinished);
            EXPECT_FALSE(WorkingCopyChanged()); // a later Apply finds nothing of the file
        }
    }
}

} // namespace
