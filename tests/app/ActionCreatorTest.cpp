// The action creator: every method queues one action of its type carrying its argument.

#include "app/ActionCreator.h"
#include "app/BaseState.h"
#include "app/flux/Dispatcher.h"
#include "app/records/MetaTypes.h"

#include "support/QtPrinters.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using flux_qt::Action;
using ActionPtr = std::shared_ptr<Action>;

// Keeps every action that reaches it.
class RecordingStore : public flux_qt::Store {
public:
    // Keeps a shared reference rather than a copy, so a test can still inspect the action after
    // the dispatcher has let go of it. Arrival order is preserved, which the ordering tests rely
    // on.
    void process(const ActionPtr& action) override
    {
        const std::lock_guard lock(mutex);
        actions.push_back(action);
    }
    // Hands over what has arrived and leaves the list empty in one step under the lock, so no
    // action is lost or returned twice. A second call gives only what arrived in between.
    std::vector<ActionPtr> Take()
    {
        const std::lock_guard lock(mutex);
        return std::exchange(actions, {});
    }

private:
    // Guards actions; process() and Take() hold it for their whole access.
    std::mutex mutex;
    std::vector<ActionPtr> actions;
};

// A dispatcher on the test's thread: Drain() runs what was queued.
struct Rig {
    // The members below are ready before this body runs, so the store can be added at once. No
    // action may be queued before this point if the store is to see it.
    Rig()
    {
        // Makes the payload types known to Qt by name. The parameterised test looks them up with
        // QMetaType::fromName(), which finds a type of the application only after its
        // registration.
        App::RegisterMetaTypes();
        dispatcher->AddStore(store);
    }
    // Delivers the events waiting for the dispatcher and returns what the store received through
    // them. No event loop is needed, but the call must come from the thread the dispatcher lives
    // in, here the one that built the rig.
    std::vector<ActionPtr> Drain()
    {
        QCoreApplication::sendPostedEvents(dispatcher.get());
        return store->Take();
    }
    // Must stay declared before creator: members are initialised in declaration order, and creator
    // is built from this pointer.
    std::shared_ptr<flux_qt::Dispatcher> dispatcher = std::make_shared<flux_qt::Dispatcher>();
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
    std::shared_ptr<ActionCreator> creator = std::make_shared<ActionCreator>(dispatcher);
};

// Tells shared pointers from other payload types at compile time. Sample() needs it to create the
// pointed-to object, and HoldsSample() to choose a null check instead of a comparison.
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// A value of each payload type that differs from its default where that is possible.
template <typename T>
T Sample()
{
    // Branches not taken are discarded for the given T, so each return needs to compile only for
    // its own type. A type without a branch ends at T{}; for such a type the sample cannot reveal
    // a payload that was replaced by a default one.
    if constexpr (std::is_same_v<T, int>)
        return 42;
    else if constexpr (std::is_same_v<T, bool>)
        return true;
    else if constexpr (std::is_same_v<T, QString>)
        return QStringLiteral("sample");
    else if constexpr (std::is_same_v<T, QColor>)
        return QColor(12, 34, 56);
    else if constexpr (std::is_same_v<T, QImage>) {
        // The pixels of a new QImage are uninitialised. Without the fill, the image sent and the
        // one HoldsSample() creates for comparison could differ although nothing went wrong on the
        // way.
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
    } else if constexpr (std::is_same_v<T, QList<QModelIndex>>)
        return QList<QModelIndex>{QModelIndex()};
    else if constexpr (std::is_same_v<T, App::CollatedCells>)
        return App::CollatedCells({std::make_shared<App::TableCellData>(App::TableCellData{1, 2, QStringLiteral("cell")})});
    else if constexpr (IsSharedPtr<T>::value)
        return std::make_shared<typename T::element_type>();
    else if constexpr (std::is_enum_v<T>)
        return static_cast<T>(1);
    else if constexpr (std::is_same_v<T, StateChangePayload>)
        return StateChangePayload{UseCaseType::Idle, UseCaseType::SingleMeasure, nullptr};
    else if constexpr (std::is_same_v<T, App::ListColumnSettings>)
        return App::ListColumnSettings{{3, {1, 152.0}}};
    else
        return T{};
}

