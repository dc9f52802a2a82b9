// The instrument-utility dialog's controller on a bare store: opening, the tab actions, Apply, the
// three ways of closing, the dialog disabled and enabled, the cursor while hidden; one table over
// every store signal it connects, each of which must change what its own tab shows and nothing
// else; the Data Utility and Info tabs. Any Qt warning (such as an argument that cannot be queued)
// fails the test.
#include "app/records/MetaTypes.h"
#include "support/QtPrinters.h"
#include "ui_InstrumentUtilityView.h"
#include "views/InstrumentUtilityTabData.h"
#include "views/InstrumentUtilityView.h"
#include "views/InstrumentUtilityViewController.h"
#include "views/DialogTestSupport.h"
#include "support/TextDifference.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The dialog with its controller on a bare store and a recording action creator; English texts,
// the debug log captured and emptied, no Qt warning allowed.
class Dialog {
public:
    // Order matters here. Qt can queue only signal arguments of registered types, so registration
    // comes before the controller connects; the texts are loaded before the view is built; the log
    // is emptied last, so what construction logs is not counted against a test.
    Dialog()
    {
        App::RegisterMetaTypes();
        EXPECT_TRUE(LoadLocalizationResource(qApp, App::English));
        view = std::make_shared<::InstrumentUtilityView>(&mainWindow);
        controller = std::make_unique<InstrumentUtilityViewController>(view, store, creator);
        log.Clear();
    }
    // The check runs in the body, while the view, controller and recorders still exist, and after
    // the hide, so a warning caused by hiding counts too.
    ~Dialog()
    {
        view->hide();
        DialogTest::ExpectNoQtWarnings();
    }

    Ui::InstrumentUtilityView& ui() const { return *view->ui; }
    std::vector<ActionType> Sent() const { return creator->Types(); }
    QStringList Log() const { return log.Texts(); }
    // Opens by the store's signal and not by show(), so the controller's own handling runs. Tests
    // look at the effect of a store signal only after Deliver, since a queued slot has not run
    // when emit returns.
    void Open()
    {
        emit store->broadcast_OpenInstrumentUtility();
        DialogTest::Deliver();
    }
    // Empties both recorders, so the next Sent() and Log() describe just what follows. The view
    // keeps its state: tab, Apply and visibility stay as they were.
    void Forget()
    {
        creator->Clear();
        log.Clear();
    }

    LogCapture log;
    DialogTest::QtWarnings warnings;
    // Parent of the view, although shared pointers own the view. Members are destroyed from the
    // last to the first: the controller goes, then the view, which removes itself from this
    // parent. Declared after the view, the parent would delete it and the pointer would delete it
    // again.
    QWidget mainWindow;
    std::shared_ptr<StoreSignals> store = std::make_shared<StoreSignals>();
    std::shared_ptr<RecordingActionCreator> creator = std::make_shared<RecordingActionCreator>();
    std::shared_ptr<::InstrumentUtilityView> view;
    std::unique_ptr<InstrumentUtilityViewController> controller;
};

// gtest makes a new object for each test, so no store, view or controller is shared. The table
// test further down creates Dialog objects itself because it needs two for each signal.
class InstrumentUtilityController : public ::testing::Test, protected Dialog {};

// Compares two openings: from tab 3, where going back to tab 0 is a real change and sends that
// tab's action, and from tab 0, where nothing changes and nothing is sent. Apply is enabled before
// both, so finding it disabled proves that the opening did it.
TEST_F(InstrumentUtilityController, OpeningShowsTheFirstTabWithApplyDisabled)
{
    ui().tabWidget->setCurrentIndex(3);
    emit store->broadcast_UpdatedInstUtilApplyStatusEnable(true);
    DialogTest::Deliver();
    EXPECT_TRUE(ui().m_btnApply->isEnabled());
    Forget();

    Open();
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isModal());
    EXPECT_EQ(ui().tabWidget->currentIndex(), 0);
    EXPECT_EQ(Sent(), std::vector<ActionType>{ActionType::USER_INST_UTILITY_DIALOG_PRESSED_MEAS_SETTING_TAB});
    EXPECT_EQ(Log(), QStringList{"UserActionLog: InstrumentUtilityView User selected Meas Setting tab"});
    EXPECT_FALSE(ui().m_btnApply->isEnabled());

    // Apply follows the store alone; the next opening, already on tab 0, sends nothing and disables it.
    emit store->broadcast_UpdatedInstUtilApplyStatusEnable(true);
    DialogTest::Deliver();
    EXPECT_TRUE(ui().m_btnApply->isEnabled());
    emit store->broadcast_CloseInstrumentUtility();
    DialogTest::Deliver();
    EXPECT_FALSE(view->isVisible());
    Forget();
    Open();
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(ui().m_btnApply->isEnabled());
    emit store->broadcast_UpdatedInstUtilApplyStatusEnable(false);
    DialogTest::Deliver();
    EXPECT_FALSE(ui().m_btnApply->isEnabled());
}

