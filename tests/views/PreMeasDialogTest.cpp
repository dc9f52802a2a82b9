// The pre-measurement dialog: filling, selection, the IN-ND row filter, OK, Cancel and reload.
#include "app/StoreSignals.h"
#include "common/widgets/CustomInputWidgets.h"
#include "common/widgets/TableWidgets.h"
#include "support/RecordingActionCreator.h"
#include "views/DialogTestSupport.h"
#include "views/PreMeasView.h"
#include "views/PreMeasViewController.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using App::BuiltInNDMode;
using App::SpeedMode;

// Builds the message a test broadcasts. The speed and ND arguments become the received selection
// and need not be among the offered rows: SpeedMode::SuperFast2 has no entry in the map, which is
// how one test gets a value that cannot be selected.
App::PreMeasModel Model(SpeedMode speed, BuiltInNDMode nd)
{
    App::PreMeasModel m;
    m.supportedSettings.speedModes = {{SpeedMode::Normal, {0, "NORMAL"}},
                                      {SpeedMode::Fast, {1, "FAST"}},
                                      {SpeedMode::Manual, {2, "MANUAL"}}};
    // The number in each pair sets the row, not the position in this list: AUTO has 0, OFF 1 and
    // ON 2, so the combo reads AUTO, OFF, ON. Tests that look at row 0 depend on AUTO keeping the
    // lowest number.
    m.supportedSettings.inNdFilters = {{BuiltInNDMode::Off, {1, "OFF"}},
                                       {BuiltInNDMode::Auto, {0, "AUTO"}},
                                       {BuiltInNDMode::One, {2, "ON"}}};
    m.conditions.measSettings.speedMode = {true, static_cast<int>(speed)};
    m.conditions.measSettings.inNdFilter = {true, static_cast<int>(nd)};
    // This value and the next are not changed by any test here. They act as markers: finding 7 and
    // 1 in the payload after OK shows that the received model is sent back whole, not only the two
    // combo values.
    m.conditions.measSettings.integrationTimeUsec = {true, 7};
    m.conditions.showDataOnInstrument = {true, 1};
    return m;
}

class PreMeasDialog : public DialogTest::Fixture<PreMeasView, PreMeasViewController> {
protected:
    void Open(const App::PreMeasModel& m)
    {
        emit store->broadcast_OpenPreMeas(m);
        DialogTest::Deliver();
    }
    // Hiding is a property of the popup list, not of the model, so findText still finds AUTO while
    // its row is hidden.
    bool AutoHidden() const
    {
        const int row = view->InNdCombo()->findText("AUTO");
        return qobject_cast<QListView*>(view->InNdCombo()->view())->isRowHidden(row);
    }
    // Reads the item flag, which is separate from the hidden row. AUTO must be in the combo: for a
    // missing text findText gives -1, and item(-1) is null.
    bool AutoEnabled() const
    {
        const int row = view->InNdCombo()->findText("AUTO");
        return qobject_cast<QStandardItemModel*>(view->InNdCombo()->model())->item(row)->isEnabled();
    }
    // Selects by label, so tests do not depend on row numbers. A label that is not in the combo
    // gives index -1, which clears the selection instead of failing here.
    void Choose(QComboBox* box, const QString& text)
    {
        box->setCurrentIndex(box->findText(text));
    }
    // Needs at least one record, since back() on an empty container is undefined, so callers wait
    // for the count first. The last record must be an OK: value() returns a default model when the
    // payload holds another type.
    App::PreMeasModel LastOk() const { return creator->Records().back().payload.value<App::PreMeasModel>(); }
};

TEST_F(PreMeasDialog, ManualHidesAndDisablesAutoOtherModesShowIt)
{
    Open(Model(SpeedMode::Normal, BuiltInNDMode::Off));
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowModality(), Qt::WindowModal);
    EXPECT_EQ(view->SpeedModeCombo()->currentText(), "NORMAL");
    EXPECT_EQ(view->InNdCombo()->itemText(0), "AUTO");  // display order
    EXPECT_EQ(view->InNdCombo()->currentText(), "OFF");
    EXPECT_FALSE(AutoHidden());
    Choose(view->SpeedModeCombo(), "MANUAL");
    EXPECT_TRUE(AutoHidden());
    EXPECT_FALSE(AutoEnabled());
    // Going back from MANUAL must undo both changes, the hidden row and the disabled item.
    Choose(view->SpeedModeCombo(), "FAST");
    EXPECT_FALSE(AutoHidden());
    EXPECT_TRUE(AutoEnabled());
    EXPECT_EQ(creator->Count(), 0u);  // nothing is sent before OK
}