// Whether the payload holds exactly the type and, where it can be compared, the sample value.
template <typename T>
bool HoldsSample(const QVariant& payload)
{
    // The exact type has to be checked first because QVariant::value() converts where it can: an
    // int 42 would also be readable as a QString. This comparison rejects such a payload before
    // any conversion happens.
    if (payload.metaType() != QMetaType::fromType<T>())
        return false;
    const T held = payload.value<T>();
    // Sample() makes a new object on each call, so comparing pointers with a second sample would
    // always fail. Only non-null is asked here; the identity of the record is covered by
    // ASharedRecordIsTheSenderObject.
    if constexpr (IsSharedPtr<T>::value)
        return held != nullptr;
    else if constexpr (std::is_same_v<T, App::CollatedCells>)
        return held.List().size() == 1 && held.List().front() && held.List().front()->text == QStringLiteral("cell");
    else if constexpr (std::is_same_v<T, StateChangePayload>)
        return held.from == UseCaseType::Idle && held.to == UseCaseType::SingleMeasure;
    else if constexpr (std::is_same_v<T, App::ListColumnSettings>)
        return held.size() == 1 && held.count(3) == 1 && held.at(3).pos == 1 && held.at(3).widthPt == 152.0;
    else if constexpr (std::equality_comparable<T>)
        return held == Sample<T>();
    else
        return true;
}

// One row of the table: how to call a method and what the resulting action must look like.
// payloadType and holdsSample are either both null, for a method without argument, or both set.
struct CreatorCase {
    // Equals the row's index in Cases, which CreatorTable checks. It also keeps the generated test
    // names distinct where two rows name the same method.
    int slot;
    const char* method;
    // Calls through the interface, not the concrete class, so the row also picks the overload by
    // the type of its sample.
    std::function<void(IActionCreator&)> call;
    // A plain number rather than an enumerator, so that renumbering the enumeration makes the test
    // fail instead of moving the expectation along with it.
    int type;
    // Compared literally with the name of the payload's metatype, so the spelling matters,
    // namespaces and template arguments included.
    const char* payloadType;  // null: no payload
    // Called only when payloadType is set; the type it checks is fixed by the template argument it
    // was instantiated with.
    bool (*holdsSample)(const QVariant&);
};

