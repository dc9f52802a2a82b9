// The Application Setting dialog: its form, the model it shows, the actions of every input, the
// Apply rule, enabling and the store's signals.
#include "app/StoreSignals.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "support/QtPrinters.h"
#include "views/ApplicationSettingView.h"
#include "views/ApplicationSettingViewController.h"
#include "views/DialogTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The form's widgets, found by their object names.
struct Form {
    // Searches all descendants of the view. The form doesn't own the widgets, and a name that
    // isn't found leaves a null pointer without any message here, so renaming a widget shows up as
    // a crash in the tests that use it.
    explicit Form(const QWidget* view)
        : applicationSettingMain_group(view->findChild<QWidget*>("applicationSettingMain_group"))
        , dateFormatYYYYMMDD_radioButton(view->findChild<QRadioButton*>("dateFormatYYYYMMDD_radioButton"))
        , dateFormatDDMMYYYY_radioButton(view->findChild<QRadioButton*>("dateFormatDDMMYYYY_radioButton"))
        , dateFormatMMDDYYYY_radioButton(view->findChild<QRadioButton*>("dateFormatMMDDYYYY_radioButton"))
        , dataFormatFloat_radioButton(view->findChild<QRadioButton*>("dataFormatFloat_radioButton"))
        , dataFormatExponential_radioButton(view->findChild<QRadioButton*>("dataFormatExponential_radioButton"))
        , showDataOnInstrumentOff_radioButton(view->findChild<QRadioButton*>("showDataOnInstrumentOff_radioButton"))
        , showDataOnInstrumentOn_radioButton(view->findChild<QRadioButton*>("showDataOnInstrumentOn_radioButton"))
        , showDataOnInstrument_label(view->findChild<QLabel*>("showDataOnInstrument_label"))
        , language_comboBox(view->findChild<QComboBox*>("language_comboBox"))
        , listItemSelect_button(view->findChild<QPushButton*>("listItemSelect_button"))
        , m_btnApply(view->findChild<QPushButton*>("m_btnApply"))
        , m_btnClose(view->findChild<QPushButton*>("m_btnClose"))
    {
    }
    QWidget* applicationSettingMain_group;
    QRadioButton* dateFormatYYYYMMDD_radioButton;
    QRadioButton* dateFormatDDMMYYYY_radioButton;
    QRadioButton* dateFormatMMDDYYYY_radioButton;
    QRadioButton* dataFormatFloat_radioButton;
    QRadioButton* dataFormatExponential_radioButton;
    QRadioButton* showDataOnInstrumentOff_radioButton;
    QRadioButton* showDataOnInstrumentOn_radioButton;
    QLabel* showDataOnInstrument_label;
    QComboBox* language_comboBox;
    QPushButton* listItemSelect_button;
    QPushButton* m_btnApply;
    QPushButton* m_btnClose;
};

// The starting point of the tests: each selected value is 0 or English and has an option, so a
// dialog opened with it has nothing to apply. With showData false the option map stays empty and
// the first half of showDataOnInstrument is false.
App::ApplicationSettingsModel Model(bool showData = true)
{
    App::ApplicationSettingsModel model;
    // The key is the value stored in dateFormat. It doesn't follow the order of the buttons: day
    // first comes second in the tab order but has the value 2.
    model.dateFormatOptions = {{0, "YYYY/MM/DD"}, {1, "MM/DD/YYYY"}, {2, "DD/MM/YYYY"}};
    model.numberFormatOptions = {{0, "[****.****[F]]"}, {1, "[*.****E+*[E]]"}};
    // Keyed by language; the number inside the pair is the place in the combo box, not the
    // language's own value.
    model.languageOptions = {{App::English, {0, "ENGLISH"}}, {App::Japanese, {1, "日本語"}},
                             {App::Chinese, {2, "簡体字"}}};
    if (showData)
        model.showDataOptions = {{0, "OFF"}, {1, "ON"}};
    model.dateFormat = 0;
    model.numberFormat = 0;
    model.showDataOnInstrument = {showData, 0};
    model.language = App::English;
    return model;
}

class ApplicationSetting : public DialogTest::Fixture<ApplicationSettingView, ApplicationSettingViewController> {
protected:
    // Looks the widgets up at the first call and keeps them for the rest of the test. That works
    // because the fixture's view stays the same however often the dialog is opened.
    const Form* form() const
    {
        if (!widgets)
            widgets = std::make_unique<Form>(view.get());
        return widgets.get();
    }
    mutable std::unique_ptr<Form> widgets;