// Expects one action and one log line for each change of tab. The row for tab 0 stands last
// because Open leaves tab 0 current and QTabBar reports only a real change: placed first, it would
// send nothing.
TEST_F(InstrumentUtilityController, EachTabSendsItsActionThenLogsItsName)
{
    Open();
    const struct {
        int index;
        ActionType type;
        const char* name;
    } tabs[] = {{1, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_SETTING_TAB, "ACC Setting"},
                {2, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_TAB, "User Calib"},
                {3, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SETUP_TAB, "Setup"},
                {4, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_DATA_UTILITY_TAB, "Data Utility"},
                {5, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_INFO_TAB, "Info"},
                {0, ActionType::USER_INST_UTILITY_DIALOG_PRESSED_MEAS_SETTING_TAB, "Meas Setting"}};
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.name);
        Forget();
        ui().tabWidget->tabBar()->setCurrentIndex(tab.index);
        EXPECT_EQ(Sent(), std::vector<ActionType>{tab.type});
        EXPECT_EQ(Log(), QStringList{QStringLiteral("UserActionLog: InstrumentUtilityView User selected %1 tab")
                                         .arg(QLatin1String(tab.name))});
    }
    // An index the dialog has no tab for is only a warning.
    Forget();
    // Emitted by hand, as a widget with pages 0 to 5 does not report 6. The other value, -1, is
    // what Qt reports when no page is current. Both must end in the warning, without an action.
    emit ui().tabWidget->currentChanged(6);
    emit ui().tabWidget->currentChanged(-1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Log(), (QStringList{"WarningLog: InstrumentUtilityView Unsupported tab",
                                  "WarningLog: InstrumentUtilityView Unsupported tab"}));
}

// The controller only reports the wish to close; the dialog stays until the store sends
// CloseInstrumentUtility. That is why one open dialog can serve all four rows in turn, and why a
// press that hid it would spoil the rows after it.
TEST_F(InstrumentUtilityController, ApplyAndEveryWayOfClosingSendOneActionAndHideNothing)
{
    Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Opening has disabled Apply, and a disabled button ignores clicks, so the first row would
    // send nothing without this.
    emit store->broadcast_UpdatedInstUtilApplyStatusEnable(true);
    DialogTest::Deliver();
    const struct {
        const char* name;
        std::function<void()> press;
        ActionType type;
    } presses[] = {
        {"Apply", [&] { QTest::mouseClick(ui().m_btnApply, Qt::LeftButton); },
         ActionType::USER_INST_UTILITY_DIALOG_PRESSED_APPLY},
        {"Escape", [&] { QTest::keyClick(view.get(), Qt::Key_Escape); }, ActionType::USER_DIALOG_PRESSED_CLOSE},
        {"title bar", [&] { view->close(); }, ActionType::USER_DIALOG_PRESSED_CLOSE},
        {"Close", [&] { QTest::mouseClick(ui().m_btnClose, Qt::LeftButton); }, ActionType::USER_DIALOG_PRESSED_CLOSE},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        Forget();
        press.press();
        // Lets anything still queued run before the checks, so a late hide or a second action from
        // another handler would be seen as well.
        DialogTest::Deliver();
        EXPECT_EQ(Sent(), std::vector<ActionType>{press.type});
        EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
        EXPECT_TRUE(view->isVisible());
    }
}

