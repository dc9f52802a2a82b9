/*
 * Runs the settings dialog from opening to closing by comparing two copies of the model. The
 * controls write to editedSettings, storedSettings holds what was last reported, and Apply is
 * enabled just while the two differ. Store signals open, refresh, lock and hide the dialog; user
 * input goes out as actions. Choices are handled directly and button presses are queued, so a
 * press of Apply sends the choices made before it. Applying does not update the copies here: that
 * waits for receive_ApplicationSettingsApplied.
 */
#include "views/ApplicationSettingViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "ui_ApplicationSettingView.h"
#include "views/ApplicationSettingView.h"

#include <QAbstractItemView>
#include <QListView>

#include <utility>

namespace {

// The values the Apply rule compares; the option maps are not compared.
bool SameValues(const App::ApplicationSettingsModel& a, const App::ApplicationSettingsModel& b)
{
    // The valid flag counts as well as the value, so two models that both hold 0 still differ if
    // just one of them is marked valid.
    return a.numberFormat == b.numberFormat && a.dateFormat == b.dateFormat
           && a.showDataOnInstrument.valid == b.showDataOnInstrument.valid
           && a.showDataOnInstrument.value == b.showDataOnInstrument.value && a.language == b.language;
}

} // namespace

ApplicationSettingViewController::ApplicationSettingViewController(std::shared_ptr<ApplicationSettingView> v,
                                                                   std::shared_ptr<StoreSignals> s,
                                                                   std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), store(std::move(s)), actionCreator(std::move(a))
{
    using C = ApplicationSettingViewController;
    // Queued handlers run once control is back in the event loop. The store's emit therefore
    // returns before receive_ShowDialog starts its modal run, and a button finishes its own
    // release handling before an action goes out.
    constexpr auto queued = Qt::QueuedConnection;
    Ui::ApplicationSettingView* const form = view ? view->Form() : nullptr;
    if (form) {
        connect(form->m_btnApply, &QPushButton::released, this, &C::OnApply, queued);
        connect(view.get(), &CustomQDialog::broadcast_DialogRejected, this, &C::OnClose, queued);
        connect(form->m_btnClose, &QPushButton::released, this, &C::OnClose, queued);
        connect(form->listItemSelect_button, &QPushButton::released, this, &C::OnListItem, queued);
        // The ON button has a second connection further down, through choice. Qt emits released
        // before clicked, but this handler is queued and so runs after OnChoice has written the
        // value.
        connect(form->showDataOnInstrumentOn_radioButton, &QRadioButton::released, this, &C::OnShowDataOnReleased,
                queued);
    }
    if (store) {
        const StoreSignals* st = store.get();
        connect(st, &StoreSignals::broadcast_OpenApplicationSettings, this, &C::receive_ShowDialog, queued);
        connect(st, &StoreSignals::broadcast_CloseApplicationSettings, this, &C::receive_HideDialog, queued);
        connect(st, &StoreSignals::broadcast_SetBusyCursor, this, &C::receive_SetBusyCursor, queued);
        connect(st, &StoreSignals::broadcast_UnsetCursor, this, &C::receive_UnsetCursor, queued);
        connect(st, &StoreSignals::broadcast_ApplicationSettingsApplied, this, &C::receive_ApplicationSettingsApplied,
                queued);
        connect(st, &StoreSignals::broadcast_EnableApplicationSettingUI, this, &C::receive_EnableApplicationSettingUI,
                queued);
    }
    // The connections below need the widgets. Without a view the store connections above still
    // stand, so the receive slots have to cope with a null view.
    if (!form)
        return;
    // Each radio button writes its value into one field of the shown model.
    const auto choice = [this](QRadioButton* button, int* field, int value, const char* logLine) {
        // clicked comes from the user and not from setChecked, so ApplyValuesToView can set the
        // buttons without writing to the model. The captured field pointer points into
        // editedSettings and stays valid because that member is assigned to in place.
        connect(button, &QRadioButton::clicked, this,
                [this, field, value, logLine](bool checked) { OnChoice(checked, field, value, logLine); },
                Qt::DirectConnection);
    };
    // The values do not follow the order of these lines: 0 is YYYYMMDD, 1 is MMDDYYYY and 2 is
    // DDMMYYYY. ApplyOptionsToView and ApplyValuesToView use the same numbers, so the three places
    // must change together.
    int* const date = &editedSettings.dateFormat;
    choice(form->dateFormatYYYYMMDD_radioButton, date, 0, "ApplicationSetting user selected Date Format YYYYMMDD");
    choice(form->dateFormatDDMMYYYY_radioButton, date, 2, "ApplicationSetting user selected Date Format DDMMYYYY");
    choice(form->dateFormatMMDDYYYY_radioButton, date, 1, "ApplicationSetting user selected Date Format MMDDYYYY");
    int* const number = &editedSettings.numberFormat;
    choice(form->dataFormatFloat_radioButton, number, 0, "ApplicationSetting user selected Data Format [****.****[F]]");
    choice(form->dataFormatExponential_radioButton, number, 1,
           "ApplicationSetting user selected Data Format [*.****E+*[E]]");
    // A choice changes just the value; the valid flag stays as the store reported it.
    int* const showData = &editedSettings.showDataOnInstrument.value;
    choice(form->showDataOnInstrumentOff_radioButton, showData, 0,
           "ApplicationSetting user selected showDataOnInstrument OFF");
    choice(form->showDataOnInstrumentOn_radioButton, showData, 1,
           "ApplicationSetting user selected showDataOnInstrument ON");
    connect(form->language_comboBox, &QComboBox::activated, this, &C::OnLanguage, Qt::DirectConnection);
}