TEST_F(PreMeasDialog, AutoStaysCurrentAfterSwitchingToManualAndOkSendsIt)
{
    Open(Model(SpeedMode::Normal, BuiltInNDMode::Auto));
    EXPECT_EQ(view->InNdCombo()->currentText(), "AUTO");
    Choose(view->SpeedModeCombo(), "MANUAL");
    // Hiding and disabling a row do not move the current index, so AUTO remains selected although
    // it can no longer be picked from the list. OK then sends Manual together with Auto.
    EXPECT_EQ(view->InNdCombo()->currentText(), "AUTO");
    QTest::mouseClick(view->OkButton(), Qt::LeftButton);
    ASSERT_TRUE(creator->WaitForCount(1));
    EXPECT_EQ(LastOk().conditions.measSettings.speedMode.value, static_cast<int>(SpeedMode::Manual));
    EXPECT_EQ(LastOk().conditions.measSettings.inNdFilter.value, static_cast<int>(BuiltInNDMode::Auto));
}

TEST_F(PreMeasDialog, ReceivedValuesThatCannotBeSelectedLeaveTheFirstRow)
{
    Open(Model(SpeedMode::SuperFast2, BuiltInNDMode::Off));
    EXPECT_EQ(view->SpeedModeCombo()->currentIndex(), 0);
    // The controller's model follows the row that is shown: the received SuperFast2 is replaced by
    // Normal, the value of row 0, even before OK is pressed.
    EXPECT_EQ(controller->Model().conditions.measSettings.speedMode.value, static_cast<int>(SpeedMode::Normal));
    QTest::mouseClick(view->OkButton(), Qt::LeftButton);
    ASSERT_TRUE(creator->WaitForCount(1));
    EXPECT_EQ(LastOk().conditions.measSettings.speedMode.value, static_cast<int>(SpeedMode::Normal));

    // MANUAL hides AUTO before the IN-ND selection: the IN-ND combo stays on its first row (AUTO).
    emit store->broadcast_ClosePreMeas();
    DialogTest::Deliver();
    Open(Model(SpeedMode::Manual, BuiltInNDMode::Auto));
    EXPECT_EQ(view->SpeedModeCombo()->currentText(), "MANUAL");
    EXPECT_TRUE(AutoHidden());
    EXPECT_EQ(view->InNdCombo()->currentIndex(), 0);
    EXPECT_EQ(controller->Model().conditions.measSettings.inNdFilter.value, static_cast<int>(BuiltInNDMode::Auto));
}

// The value goes to 0 through the change of selection that clearing a filled combo causes.
// Clearing an empty combo changes no selection, so nothing overwrites the received value.
TEST_F(PreMeasDialog, AnEmptyInNdMapZeroesTheValueOnlyWhenItemsWereCleared)
{
    App::PreMeasModel empty = Model(SpeedMode::Normal, BuiltInNDMode::One);
    empty.supportedSettings.inNdFilters.clear();
    Open(empty);  // the combo was empty already: the received value stays
    EXPECT_EQ(view->InNdCombo()->count(), 0);
    EXPECT_EQ(controller->Model().conditions.measSettings.inNdFilter.value, static_cast<int>(BuiltInNDMode::One));

    // Fills the combo with three rows and selects ON, so that the next reload has something to
    // clear.
    emit store->broadcast_ReloadPreMeas(Model(SpeedMode::Normal, BuiltInNDMode::One), true);
    DialogTest::Deliver();
    EXPECT_EQ(view->InNdCombo()->currentText(), "ON");
    // The same model as in the first step now ends with 0 instead of One, because three rows were
    // removed this time.
    emit store->broadcast_ReloadPreMeas(empty, true);
    DialogTest::Deliver();
    EXPECT_EQ(view->InNdCombo()->count(), 0);
    EXPECT_EQ(controller->Model().conditions.measSettings.inNdFilter.value, 0);
}