// isEnabled() gives the effective state, so a child counts as disabled when its window is. The
// second half closes the dialog while it is disabled and expects the next opening to enable it
// again.
TEST_F(InstrumentUtilityController, DisablingReachesEveryWidgetUntilTheNextOpening)
{
    Open();
    emit store->broadcast_EnableInstrumentUtilitySettingUi(false);
    DialogTest::Deliver();
    EXPECT_FALSE(view->isEnabled());
    for (const QWidget* widget : view->findChildren<QWidget*>())
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    EXPECT_FALSE(ui().m_btnClose->isEnabled());
    EXPECT_FALSE(ui().tabWidget->tabBar()->isEnabled());

    emit store->broadcast_EnableInstrumentUtilitySettingUi(true);
    DialogTest::Deliver();
    EXPECT_TRUE(ui().m_btnClose->isEnabled());
    // Both signals are delivered together in the order emitted, so the dialog closes in the
    // disabled state. If opening did not enable it, it would come back with a Close button that
    // takes no clicks.
    emit store->broadcast_EnableInstrumentUtilitySettingUi(false);
    emit store->broadcast_CloseInstrumentUtility();
    DialogTest::Deliver();
    Open();
    EXPECT_TRUE(view->isEnabled());
    EXPECT_TRUE(ui().m_btnClose->isEnabled());
    EXPECT_TRUE(ui().tabWidget->tabBar()->isEnabled());
}

TEST_F(InstrumentUtilityController, TheBusyCursorFollowsTheStoreOnlyWhileTheDialogIsShown)
{
    const Qt::CursorShape own = view->cursor().shape();
    // If the view's own cursor were the busy one, the comparisons below could not tell the two
    // states apart.
    ASSERT_NE(own, Qt::BusyCursor);
    emit store->broadcast_SetBusyCursor();
    DialogTest::Deliver();
    EXPECT_EQ(view->cursor().shape(), own);
    Open();
    emit store->broadcast_SetBusyCursor();
    DialogTest::Deliver();
    EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
    // The close is emitted first and so handled first: the dialog is already hidden when the
    // cursor signal arrives. The other way round the cursor would have been reset.
    emit store->broadcast_CloseInstrumentUtility();
    emit store->broadcast_UnsetCursor();
    DialogTest::Deliver();
    EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);  // hidden: left as it was
    Open();
    emit store->broadcast_UnsetCursor();
    DialogTest::Deliver();
    EXPECT_EQ(view->cursor().shape(), own);
}

// What a part of the dialog shows, as text: every widget's own state and content.
QString Describe(const QWidget* widget)
{
    QString text = widget->objectName() + u' ' + QLatin1String(widget->metaObject()->className());
    // isHidden() is the widget's own flag. isVisible() would be false for every widget of a closed
    // dialog or of a page behind another, and a row hidden on purpose would not stand out.
    text += widget->isHidden() ? QStringLiteral(" hidden") : QString();
    // Set on a widget that was itself disabled, not on one that is disabled through its parent, so
    // the text tells the two apart.
    text += widget->testAttribute(Qt::WA_ForceDisabled) ? QStringLiteral(" disabled") : QString();
    text += widget->styleSheet().isEmpty() ? QString() : QStringLiteral(" css=") + widget->styleSheet();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text += QStringLiteral(" text=") + label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        text += QStringLiteral(" text=") + edit->text();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        text += QStringLiteral(" text=") + spin->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text += QStringLiteral(" text=") + button->text() + (button->isChecked() ? QStringLiteral(" checked") : QString());
        // The colour of this button is not among the texts and flags above, so the button is
        // rendered and its centre pixel read. A swatch of QColor(0, 128, 0) gives swatch=#008000.
        if (widget->inherits("ColorWindowPushButton")) {
            const QImage image = const_cast<QWidget*>(widget)->grab().toImage();
            text += QStringLiteral(" swatch=") + QColor(image.pixel(image.rect().center())).name();
        }
    }
    if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
        text += QStringLiteral(" current=%1").arg(box->currentIndex());
        // An item can be hidden in the popup and still be counted by the combo, so its row state
        // is read from the list view. For another kind of view the cast gives null and no item is
        // marked hidden.
        const auto* list = qobject_cast<const QListView*>(box->view());
        for (int i = 0; i < box->count(); ++i)
            text += QStringLiteral(" [") + box->itemText(i) + (list && list->isRowHidden(i) ? QStringLiteral(" hidden]") : QStringLiteral("]"));
    }
    if (const auto* table = qobject_cast<const QTableWidget*>(widget)) {
        text += QStringLiteral(" %1x%2").arg(table->rowCount()).arg(table->columnCount());
        // The size and the first three rows represent the whole table, which keeps the text short;
        // a change confined to later rows does not show. Cells without an item are passed over.
        for (int row = 0; row < std::min(table->rowCount(), 3); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                if (const QTableWidgetItem* item = table->item(row, column))
                    text += u' ' + item->text();
    }
    return text;
}

