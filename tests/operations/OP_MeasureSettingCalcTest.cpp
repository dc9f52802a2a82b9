// The measure-setting operation's "Calc Setting" tab: white points, the choice of colour-matching
// function with the notice about the instrument's own values, and the user function's
// registration and deletion.

#include "operations/MeasureSettingFixture.h"

#include "config/AppSetupInfoConfig.h"
#include "config/DataFileTestSupport.h"
#include "support/LargeSettings.h"
#include "support/QtPrinters.h"
#include "common/LocalizationUtil.h"

#include <sys/stat.h>

#include <optional>

namespace {

const QString SupportedCmfs = QStringLiteral("broadcast_UpdatedSupportedCmfSettings");
const QString Differ =
    QStringLiteral("The measured values displayed by the application and the instrument may be different.");

// The parameters differ only in case: X, Y and Z are the tristimulus values, x and y the
// chromaticity. The name stays empty.
App::WhitePointEntry WhitePoint(App::WhitePointType type, double X, double Y, double Z, double x, double y)
{
    return {type, QString(), X, Y, Z, x, y};
}

// Every white point, the USER one selected; CIE1931, CIE1964 and a user function.
App::CalcSettings FullCalc()
{
    // The selected function is not set, and the tests count on index 0, CIE1931. The equal-energy
    // entry at index 0 and the USER entry at index 3 have the same numbers, so only type or index
    // tells them apart.
    App::CalcSettings c;
    c.cmfList = {App::CmfEntry{App::CmfStandard::Cie1931_2, QStringLiteral("CIE1931"), {}, {}, {}, 683.0},
                 App::CmfEntry{App::CmfStandard::Cie1964_10, QStringLiteral("CIE1964"), {}, {}, {}, 683.0},
                 UserCmf(QStringLiteral("mine"), 0.25)};
    c.whitePointList = {WhitePoint(App::WhitePointType::EqualEnergy, 100, 100, 100, 0.3333, 0.3333),
                        WhitePoint(App::WhitePointType::D65_2, 95.047, 100, 108.883, 0.3127, 0.329),
                        WhitePoint(App::WhitePointType::D65_10, 94.811, 100, 107.304, 0.3138, 0.331),
                        WhitePoint(App::WhitePointType::User, 100, 100, 100, 0.3333, 0.3333)};
    c.selectedWhitePointIndex = 3;
    return c;
}

// The tests put their settings into the application's data first and then open the dialog, which
// works on them from there. They send user actions and read the outcome from the broadcasts, since
// edits that are not applied do not show in the application's data.
class CalcTabTest : public MeasureSettingTest {
protected:
    CalcTabTest() { h.data->appSetupInfo.calcSettings = FullCalc(); }

    // The two broadcasts carry the settings in different places: the first argument here, the
    // second one in the broadcast of the supported functions below.
    App::CalcSettings ShownCalc() const { return recorder.Last(UpdatedCalc).Arg<App::CalcSettings>(0); }
    App::CalcSettings SupportedCalcArg() const { return recorder.Last(SupportedCmfs).Arg<App::CalcSettings>(1); }

    // The whole entry travels with the number of the edited field. In the cases below, fields 1
    // and 2 come with a typed x or y, field 3 with typed X, Y and Z.
    void EditWhitePoint(int field, App::WhitePointEntry entry)
    {
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_EDITED_WHITEPOINT_FIELD,
             QVariant::fromValue(App::WhitePointPayload{field, entry}));
    }
    // Goes through both steps of a registration: the press that opens the file dialog and the
    // accepted file. The request code must be the one the dialog was opened with, or the answer is
    // ignored. After a refusal the box has to be answered with OK before the next call.
    void Register(const QString& path)
    {
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_REGISTER_CMF);
        Send(ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON,
             QVariant::fromValue(App::FileSelectOutputPayLoad{path, folder.Path(QString()),
                                                              App::FileSelectRequestCode::OpenCmfFile}));
    }
    void Delete()
    {
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_DELETE_CMF);
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    }
    // Writes a well-formed function file. The id is used both inside the file and as its name, and
    // the tests expect it as the name of the registered entry.
    QString CmfFile(const QString& id)
    {
        DataFileTest::CmfFile file;
        file.dataId = id + QStringLiteral(",,,");
        return folder.Write(id + QStringLiteral(".txt"), DataFileTest::Join(file.Lines()));
    }
    // The working calculation settings, as a Close with changes would see them.
    App::CalcSettings Working()
    {
        // Clears the record first, so that the settings read below are surely the ones sent in
        // reply. Anything a test still wants from earlier broadcasts must be read before this
        // call.
        recorder.Clear();
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_EDITED_WHITEPOINT_FIELD,
             QVariant::fromValue(App::WhitePointPayload{7, {}})); // no candidate: only re-sends
        return ShownCalc();
    }

    DataFileTest::FileFolder folder;
};