ApplicationSettingViewController::~ApplicationSettingViewController() = default;

void ApplicationSettingViewController::receive_ShowDialog(App::ApplicationSettingsModel settings)
{
    // Both copies start out equal, so Apply is disabled until the user changes something. Edits
    // left from an earlier run that was closed without applying are overwritten here.
    editedSettings = settings;
    storedSettings = settings;
    if (!view)
        return;
    // Options go before values: this call refills the language box, which loses its selection, and
    // ApplyValuesToView then selects the right row.
    ApplyOptionsToView(settings);
    ApplyValuesToView(settings);
    // Undoes a lock that receive_EnableApplicationSettingUI may have left from an earlier run.
    view->setEnabled(true);
    view->Retranslate();
    view->FocusDialog();
    // Comes last so that values, texts and the enabled state are in place when the dialog starts
    // running.
    modalRun.Exec(view.get());
}

void ApplicationSettingViewController::receive_HideDialog()
{
    DialogSlots::HideDialog(view.get());
}

void ApplicationSettingViewController::receive_SetBusyCursor()
{
    DialogSlots::SetBusyCursor(view.get());
}

void ApplicationSettingViewController::receive_UnsetCursor()
{
    DialogSlots::UnsetCursor(view.get());
}

void ApplicationSettingViewController::receive_ApplicationSettingsApplied(App::ApplicationSettingsModel settings)
{
    // Making both copies equal again turns Apply off, because the applied values are now the ones
    // to compare with.
    editedSettings = settings;
    storedSettings = settings;
    ApplyOptionsToView(settings);
    ApplyValuesToView(settings);
    // An applied language is loaded before this arrives: the open dialog shows it at once, as the
    // main window behind it does.
    if (view)
        view->Retranslate();
}

void ApplicationSettingViewController::receive_EnableApplicationSettingUI(bool enable)
{
    if (!view)
        return;
    Ui::ApplicationSettingView* const form = view->Form();
    // Checked before the view is disabled, since disabling a widget takes its focus away. The flag
    // is only set here, not cleared, so a second disable in a row does not lose it.
    if (!enable && form->m_btnApply->hasFocus())
        applyHadFocus = true;
    view->setEnabled(enable);
    // Apply is usually off after a successful apply and could not take the focus back, so Close
    // gets it. Clearing the flag makes this happen once: a further enable leaves the focus where
    // the user put it.
    if (enable && applyHadFocus) {
        form->m_btnClose->setFocus(Qt::TabFocusReason);
        applyHadFocus = false;
    }
}

void ApplicationSettingViewController::OnApply()
{
    // Sends the whole edited model, not just the changed fields.
    if (actionCreator)
        actionCreator->UserApplicationSettingsDialogPressedApplyButton(editedSettings);
    Log("ApplicationSetting user pressed Apply button", LogCategory::UserActionLog);
}

// Serves the Close button and also a rejected dialog. It just reports the wish to close; the
// dialog is hidden when the store answers through receive_HideDialog.
void ApplicationSettingViewController::OnClose()
{
    if (actionCreator)
        actionCreator->UserDialogPressedClose();
    Log("ApplicationSetting user pressed Close button", LogCategory::UserActionLog);
}

void ApplicationSettingViewController::OnListItem()
{
    // The model passed along includes choices that have not been applied yet.
    if (actionCreator)
        actionCreator->UserApplicationSettingsDialogPressedListItemButton(editedSettings);
    Log("ApplicationSetting user pressed ListItemSelect button", LogCategory::UserActionLog);
}

void ApplicationSettingViewController::OnShowDataOnReleased()
{
    // Sent in addition to the general update from OnChoice, and just for ON; the model is not
    // changed here.
    if (actionCreator)
        actionCreator->UserApplicationSettingsDialogSelectedShowDataRadioButtonOn();
    Log("ApplicationSetting user selected ShowDataOnInstrument ON", LogCategory::UserActionLog);
}

void ApplicationSettingViewController::OnChoice(bool checked, int* field, int value, const char* logLine)
{
    // Just the button that ends up checked may write, since several buttons share one field.
    // Clicking the button that is already checked passes this test, writes the same value and
    // notifies again.
    if (!checked)
        return;
    *field = value;
    Log(QString::fromLatin1(logLine), LogCategory::UserActionLog);
    UpdateApplyState(true);
}