    // Opens and closes the dialog through the store's signals, as the program does, and runs the
    // checks in between. A failed ASSERT inside the lambda leaves only the lambda: the dialog is
    // still closed, and the test body goes on after the call.
    bool WhileOpen(const App::ApplicationSettingsModel& model, const std::function<void()>& inside)
    {
        return DialogTest::WhileModal(
            view.get(), [&] { emit store->broadcast_OpenApplicationSettings(model); },
            [this] { emit store->broadcast_CloseApplicationSettings(); }, inside);
    }
    // A user's click: clicked() directly, then the queued released() handlers.
    static void Click(QAbstractButton* button)
    {
        // On the indicator: a radio button takes clicks only on its indicator and text.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
        DialogTest::Deliver();
    }
    // Keeps the order of sending, so index 0 is the first action of that type. A record whose
    // payload isn't a settings model would appear as a default model, not be dropped.
    std::vector<App::ApplicationSettingsModel> Sent(ActionType type) const
    {
        std::vector<App::ApplicationSettingsModel> models;
        for (const auto& record : creator->Records()) {
            if (record.type == type)
                models.push_back(record.payload.value<App::ApplicationSettingsModel>());
        }
        return models;
    }
};

TEST_F(ApplicationSetting, FormIsFixedWithItsNamesAndTabOrder)
{
    EXPECT_EQ(view->objectName(), "ApplicationSettingView");
    EXPECT_EQ(view->size(), QSize(864, 552));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(view->minimumSize(), QSize(864, 552));
    EXPECT_EQ(view->maximumSize(), QSize(864, 552));
    EXPECT_EQ(view->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(view->windowTitle(), APPLICATION_SETTINGS_LBL_TITLE);
    for (const char* name : {"dateFormatControl_group", "dataFormatControl_group", "showDataOnInstrumentControl_group",
                             "m_btnApply", "m_btnClose"})
        EXPECT_NE(view->findChild<QWidget*>(name), nullptr) << name;
    const std::vector<QWidget*> order = {form()->applicationSettingMain_group,
                                         form()->dateFormatYYYYMMDD_radioButton,
                                         form()->dateFormatDDMMYYYY_radioButton,
                                         form()->dateFormatMMDDYYYY_radioButton,
                                         form()->dataFormatFloat_radioButton,
                                         form()->dataFormatExponential_radioButton,
                                         form()->showDataOnInstrumentOff_radioButton,
                                         form()->showDataOnInstrumentOn_radioButton,
                                         form()->language_comboBox,
                                         form()->listItemSelect_button,
                                         form()->m_btnApply,
                                         form()->m_btnClose};
    // The focus chain also holds widgets that Tab skips, such as labels and group frames. The bit
    // test accepts every policy that includes Tab, for example StrongFocus, and passes over
    // ClickFocus.
    const auto nextTabStop = [](QWidget* widget) {
        QWidget* const from = widget; // the chain is a ring: back at the start, there is no other stop
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus) && widget != from);
        return widget;
    };
    // Compares neighbours, so 12 widgets give 11 checks; the step from Close back to the start
    // isn't checked.
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(nextTabStop(order[i]), order[i + 1]) << order[i]->objectName().toStdString();
    EXPECT_EQ(form()->listItemSelect_button->size(), QSize(80, 32));
}

TEST_F(ApplicationSetting, ClickingOnSendsTheModelAndThenTheOnAction)
{
    EXPECT_TRUE(WhileOpen(Model(), [&] {
        Click(form()->showDataOnInstrumentOn_radioButton);
        EXPECT_TRUE(form()->m_btnApply->isEnabled());
    }));
    // The model goes out before the On action, so a receiver of the second already has the new
    // value. The whole list is compared, so an extra action fails too.
    EXPECT_EQ(creator->Types(), (std::vector<ActionType>{ActionType::USER_APPLICATION_SETTINGS_DIALOG_UPDATED_GUI,
                                                         ActionType::USER_APPLICATION_SETTINGS_DIALOG_SELECTED_SHOW_DATA_RADIO_BUTTON_ON}));
    ASSERT_EQ(Sent(ActionType::USER_APPLICATION_SETTINGS_DIALOG_UPDATED_GUI).size(), 1u);
    EXPECT_EQ(Sent(ActionType::USER_APPLICATION_SETTINGS_DIALOG_UPDATED_GUI)[0].showDataOnInstrument.value, 1);
    // Two separate log lines that differ only in the case of one letter: showDataOnInstrument and
    // ShowDataOnInstrument. Both are expected, so they must not be merged.
    EXPECT_TRUE(log.Texts().contains("UserActionLog: ApplicationSetting user selected showDataOnInstrument ON"));
    EXPECT_TRUE(log.Texts().contains("UserActionLog: ApplicationSetting user selected ShowDataOnInstrument ON"));
}

