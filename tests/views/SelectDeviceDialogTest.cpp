// The instrument selection dialog: filling from the device list, preselection, the actions of OK,
// Cancel, Escape and row changes, the modal run and the parent change.
#include "app/StoreSignals.h"
#include "app/ViewControllerLogger.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/RecordingActionCreator.h"
#include "views/DialogTestSupport.h"
#include "views/SelectDeviceDialogView.h"
#include "views/SelectDeviceDialogViewController.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Builds a device that counts as complete. Passing "" as the firmware gives an incomplete one,
// which the dialog treats differently.
App::DeviceInfo Device(const char* model, const char* serial, const char* firmware = "3.01.0000")
{
    App::DeviceInfo device;
    device.description.portName = "COM3";
    device.description.productName = model;
    device.description.serialNumber = serial;
    device.description.firmwareVersion = firmware;
    return device;
}

class SelectDeviceDialog : public DialogTest::Fixture<SelectDeviceDialogView, SelectDeviceDialogViewController> {
protected:
    // Without a second argument the current device has an empty serial number, so it matches no
    // row built by Device().
    void SetList(std::vector<App::DeviceInfo> list, App::DeviceInfo current = {})
    {
        emit store->broadcast_UpdateDeviceList(std::move(list), std::move(current));
        DialogTest::Deliver();
    }
    // Opens the dialog by its show signal, runs the given steps while it is up, and ends the run
    // by the hide signal. Callers assert the result, so steps that never ran can't pass unnoticed.
    bool WhileModal(const std::function<void()>& inside)
    {
        return DialogTest::WhileModal(
            view.get(), [this] { emit store->broadcast_ShowDialog_DeviceSelection(); },
            [this] { emit store->broadcast_HideDialog_DeviceSelection(); }, inside);
    }
    // Serial numbers sent with action 29, in order; the other actions by type.
    std::vector<std::string> SentDevices() const
    {
        std::vector<std::string> serials;
        for (const auto& r : creator->Records()) {
            // The payload is a shared pointer to the device and is read for this action type
            // alone, as the other actions needn't carry one.
            if (r.type == ActionType::USER_INST_SELECT_DIALOG_CHANGED_SELECT_INSTRUMENT_ITEM)
                serials.push_back(r.payload.value<std::shared_ptr<App::DeviceInfo>>()->description.serialNumber);
        }
        return serials;
    }
    // The order is type, version, serial number, so index 0 is the product name and index 2 the
    // serial. Device() takes them in another order: model, serial, firmware.
    std::vector<QString> Fields() const
    {
        return {view->TypeEdit()->text(), view->VersionEdit()->text(), view->SerialNoEdit()->text()};
    }
    // Gives null when no label has that name, so a test should check the pointer before it reads
    // the text.
    QLabel* Label(const char* name) const { return view->findChild<QLabel*>(name); }
};