// Index -1: the dialog itself with its footer; 0..5: the tab pages.
QStringList Shows(Dialog& d, int part)
{
    QStringList shown;
    if (part < 0) {
        shown << QStringLiteral("visible=%1 modal=%2 disabled=%3 tab=%4 cursor=%5")
                     .arg(d.view->isVisible())
                     .arg(d.view->isModal())
                     .arg(d.view->testAttribute(Qt::WA_ForceDisabled))
                     .arg(d.ui().tabWidget->currentIndex())
                     .arg(int(d.view->cursor().shape()));
        for (const QWidget* footer : {static_cast<QWidget*>(d.ui().m_btnApply), static_cast<QWidget*>(d.ui().m_btnClose)})
            shown << Describe(footer);
        return shown;
    }
    // The page is not among its own children. That matters because QTabWidget hides the pages that
    // are not current: with the page included, a mere change of tab would look like a change of
    // content.
    for (const QWidget* widget : d.ui().tabWidget->widget(part)->findChildren<QWidget*>())
        shown << Describe(widget);
    return shown;
}

App::InstrumentUtilityACCSetting AccInfo()
{
    // Slot index - 1 holds the accessory whose value is index, so index 2 puts accessory 2 with
    // "SN2" and "ID2" into accessories[1].
    App::InstrumentUtilityACCSetting info;
    info.selectedAccessory = App::Accessory::CloseUpLens;
    for (int index = 1; index <= 3; ++index) {
        auto& slot = info.accessories[static_cast<std::size_t>(index - 1)];
        slot.accessory = static_cast<App::Accessory>(index);
        slot.data.serialNo = QStringLiteral("SN%1").arg(index);
        slot.data.id = QStringLiteral("ID%1").arg(index);
    }
    return info;
}

App::InstUtilitySupportedUserCalibSettings CalibSupported()
{
    // Ten channels with labels padded to two digits: channel 1 becomes "01", channel 10 stays
    // "10".
    App::InstUtilitySupportedUserCalibSettings supported;
    supported.channelMin = 1;
    supported.channelMax = 10;
    for (int channel = 1; channel <= 10; ++channel)
        supported.channels[channel] = QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0'));
    return supported;
}

App::InstrumentUtilityUserCalib CalibInfo()
{
    // Channel 3 is selected and is the only one with an ID, which leaves channel 5 free to make a
    // difference when a later signal selects or names it.
    App::InstrumentUtilityUserCalib info;
    info.selectedChannel = 3;
    info.channelIds = {{3, QStringLiteral("THREE")}};
    return info;
}

App::UserCalData CalibData(bool measured)
{
    // Builds 401 rows for wavelengths 380 to 780. With measured false only the target has values;
    // with true the measured value is the target plus one, so row 20 has wavelength 400, target 21
    // and measured 22. The variants differ from the first row on, within the three rows Describe
    // reads.
    App::UserCalData data;
    data.id = QStringLiteral("CAL-01");
    data.hasCoefficients = measured;
    for (int i = 0; i <= 400; ++i) {
        App::UserCalRow row;
        row.waveLength = 380 + i;
        row.targetSpectrum = 1.0 + i;
        row.measuredSpectrum = measured ? 2.0 + i : App::NoDataValue;
        row.level = measured ? 0.5 : App::NoDataValue;
        row.wave = measured ? 380 + i : App::NoDataValue;
        data.rows.push_back(row);
    }
    return data;
}