TEST_F(ApplicationSetting, ChangingAFormatAndBackTogglesApplyAndSendsTheModelEachTime)
{
    EXPECT_TRUE(WhileOpen(Model(), [&] {
        EXPECT_FALSE(form()->m_btnApply->isEnabled());
        Click(form()->dateFormatDDMMYYYY_radioButton);
        EXPECT_TRUE(form()->m_btnApply->isEnabled());
        Click(form()->dateFormatYYYYMMDD_radioButton);
        // Apply compares the shown model with the one the dialog was opened with, not with the
        // last click: 0 to 2 enables it, back to 0 disables it.
        EXPECT_FALSE(form()->m_btnApply->isEnabled());
        // A click on the checked button sends the model again.
        Click(form()->dateFormatYYYYMMDD_radioButton);
        Click(form()->dataFormatExponential_radioButton);
        Click(form()->dateFormatMMDDYYYY_radioButton);
    }));
    const auto sent = Sent(ActionType::USER_APPLICATION_SETTINGS_DIALOG_UPDATED_GUI);
    // Five clicks give five models, with date formats 2, 0, 0, 0 and 1. The size is asserted first
    // because the indexes below would otherwise run past the end.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].dateFormat, 2);
    EXPECT_EQ(sent[1].dateFormat, 0);
    EXPECT_EQ(sent[2].dateFormat, 0);
    EXPECT_EQ(sent[3].numberFormat, 1);
    EXPECT_EQ(sent[4].dateFormat, 1);
    // The number format chosen one click earlier is still there: each action carries the whole
    // model with its options, not just the changed field.
    EXPECT_EQ(sent[4].numberFormat, 1);
    EXPECT_EQ(sent[4].languageOptions.size(), 3u);
}

TEST_F(ApplicationSetting, ButtonsSendTheirActionsWithTheShownModel)
{
    EXPECT_TRUE(WhileOpen(Model(), [&] {
        Click(form()->dataFormatExponential_radioButton);
        // Drops the model sent by the click above, so that the list of types below begins with
        // Apply.
        creator->Clear();
        Click(form()->m_btnApply);
        Click(form()->listItemSelect_button);
        Click(form()->m_btnClose);
        // Esc only asks to close: the operation decides.
        QTest::keyClick(view.get(), Qt::Key_Escape);
        DialogTest::Deliver();
        // Two requests to close have been sent by now and the dialog is still open: it waits for
        // the store's close signal, which WhileOpen sends later.
        EXPECT_TRUE(view->isVisible());
    }));
    EXPECT_EQ(creator->Types(), (std::vector<ActionType>{ActionType::USER_APPLICATION_SETTINGS_DIALOG_PRESSED_APPLY_BUTTON,
                                                         ActionType::USER_APPLICATION_SETTINGS_DIALOG_PRESSED_LIST_ITEM_BUTTON,
                                                         ActionType::USER_DIALOG_PRESSED_CLOSE,
                                                         ActionType::USER_DIALOG_PRESSED_CLOSE}));
    EXPECT_EQ(Sent(ActionType::USER_APPLICATION_SETTINGS_DIALOG_PRESSED_APPLY_BUTTON).at(0).numberFormat, 1);
    EXPECT_EQ(Sent(ActionType::USER_APPLICATION_SETTINGS_DIALOG_PRESSED_LIST_ITEM_BUTTON).at(0).numberFormat, 1);
    EXPECT_TRUE(log.Texts().contains("UserActionLog: ApplicationSetting user pressed Apply button"));
    EXPECT_TRUE(log.Texts().contains("UserActionLog: ApplicationSetting user pressed ListItemSelect button"));
}

TEST_F(ApplicationSetting, AppliedModelBecomesTheReferenceAndDisablesApply)
{
    EXPECT_TRUE(WhileOpen(Model(), [&] {
        Click(form()->dateFormatMMDDYYYY_radioButton);
        ASSERT_TRUE(form()->m_btnApply->isEnabled());
        // Stands in for the operation's answer: the same settings with month first, equal to what
        // the form now shows.
        App::ApplicationSettingsModel applied = Model();
        applied.dateFormat = 1;
        emit store->broadcast_ApplicationSettingsApplied(applied);
        DialogTest::Deliver();
        EXPECT_FALSE(form()->m_btnApply->isEnabled());
        EXPECT_TRUE(form()->dateFormatMMDDYYYY_radioButton->isChecked());
        // Value 0 was the opening value and would have disabled Apply before. Compared with the
        // applied 1 it is a change, so Apply is enabled.
        Click(form()->dateFormatYYYYMMDD_radioButton);
        EXPECT_TRUE(form()->m_btnApply->isEnabled());
    }));
}