// For a method without argument. The stringised method name serves only for the test name; the two
// null pointers send the test into the branch that expects an invalid payload.
#define NONE(slot, method, type) \
    CreatorCase{slot, #method, [](IActionCreator& c) { c.method(); }, type, nullptr, nullptr}
// The payload argument is used three times: to build the sample, as the expected metatype name,
// and to select the check. An alias whose metatype has another name therefore cannot use this
// macro and needs a row written out, as the last one is.
#define WITH(slot, method, payload, type) \
    CreatorCase{slot, #method, [](IActionCreator& c) { c.method(Sample<payload>()); }, type, #payload, \
                &HoldsSample<payload>}

// Slot, method, payload type and action type, as the interface is specified.
const std::vector<CreatorCase> Cases = {
    WITH(0, SystemSwitchToUseCase, StateChangePayload, 0),
    WITH(1, SystemPushUseCase, StateChangePayload, 1),
    WITH(2, SystemPopUseCase, StateChangePayload, 2),
    WITH(3, SystemPremeasCompleted, App::PreMeasPayload, 5),
    WITH(4, SystemPremeasFailed, App::PreMeasPayload, 6),
    WITH(5, SystemMeasCompleted, App::MeasResultPayload, 7),
    WITH(6, SystemMeasFailed, App::MeasResultPayload, 8),
    WITH(7, SystemMeasCancelled, App::MeasStatusPayload, 9),
    WITH(8, SystemCancelmeasFailed, App::MeasStatusPayload, 10),
    NONE(9, SystemTimerFired, 11),
    NONE(10, SystemMessageDialogTimeThresholdReached, 12),
    NONE(11, SystemProgressDialogTimeThresholdReached, 13),
    WITH(12, SystemCompletedCollatedCellData, App::CollatedCells, 14),
    WITH(13, SystemUpdateStatusTabSeparatedFormat, std::shared_ptr<App::FormatProgressStatus>, 15),
    WITH(14, SystemCompletedTabSeparatedFormat, QString, 16),
    WITH(15, SystemUpdateStatusCsvFormat, std::shared_ptr<App::FormatProgressStatus>, 17),
    WITH(16, SystemCompletedCsvFormat, QString, 18),
    NONE(17, UserMessageDialogPressedYes, 19),
    NONE(18, UserMessageDialogPressedNo, 20),
    NONE(19, UserMessageDialogPressedRetry, 21),
    NONE(20, UserMessageDialogPressedOk, 22),
    NONE(21, UserMessageDialogPressedCancel, 23),
    NONE(22, UserDialogPressedClose, 24),
    NONE(23, UserMessageDialogPressedDetails, 25),
    NONE(24, SystemMessageDialogHide, 26),
    NONE(25, SystemMessageDialogShow, 27),
    NONE(26, UserProgressDialogPressedStop, 28),
    WITH(27, UserInstSelectDialogChangedSelectInstrumentItem, std::shared_ptr<App::DeviceInfo>, 29),
    WITH(28, UserInstSelectDialogChangedSelectInstrumentItem, int, 29),
    NONE(29, UserMainWindowPressedListTab, 30),
    NONE(30, UserMainWindowPressedListSpectrumTab, 31),
    NONE(31, UserMainWindowPressedListTrendTab, 32),
    NONE(32, UserMainWindowPressedXYZButton, 33),
    NONE(33, UserMainWindowPressedLvSxSyButton, 34),
    NONE(34, UserMainWindowPressedLvUdVdButton, 35),
    NONE(35, UserMainWindowPressedTcpDuvButton, 36),
    NONE(36, UserMainWindowPressedLdPeButton, 37),
    NONE(37, UserMainWindowPressedLabStarButton, 38),
    NONE(38, UserMainWindowPressedLargeCurrentDataButton, 39),
    NONE(39, UserMainWindowPressedCloseButton, 40),
    NONE(40, UserMainWindowPressedInstrumentSelectionButton, 41),
    NONE(41, UserMainWindowPressedMeasureButton, 42),
    WITH(42, UserMainWindowChangedMatrixConversion, bool, 43),
    NONE(43, UserMainWindowPressedClearButton, 44),
    NONE(44, UserMainWindowPressedMeasureSettingButton, 45),
    NONE(45, UserMainWindowPressedApplicationSettingsButton, 46),
    NONE(46, UserMainWindowPressedInstrumentUtilityButton, 47),
    NONE(47, UserMainWindowPressedColorWindowButton, 48),
    NONE(48, UserMainWindowPressedManualButton, 49),
    NONE(49, UserMainWindowPressedAboutButton, 50),
    NONE(50, UserMainWindowPressedCopyToClipboardButton, 51),
    NONE(51, UserMainWindowPressedSaveToCsvButton, 52),
    NONE(52, UserMainWindowTableMeasListSelectedCellsSelectedCopyToClipboard, 59),
    NONE(53, UserMainWindowTableMeasListHeaderSelectedCopyToClipboard, 60),
    NONE(54, UserMainWindowTableMeasListSelectedSaveToCsv, 61),
    NONE(55, UserMainWindowTableMeasListSelectedCellsSelectedSaveToCsv, 62),
    NONE(56, UserMainWindowTableMeasListHeaderSelectedSaveToCsv, 63),
    NONE(57, UserMainWindowTableMeasListSelectedRowSelectedLineClear, 64),
    WITH(58, UserMainWindowChromaGraphSelectedCopyToClipboard, QColor, 53),
    WITH(59, UserMainWindowChromaGraphSelectedSaveToFile, QImage, 54),
    WITH(60, UserMainWindowSpectrumGraphSelectedCopyToClipboard, QColor, 55),
    WITH(61, UserMainWindowSpectrumGraphSelectedSaveToFile, QImage, 56),
    WITH(62, UserMainWindowTrendGraphSelectedCopyToClipboard, QColor, 57),
    WITH(63, UserMainWindowTrendGraphSelectedSaveToFile, QImage, 58),
    WITH(64, UserMainWindowSelectedDataList, int, 65),
    NONE(65, UserMainWindowPressedCopyKeyCombo, 66),
    WITH(66, UserMainWindowUpdatedAppIntervalMeasCondition, App::IntervalMeasConditions, 67),
    WITH(67, UserMainWindowUpdatedAveragingTimes, int, 68),
    NONE(68, UserColorSelectDataDialogPressedCloseButton, 84),
    NONE(69, UserColorWindowDialogPressedCloseButton, 85),
    NONE(70, UserColorWindowSettingDialogPressedCloseButton, 86),
    WITH(71, UserColorWindowSettingDialogUpdatedRValue, int, 87),
    WITH(72, UserColorWindowSettingDialogUpdatedGValue, int, 88),
    WITH(73, UserColorWindowSettingDialogUpdatedBValue, int, 89),
    NONE(74, UserColorWindowSettingDialogPressedUpButton, 90),
    NONE(75, UserColorWindowSettingDialogPressedDownButton, 91),
    NONE(76, SystemColorWindowForceClose, 92),
    WITH(77, SystemMainWindowUpdatedCurrentData, App::CurrentDataPayload, 69),
    WITH(78, SystemMainWindowResetColorSpaceSelection, App::ColorSpace, 70),
    NONE(79, SystemMainWindowUpdatedLuminanceUnitSetting, 71),
    WITH(80, SystemMainWindowUpdatedAttachmentSetting, int, 72),
    NONE(81, SystemMainWindowRequestedClearList, 77),
    WITH(82, SystemMainWindowCollectedTableDataForCopyToClipboard, App::MeasListTableData, 73),
    WITH(83, SystemMainWindowCollectedTableDataForSaveToCsv, App::MeasListTableData, 74),
    WITH(84, SystemMainWindowUpdatedCopyToClipboardStatus, bool, 75),
    WITH(85, SystemMainWindowTableMeasListUpdatedSelectedRows, QList<QModelIndex>, 76),
    NONE(86, SystemMainWindowUpdatedListDataAndDateFormat, 78),
    NONE(87, SystemMainWindowUpdatedListHeaders, 79),
    NONE(88, SystemMainWindowAddedMeasData, 80),
    NONE(89, SystemMainWindowDeletedMeasData, 81),
    WITH(90, SystemMainWindowUpdatedMeasureButtonStatus, bool, 82),
    NONE(91, UserMainWindowPressedEscKey, 83),
    NONE(92, UserMeasureSettingDialogPressedMeasSettingTab, 94),
    NONE(93, UserMeasureSettingDialogPressedCalcSettingTab, 95),
    NONE(94, UserMeasureSettingDialogPressedApplyButton, 96),
    WITH(95, UserMeasureSettingDialogSelectedSyncMode, App::SyncSettingsPayload, 97),
    WITH(96, UserMeasureSettingDialogEditedSyncFrequency, QString, 98),
    NONE(97, UserMeasureSettingDialogPressedSyncScanButton, 99),
    WITH(98, UserMeasureSettingDialogSelectedFrameMode, App::FrameMode, 100),
    WITH(99, UserMeasureSettingDialogSelectedAngle, App::MeasAngle, 101),
    WITH(100, UserMeasureSettingDialogSelectedMeasTabUserCal, int, 102),
    NONE(101, UserMeasureSettingDialogPressedImportButton, 103),
    NONE(102, UserMeasureSettingDialogPressedExportButton, 104),
    NONE(103, UserMeasureSettingDialogPressedReadButton, 105),
    WITH(104, UserMeasureSettingDialogSelectedSpeedMode, App::SpeedMode, 106),
    WITH(105, UserMeasureSettingDialogEditedIntegTime, QString, 107),
    NONE(106, UserMeasureSettingDialogPressedPremeasButton, 108),
    WITH(107, UserMeasureSettingDialogSelectedBuiltInNdMode, App::BuiltInNDMode, 109),
    WITH(108, UserMeasureSettingDialogSelectedDarklessMode, App::DarklessMode, 110),
    NONE(109, UserMeasureSettingDialogPressedDarkmeasButton, 111),
    WITH(110, UserMeasureSettingDialogSelectedCmf, App::CmfStandard, 114),
    NONE(111, UserMeasureSettingDialogPressedRegisterCmf, 112),
    NONE(112, UserMeasureSettingDialogPressedDeleteCmf, 113),
    WITH(113, UserMeasureSettingDialogSelectedWhitepoint, App::WhitePointType, 115),
    WITH(114, UserMeasureSettingDialogEditedWhitepointField, App::WhitePointPayload, 116),
    NONE(115, UserPremeasDialogPressedCancelButton, 117),
    WITH(116, UserPremeasDialogPressedOkButton, App::PreMeasModel, 118),
    WITH(117, UserFileDialogPressedAcceptButton, App::FileSelectOutputPayLoad, 119),
    NONE(118, UserFileDialogPressedCancelButton, 120),
    WITH(119, UserApplicationSettingsDialogPressedApplyButton, App::ApplicationSettingsModel, 122),
    WITH(120, UserApplicationSettingsDialogPressedListItemButton, App::ApplicationSettingsModel, 123),
    NONE(121, UserApplicationSettingsDialogSelectedShowDataRadioButtonOn, 124),
    WITH(122, UserApplicationSettingsDialogUpdatedGui, App::ApplicationSettingsModel, 121),
    WITH(123, UserListItemDialogPressedApplyButton, App::ListItemSelectModel, 125),
    WITH(124, UserListItemDialogUpdatedSelectItems, App::ListItemSelectModel, 126),
    NONE(125, UserInstUtilityDialogPressedMeasSettingTab, 127),
    NONE(126, UserInstUtilityDialogPressedAccSettingTab, 128),
    NONE(127, UserInstUtilityDialogPressedUserCalibTab, 129),
    NONE(128, UserInstUtilityDialogPressedSetupTab, 130),
    NONE(129, UserInstUtilityDialogPressedDataUtilityTab, 131),
    NONE(130, UserInstUtilityDialogPressedInfoTab, 132),
    NONE(131, UserInstUtilityDialogPressedApply, 133),
    WITH(132, UserInstUtilityDialogSelectedSyncMode, App::SyncSettingsPayload, 134),
    WITH(133, UserInstUtilityDialogEditedSyncFrequency, QString, 135),
    NONE(134, UserInstUtilityDialogPressedSyncScanButton, 136),
    WITH(135, UserInstUtilityDialogSelectedFrameMode, App::FrameMode, 137),
    WITH(136, UserInstUtilityDialogSelectedAngle, App::MeasAngle, 138),
    WITH(137, UserInstUtilityDialogSelectedCmf, App::CmfStandard, 139),
    WITH(138, UserInstUtilityDialogSelectedMeasTabUserCal, int, 140),
    NONE(139, UserInstUtilityDialogPressedReadButton, 141),
    WITH(140, UserInstUtilityDialogSelectedSpeedMode, App::SpeedMode, 142),
    WITH(141, UserInstUtilityDialogEditedIntegTime, QString, 143),
    WITH(142, UserInstUtilityDialogSelectedBuiltInNdMode, App::BuiltInNDMode, 144),
    WITH(143, UserInstUtilityDialogSelectedLuminanceUnit, App::LuminanceUnit, 145),
    WITH(144, UserInstUtilityDialogSelectedNegativeValueMode, App::NegativeValue, 146),
    WITH(145, UserInstUtilityDialogSelectedAccessory, App::Accessory, 147),
    WITH(146, UserInstUtilityDialogEditedAccessoryId, App::AccessoryIDPayload, 148),
    WITH(147, UserInstUtilityDialogPressedAccLoad, App::Accessory, 149),
    WITH(148, UserInstUtilityDialogPressedAccDelete, App::Accessory, 150),
    WITH(149, UserInstUtilityDialogSelectedPupilAperture, App::PupilAperture, 151),
    WITH(150, UserInstUtilityDialogSelectedUserCalibChannel, int, 152),
    NONE(151, UserInstUtilityDialogPressedLoadUserCalibFromFile, 153),
    NONE(152, UserInstUtilityDialogPressedLoadUserCalibFromInst, 154),
    WITH(153, UserInstUtilityDialogEditedUserCalibId, App::UserCalChInfo, 155),
    NONE(154, UserInstUtilityDialogInputInvalidUserCalibId, 156),
    NONE(155, UserInstUtilityDialogPressedUserCalibMeasure, 157),
    NONE(156, UserInstUtilityDialogPressedUserCalibColorWindow, 158),
    NONE(157, UserInstUtilityDialogPressedUserCalibRegister, 159),
    NONE(158, UserInstUtilityDialogPressedUserCalibRegisterAsDecimal, 160),
    NONE(159, UserInstUtilityDialogPressedOpenChDataManagement, 161),
    WITH(160, UserInstUtilityDialogSelectedRsBaudrate, App::Rs232BaudRate, 162),
    WITH(161, UserInstUtilityDialogSelectedExtVoltage, QString, 163),
    WITH(162, UserInstUtilityDialogSelectedBacklight, App::Backlight, 164),
    WITH(163, UserInstUtilityDialogSelectedBacklightAtMeas, App::BacklightAtMeas, 165),
    WITH(164, UserInstUtilityDialogSelectedDataFormat, App::DisplayNumberFormat, 166),
    WITH(165, UserInstUtilityDialogSelectedRsPowerSupply, App::RsPowerSupply, 167),
    WITH(166, UserInstUtilityDialogSelectedCalReminder, App::PeriodicCalibSetting, 168),
    WITH(167, UserInstUtilityDialogSelectedColor, App::ColorSpaceMode, 169),
    WITH(168, UserInstUtilityDialogSelectedDateFormat, App::DateFormat, 170),
    NONE(169, UserInstUtilityDialogPressedCopyToClipboard, 172),
    NONE(170, UserInstUtilityDialogPressedSaveToCsv, 171),
    NONE(171, UserInstUtilityDialogPressedClearInstData, 173),
    WITH(172, UserChDataManagerDialogPressedEditCh, int, 174),
    NONE(173, UserChDataManagerDialogPressedApply, 175),
    NONE(174, UserChDataManagerDialogPressedClose, 176),
    NONE(175, UserChDataManagerEditDialogPressedLoadFromFile, 177),
    NONE(176, UserChDataManagerEditDialogPressedDeleteFromInstrument, 178),
    NONE(177, UserChDataManagerEditDialogPressedBackupToPc, 179),
    NONE(178, UserChDataManagerEditDialogPressedCancel, 180),
    NONE(179, UserInstrumentPressedMeasureButton, 183),
    NONE(180, UserInstrumentPressedEscButton, 184),
    WITH(181, UserUsbPortInsertedInstrument, App::USBDeviceAddRemovePayload, 181),
    WITH(182, UserUsbPortRemovedInstrument, App::USBDeviceAddRemovePayload, 182),
    // The payload is an alias: the metatype carries the name of the map itself.
    CreatorCase{183, "UserMainWindowChangedListLayout",
                [](IActionCreator& c) { c.UserMainWindowChangedListLayout(Sample<App::ListColumnSettings>()); }, 187,
                "std::map<int,App::ListColumnSetting>", &HoldsSample<App::ListColumnSettings>},
};

#undef NONE
#undef WITH

// Adds nothing to the base class; it gives the suite its own name and lets GetParam() return the
// current row.
class CreatorMethod : public ::testing::TestWithParam<CreatorCase> {};

// Runs once per row of Cases. Each run has a rig of its own, so the single action expected cannot
// be a leftover of another method. The row's call queues the action, Drain() carries it through
// the dispatcher to the store, and the checks then compare type, flag and payload.
TEST_P(CreatorMethod, QueuesOneActionOfItsTypeWithItsPayload)
{
    const CreatorCase& c = GetParam();
    Rig rig;
    c.call(*rig.creator);
    const auto actions = rig.Drain();
    // Has to be an ASSERT: with an empty list the front() below would be undefined behaviour.
    ASSERT_EQ(actions.size(), 1u);
    const Action& action = *actions.front();
    EXPECT_EQ(static_cast<int>(action.type), c.type);
    EXPECT_FALSE(action.flag);
    if (c.payloadType == nullptr) {
        // An invalid QVariant means no value at all, which is stricter than a default value: a
        // payload of 0 or false would fail here.
        EXPECT_FALSE(action.payload.isValid());
    } else {
        // Both names are wrapped in QString so that the texts are compared; with two char pointers
        // EXPECT_EQ would compare addresses.
        EXPECT_EQ(QString::fromLatin1(action.payload.metaType().name()), QString::fromLatin1(c.payloadType));
        EXPECT_TRUE(c.holdsSample(action.payload));
        // The registered name finds the same type, so queued copies and conversions work.
        EXPECT_EQ(QMetaType::fromName(c.payloadType), action.payload.metaType());
    }
}

// Makes one named test per row. The slot is part of the name because GoogleTest requires unique
// names, and slots 27 and 28 are overloads of one method: they become Slot27_ and Slot28_ followed
// by the same text.
INSTANTIATE_TEST_SUITE_P(AllMethods, CreatorMethod, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<CreatorCase>& info) {
                             return "Slot" + std::to_string(info.param.slot) + "_" + info.param.method;
                         });