std::shared_ptr<App::DeviceInfo> Device(const char* product, const char* version, const char* serial)
{
    auto device = std::make_shared<App::DeviceInfo>();
    device->description.productName = product;
    device->description.firmwareVersion = version;
    device->description.serialNumber = serial;
    return device;
}

// One store signal: `before` puts the dialog where the signal makes a difference, `emitIt` emits it,
// `after` makes a change of hidden state visible. `part` is what must change (-1 the dialog).
struct Connection {
    const char* name;
    int part;
    std::function<void(Dialog&)> before;
    std::function<void(StoreSignals&)> emitIt;
    std::function<void(Dialog&)> after;
};

using S = StoreSignals;
void Nothing(Dialog&) {}
void Opened(Dialog& d) { d.Open(); }
template <typename... Steps>
std::function<void(Dialog&)> Emits(Steps... steps)
{
    // Captures by value, since the returned function outlives this call. The fold runs the steps
    // from left to right and Deliver follows once: Emits(calibSupported, calibInfo) sends the
    // supported channels before the selected one.
    return [=](Dialog& d) {
        (steps(*d.store), ...);
        DialogTest::Deliver();
    };
}
// The signals below have names because they serve twice: as the signal under test in their own
// row, and as preparation in other rows, which start from what these fill in.
const auto measSupported = [](S& s) { emit s.broadcast_UpdatedSupportedInstUtilMeasSettings(TabData::MeasSettings(), false); };
const auto accSupported = [](S& s) { emit s.broadcast_UpdatedSupportedACCSettings(TabData::AccSupported()); };
const auto calibSupported = [](S& s) { emit s.broadcast_UpdatedSupportedUserCalibSettings(CalibSupported()); };
const auto calibInfo = [](S& s) { emit s.broadcast_UpdatedUserCalibInfo(CalibInfo()); };
const auto calibLoaded = [](S& s) { emit s.broadcast_LoadedUserCalib(CalibData(false)); };
const auto colorOpened = [](S& s) { emit s.broadcast_OpenColorWindow(QColor(Qt::red)); };
const auto setupSupported = [](S& s) { emit s.broadcast_UpdatedSupportedSetupSettings(TabData::SetupSettings()); };
const auto dataInfo = [](S& s) {
    emit s.broadcast_UpdatedDataUtilityInfo(QStringLiteral("CIE1931 2°"), QStringLiteral("Y=100.00,x=0.3333,y=0.3333"),
                                            QStringLiteral("cd/m2"));
};

