/*
 * Builds the column selection dialog from its form and turns the keys its child widgets leave
 * unhandled into signals. The constructor creates the widgets first, then sets texts and selection
 * modes, and the accessors hand those widgets out to be filled and connected elsewhere. Which list
 * has the focus decides what Escape means, so keyPressEvent asks GetFocusedList before it picks a
 * signal.
 */
#include "views/ListItemSelectView.h"

#include "common/ClearButtonsUnderMouse.h"
#include "common/UiTexts.h"
#include "ui_ListItemSelectView.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QKeySequence>

ListItemSelectView::ListItemSelectView(QWidget* parent)
    : CustomQDialog(parent), form(std::make_unique<Ui::ListItemSelectView>())
{
    form->setupUi(this);
    InstallOverlayEffect();
    Retranslate();
    // Extended mode lets Ctrl and Shift pick several rows, so one button press can act on a group.
    for (QListWidget* list : {form->colorTab_list, form->spectrumTab_list, form->itemTab_list, form->errorTab_list,
                              form->selectedListItem_list})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Defined here because unique_ptr needs the complete Ui type to delete the form, and the header
// only declares it.
ListItemSelectView::~ListItemSelectView() = default;

void ListItemSelectView::Retranslate()
{
    setWindowTitle(LIST_ITEM_LBL_TITLE);
    form->rightArrow_button->setText(LIST_ITEM_SETTINGS_LBL_6);
    form->leftArrow_button->setText(LIST_ITEM_SETTINGS_LBL_7);
    form->top_button->setText(LIST_ITEM_SETTINGS_LBL_9);
    form->up_button->setText(LIST_ITEM_SETTINGS_LBL_10);
    form->down_button->setText(LIST_ITEM_SETTINGS_LBL_11);
    form->bottom_button->setText(LIST_ITEM_SETTINGS_LBL_12);
    form->m_btnApply->setText(SETTINGS_LBL_APPLY);
    form->m_btnClose->setText(SETTINGS_LBL_CLOSE);
}

QListWidget* ListItemSelectView::GetFocusedList() const
{
    if (!form)
        return nullptr;
    // Focus on a button or the tab bar gives null, which keyPressEvent takes as a wish to close on
    // Escape.
    for (QListWidget* list : {form->selectedListItem_list, form->colorTab_list, form->spectrumTab_list,
                              form->itemTab_list, form->errorTab_list}) {
        if (list->hasFocus())
            return list;
    }
    return nullptr;
}

void ListItemSelectView::FocusDialog()
{
    ClearButtonsUnderMouse(form->footer_group);
    CustomQDialog::FocusDialog();
}

void ListItemSelectView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (GetFocusedList())
            emit broadcast_EscKeyPressed();
        else
            emit broadcast_DialogRejected();
    } else if (event->matches(QKeySequence::SelectAll)) {
        emit broadcast_SelectAllKeyPressed();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The base class is not called, so QDialog's own handling, Enter clicking the default
        // button, does not run.
        event->ignore();
    } else if (!event->text().isEmpty()) {
        // Must stay the last branch: Escape, Return and Ctrl+A can carry control characters as
        // text and would be sent as a search. Keys without text, such as a lone Shift, are
        // dropped.
        emit broadcast_keySearch(event->text());
    }
}

QTabWidget* ListItemSelectView::TabGroup() const { return form->selectItem_tabGroup; }

QListWidget* ListItemSelectView::CandidateList(int tab) const
{
    switch (tab) {
    case ColorTab: return form->colorTab_list;
    case SpectrumTab: return form->spectrumTab_list;
    case ItemTab: return form->itemTab_list;
    case ErrorTab: return form->errorTab_list;
    default: return nullptr;
    }
}

// The widgets belong to the dialog, so callers must not delete them or use them after it is gone.
QListWidget* ListItemSelectView::SelectedList() const { return form->selectedListItem_list; }
QPushButton* ListItemSelectView::RightArrowButton() const { return form->rightArrow_button; }
QPushButton* ListItemSelectView::LeftArrowButton() const { return form->leftArrow_button; }
QPushButton* ListItemSelectView::TopButton() const { return form->top_button; }
QPushButton* ListItemSelectView::UpButton() const { return form->up_button; }
QPushButton* ListItemSelectView::DownButton() const { return form->down_button; }
QPushButton* ListItemSelectView::BottomButton() const { return form->bottom_button; }
QPushButton* ListItemSelectView::AllClearButton() const { return form->allClear_button; }
QPushButton* ListItemSelectView::ApplyButton() const { return form->m_btnApply; }
QPushButton* ListItemSelectView::CloseButton() const { return form->m_btnClose; }