// Checks the table itself rather than the creator, so that a row forgotten, doubled or put in the
// wrong place is noticed. A new action type or method needs its row in Cases and, depending on who
// sends it, a change to the numbers here.
TEST(CreatorTable, CoversEveryActionTypeButThoseTheStoreMakes)
{
    // The count follows from the types: 0 to 187 are 188 values, five of them have no row, and
    // type 29 has two, so 188 - 5 + 1 = 184.
    ASSERT_EQ(Cases.size(), 184u);
    // A multiset, because the number of rows per type matters: a set would hide a type used twice
    // by mistake.
    std::multiset<int> types;
    for (std::size_t i = 0; i < Cases.size(); ++i) {
        EXPECT_EQ(Cases[i].slot, static_cast<int>(i));
        types.insert(Cases[i].type);
    }
    for (int type = 0; type < ActionTypeCount; ++type) {
        // The types that no row may use. If a creator method is added for one of them, it must
        // leave this list, or the expected count of 0 fails.
        const bool sentByNobody = type == 3 || type == 4 || type == 93 || type == 185 || type == 186;
        // Type 29 is expected twice because the instrument selection can be reported with a device
        // record or with an int, and both overloads queue the same type.
        const std::size_t expected = sentByNobody ? 0 : (type == 29 ? 2 : 1);
        EXPECT_EQ(types.count(type), expected) << "action type " << type;
    }
}