TEST_F(CalcTabTest, UserWhitePointEditsAreCheckedComputedAndStored)
{
    struct Case {
        const char* what;
        int selected;
        int field;
        App::WhitePointEntry typed;
        // False means that nothing at all is broadcast. A refused value is still true: the dialog
        // gets the settings back, so that it can show the old value again.
        bool sends;
        App::WhitePointEntry stored; // the selected entry afterwards
    };
    const App::WhitePointEntry user = FullCalc().whitePointList[3];
    const App::WhitePointEntry d65 = FullCalc().whitePointList[1];
    App::WhitePointEntry xTooHigh = user;
    xTooHigh.x = 0.5;
    // 95.047 + 100 + 108.883 = 303.93, so x = 95.047 / 303.93 = 0.3127 and y = 100 / 303.93 =
    // 0.3290, both to four decimals.
    App::WhitePointEntry tristimulus = user;
    tristimulus.X = 95.047;
    tristimulus.Y = 100;
    tristimulus.Z = 108.883;
    App::WhitePointEntry d65Edited = d65;
    d65Edited.X = 90;
    // With Y = 100, X = 100 * 0.3127 / 0.329 = 95.046 and Z = 100 * (1 - 0.3127 - 0.329) / 0.329 =
    // 108.906, to three decimals. Rounding makes the two directions disagree slightly: the
    // tristimulus case has 95.047 and 108.883 for the same x and y.
    App::WhitePointEntry chromaticity = user;
    chromaticity.x = 0.3127;
    chromaticity.y = 0.329;
    const Case cases[] = {
        {"x = 0.5 is refused", 3, 1, xTooHigh, true, user},
        {"X, Y, Z give x and y", 3, 3, tristimulus, true,
         WhitePoint(App::WhitePointType::User, 95.047, 100, 108.883, 0.3127, 0.329)},
        {"x, y, Y give X and Z", 3, 2, chromaticity, true,
         WhitePoint(App::WhitePointType::User, 95.046, 100, 108.906, 0.3127, 0.329)},
        {"a fixed white point takes nothing", 1, 3, d65Edited, true, d65},
        {"the same value again", 3, 4, user, false, user},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before opening, since the dialog takes its settings from here. Each round opens anew
        // and so starts without the edits of the one before.
        h.data->appSetupInfo.calcSettings.selectedWhitePointIndex = c.selected;
        Opened();
        EditWhitePoint(c.field, c.typed);
        if (!c.sends) {
            EXPECT_TRUE(recorder.Names().isEmpty());
            continue;
        }
        EXPECT_EQ(recorder.Names(), (QStringList{UpdatedCalc, ApplyStatus}));
        const App::WhitePointEntry stored = ShownCalc().whitePointList[static_cast<std::size_t>(c.selected)];
        // Exact comparison of doubles is intended: the operation has to store the rounded values,
        // not merely something close to them.
        EXPECT_EQ(stored.X, c.stored.X);
        EXPECT_EQ(stored.Y, c.stored.Y);
        EXPECT_EQ(stored.Z, c.stored.Z);
        EXPECT_EQ(stored.x, c.stored.x);
        EXPECT_EQ(stored.y, c.stored.y);
        // Apply becomes available only if the edit changed something. The refused x leaves X at
        // 100, so false; the computed cases move X away from 100, so true; the fixed D65 entry
        // differs from the user entry anyway, hence the test of the index.
        EXPECT_EQ(recorder.Last(ApplyStatus).Arg<bool>(0), c.stored.X != user.X && c.selected == 3);
    }
}