TEST_F(ApplicationSetting, WithoutShowDataBothButtonsAndTheLabelAreDisabledAndFollowTheValue)
{
    for (const int value : {0, 1}) {
        App::ApplicationSettingsModel model = Model(false);
        // Not available, but with a value: the disabled buttons must still show it. Off is checked
        // for whatever isn't 1, so one of the two is checked in both rounds.
        model.showDataOnInstrument = {false, value};
        EXPECT_TRUE(WhileOpen(model, [&] {
            EXPECT_FALSE(form()->showDataOnInstrumentOff_radioButton->isEnabled());
            EXPECT_FALSE(form()->showDataOnInstrumentOn_radioButton->isEnabled());
            EXPECT_FALSE(form()->showDataOnInstrument_label->isEnabled());
            EXPECT_EQ(form()->showDataOnInstrumentOn_radioButton->isChecked(), value == 1) << value;
            EXPECT_EQ(form()->showDataOnInstrumentOff_radioButton->isChecked(), value != 1) << value;
        }));
    }
    // Options again enable them; an option missing from the map disables only its button.
    App::ApplicationSettingsModel model = Model();
    // Removes ON alone. The map isn't empty, so the label and the Off button stay enabled.
    model.showDataOptions.erase(1);
    EXPECT_TRUE(WhileOpen(model, [&] {
        EXPECT_TRUE(form()->showDataOnInstrumentOff_radioButton->isEnabled());
        EXPECT_FALSE(form()->showDataOnInstrumentOn_radioButton->isEnabled());
        EXPECT_TRUE(form()->showDataOnInstrument_label->isEnabled());
    }));
}

TEST_F(ApplicationSetting, MissingFormatsHideTheirButtonsThatStayCheckedWhenSelected)
{
    App::ApplicationSettingsModel model = Model();
    model.dateFormatOptions.erase(2);
    model.numberFormatOptions.erase(1);
    // Selects exactly the two options that were just removed. Visibility follows the option map,
    // the check mark follows the value, so a hidden button can be the checked one.
    model.dateFormat = 2;
    model.numberFormat = 1;
    EXPECT_TRUE(WhileOpen(model, [&] {
        // isVisible() is also false while the dialog itself is hidden, so these checks mean
        // something only while it is open.
        EXPECT_FALSE(form()->dateFormatDDMMYYYY_radioButton->isVisible());
        EXPECT_TRUE(form()->dateFormatDDMMYYYY_radioButton->isChecked());
        EXPECT_TRUE(form()->dateFormatYYYYMMDD_radioButton->isVisible());
        EXPECT_TRUE(form()->dateFormatMMDDYYYY_radioButton->isVisible());
        EXPECT_FALSE(form()->dataFormatExponential_radioButton->isVisible());
        EXPECT_TRUE(form()->dataFormatExponential_radioButton->isChecked());
        EXPECT_TRUE(form()->dataFormatFloat_radioButton->isVisible());
    }));
    // A value outside the known ones checks no button.
    model = Model();
    // The opening above left day first and exponential checked in the same view, so this also
    // shows that opening clears old check marks.
    model.dateFormat = 7;
    model.numberFormat = -1;
    EXPECT_TRUE(WhileOpen(model, [&] {
        for (const QRadioButton* button :
             {form()->dateFormatYYYYMMDD_radioButton, form()->dateFormatDDMMYYYY_radioButton,
              form()->dateFormatMMDDYYYY_radioButton, form()->dataFormatFloat_radioButton,
              form()->dataFormatExponential_radioButton})
            EXPECT_FALSE(button->isChecked()) << button->objectName().toStdString();
    }));
}