// Covers what Qt code needs that holds the creator only as a QObject: the class name from its own
// meta-object and the way from the object to the interface by name.
TEST(ActionCreatorObject, IsAQObjectWhoseInterfaceIsFoundByName)
{
    Rig rig;
    EXPECT_STREQ(rig.creator->metaObject()->className(), "ActionCreator");
    // qt_metacast() returns an untyped address. The cast is needed on the other side because a
    // base class subobject need not start at the address of the whole object.
    EXPECT_EQ(rig.creator->qt_metacast("IActionCreator"), static_cast<IActionCreator*>(rig.creator.get()));
    // The shared pointer in the rig owns the creator. A QObject parent would delete it too, which
    // would end in a double deletion.
    EXPECT_EQ(rig.creator->parent(), nullptr);
}

// Uses the reference count to show that a shared record travels by pointer: no copy of the record
// is made, and no further reference stays behind in the creator, the dispatcher or the store once
// the action was delivered.
TEST(ActionCreatorPayload, ASharedRecordIsTheSenderObject)
{
    Rig rig;
    const auto device = std::make_shared<App::DeviceInfo>();
    device->description.serialNumber = "10001234";
    rig.creator->UserInstSelectDialogChangedSelectInstrumentItem(device);
    auto actions = rig.Drain();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(device.use_count(), 2);  // the caller and the queued action
    // Compares pointers, so an equal copy of the record would not pass.
    EXPECT_EQ(actions.front()->payload.value<std::shared_ptr<App::DeviceInfo>>(), device);
    // Drops the last reference to the action and with it the payload. This is why the list is not
    // const here, unlike in the other tests.
    actions.clear();
    EXPECT_EQ(device.use_count(), 1);
}