TEST_F(CalcTabTest, TheNoticeComesForChoicesTheInstrumentDisplaysOtherwise)
{
    struct Case {
        const char* what;
        ActionType type;
        QVariant choice;
        bool instrumentShows;
        bool notice;
        // Indexes into the lists of FullCalc. The one not chosen keeps its starting value, 0 for
        // the function and 3 for the white point.
        int cmfIndex, whitePointIndex;
    };
    // The dialog sends the kind of entry, not its index; the operation has to find the entry in
    // its list.
    const auto cmf = [](App::CmfStandard s) { return QVariant::fromValue(s); };
    const auto wp = [](App::WhitePointType t) { return QVariant::fromValue(t); };
    const ActionType cmfChosen = ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_CMF;
    const ActionType wpChosen = ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_WHITEPOINT;
    const Case cases[] = {
        {"the user CMF", cmfChosen, cmf(App::CmfStandard::User), true, true, 2, 3},
        {"the user CMF, nothing shown on the instrument", cmfChosen, cmf(App::CmfStandard::User), false, false, 2, 3},
        {"CIE1964 (10°)", cmfChosen, cmf(App::CmfStandard::Cie1964_10), true, false, 1, 3},
        {"D65 (2°)", wpChosen, wp(App::WhitePointType::D65_2), true, true, 0, 1},
        {"Y=100.00,x=0.3333,y=0.3333", wpChosen, wp(App::WhitePointType::EqualEnergy), true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second value decides whether the instrument shows measured values. Without them
        // nothing can differ, so the same user function brings no notice.
        h.data->appMeasConditions.showDataOnInstrument = {true, c.instrumentShows ? 1 : 0};
        Opened();
        Send(c.type, c.choice);
        // Checked while the notice may still be open: the choice is taken over at once, and the
        // box only informs about it.
        EXPECT_EQ(ShownCalc().selectedCmfIndex, c.cmfIndex);
        EXPECT_EQ(ShownCalc().selectedWhitePointIndex, c.whitePointIndex);
        EXPECT_EQ(recorder.Count(AskUser), c.notice ? 1 : 0);
        if (!c.notice)
            continue;
        const auto box = OperationHarness::LastBox(recorder);
        EXPECT_EQ(box.message, Differ);
        EXPECT_EQ(box.title, QStringLiteral("Information"));
        EXPECT_EQ(box.type, 0);
        EXPECT_EQ(box.buttons, 0);
        EXPECT_EQ(h.LogLinesWith("OP_MeasureSetting::do_Substate_30_ShowMessageDifferentMeasuredValues: " + Differ)
                      .size(),
                  1);
        // Emptied so that the next round with a notice again finds exactly one such line.
        h.log.Clear();
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(Working().selectedCmfIndex, c.cmfIndex); // the choice stands, back in the idle substate
    }
    // A standard the list lacks changes nothing.
    Opened();
    Send(cmfChosen, cmf(App::CmfStandard::Cie170_2_10));
    EXPECT_TRUE(recorder.Names().isEmpty());
}

TEST_F(CalcTabTest, RegistrationReplacesTheUserFunctionInPlace)
{
    // A folder unlike the one of the files, so that the check below can tell that an accepted file
    // updates it.
    h.data->appSetupInfo.lastFileSelectPath = QStringLiteral("/elsewhere");
    Opened();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_REGISTER_CMF);
    EXPECT_EQ(recorder.Names(), (QStringList{ShowFile, Enable}));
    const auto dialog = recorder.Last(ShowFile);
    EXPECT_EQ(dialog.Arg<App::FileSelectType>(0), App::FileSelectType::Open);
    EXPECT_EQ(dialog.Arg<QString>(1), QString());
    EXPECT_EQ(dialog.Arg<QString>(2), QStringLiteral("Register CMF"));
    EXPECT_EQ(dialog.Arg<QString>(3), QStringLiteral("User-defined CMF (*.txt; *.bin)"));
    EXPECT_EQ(dialog.Arg<App::FileSelectRequestCode>(4), App::FileSelectRequestCode::OpenCmfFile);
    // The settings dialog is locked for as long as the file dialog is open.
    EXPECT_FALSE(recorder.Last(Enable).Arg<bool>(0));

    const QString first = CmfFile(QStringLiteral("First"));
    recorder.Clear();
    // Another request's answer is not this one's.
    Send(ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON,
         QVariant::fromValue(App::FileSelectOutputPayLoad{first, QStringLiteral("/x"),
                                                          App::FileSelectRequestCode::ImportMeasSettings}));
    EXPECT_TRUE(recorder.Names().isEmpty());
    Send(ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON,
         QVariant::fromValue(App::FileSelectOutputPayLoad{first, folder.Path(QString()),
                                                          App::FileSelectRequestCode::OpenCmfFile}));
    EXPECT_EQ(recorder.Names(), (QStringList{SupportedCmfs, ApplyStatus, Enable}));
    EXPECT_TRUE(recorder.Last(Enable).Arg<bool>(0));
    EXPECT_TRUE(recorder.Last(ApplyStatus).Arg<bool>(0));
    EXPECT_EQ(h.data->appSetupInfo.lastFileSelectPath, folder.Path(QString()));
    // Still three entries: "First" has taken the place of "mine" at index 2 instead of becoming a
    // fourth.
    ASSERT_EQ(SupportedCalcArg().cmfList.size(), 3u);
    EXPECT_EQ(SupportedCalcArg().cmfList[2].name, QStringLiteral("First"));
    // One value per nanometre from 380 to 780 nm, which makes 401.
    EXPECT_EQ(SupportedCalcArg().cmfList[2].X.size(), 401u);

    Register(CmfFile(QStringLiteral("Second")));
    ASSERT_EQ(SupportedCalcArg().cmfList.size(), 3u);
    EXPECT_EQ(SupportedCalcArg().cmfList[2].name, QStringLiteral("Second"));
    EXPECT_EQ(SupportedCalcArg().selectedCmfIndex, 0); // the selection stays

    // A file that is no CMF file: the box, and no list changes.
    recorder.Clear();
    Register(folder.Write(QStringLiteral("bad.txt"), QByteArray("not a CMF file")));
    // Enable appears once, for the locking: a refused file does not unlock the dialog as long as
    // the box is open.
    EXPECT_EQ(recorder.Names(), (QStringList{ShowFile, Enable, AskUser}));
    const auto box = OperationHarness::LastBox(recorder);
    EXPECT_EQ(box.message, QStringLiteral("Registration cannot be performed because the format of the file that "
                                          "defines the color matching function (CMF) is incorrect."));
    EXPECT_EQ(box.title, QStringLiteral("Application Error"));
    EXPECT_EQ(box.type, 2);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(Working().cmfList[2].name, QStringLiteral("Second"));

    // The box names the file, the line and the reason in its details; values whose sums overflow are refused
    // too (the colour values and the next start could not use them).
    const struct {
        const char* name;
        std::function<void(DataFileTest::CmfFile&)> edit;
        QString details;
    } refused[] = {
        {"coefficients of 1e308", [](DataFileTest::CmfFile& f) { for (int i = 0; i < f.rows.size(); ++i) f.rows[i] = QStringLiteral("%1,0.1,0.1,1e308").arg(380 + i); },
         QStringLiteral("huge.txt, line 11: Coefficient values times Km exceed the range of numbers")},
        // A negative value is a number: the details name the rule it breaks.
        {"a negative coefficient", [](DataFileTest::CmfFile& f) { f.rows[5] = "385,0.1,-0.001,0.5"; },
         QStringLiteral("huge.txt, line 16: Value -0.001 found at the 385nm expected location is negative; no value "
                        "may be negative")},
        {"a coefficient that is no number", [](DataFileTest::CmfFile& f) { f.rows[5] = "385,0.1,n/a,0.5"; },
         QStringLiteral("huge.txt, line 16: Value n/a found at the 385nm expected location is not a valid number")},
        {"no Km", [](DataFileTest::CmfFile& f) { f.km = QString(); }, QStringLiteral("huge.txt: Cannot find Km value")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        DataFileTest::CmfFile file;
        c.edit(file);
        recorder.Clear();
        // The same name is written anew in each round, which is why all the expected details begin
        // with huge.txt.
        Register(folder.Write(QStringLiteral("huge.txt"), DataFileTest::Join(file.Lines())));
        const auto refusal = OperationHarness::LastBox(recorder);
        // The message is the same for every format error; only the details tell one from another.
        EXPECT_EQ(refusal.message, box.message);
        EXPECT_EQ(refusal.error, QString());
        EXPECT_EQ(refusal.details, c.details);
        // Without this OK the box would stay open, and the next registration could not start from
        // the idle substate.
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(Working().cmfList[2].name, QStringLiteral("Second"));
    }

    // The details are in the interface language, the values as the file has them.
    const struct {
        App::Language language;
        QString details;
    } languages[] = {
        {App::Japanese, QStringLiteral("huge.txt、16 行目：385nm の位置の値 -0.1 は負の値です。負の値は使用できません")},
        {App::Chinese, QStringLiteral("huge.txt，第 16 行：385nm 位置的值 -0.1 为负值；不允许负值")},
    };
    for (const auto& l : languages) {
        // Switches the language of the whole test program, not only of this operation.
        ASSERT_TRUE(LoadLocalizationResource(qApp, l.language));
        DataFileTest::CmfFile file;
        file.rows[5] = QStringLiteral("385,0.1,-0.1,0.5");
        recorder.Clear();
        Register(folder.Write(QStringLiteral("huge.txt"), DataFileTest::Join(file.Lines())));
        EXPECT_EQ(OperationHarness::LastBox(recorder).details, l.details);
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    }
    // Back to English, because the later tests compare English texts.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));

    // Cancel unlocks the dialog and changes nothing.
    recorder.Clear();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_REGISTER_CMF);
    Send(ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON);
    // The first Enable locks the dialog and the second, checked below, unlocks it. No list is
    // sent, as nothing was registered.
    EXPECT_EQ(recorder.Names(), (QStringList{ShowFile, Enable, Enable}));
    EXPECT_TRUE(recorder.Last(Enable).Arg<bool>(0));
}