TEST_F(ApplicationSetting, LanguagesAreListedByOrderAndTheModelsLanguageIsSelected)
{
    App::ApplicationSettingsModel model = Model();
    // Places 0, 1 and 2 go to Japanese, Chinese and English, which differs from the order in the
    // default model and shows that the place number decides.
    model.languageOptions = {{App::English, {2, "ENGLISH"}}, {App::Japanese, {0, "日本語"}},
                             {App::Chinese, {1, "簡体字"}}};
    model.language = App::Chinese;
    EXPECT_TRUE(WhileOpen(model, [&] {
        QComboBox* combo = form()->language_comboBox;
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(0), "日本語");
        EXPECT_EQ(combo->itemText(1), "簡体字");
        EXPECT_EQ(combo->itemText(2), "ENGLISH");
        // The language travels in the item's user data. The index can't stand for it, since
        // English is at index 2 here.
        EXPECT_EQ(combo->itemData(2, Qt::UserRole).toInt(), int(App::English));
        EXPECT_EQ(combo->currentIndex(), 1);
        // The user picks one: the language goes into the model, and Apply follows.
        combo->setCurrentIndex(0);
        // Qt emits activated() for a choice by the user but not for setCurrentIndex(), so the test
        // emits it itself after moving the index.
        emit combo->activated(0);
        EXPECT_TRUE(form()->m_btnApply->isEnabled());
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        EXPECT_FALSE(form()->m_btnApply->isEnabled());
    }));
    const auto sent = Sent(ActionType::USER_APPLICATION_SETTINGS_DIALOG_UPDATED_GUI);
    // Filling the list and setting the index send nothing; just the two activated() signals do.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].language, int(App::Japanese));
    EXPECT_EQ(sent[1].language, int(App::Chinese));
    // A language with no item leaves the first item by order selected after the refill.
    model.language = 9;
    // Chinese at index 1 was selected when the dialog closed, so 0 shows that the old index isn't
    // kept.
    EXPECT_TRUE(WhileOpen(model, [&] { EXPECT_EQ(form()->language_comboBox->currentIndex(), 0); }));
}

TEST_F(ApplicationSetting, EnabledAgainAfterApplyHadTheFocusTheFocusIsOnClose)
{
    EXPECT_TRUE(WhileOpen(Model(), [&] {
        // A widget has the keyboard focus only in the active window, so hasFocus() below would
        // fail without this.
        QApplication::setActiveWindow(view.get());
        // A disabled button can't take the focus, so a change must enable Apply first.
        Click(form()->dateFormatMMDDYYYY_radioButton);
        form()->m_btnApply->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(form()->m_btnApply->hasFocus());
        emit store->broadcast_EnableApplicationSettingUI(false);
        DialogTest::Deliver();
        // Qt takes the focus away from a widget that gets disabled, and disabling the view
        // disables Apply with it. Enabling alone wouldn't bring it to Close.
        EXPECT_FALSE(view->isEnabled());
        emit store->broadcast_EnableApplicationSettingUI(true);
        DialogTest::Deliver();
        EXPECT_TRUE(view->isEnabled());
        EXPECT_TRUE(form()->m_btnClose->hasFocus());
    }));
}

TEST_F(ApplicationSetting, CursorSlotsActOnlyWhileOpenAndOpeningEnablesTheView)
{
    // Sent before the dialog was ever opened, so the view must leave its cursor alone.
    emit store->broadcast_SetBusyCursor();
    DialogTest::Deliver();
    EXPECT_NE(view->cursor().shape(), Qt::BusyCursor);
    // Left disabled on purpose, as if an operation had ended without enabling it, so that the
    // check inside shows what opening does.
    view->setEnabled(false);
    EXPECT_TRUE(WhileOpen(Model(), [&] {
        EXPECT_TRUE(view->isEnabled());
        emit store->broadcast_SetBusyCursor();
        DialogTest::Deliver();
        EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
        emit store->broadcast_UnsetCursor();
        DialogTest::Deliver();
        EXPECT_NE(view->cursor().shape(), Qt::BusyCursor);
    }));
}

// Run in a locale with a decimal comma only.
TEST(ApplicationSettingLocale, NumberFormatTextsShowTheLocalesDecimalPoint)
{
    // With a decimal point the texts below couldn't match, so a wrong locale stops the test here
    // with a clear reason.
    ASSERT_EQ(LocalizationUtil::DefaultLocale().decimalPoint(), QStringLiteral(","));
    LoadLocalizationResource(qApp, App::English);
    QWidget parent;
    ApplicationSettingView view(&parent);
    // Only the decimal point is replaced: [****.****[F]] becomes [****,****[F]]. The temporary
    // form may go at once, because the view owns the buttons.
    EXPECT_EQ(Form(&view).dataFormatFloat_radioButton->text(), "[****,****[F]]");
    EXPECT_EQ(Form(&view).dataFormatExponential_radioButton->text(), "[*,****E+*[E]]");
}

} // namespace