// The counterpart for payloads passed by value: the action must hold the state at the time of the
// call, whatever the caller does to its own object before delivery.
TEST(ActionCreatorPayload, ARecordIsCopiedAtTheCall)
{
    Rig rig;
    App::USBDeviceAddRemovePayload payload{QStringLiteral(R"(\\?\USB#VID_1234&PID_0001)")};
    rig.creator->UserUsbPortInsertedInstrument(payload);
    // Changed after the call but before Drain(); the order matters, since a payload that referred
    // to the caller's object would show the new text only in this window.
    payload.deviceInfo = QStringLiteral("changed");
    const auto actions = rig.Drain();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.front()->payload.value<App::USBDeviceAddRemovePayload>().deviceInfo,
              QStringLiteral(R"(\\?\USB#VID_1234&PID_0001)"));
}

// Two different types are used so that the order is visible from the types alone; the payloads are
// default ones and play no part.
TEST(ActionCreatorOrder, CallsOfOneThreadArriveInCallOrder)
{
    Rig rig;
    rig.creator->UserUsbPortRemovedInstrument({});
    rig.creator->UserUsbPortInsertedInstrument({});
    const auto actions = rig.Drain();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->type, ActionType::USER_USB_PORT_REMOVED_INSTRUMENT);
    EXPECT_EQ(actions[1]->type, ActionType::USER_USB_PORT_INSERTED_INSTRUMENT);
}