std::vector<Connection> Connections()
{
    // Rows for a tab leave the dialog closed, so its pages are filled while hidden; rows for the
    // dialog open it first, except the one for opening. Only UpdatedSupportedUserCalibSettings has
    // an `after`: channel information has to follow before the difference shows.
    return {
        {"OpenInstrumentUtility", -1, Nothing, [](S& s) { emit s.broadcast_OpenInstrumentUtility(); }, Nothing},
        {"CloseInstrumentUtility", -1, Opened, [](S& s) { emit s.broadcast_CloseInstrumentUtility(); }, Nothing},
        {"SetBusyCursor", -1, Opened, [](S& s) { emit s.broadcast_SetBusyCursor(); }, Nothing},
        {"UnsetCursor", -1, [](Dialog& d) { d.Open(); Emits([](S& s) { emit s.broadcast_SetBusyCursor(); })(d); },
         [](S& s) { emit s.broadcast_UnsetCursor(); }, Nothing},
        {"UpdatedInstUtilApplyStatusEnable", -1, Opened,
         [](S& s) { emit s.broadcast_UpdatedInstUtilApplyStatusEnable(true); }, Nothing},
        {"EnableInstrumentUtilitySettingUi", -1, Opened,
         [](S& s) { emit s.broadcast_EnableInstrumentUtilitySettingUi(false); }, Nothing},
        {"InitInstUtilMeasSettingInfo", 0, Emits(measSupported),
         [](S& s) { emit s.broadcast_InitInstUtilMeasSettingInfo(TabData::MeasInfo()); }, Nothing},
        {"UpdatedInstUtilMeasSettingInfo", 0, Emits(measSupported),
         [](S& s) { emit s.broadcast_UpdatedInstUtilMeasSettingInfo(TabData::MeasInfo()); }, Nothing},
        {"UpdatedSupportedInstUtilMeasSettings", 0, Nothing, measSupported, Nothing},
        {"UpdatedInstUtilScanResult", 0, Emits(measSupported), [](S& s) { emit s.broadcast_UpdatedInstUtilScanResult(59.94); },
         Nothing},
        {"UpdateMeasAngle", 0, Emits(measSupported), [](S& s) { emit s.broadcast_UpdateMeasAngle(App::MeasAngle::Angle0_2); },
         Nothing},
        {"UpdatedSelectedAccessory", 0, Emits(measSupported),
         [](S& s) { emit s.broadcast_UpdatedSelectedAccessory(App::Accessory::Illuminance); }, Nothing},
        {"UpdatedACCSettingInfo", 1, Emits(accSupported), [](S& s) { emit s.broadcast_UpdatedACCSettingInfo(AccInfo()); },
         Nothing},
        {"UpdatedSupportedACCSettings", 1, Nothing, accSupported, Nothing},
        {"UpdatedUnappliedACCCalibrationData", 1, Emits(accSupported),
         [](S& s) {
             emit s.broadcast_UpdatedUnappliedACCCalibrationData(App::Accessory::ExternalNd10, QStringLiteral("ND-ID"),
                                                                 QStringLiteral("SN-77"), true, true);
         },
         Nothing},
        {"UpdatedUserCalibInfo", 2, Emits(calibSupported), calibInfo, Nothing},
        {"UpdatedSupportedUserCalibSettings", 2, Nothing, calibSupported, Emits(calibInfo)},
        {"UpdatedUserCalibChannelList", 2, Emits(calibSupported, calibInfo),
         [](S& s) {
             // Channel 3 keeps the name calibInfo gave it, so the difference comes from channel 5.
             emit s.broadcast_UpdatedUserCalibChannelList({{3, QStringLiteral("THREE")}, {5, QStringLiteral("FIVE")}});
         },
         Nothing},
        {"UpdateInstUtilMeasSettingUserCalCmb", 0, Emits(measSupported),
         [](S& s) {
             emit s.broadcast_UpdateInstUtilMeasSettingUserCalCmb(
                 {{0, QStringLiteral("OFF")}, {4, QStringLiteral("FOUR")}, {9, QStringLiteral("NINE")}}, 9);
         },
         Nothing},
        {"UpdatedUserCalibSelectedChannel", 2, Emits(calibSupported, calibInfo),
         [](S& s) { emit s.broadcast_UpdatedUserCalibSelectedChannel(5); }, Nothing},
        {"CancelUpdateUserCalibSelectedChannel", 2,
         [](Dialog& d) {
             Emits(calibSupported, calibInfo)(d);
             // There has to be a change to cancel. The combo is moved two entries on without a
             // signal from the store; otherwise cancelling would put back what is already shown
             // and the row would see no difference.
             d.ui().m_cmbUserCalibChannel->setCurrentIndex(d.ui().m_cmbUserCalibChannel->currentIndex() + 2);
         },
         [](S& s) { emit s.broadcast_CancelUpdateUserCalibSelectedChannel(); }, Nothing},
        {"LoadedUserCalib", 2, Emits(calibSupported, calibInfo), calibLoaded, Nothing},
        {"UpdatedSelectedChannelID", 2, Emits(calibSupported, calibInfo, calibLoaded),
         [](S& s) { emit s.broadcast_UpdatedSelectedChannelID(QStringLiteral("NEW-ID")); }, Nothing},
        {"UserCalibMeasureResults", 2, Emits(calibSupported, calibInfo, calibLoaded),
         [](S& s) { emit s.broadcast_UserCalibMeasureResults(CalibData(true)); }, Nothing},
        {"OpenColorWindow", 2, Nothing, colorOpened, Nothing},
        {"CloseColorWindow", 2, Emits(colorOpened), [](S& s) { emit s.broadcast_CloseColorWindow(); }, Nothing},
        {"CloseColorWindowSetting", 2, Emits(colorOpened), [](S& s) { emit s.broadcast_CloseColorWindowSetting(); },
         Nothing},
        {"ColorWindowColorUpdated", 2, Nothing, [](S& s) { emit s.broadcast_ColorWindowColorUpdated(QColor(0, 0, 255)); },
         Nothing},
        {"UpdateUserCalibColorWindowButtonColor", 2, Nothing,
         [](S& s) { emit s.broadcast_UpdateUserCalibColorWindowButtonColor(QColor(0, 128, 0)); }, Nothing},
        {"UpdatedSetupInfo", 3, Emits(setupSupported), [](S& s) { emit s.broadcast_UpdatedSetupInfo(TabData::SetupInfo()); },
         Nothing},
        {"UpdatedSupportedSetupSettings", 3, Nothing, setupSupported, Nothing},
        {"UpdatedBacklightAtMeasEnable", 3, Emits(setupSupported),
         [](S& s) { emit s.broadcast_UpdatedBacklightAtMeasEnable(false); }, Nothing},
        {"UpdatedDataUtilityInfo", 4, Nothing, dataInfo, Nothing},
        {"UpdatedDataUtilityLuminanceUnit", 4, Emits(dataInfo),
         [](S& s) { emit s.broadcast_UpdatedDataUtilityLuminanceUnit(QStringLiteral("fL")); }, Nothing},
        {"UpdatedDeviceInfo", 5, Nothing,
         [](S& s) { emit s.broadcast_UpdatedDeviceInfo(Device("VQ-7700", "1.20.0000", "70001234")); }, Nothing},
    };
}