void ApplicationSettingViewController::OnLanguage(int)
{
    if (!view)
        return;
    const QComboBox* combo = view->Form()->language_comboBox;
    // Takes the value stored with the row, not the row number, because the rows are sorted by
    // their order and need not match the language values.
    editedSettings.language = combo->currentData(Qt::UserRole).toInt();
    Log(QStringLiteral("ApplicationSetting user selected Language %1").arg(combo->currentText()),
        LogCategory::UserActionLog);
    UpdateApplyState(true);
}

// Callers pass true after a user's choice and false after values from the store, so that a report
// is not sent back as an edit. If the stored date format is 0, choosing 1 enables Apply and
// choosing 0 again disables it, and both choices notify.
void ApplicationSettingViewController::UpdateApplyState(bool notify)
{
    if (view)
        view->Form()->m_btnApply->setEnabled(!SameValues(editedSettings, storedSettings));
    if (notify && actionCreator)
        actionCreator->UserApplicationSettingsDialogUpdatedGui(editedSettings);
}

void ApplicationSettingViewController::ApplyOptionsToView(const App::ApplicationSettingsModel& settings)
{
    if (!view)
        return;
    Ui::ApplicationSettingView* const form = view->Form();
    // Formats missing from the option map are hidden rather than disabled. The keys are the values
    // that the radio buttons write.
    const auto& dates = settings.dateFormatOptions;
    form->dateFormatYYYYMMDD_radioButton->setVisible(dates.contains(0));
    form->dateFormatDDMMYYYY_radioButton->setVisible(dates.contains(2));
    form->dateFormatMMDDYYYY_radioButton->setVisible(dates.contains(1));
    const auto& numbers = settings.numberFormatOptions;
    form->dataFormatFloat_radioButton->setVisible(numbers.contains(0));
    form->dataFormatExponential_radioButton->setVisible(numbers.contains(1));
    const auto& showData = settings.showDataOptions;
    // Here the buttons are disabled, not hidden. An empty map means there is nothing to choose, so
    // the label is disabled too and OFF is checked; a map with just 0 leaves the label and OFF
    // enabled and ON disabled.
    if (!showData.empty()) {
        form->showDataOnInstrumentOff_radioButton->setEnabled(showData.contains(0));
        form->showDataOnInstrumentOn_radioButton->setEnabled(showData.contains(1));
        form->showDataOnInstrument_label->setEnabled(true);
    } else {
        form->showDataOnInstrumentOff_radioButton->setEnabled(false);
        form->showDataOnInstrumentOn_radioButton->setEnabled(false);
        form->showDataOnInstrumentOff_radioButton->setChecked(true);
        form->showDataOnInstrument_label->setEnabled(false);
    }
    ApplicationSettingView::PopulateLanguageComboBox(form->language_comboBox, settings.languageOptions);
}

void ApplicationSettingViewController::ApplyValuesToView(const App::ApplicationSettingsModel& settings)
{
    if (!view)
        return;
    Ui::ApplicationSettingView* const form = view->Form();
    // A value outside the known ones checks nothing: the group is made non-exclusive for the moment
    // it takes to uncheck its buttons.
    const auto checkOne = [](std::initializer_list<QRadioButton*> buttons, QRadioButton* chosen) {
        if (chosen) {
            chosen->setChecked(true);
            return;
        }
        // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so
        // without switching that off the old choice would stay visible.
        for (QRadioButton* button : buttons) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
    };
    QRadioButton* const ymd = form->dateFormatYYYYMMDD_radioButton;
    QRadioButton* const mdy = form->dateFormatMMDDYYYY_radioButton;
    QRadioButton* const dmy = form->dateFormatDDMMYYYY_radioButton;
    // A value of 2 checks the DDMMYYYY button, while 3 matches none, gives nullptr and clears all
    // three.
    checkOne({ymd, mdy, dmy}, settings.dateFormat == 0 ? ymd : settings.dateFormat == 1 ? mdy
                                                        : settings.dateFormat == 2 ? dmy : nullptr);
    QRadioButton* const fixed = form->dataFormatFloat_radioButton;
    QRadioButton* const exponential = form->dataFormatExponential_radioButton;
    checkOne({fixed, exponential}, settings.numberFormat == 0 ? fixed : settings.numberFormat == 1 ? exponential
                                                                                                  : nullptr);
    (settings.showDataOnInstrument.value == 1 ? form->showDataOnInstrumentOn_radioButton
                                              : form->showDataOnInstrumentOff_radioButton)
        ->setChecked(true);
    QComboBox* const combo = form->language_comboBox;
    // Searches by the stored language value, which gives -1 when no row carries it.
    const int row = combo->findData(settings.language, Qt::UserRole, Qt::MatchExactly);
    const auto* list = qobject_cast<const QListView*>(combo->view());
    // A missing or hidden row leaves the selection as it was, and editedSettings keeps the
    // reported language. If the popup is not a QListView, list is null and no row counts as
    // hidden.
    if (row >= 0 && !(list && list->isRowHidden(row)))
        combo->setCurrentIndex(row);
    // Both callers have just made the two copies equal, so this turns Apply off, and false keeps
    // it from sending an action.
    UpdateApplyState(false);
}