// Four threads queue 250 actions each while nothing is drained. The threads may interleave in any
// way, so only completeness and the order within each thread are checked.
TEST(ActionCreatorOrder, ManyThreadsAtOnceKeepEachThreadsOrder)
{
    Rig rig;
    constexpr int threadCount = 4;
    constexpr int perThread = 250;
    std::vector<BoundedWait::Thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is captured by value, as the loop variable changes and then ends while the threads
        // run. The rig can be captured by reference because the threads are joined before it goes
        // out of scope.
        threads.emplace_back([&rig, t] {
            for (int i = 0; i < perThread; ++i)
                rig.creator->UserMainWindowSelectedDataList(t * perThread + i);
        });
    }
    // All threads must have ended before Drain(), otherwise actions queued later would be missing
    // from the count.
    for (auto& thread : threads)
        thread.Join("a thread creating actions to end");
    const auto actions = rig.Drain();
    ASSERT_EQ(actions.size(), static_cast<std::size_t>(threadCount * perThread));
    // For each thread, the index its next action must carry; all start at 0.
    std::vector<int> next(threadCount, 0);
    for (const auto& action : actions) {
        // The value encodes sender and index as t * perThread + i. For example 612 gives thread
        // 612 / 250 = 2 and index 612 % 250 = 112.
        const int value = action->payload.toInt();
        const int thread = value / perThread;
        EXPECT_EQ(value % perThread, next[thread]) << "thread " << thread;
        // Continues from the index actually seen, not from the expected one, so a single gap is
        // reported once and not again for every later action of that thread.
        next[thread] = value % perThread + 1;
    }
}