// What every part shows after `before`, the signal when asked, then `after`, on a dialog of its own.
std::vector<QStringList> ShownAfter(const Connection& c, bool withSignal)
{
    // This dialog ends with the function, and its destructor checks for Qt warnings, so a signal
    // that provokes one fails even if the widgets look right.
    Dialog d;
    c.before(d);
    if (withSignal) {
        c.emitIt(*d.store);
        DialogTest::Deliver();
    }
    c.after(d);
    std::vector<QStringList> parts;
    // Part -1 goes to place 0 and tab 5 to place 6, hence the part + 1 in the test below.
    for (int part = -1; part < 6; ++part)
        parts.push_back(Shows(d, part));
    return parts;
}

// Plays each row twice on dialogs built alike, without and with its signal. The row's own part
// must differ; for a tab's signal the other six parts must be equal. A row for the dialog itself
// proves nothing about the tabs.
TEST(InstrumentUtilityStoreConnections, EachSignalChangesWhatItsOwnTabShowsAndNothingElse)
{
    const std::vector<Connection> connections = Connections();
    ASSERT_EQ(connections.size(), 35u);
    for (const Connection& c : connections) {
        SCOPED_TRACE(c.name);
        const std::vector<QStringList> without = ShownAfter(c, false);
        const std::vector<QStringList> with = ShownAfter(c, true);
        for (int part = -1; part < 6; ++part) {
            const auto index = static_cast<std::size_t>(part + 1);
            if (part == c.part) {
                EXPECT_TRUE(with[index] != without[index]) << "part " << part << " unchanged";
            } else if (c.part >= 0) {  // the dialog's own signals may retranslate or disable the tabs
                EXPECT_TRUE(with[index] == without[index])
                    << "part " << part << ": " << FirstDifference(without[index].join(u'\n').toStdString(), with[index].join(u'\n').toStdString());
            }
        }
    }
}