TEST_F(PreMeasDialog, EscapeAndWindowCloseCancelAndTheDialogStays)
{
    Open(Model(SpeedMode::Normal, BuiltInNDMode::Off));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    QCloseEvent close;
    // sendEvent runs the close handler before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(view.get(), &close);
    QTest::keyClick(view.get(), Qt::Key_Return);
    DialogTest::Deliver();
    // Three inputs but two records: Escape and the close event each send a Cancel, while Return
    // sends neither OK nor Cancel.
    EXPECT_EQ(creator->Types(), (std::vector<ActionType>{ActionType::USER_PREMEAS_DIALOG_PRESSED_CANCEL_BUTTON,
                                                         ActionType::USER_PREMEAS_DIALOG_PRESSED_CANCEL_BUTTON}));
    EXPECT_TRUE(view->isVisible());
    QTest::mouseClick(view->CancelButton(), Qt::LeftButton);
    DialogTest::Deliver();
    EXPECT_EQ(creator->Count(), 3u);
    // Cancel only reports the press. The dialog is hidden when the store broadcasts ClosePreMeas,
    // which this test never does.
    EXPECT_TRUE(view->isVisible());
}

TEST_F(PreMeasDialog, OkTwiceSendsTheWholeModelTwice)
{
    const App::PreMeasModel received = Model(SpeedMode::Normal, BuiltInNDMode::Off);
    Open(received);
    Choose(view->SpeedModeCombo(), "FAST");
    Choose(view->InNdCombo(), "ON");
    QTest::mouseClick(view->OkButton(), Qt::LeftButton);
    // The second click works without a new broadcast in between, because the first one neither
    // disables the button nor closes the dialog.
    QTest::mouseClick(view->OkButton(), Qt::LeftButton);
    ASSERT_TRUE(creator->WaitForCount(2));
    // Both records must carry the same content, so sending once must not alter the controller's
    // model.
    for (const auto& record : creator->Records()) {
        EXPECT_EQ(record.type, ActionType::USER_PREMEAS_DIALOG_PRESSED_OK_BUTTON);
        const auto sent = record.payload.value<App::PreMeasModel>();
        EXPECT_EQ(sent.conditions.measSettings.speedMode.value, static_cast<int>(SpeedMode::Fast));
        EXPECT_EQ(sent.conditions.measSettings.inNdFilter.value, static_cast<int>(BuiltInNDMode::One));
        EXPECT_TRUE(sent.conditions.measSettings.speedMode.valid);
        EXPECT_EQ(sent.conditions.measSettings.integrationTimeUsec.value, 7);
        EXPECT_EQ(sent.conditions.showDataOnInstrument.value, 1);
        // The lists of choices travel back unchanged too; only the two selected values differ from
        // what was received.
        EXPECT_EQ(sent.supportedSettings.speedModes, received.supportedSettings.speedModes);
        EXPECT_EQ(sent.supportedSettings.inNdFilters, received.supportedSettings.inNdFilters);
    }
    EXPECT_TRUE(view->OkButton()->isEnabled());
    EXPECT_TRUE(view->isVisible());
}

TEST_F(PreMeasDialog, AHiddenReloadDisablesWithoutShowingAndTheNextOpenEnables)
{
    // With false the combos are still filled, but the dialog is disabled and stays hidden. The
    // tests that pass true reload a dialog that is already open.
    emit store->broadcast_ReloadPreMeas(Model(SpeedMode::Fast, BuiltInNDMode::One), false);
    DialogTest::Deliver();
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(view->isEnabled());
    EXPECT_EQ(view->SpeedModeCombo()->currentText(), "FAST");
    // Open has to lift the disabled state left by the reload, otherwise the dialog would appear
    // but accept no input.
    Open(Model(SpeedMode::Normal, BuiltInNDMode::Off));
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isEnabled());
    EXPECT_EQ(view->windowTitle(), "Pre Meas");
    EXPECT_EQ(view->SpeedModeLabel()->text(), "SPEED MODE");
    EXPECT_EQ(view->InNdLabel()->text(), "IN-ND");
    emit store->broadcast_SetBusyCursor();
    DialogTest::Deliver();
    EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
    emit store->broadcast_ClosePreMeas();
    DialogTest::Deliver();
    EXPECT_FALSE(view->isVisible());
}

} // namespace