TEST_F(CalcTabTest, AUserFunctionInTheFirstPlaceStaysAndTheNewOneGoesBehind)
{
    // The user function stands at index 0 and CIE1931, the selected one, at index 1. Unlike a user
    // function further back, one in the first place is not replaced: the new one is appended and
    // the list grows from two to three.
    h.data->appSetupInfo.calcSettings.cmfList = {UserCmf(QStringLiteral("old"), 0.5),
                                                 FullCalc().cmfList[0]};
    h.data->appSetupInfo.calcSettings.selectedCmfIndex = 1;
    Opened();
    Register(CmfFile(QStringLiteral("New")));
    const auto list = SupportedCalcArg().cmfList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, QStringLiteral("old"));
    EXPECT_EQ(list[2].name, QStringLiteral("New"));
}

// Refusals that are not the file's format say what they are: a file that cannot be read (a FIFO,
// one too large), and a function the settings file could no longer hold beside the others.
TEST_F(CalcTabTest, ARegistrationRefusedForTheFileOrTheSettingsSizeSaysWhy)
{
    const QString unreadable = QStringLiteral("Registration cannot be performed because the file that defines the "
                                              "color matching function (CMF) cannot be read. See the details.");
    const QString tooLarge = QStringLiteral("Registration cannot be performed because the application settings "
                                            "would become too large to be saved. See the details.");
    const QString fifo = folder.Path(QStringLiteral("fifo.txt"));
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // The operation has to refuse the file without waiting, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = folder.Path(QStringLiteral("big.txt"));
    {
        QFile file(big);
        // 17 shifted by 20 bits is 17 MiB, 17,825,792 bytes. Growing the file by resize sets that
        // size without writing the content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(qint64{17} << 20)); // sparse
    }
    App::AppSetupInfo defaults;
    AppSetupInfoConfig().GetDefaultAppSetupInfo(defaults);
    // Read from a file written more tightly than the program writes: saved as they are now, the
    // settings would not be read back, with the new function in the place of one of them either.
    const App::AppSetupInfo full = WithLargeUserCmfs(defaults, LargeUserCmfsThatFit(defaults) + 2);
    const struct {
        const char* name;
        // Left empty, the round keeps the settings already in place. The full settings come last,
        // since they stay in the application's data once set.
        std::optional<App::AppSetupInfo> settings;
        QString path;
        QString message;
        QString details; // its start
    } cases[] = {
        {"a FIFO", {}, fifo, unreadable, QStringLiteral("fifo.txt: Failed to open file at ")},
        {"17 MiB", {}, big, unreadable, QStringLiteral("big.txt: File at ")},
        {"settings at their limit", full, CmfFile(QStringLiteral("OneMore")), tooLarge,
         QStringLiteral("OneMore.txt: the settings would take ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.settings)
            h.data->appSetupInfo = *c.settings;
        Opened();
        // Counted on the working settings, so that the same count after the refusal proves that no
        // entry was added or lost.
        const std::size_t before = Working().cmfList.size();
        recorder.Clear();
        Register(c.path);
        const auto box = OperationHarness::LastBox(recorder);
        EXPECT_EQ(box.message, c.message);
        // Only the beginning is fixed; the full text is printed if it does not match.
        EXPECT_TRUE(box.details.startsWith(c.details)) << box.details.toStdString();
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(Working().cmfList.size(), before) << "nothing registered";
    }
}

TEST_F(CalcTabTest, DeletionKeepsTheSelectionOnItsEntry)
{
    struct Case {
        const char* what;
        std::vector<App::CmfEntry> list;
        int selected;
        std::vector<QString> left;
        // The selection follows its entry, not its index: with the user function removed from
        // index 1, an entry selected at 2 is then at 1. If the selected function itself goes,
        // CIE1931 takes over wherever it stands, at index 1 in the list that starts with CIE1964.
        // An empty list has the selection -1.
        int selectedAfter;
    };
    const App::CmfEntry cie1931 = FullCalc().cmfList[0];
    const App::CmfEntry cie1964 = FullCalc().cmfList[1];
    const App::CmfEntry user = FullCalc().cmfList[2];
    const Case cases[] = {
        {"the selected user CMF", {cie1931, cie1964, user}, 2, {"CIE1931", "CIE1964"}, 0},
        {"a user CMF before the selected entry", {cie1931, user, cie1964}, 2, {"CIE1931", "CIE1964"}, 1},
        {"a user CMF behind the selected entry", {cie1931, cie1964, user}, 1, {"CIE1931", "CIE1964"}, 1},
        {"the selected user CMF before CIE1931", {cie1964, user, cie1931}, 1, {"CIE1964", "CIE1931"}, 1},
        {"none registered", {cie1931, cie1964}, 1, {"CIE1931", "CIE1964"}, 1},
        {"the only entry", {user}, 0, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.data->appSetupInfo.calcSettings.cmfList = c.list;
        h.data->appSetupInfo.calcSettings.selectedCmfIndex = c.selected;
        Opened();
        Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_DELETE_CMF);
        const auto box = OperationHarness::LastBox(recorder);
        // The question also comes when no user function is registered; a Yes then leaves the list
        // as it was.
        EXPECT_EQ(box.message,
                  QStringLiteral("The registered color matching function (CMF) will be deleted. Continue?"));
        EXPECT_EQ(box.buttons, 3);
        recorder.Clear();
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        // Both broadcasts are sent even if nothing was removed. Whether there is something to
        // apply is told by the status alone, which is true only when the list became shorter.
        EXPECT_EQ(recorder.Names(), (QStringList{SupportedCmfs, ApplyStatus}));
        const App::CalcSettings after = SupportedCalcArg();
        std::vector<QString> names;
        for (const App::CmfEntry& entry : after.cmfList)
            names.push_back(entry.name);
        EXPECT_EQ(names, c.left);
        EXPECT_EQ(after.selectedCmfIndex, c.selectedAfter);
        EXPECT_EQ(recorder.Last(ApplyStatus).Arg<bool>(0), c.list.size() != c.left.size());
    }
    // No keeps the function.
    Opened();
    Send(ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_DELETE_CMF);
    recorder.Clear();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_EQ(Working().cmfList.size(), 1u);
}

} // namespace