// The white point is the one text that is converted: its decimal points follow the locale, while
// the other two appear as they came. TabData::Decimal supplies the expected form.
TEST_F(InstrumentUtilityController, DataUtilityShowsTheWhitePointInTheLocalesDecimalsAndTheRestAsSent)
{
    emit store->broadcast_UpdatedDataUtilityInfo(QStringLiteral("CIE1931 2°"), QStringLiteral("Y=100.00,x=0.3333,y=0.3333"),
                                                 QStringLiteral("cd/m2"));
    DialogTest::Deliver();
    EXPECT_EQ(ui().m_editCmf->text(), QStringLiteral("CIE1931 2°"));
    EXPECT_EQ(ui().m_editWhitePoint->text(),
              TabData::Decimal("Y=100.00,x=0.3333,y=0.3333"));
    EXPECT_EQ(ui().m_editLuminanceUnit->text(), QStringLiteral("cd/m2"));

    const QString whitePoint = ui().m_editWhitePoint->text();
    emit store->broadcast_UpdatedDataUtilityLuminanceUnit(QStringLiteral("fL"));
    DialogTest::Deliver();
    EXPECT_EQ(ui().m_editLuminanceUnit->text(), QStringLiteral("fL"));
    EXPECT_EQ(ui().m_editCmf->text(), QStringLiteral("CIE1931 2°"));
    EXPECT_EQ(ui().m_editWhitePoint->text(), whitePoint);

    // Empty texts are shown empty.
    emit store->broadcast_UpdatedDataUtilityInfo(QString(), QString(), QString());
    DialogTest::Deliver();
    // An empty text replaces the earlier one; it is not taken as no news, unlike the null device
    // in the Info test.
    EXPECT_TRUE(ui().m_editCmf->text().isEmpty());
    EXPECT_TRUE(ui().m_editWhitePoint->text().isEmpty());
    EXPECT_TRUE(ui().m_editLuminanceUnit->text().isEmpty());
}

TEST_F(InstrumentUtilityController, DataUtilityButtonsEachLogOnceAndSendOneAction)
{
    Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ui().tabWidget->setCurrentIndex(4);
    const struct {
        QPushButton* button;
        const char* line;
        ActionType type;
    } buttons[] = {
        {ui().m_btnSaveToCsv, "InstrumentUtilityView User Press Save to Csv",
         ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SAVE_TO_CSV},
        {ui().m_btnCopyToCb, "InstrumentUtilityView User Press Copy To Clipboard",
         ActionType::USER_INST_UTILITY_DIALOG_PRESSED_COPY_TO_CLIPBOARD},
        {ui().m_btnClear, "InstrumentUtilityView User Press Clear Button",
         ActionType::USER_INST_UTILITY_DIALOG_PRESSED_CLEAR_INST_DATA},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.line);
        Forget();
        // No Deliver follows: the action and the log line must both be there when the click
        // returns.
        QTest::mouseClick(b.button, Qt::LeftButton);
        EXPECT_EQ(Sent(), std::vector<ActionType>{b.type});
        EXPECT_EQ(Log(), QStringList{QStringLiteral("UserActionLog: ") + QLatin1String(b.line)});
    }
}

// Tells no device from a device with an empty field: a null pointer leaves the three edits as they
// were, while an empty serial number clears the old "55009876".
TEST_F(InstrumentUtilityController, InfoKeepsTheLastInstrumentWhenTheDeviceIsEmpty)
{
    emit store->broadcast_UpdatedDeviceInfo(Device("VQ-5500", "2.01.0003", "55009876"));
    DialogTest::Deliver();
    EXPECT_EQ(ui().m_editType->text(), QStringLiteral("VQ-5500"));
    EXPECT_EQ(ui().m_editVersion->text(), QStringLiteral("2.01.0003"));
    EXPECT_EQ(ui().m_editSerialNo->text(), QStringLiteral("55009876"));
    emit store->broadcast_UpdatedDeviceInfo(nullptr);
    DialogTest::Deliver();
    EXPECT_EQ(ui().m_editType->text(), QStringLiteral("VQ-5500"));
    EXPECT_EQ(ui().m_editVersion->text(), QStringLiteral("2.01.0003"));
    EXPECT_EQ(ui().m_editSerialNo->text(), QStringLiteral("55009876"));
    // UTF-8 from the plug-in.
    emit store->broadcast_UpdatedDeviceInfo(Device("VQ-7700 \xC2\xB5", "1.00", ""));
    DialogTest::Deliver();
    // The bytes C2 B5 are one character in UTF-8; read as Latin-1 they would show as two.
    EXPECT_EQ(ui().m_editType->text(), QStringLiteral("VQ-7700 µ"));
    EXPECT_TRUE(ui().m_editSerialNo->text().isEmpty());
}

} // namespace