// Checks the dialog as built, before any device list or show signal has reached it.
TEST_F(SelectDeviceDialog, FormHasThePlaceholderRowsTextsAndFixedSize)
{
    EXPECT_EQ(view->objectName(), "SelectDeviceDialogView");
    // Equal minimum and maximum sizes are what make the dialog fixed in size.
    EXPECT_EQ(view->minimumSize(), QSize(432, 552));
    EXPECT_EQ(view->maximumSize(), QSize(432, 552));
    EXPECT_TRUE(view->isWindow());
    EXPECT_EQ(view->parentWidget(), nullptr);  // top-level until the main window shows
    EXPECT_EQ(view->windowTitle(), "Instrument Select");
    ASSERT_EQ(view->DeviceCombo()->count(), 2);
    // The placeholder rows have two spaces before the dash, while rows made from a device list
    // have one, as in "VQ-7700 - 81400001".
    EXPECT_EQ(view->DeviceCombo()->itemText(0), "VQ-7700  - 81400000");
    EXPECT_EQ(view->DeviceCombo()->itemText(1), "VQ-7700  - 81500000");
    const std::pair<const char*, const char*> texts[] = {
        {"m_lblDevice", "Select instrument"}, {"m_lblDetail", "Detail"}, {"m_lblType", "Type"},
        {"m_lblVersion", "Version"}, {"m_lblSerialNo", "Serial No"}};
    for (const auto& [name, text] : texts) {
        ASSERT_NE(Label(name), nullptr) << name;
        EXPECT_EQ(Label(name)->text(), text) << name;
    }
    EXPECT_EQ(view->OkButton()->text(), "OK");
    EXPECT_EQ(view->CancelButton()->text(), "Cancel");
    for (QLineEdit* edit : {view->TypeEdit(), view->VersionEdit(), view->SerialNoEdit()}) {
        // Compares the exact class name, because a plain QLineEdit set to read-only would pass the
        // two checks that follow.
        EXPECT_EQ(edit->metaObject()->className(), QByteArray("ReadOnlyLineEdit"));
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(view->OkButton()->metaObject()->className(), QByteArray("PopupPushButton"));
    EXPECT_EQ(view->DeviceCombo()->metaObject()->className(), QByteArray("CustomQComboBox"));
    // The cast to QObject first makes this a true run-time check that the controller is also a
    // ViewControllerLogger.
    EXPECT_NE(dynamic_cast<ViewControllerLogger<>*>(static_cast<QObject*>(controller.get())), nullptr);
}

// With no device, OK is disabled but the ways out must still work: Cancel, Escape and the close
// button each send their action.
TEST_F(SelectDeviceDialog, EmptyListDisablesEverythingAndSendsNoDevice)
{
    SetList({});
    EXPECT_EQ(view->DeviceCombo()->count(), 0);
    EXPECT_FALSE(view->DeviceCombo()->isEnabled());
    EXPECT_EQ(Fields(), (std::vector<QString>{"", "", ""}));
    EXPECT_FALSE(view->OkButton()->isEnabled());
    EXPECT_TRUE(SentDevices().empty());
    // Clearing the placeholder rows reported -1, which is logged only.
    EXPECT_TRUE(log.Texts().contains("UserActionLog: SelectDeviceDialog user changed SelectDevice comboBox index:-1"));

    ASSERT_TRUE(WhileModal([&] {
        // OK is disabled here, so this click must add nothing to the actions compared below.
        QTest::mouseClick(view->OkButton(), Qt::LeftButton);
        QTest::mouseClick(view->CancelButton(), Qt::LeftButton);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        view->close();  // the window's close button
        // None of the four inputs hides the dialog. It only sends actions, and the hide signal
        // from the store closes it.
        EXPECT_TRUE(view->isVisible());
    }));
    // Cancel has an action of its own, while Escape and the close button share one, which is why
    // that one appears twice.
    EXPECT_EQ(creator->Types(), (std::vector<ActionType>{ActionType::USER_MESSAGE_DIALOG_PRESSED_CANCEL,
                                                         ActionType::USER_DIALOG_PRESSED_CLOSE,
                                                         ActionType::USER_DIALOG_PRESSED_CLOSE}));
}

// Two devices have the serial 81400002, at rows 1 and 2. The search keeps the last match, so row 2
// is chosen.
TEST_F(SelectDeviceDialog, LastDeviceWithTheCurrentSerialIsPreselectedAfterTheFirstIsSent)
{
    SetList({Device("VQ-7700", "81400001"), Device("VQ-7700", "81400002"), Device("VQ-5500", "81400002")},
            Device("VQ-5500", "81400002"));
    ASSERT_EQ(view->DeviceCombo()->count(), 3);
    EXPECT_EQ(view->DeviceCombo()->itemText(0), "VQ-7700 - 81400001");
    EXPECT_EQ(view->DeviceCombo()->currentIndex(), 2);
    EXPECT_TRUE(view->DeviceCombo()->isEnabled());
    EXPECT_EQ(Fields(), (std::vector<QString>{"VQ-5500", "3.01.0000", "81400002"}));
    EXPECT_TRUE(view->OkButton()->isEnabled());
    // Filling the list makes row 0 current and sends 81400001; the preselection then moves to row
    // 2 and sends 81400002. Two sends for one list are expected.
    EXPECT_EQ(SentDevices(), (std::vector<std::string>{"81400001", "81400002"}));
    // The serial number can't tell rows 1 and 2 apart, but the product name can: row 1 would give
    // VQ-7700.
    EXPECT_EQ(creator->Records()[1].payload.value<std::shared_ptr<App::DeviceInfo>>()->description.productName,
              "VQ-5500");
    EXPECT_TRUE(log.Texts().contains("UserActionLog: SelectDeviceDialog user changed SelectDevice comboBox index:2"));
}

// Covers a current device without a serial number and one whose serial isn't in the list. Both end
// at row 0.
TEST_F(SelectDeviceDialog, NoMatchingSerialPreselectsTheFirstRow)
{
    for (const App::DeviceInfo& current : {App::DeviceInfo{}, Device("VQ-7700", "99999999")}) {
        // The recorder adds up over both passes, so without this the second would find two serials
        // instead of one.
        creator->Clear();
        SetList({Device("VQ-7700", "81400001"), Device("VQ-7700", "81400002")}, current);
        EXPECT_EQ(view->DeviceCombo()->currentIndex(), 0);
        // Row 0 became current when the list was filled, and choosing it again is no change, so
        // the device is sent once.
        EXPECT_EQ(SentDevices(), (std::vector<std::string>{"81400001"}));
        EXPECT_EQ(Fields()[2], "81400001");
    }
}

// A row change sends the device whether or not it is complete. Only the fields and the OK button
// depend on its being complete.
TEST_F(SelectDeviceDialog, IncompleteDeviceIsSentButLeavesFieldsEmptyAndOkDisabled)
{
    // The second device has an empty firmware version. Row 0 is complete and is preselected, so OK
    // starts enabled and has to be disabled by the change.
    SetList({Device("VQ-7700", "81400001"), Device("VQ-7700", "81400002", "")});
    EXPECT_TRUE(view->OkButton()->isEnabled());
    creator->Clear();
    log.Clear();

    view->DeviceCombo()->setCurrentIndex(1);
    EXPECT_EQ(SentDevices(), (std::vector<std::string>{"81400002"}));
    // One missing value empties all three fields, so the known model and serial number aren't
    // shown either.
    EXPECT_EQ(Fields(), (std::vector<QString>{"", "", ""}));
    EXPECT_FALSE(view->OkButton()->isEnabled());
    EXPECT_TRUE(log.Texts().contains("UserActionLog: SelectDeviceDialog user changed SelectDevice comboBox index:1"));

    // Back to a complete one: fields refilled, OK enabled, that device sent.
    view->DeviceCombo()->setCurrentIndex(0);
    // The record wasn't cleared in between, so it holds both changes in order: row 1, then row 0.
    EXPECT_EQ(SentDevices(), (std::vector<std::string>{"81400002", "81400001"}));
    EXPECT_EQ(Fields(), (std::vector<QString>{"VQ-7700", "3.01.0000", "81400001"}));
    EXPECT_TRUE(view->OkButton()->isEnabled());
}

// The second list arrives while the dialog is open and no longer holds the current serial B2, so
// the choice must fall back to its first row.
TEST_F(SelectDeviceDialog, ANewListReplacesTheRowsAndRecomputesThePreselection)
{
    SetList({Device("VQ-7700", "A1"), Device("VQ-7700", "B2")}, Device("VQ-7700", "B2"));
    EXPECT_EQ(view->DeviceCombo()->currentIndex(), 1);
    // Drops A1 and B2, which the first list sent, so that the last check sees what the new list
    // sent.
    creator->Clear();
    ASSERT_TRUE(WhileModal([&] {
        SetList({Device("VQ-5500", "C3")}, Device("VQ-7700", "B2"));
        EXPECT_EQ(view->DeviceCombo()->count(), 1);
        EXPECT_EQ(view->DeviceCombo()->currentIndex(), 0);
        EXPECT_EQ(Fields()[0], "VQ-5500");
    }));
    // C3 is sent once, and nothing is sent again from the old rows.
    EXPECT_EQ(SentDevices(), (std::vector<std::string>{"C3"}));
}

TEST_F(SelectDeviceDialog, ButtonsLogAndSendWithoutHidingTheDialog)
{
    SetList({Device("VQ-7700", "81400001")});
    // Actions and log are compared whole below, so what filling the list added has to go first.
    creator->Clear();
    log.Clear();
    ASSERT_TRUE(WhileModal([&] {
        QTest::mouseClick(view->OkButton(), Qt::LeftButton);
        // A second click counts as well: OK isn't disabled after the first, so both its action and
        // its log line appear twice.
        QTest::mouseClick(view->OkButton(), Qt::LeftButton);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTest::mouseClick(view->CancelButton(), Qt::LeftButton);
        // Must do nothing. If one of the buttons were the default, Return would press it and a
        // fifth action would appear.
        QTest::keyClick(view.get(), Qt::Key_Return);  // no default button
        EXPECT_TRUE(view->isVisible());
    }));
    // It was still visible at the end of the steps, so it was the hide signal that closed it, not
    // a button.
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(creator->Types(), (std::vector<ActionType>{ActionType::USER_MESSAGE_DIALOG_PRESSED_OK,
                                                         ActionType::USER_MESSAGE_DIALOG_PRESSED_OK,
                                                         ActionType::USER_DIALOG_PRESSED_CLOSE,
                                                         ActionType::USER_MESSAGE_DIALOG_PRESSED_CANCEL}));
    // Three lines for four actions: Escape sends its action but leaves no line in the log.
    EXPECT_EQ(log.Texts(), (QStringList{"UserActionLog: Select Device Dialog user pressed Ok button",
                                        "UserActionLog: Select Device Dialog user pressed Ok button",
                                        "UserActionLog: Select Device Dialog user pressed Cancel button"}));
}

// loopLevel() counts the event loops running inside one another in this thread. A second modal run
// would raise it by at least one, which is how the test would notice it.
TEST_F(SelectDeviceDialog, ShowDuringTheModalRunRefreshesTextsAndFocusWithoutASecondRun)
{
    SetList({Device("VQ-7700", "81400001")});
    int levelInside = -1;
    ASSERT_TRUE(WhileModal([&] {
        levelInside = QThread::currentThread()->loopLevel();
        // The texts and the focus are changed by hand, so the checks below can pass only if the
        // second show signal sets them again.
        Label("m_lblDevice")->setText("stale");
        view->setWindowTitle("stale");
        view->DeviceCombo()->setFocus();
        // Stays -1 if the timer never fires, and the comparison below then fails, as levelInside
        // is at least 1.
        int levelInSecondShow = -1;
        emit store->broadcast_ShowDialog_DeviceSelection();
        // Queued behind the second show slot: inside a second run it would find a deeper loop (and
        // end that run, so the test goes on).
        QTimer::singleShot(0, view.get(), [&] {
            levelInSecondShow = QThread::currentThread()->loopLevel();
            if (levelInSecondShow > levelInside)
                view->hide();
        });
        // Runs both the show slot and the timer. The timer writes to a local variable of these
        // steps, so it must have fired before they end.
        DialogTest::Deliver();
        EXPECT_EQ(levelInSecondShow, levelInside);
        EXPECT_EQ(Label("m_lblDevice")->text(), "Select instrument");
        EXPECT_EQ(view->windowTitle(), "Instrument Select");
        // The dialog itself holds the focus, so the combo box lost it and no control is
        // preselected for the keyboard.
        EXPECT_EQ(view->focusWidget(), view.get());
        EXPECT_TRUE(view->isVisible());
    }));
    // Proves that the steps ran inside an event loop; at 0 the comparison of levels would mean
    // nothing.
    EXPECT_GE(levelInside, 1);
    // Shown again later: a new run, with the list it last received.
    ASSERT_TRUE(WhileModal([&] { EXPECT_EQ(view->DeviceCombo()->count(), 1); }));
}

// A hide followed at once by a show must leave the dialog open and modal, even though the modal
// run was already told to end.
TEST_F(SelectDeviceDialog, ShowRightAfterHideInOneBatchShowsTheDialogAgain)
{
    SetList({Device("VQ-7700", "81400001")});
    // Declared outside the steps because the timer may fire after these have returned; locals of
    // the lambda would be gone by then.
    bool visibleAgain = false;
    bool modalAgain = false;
    ASSERT_TRUE(WhileModal([&] {
        // Both reach the dialog before its loop can return.
        emit store->broadcast_HideDialog_DeviceSelection();
        // No Deliver stands between the two signals. With one, the hide would be handled on its
        // own and the case wouldn't arise.
        emit store->broadcast_ShowDialog_DeviceSelection();
        QTimer::singleShot(0, view.get(), [&] {
            visibleAgain = view->isVisible();
            // Visible isn't enough: a dialog shown again without a modal run would leave the other
            // windows usable.
            modalAgain = QApplication::activeModalWidget() == view.get();
        });
    }));
    EXPECT_TRUE(visibleAgain);
    EXPECT_TRUE(modalAgain);
}

// QWidget::setParent() without flags resets the window flags, which would turn the dialog into a
// child widget inside the main window. So they are read before and compared after.
TEST_F(SelectDeviceDialog, MainWindowBecomesTheParentWithTheFlagsKept)
{
    const Qt::WindowFlags flags = view->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    emit store->broadcast_ShowMainWindow();
    DialogTest::Deliver();
    EXPECT_EQ(view->parentWidget(), &mainWindow);
    EXPECT_EQ(view->windowFlags(), flags);
    // The dialog now has a parent and must still be a window of its own.
    EXPECT_TRUE(view->isWindow());
    ASSERT_TRUE(WhileModal([&] { EXPECT_TRUE(view->isModal()); }));
}

// The same signal is sent first to the hidden dialog and then to the open one; only the second may
// change the cursor.
TEST_F(SelectDeviceDialog, BusyCursorOnlyWhileShown)
{
    emit store->broadcast_SetBusyCursor();
    DialogTest::Deliver();
    EXPECT_NE(view->cursor().shape(), Qt::BusyCursor);
    ASSERT_TRUE(WhileModal([&] {
        emit store->broadcast_SetBusyCursor();
        DialogTest::Deliver();
        EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
        // Tested after the busy cursor was confirmed, so the arrow comes from this signal and not
        // from the starting state.
        emit store->broadcast_UnsetCursor();
        DialogTest::Deliver();
        EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
        // The transient list messages change nothing.
        emit store->broadcast_ShowTransientMessage_UpdatingDeviceList();
        emit store->broadcast_HideTransientMessage_UpdatingDeviceList();
        DialogTest::Deliver();
    }));
    // No list was set and no button pressed, so cursor changes, messages and opening or closing
    // the dialog must have sent no action.
    EXPECT_TRUE(creator->Types().empty());
}

} // namespace