// Tries a call without payload, one with a record and one with a shared pointer. Reaching the end
// shows that they return without a dispatcher; the count of 1 shows that the shared record was
// released again.
TEST(ActionCreatorDispatcher, WithoutADispatcherNothingIsQueuedOrKept)
{
    ActionCreator creator(nullptr);
    creator.SystemTimerFired();
    creator.SystemMeasCompleted({});
    const auto status = std::make_shared<App::FormatProgressStatus>();
    creator.SystemUpdateStatusCsvFormat(status);
    EXPECT_EQ(status.use_count(), 1) << "the payload was kept";
}

// An operation's use-case requests.
class State : public BaseState {
public:
    using BaseState::BaseState;
};

// One use-case request and what it must queue. call always receives a follow-up action, but only
// the rows with withFollowUp set pass it on; the others ignore it and expect a null one.
struct RequestCase {
    const char* name;
    std::function<void(BaseState&, const ActionPtr&)> call;
    ActionType type;
    UseCaseType to;
    bool withFollowUp;
};

class UseCaseRequest : public ::testing::TestWithParam<RequestCase> {};

// Each request must arrive as a single action whose payload names the state's own use case as its
// origin. The rows differ in action type, target and follow-up.
TEST_P(UseCaseRequest, QueuesTheRequestFromTheOwnUseCase)
{
    const RequestCase& c = GetParam();
    Rig rig;
    // None of the rows has this use case as its target, so from and to cannot be swapped
    // unnoticed.
    State state(UseCaseType::SubSingleMeasure, rig.creator);
    const ActionPtr followUp = Action::Create(ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    c.call(state, followUp);
    const auto actions = rig.Drain();
    // One action even with a follow-up: that one is carried inside the request's payload and must
    // not be queued beside it.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.front()->type, c.type);
    const StateChangePayload request = StateChangePayload::FromAction(*actions.front());
    EXPECT_EQ(request.from, UseCaseType::SubSingleMeasure);
    EXPECT_EQ(request.to, c.to);
    // A pointer comparison: the request must carry the very action that was handed in, not an
    // equal one.
    EXPECT_EQ(request.followUpAction, c.withFollowUp ? followUp : nullptr);
}

// A pop names no target, so its rows expect UseCaseType::None. The first field becomes the test
// name and has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Requests, UseCaseRequest,
    ::testing::Values(
        RequestCase{"Switch", [](BaseState& s, const ActionPtr&) { s.SwitchUseCase(UseCaseType::Connect); },
                    ActionType::SYSTEM_SWITCH_TO_USE_CASE, UseCaseType::Connect, false},
        RequestCase{"Push", [](BaseState& s, const ActionPtr&) { s.PushUseCase(UseCaseType::DarkMeas); },
                    ActionType::SYSTEM_PUSH_USE_CASE, UseCaseType::DarkMeas, false},
        RequestCase{"PushWithFollowUp",
                    [](BaseState& s, const ActionPtr& f) { s.PushUseCase(UseCaseType::DarkMeas, f); },
                    ActionType::SYSTEM_PUSH_USE_CASE, UseCaseType::DarkMeas, true},
        RequestCase{"Pop", [](BaseState& s, const ActionPtr&) { s.PopUseCase(); }, ActionType::SYSTEM_POP_USE_CASE,
                    UseCaseType::None, false},
        RequestCase{"PopWithFollowUp", [](BaseState& s, const ActionPtr& f) { s.PopUseCase(f); },
                    ActionType::SYSTEM_POP_USE_CASE, UseCaseType::None, true}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

} // namespace
